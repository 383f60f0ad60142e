// The folders an IMAP entry watches, as the settings file keeps them: a REG_MULTI_SZ value
// beside the one Folder that older programs read.
#include "config/EntryValues.h"
#include "config/RegFile.h"
#include "config/RegistryError.h"
#include "config/RegistryValue.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// An IMAP entry whose Folder is empty, for the folder list to fill.
MailboxEntry ImapEntry()
{
    MailboxEntry entry{"Home", "joe", "mail.example.org", 10, ""};
    entry.Protocol = MailProtocol::Imap;
    return entry;
}

// Writes the entry into a key of its own; the empty callback adds nothing to it.
RegistryKey Written(const MailboxEntry& entry)
{
    RegistryKey key("Home");
    WriteMailboxEntry(key, entry, [](RegistryKey&) {});
    return key;
}

struct Read
{
    MailboxEntry entry;
    std::vector<std::string> problems;
};

// Collects each problem ReadMailboxEntry reports through its callback, so a test can count them
// beside the entry it read.
Read ReadBack(const RegistryKey& key)
{
    Read read;
    read.entry = ReadMailboxEntry(key, "Home", [&](const RegistryError& error) {
        read.problems.push_back(std::string(error.what()));
    });
    return read;
}

// What the list holds, through a settings file written and parsed again (and through a Unicode
// export of the Windows registry editor), and what the entry then watches.
TEST(EntryFolders, SurviveTheSettingsFileUnchanged)
{
    // Names with &, quotes and a backslash must survive the file's quoting; the one-name list and
    // the empty list cover the cases that write no Folders value.
    const std::vector<std::string> lists[] = {
        {"INBOX", "Sent", "Lists/Qt"},
        {"Entw&APw-rfe", "INBOX", "Tom &- Jerry", "\"quoted\" \\ back"},
        {"Archive"}, // one folder: kept as Folder alone
        {},
    };
    for (const auto& list : lists) {
        auto entry = ImapEntry();
        SetWatchedFolders(entry, list);
        RegistryKey root("HKEY_CURRENT_USER");
        // The entry is written two keys deep under the root, so the file holds the full path.
        WriteMailboxEntry(root.CreateKey("Software\\Vorlane\\Home"), entry, [](RegistryKey&) {});
        const auto text = SerializeRegFile(root);
        const auto parsed = ParseRegFile(text, "registry.reg");
        const auto read = ReadBack(*parsed.OpenKey("Software\\Vorlane\\Home"));
        EXPECT_TRUE(read.problems.empty());
        EXPECT_EQ(read.entry, entry);
        // An empty list reads back as the inbox alone.
        EXPECT_EQ(WatchedFolders(read.entry),
                  list.empty() ? std::vector<std::string>{"INBOX"} : list);
        EXPECT_EQ(read.entry.Folder, list.empty() ? "INBOX" : list.front())
            << "an older program reads the first folder";
        // The text holds a Folders value only for two or more folders.
        EXPECT_EQ(text.find("\"Folders\"") != std::string::npos, list.size() > 1) << text;
    }

    // The same list in a Unicode export: hex(7) in UTF-16LE, each name ended by a zero.
    std::u32string export5 =
        U"Windows Registry Editor Version 5.00\r\n\r\n"
        U"[HKEY_CURRENT_USER\\Software\\Vorlane\\Home]\r\n"
        U"\"Protocol\"=\"IMAP\"\r\n\"Folder\"=\"INBOX\"\r\n\"Folders\"=hex(7):";
    // Each name is in UTF-16LE, ended by two zero bytes, one UTF-16 zero. The last four zero bytes
    // end Sent and then end the list with an empty name.
    std::string bytes = EncodeUtf16Le(U"INBOX") + std::string(2, '\0') + EncodeUtf16Le(U"Sent") +
                        std::string(4, '\0');
    // Writes each byte as two lowercase hex digits, with commas between them and none after the
    // last; the byte 0x49 becomes 49.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        constexpr std::u32string_view kDigits = U"0123456789abcdef";
        export5 += kDigits[static_cast<unsigned char>(bytes[i]) >> 4];
        export5 += kDigits[static_cast<unsigned char>(bytes[i]) & 0x0F];
        if (i + 1 < bytes.size())
            export5 += U',';
    }
    export5 += U"\r\n";
    // The bytes FF FE mark the text as UTF-16LE, as a Unicode export begins.
    const auto parsed = ParseRegFile("\xFF\xFE" + EncodeUtf16Le(export5), "export.reg");
    const auto read = ReadBack(*parsed.OpenKey("Software\\Vorlane\\Home"));
    EXPECT_EQ(WatchedFolders(read.entry), (std::vector<std::string>{"INBOX", "Sent"}));
}

TEST(EntryFolders, AnAbsentOrEmptyListIsTheOneFolderAsBefore)
{
    const struct
    {
        const char* name;
        std::optional<RegistryValue> folders;
        const char* folder;
        std::vector<std::string> watched;
    } cases[] = {
        {"no list, no folder", std::nullopt, nullptr, {"INBOX"}},
        {"no list, a folder", std::nullopt, "Work", {"Work"}},
        {"an empty list", RegistryValue{REG_MULTI_SZ, std::string(1, '\0')}, "Work", {"Work"}},
        {"a list without data", RegistryValue{REG_MULTI_SZ, ""}, "Work", {"Work"}},
        {"the list wins over the folder",
         MultiStringValue({"INBOX", "Sent"}),
         "Work",
         {"INBOX", "Sent"}},
        {"a last name without its zero",
         RegistryValue{REG_MULTI_SZ, std::string("A\0B", 3)},
         nullptr,
         {"A", "B"}},
        {"an empty name ends the list",
         RegistryValue{REG_MULTI_SZ, std::string("A\0\0B\0\0", 6)},
         nullptr,
         {"A"}},
    };
    // Each case starts from an IMAP key with no list and adds the Folder and Folders it names. No
    // case may cause a problem, and Folder must become the first watched name.
    for (const auto& c : cases) {
        RegistryKey key("Home");
        key.SetValue(kProtocolValue, StringValue("IMAP"));
        if (c.folder != nullptr)
            key.SetValue(kFolderValue, StringValue(c.folder));
        if (c.folders)
            key.SetValue(kFoldersValue, *c.folders);
        const auto read = ReadBack(key);
        EXPECT_TRUE(read.problems.empty()) << c.name;
        EXPECT_EQ(WatchedFolders(read.entry), c.watched) << c.name;
        EXPECT_EQ(read.entry.Folder, c.watched.front()) << c.name;
    }
}

TEST(EntryFolders, AValueOfTheWrongKindOrBeyondTheBoundsIsTold)
{
    // 150 names, F0 to F149, more than the limit allows.
    std::vector<std::string> many;
    for (int i = 0; i < 150; ++i)
        many.push_back("F" + std::to_string(i));
    // Only the first kMaxWatchedFolders names stay. The message counts 50 left out of 150, so this
    // case expects a limit of 100.
    std::vector<std::string> expectedMany(many.begin(), many.begin() + kMaxWatchedFolders);
    const struct
    {
        const char* name;
        RegistryValue folders;
        std::vector<std::string> watched;
        // The text the single reported problem must begin with.
        const char* told;
    } cases[] = {
        {"a string", StringValue("INBOX"), {"Work"}, "Invalid data type for 'Folders'"},
        {"a number", IntegerValue(3), {"Work"}, "Invalid data type for 'Folders'"},
        {"too many", MultiStringValue(many), expectedMany, "Folders: 50 names left out"},
        {"a name too long",
         MultiStringValue({"INBOX", std::string(kMaxFolderNameLength + 1, 'x'), "Sent"}),
         {"INBOX", "Sent"},
         "Folders: 1 names left out"},
        {"a name twice",
         MultiStringValue({"INBOX", "Sent", "INBOX"}),
         {"INBOX", "Sent"},
         "Folders: 1 names left out"},
    };
    // Folder is Work in each case, so a list of the wrong kind falls back to Work.
    for (const auto& c : cases) {
        RegistryKey key("Home");
        key.SetValue(kProtocolValue, StringValue("IMAP"));
        key.SetValue(kFolderValue, StringValue("Work"));
        key.SetValue(kFoldersValue, c.folders);
        const auto read = ReadBack(key);
        EXPECT_EQ(WatchedFolders(read.entry), c.watched) << c.name;
        ASSERT_EQ(read.problems.size(), 1u) << c.name;
        // rfind from position 0 can match only at the start, so this checks that the problem
        // begins with the text.
        EXPECT_EQ(read.problems[0].rfind(c.told, 0), 0u) << c.name << ": " << read.problems[0];
    }
}

TEST(EntryFolders, APop3EntryKeepsNone)
{
    auto entry = ImapEntry();
    SetWatchedFolders(entry, {"INBOX", "Sent"});
    entry.Protocol = MailProtocol::Pop3;
    // A POP3 entry writes no Folders value, even with folders set.
    EXPECT_EQ(Written(entry).FindValue(kFoldersValue), nullptr);
}

} // namespace
} // namespace vorlane
