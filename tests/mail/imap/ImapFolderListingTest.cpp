// The LIST task on its own: what it asks, what it keeps of the answers, and the rows of the
// choice list made from them.
#include "mail/imap/ImapFolderListing.h"

#include "mail/MailboxEntry.h"
#include "mail/imap/FolderChoices.h"
#include "mail/imap/ImapResponseParser.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Hands the task every response of the server's lines.
void Feed(ImapFolderListing& listing, const std::string& lines)
{
    // The parser calls back once for each complete response in `lines`, and the callback answers
    // true each time.
    ImapResponseParser parser;
    parser.Feed(lines, [&](ImapResponse&& response) {
        std::string why;
        // Every response must be accepted, even the untagged OK and the malformed LIST; what
        // becomes of them shows in the counters.
        EXPECT_TRUE(listing.Take(response, why));
        return true;
    });
    // Lines the parser itself cannot read would make the listing's counts meaningless, so the test
    // stops here.
    ASSERT_EQ(parser.LastError(), ImapResponseParser::Error::None) << parser.ErrorText();
}

TEST(ImapFolderListing, AsksForSpecialUsesWhereTheServerHasThem)
{
    const struct
    {
        std::set<std::string> capabilities;
        const char* command;
    } cases[] = {
        {{"IMAP4REV1"}, "LIST \"\" \"*\""},
        {{"IMAP4REV1", "SPECIAL-USE"}, "LIST \"\" \"*\" RETURN (SPECIAL-USE)"},
        {{"IMAP4REV1", "LIST-EXTENDED"}, "LIST \"\" \"*\" RETURN (SPECIAL-USE)"},
    };
    // Either SPECIAL-USE or LIST-EXTENDED is enough for the RETURN option; without both the plain
    // LIST is sent.
    for (const auto& c : cases) {
        ImapFolderListing listing;
        const auto commands = listing.Next(c.capabilities);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].text, c.command);
        // A second Next with nothing asked yields no command, so the session can log out.
        EXPECT_TRUE(listing.Next(c.capabilities).empty()) << "one LIST, then the logout";
    }
}

TEST(ImapFolderListing, KeepsNamesDelimitersAndUses)
{
    ImapFolderListing listing;
    Feed(listing, "* LIST (\\HasNoChildren) \".\" inbox\r\n"
                  "* LIST (\\HasNoChildren \\Sent) \".\" Sent\r\n"
                  "* LIST (\\Noselect \\HasChildren) \".\" Lists\r\n"
                  "* LIST (\\HasNoChildren) \".\" \"Lists.Qt dev\"\r\n"
                  "* LIST (\\Junk) NIL {4}\r\nSpam\r\n"
                  "* LIST (\\NonExistent \\trash) \"/\" Gone\r\n"
                  "* LIST () \".\" 2023\r\n"
                  "* LIST () \".\" Sent\r\n" // the same name again
                  "* LIST \"not a list\" \".\" Bad\r\n"
                  "* OK still listing\r\n");
    const auto& folders = listing.Folders();
    // Nine LIST lines give seven folders: the repeated Sent is dropped without being counted
    // anywhere, and the quoted string in place of the attribute list counts as unreadable.
    ASSERT_EQ(folders.size(), 7u);
    EXPECT_EQ(folders[0].Name, "INBOX") << "INBOX in any letter case";
    EXPECT_EQ(folders[0].Delimiter, ".");
    EXPECT_EQ(folders[1].Use, SpecialUse::Sent);
    EXPECT_FALSE(folders[2].Choosable());
    EXPECT_EQ(folders[3].Name, "Lists.Qt dev");
    EXPECT_EQ(folders[4].Name, "Spam");
    // A NIL delimiter becomes an empty string.
    EXPECT_EQ(folders[4].Delimiter, "");
    EXPECT_EQ(folders[4].Use, SpecialUse::Junk);
    // The \NonExistent attribute makes the folder unchoosable, as \Noselect does for Lists.
    EXPECT_FALSE(folders[5].Choosable());
    EXPECT_EQ(folders[5].Use, SpecialUse::Trash) << "attributes in any letter case";
    EXPECT_EQ(folders[6].Name, "2023");
    EXPECT_EQ(listing.Unreadable(), 1u);
    EXPECT_EQ(listing.LeftOut(), 0u);
}

// Each folder within bounds, whatever one response holds: a name longer than an entry keeps is
// cut and cannot be chosen; of its attributes, only those the program knows are kept, each once.
TEST(ImapFolderListing, KeepsEachFolderWithinBounds)
{
    ImapFolderListing listing;
    std::string attributes;
    for (int i = 0; i < 5000; ++i)
        attributes += "\\X" + std::to_string(i) + " \\Sent ";
    const std::string longName(100000, 'n');
    // One response carries 10,000 attributes, 5,000 of them unknown and 5,000 a repeated \Sent,
    // then a 100,000-character literal name and a folder with a two-character delimiter.
    Feed(listing, "* LIST (" + attributes + "\\Noselect) \".\" Many\r\n" + "* LIST () \".\" {" +
                      std::to_string(longName.size()) + "}\r\n" + longName +
                      "\r\n* LIST () \"::\" TwoDelimiters\r\n");
    const auto& folders = listing.Folders();
    ASSERT_EQ(folders.size(), 2u);
    // Of those 10,001 attributes only two survive: \Sent once and \Noselect.
    EXPECT_EQ(folders[0].Attributes, (std::vector<std::string>{"\\Sent", "\\Noselect"}));
    EXPECT_EQ(folders[0].Use, SpecialUse::Sent);
    EXPECT_EQ(folders[1].Name.size(), kMaxFolderNameLength);
    EXPECT_TRUE(folders[1].Cut);
    EXPECT_FALSE(folders[1].Choosable());
    EXPECT_EQ(listing.Unreadable(), 1u) << "a delimiter is one character";
    const auto rows = FolderChoices(folders, {});
    // rows[1] is the long name, shown with its tail cut and an ellipsis.
    EXPECT_TRUE(rows[1].Shown.ends_with("nnn...")) << "shown cut";
}

TEST(ImapFolderListing, KeepsAtMostTenThousandAndCountsTheRest)
{
    ImapFolderListing listing;
    std::string lines;
    for (std::size_t i = 0; i < ImapFolderListing::kMaxFolders + 25; ++i)
        lines += "* LIST () \"/\" F" + std::to_string(i) + "\r\n";
    Feed(listing, lines);
    EXPECT_EQ(listing.Folders().size(), ImapFolderListing::kMaxFolders);
    EXPECT_EQ(listing.LeftOut(), 25u);
}

TEST(FolderChoices, ChecksTheWatchedOnesAndListsThoseGoneAfterTheOthers)
{
    const std::vector<ImapFolder> listed = {
        {"Work", ".", {}, SpecialUse::None},
        {"Junk", ".", {"\\Junk"}, SpecialUse::Junk},
        {"Trash", ".", {"\\Trash"}, SpecialUse::Trash},
        {"archive", ".", {}, SpecialUse::None},
        {"INBOX", ".", {}, SpecialUse::None},
        {"Entw&APw-rfe", ".", {"\\Drafts"}, SpecialUse::Drafts},
        {"Lists", ".", {"\\Noselect"}, SpecialUse::None},
        {"Bad&-\x01", ".", {}, SpecialUse::None},
        {std::string(1001, 'x'), ".", {}, SpecialUse::None},
    };
    const struct
    {
        const char* name;
        std::vector<std::string> watched;
        std::vector<std::string> checked;
    } cases[] = {
        {"INBOX by default", {"INBOX"}, {"INBOX"}},
        {"junk and trash only when chosen", {"INBOX", "Junk", "Work"}, {"INBOX", "Junk", "Work"}},
        {"a folder the server no longer has stays, checked", {"Old", "Work"}, {"Work", "Old"}},
        {"a folder that cannot be opened is never checked", {"Lists"}, {}},
    };
    for (const auto& c : cases) {
        const auto rows = FolderChoices(listed, c.watched);
        // Checked folders come in row order, the listed ones first and then those the server no
        // longer has, which is why Work precedes Old.
        EXPECT_EQ(CheckedFolders(rows), c.checked) << c.name;
    }
    const auto rows = FolderChoices(listed, {"Old"});
    std::vector<std::string> shown;
    for (const auto& row : rows)
        shown.push_back(row.Shown.substr(0, 12));
    // INBOX comes first, then the listed folders regardless of letter case, so archive precedes
    // Bad, then the watched Old, which is not listed; the control byte is shown escaped and the
    // encoded name as the bytes given here.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"INBOX", "archive", "Bad&-\\x01",
                                        "Entw\xC3\xBC"
                                        "rfe",
                                        "Junk", "Lists", "Trash", "Work", "xxxxxxxxxxxx", "Old"}));
    EXPECT_FALSE(rows[5].Choosable) << "\\Noselect";
    EXPECT_FALSE(rows[8].Choosable) << "a name the entry cannot keep";
    EXPECT_FALSE(rows[9].Listed);
    EXPECT_EQ(rows[3].Use, SpecialUse::Drafts);
}

} // namespace
} // namespace vorlane
