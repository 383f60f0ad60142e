// The header cache: what it keeps of a mailbox, its file, and the folder of files.
#include "mail/HeaderCache.h"

#include "mail/HeaderCacheStore.h"
#include "mail/pop3/UniqueIdListing.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane {
namespace {

MailboxIdentity Home()
{
    return MailboxIdentity::Pop3({"Home", "joe", "", "Pop.Example.ORG", 10});
}

HeaderCache Sample()
{
    HeaderCache cache;
    cache.Add("uid-1", {"Ann <ann@example.org>", "Tab\there, back\\slash"});
    cache.Add("uid-2", {"=?UTF-8?Q?Bj=C3=B6rn?=", "Folded\r\n line \xE9"});
    cache.Listed({"uid-1", "uid-2", "uid-3"});
    return cache;
}

// Keeps only the permission bits. The status is zero-initialised, so a path stat cannot read gives
// 0 and fails the 0700 and 0600 checks.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status
    {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

TEST(MailboxIdentity, HostNamesMatchInAnyCaseAndEveryOtherPartCounts)
{
    const auto home = Home();
    EXPECT_EQ(home.Host, "pop.example.org");
    EXPECT_EQ(MailboxIdentity::Pop3({"Other name", "joe", "pw", "POP.example.org", 5}), home);
    // The file stem is expected to be 16 characters whatever the identity.
    EXPECT_EQ(home.FileStem().size(), 16u);
    // The last case moves the user into the host. Its differing stem shows that host and user are
    // not simply joined.
    for (const auto& other : {MailboxIdentity{"pop3", "pop.example.org", "Joe", ""},
                              MailboxIdentity{"imap", "pop.example.org", "joe", ""},
                              MailboxIdentity{"pop3", "pop.example.org", "joe", "INBOX"},
                              MailboxIdentity{"pop3", "pop.example.orgjoe", "", ""}})
        EXPECT_NE(other.FileStem(), home.FileStem()) << other.Host << other.User << other.Folder;
}

TEST(UniqueIdListing, TakesValidLinesInRangeAndRefusesAmbiguousListings)
{
    UniqueIdListing listing;
    // Only message numbers 3 to 5 are taken. "3 a", "4" and "5 b  " give a, an empty id and b,
    // with trailing spaces dropped. "6 c", "2 d", "x e" and "-1 f" are out of range or not
    // numbers. "4 tab\tinside" is also dropped, since the result stays valid rather than turning
    // ambiguous.
    listing.Begin(3, 5);
    for (const char* line : {"3 a", "4", "5 b  ", "6 c", "2 d", "x e", "4 tab\tinside", "-1 f"})
        listing.Read(line);
    EXPECT_EQ(listing.Result(), (std::vector<std::string>{"a", "", "b"}));
    // Exactly kMaxIdLength characters is accepted; one more is refused.
    EXPECT_TRUE(IsValidUniqueId(std::string(UniqueIdListing::kMaxIdLength, '!')));
    EXPECT_FALSE(IsValidUniqueId(std::string(UniqueIdListing::kMaxIdLength + 1, 'x')));
    EXPECT_FALSE(IsValidUniqueId("caf\xC3\xA9"));

    // Message 5 is now listed twice, with an id already used by message 3, so Result gives
    // nothing.
    listing.Read("5 a");
    EXPECT_FALSE(listing.Result()) << "message 5 listed twice, and with the id of message 3";
}

TEST(HeaderCache, RemembersHeadersAndTellsUnseenIds)
{
    HeaderCache cache;
    // The empty id is not counted, so three ids give 2.
    EXPECT_EQ(cache.CountUnseen({"a", "b", ""}), 2) << "everything is unseen at first";
    cache.Add("a", {"From a", "Subject a"});
    cache.Add("b", {"From b", ""});
    // An id with a space is refused, so the size stays 2.
    cache.Add("bad id", {"From c", ""});
    EXPECT_EQ(cache.Size(), 2u);
    ASSERT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(cache.Find("a")->Subject, "Subject a");

    // Listed drops "a", which the server no longer lists, and records "c" as seen without headers.
    cache.Listed({"b", "c"});
    EXPECT_EQ(cache.Find("a"), nullptr) << "no longer on the server";
    EXPECT_NE(cache.Find("b"), nullptr);
    // Only "d" counts, since "b" has headers and "c" was listed.
    EXPECT_EQ(cache.CountUnseen({"b", "c", "d"}), 1);
    EXPECT_EQ(cache.NotSeen({"d", "b", "", "c", "e"}), (std::vector<std::string>{"d", "e"}))
        << "which ones, in the listing's order";
    // An empty listing drops every record.
    cache.Listed({});
    EXPECT_TRUE(cache.Empty());
}

TEST(HeaderCache, IsBoundedInRecordsAndValueLength)
{
    HeaderCache cache;
    for (std::size_t i = 0; i < HeaderCache::kMaxHeaders; ++i)
        cache.Add("id" + std::to_string(i), {"f", "s"});
    // At kMaxHeaders a new id is refused, but a known id is still updated, with its From cut to
    // kMaxValueLength.
    cache.Add("one more", {"f", "s"});
    EXPECT_EQ(cache.Size(), HeaderCache::kMaxHeaders);
    EXPECT_EQ(cache.Find("one more"), nullptr);
    cache.Add("id0", {std::string(5000, 'x'), "changed"});
    EXPECT_EQ(cache.Find("id0")->Subject, "changed") << "a known id is still updated";
    EXPECT_EQ(cache.Find("id0")->From.size(), HeaderCache::kMaxValueLength);
}

TEST(HeaderCache, ItsFileReadsBackAsWritten)
{
    const auto cache = Sample();
    const auto text = cache.Serialize(Home());
    // The mailbox line ends in a tab because the folder is empty. Inside values, a tab is written
    // as \t and a backslash as \\.
    EXPECT_TRUE(text.starts_with("Vorlane header cache 1\nmailbox\tpop3\tpop.example.org\tjoe\t\n"))
        << text;
    EXPECT_NE(text.find("headers\tuid-1\tAnn <ann@example.org>\tTab\\there, back\\\\slash\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("seen\tuid-3\n"), std::string::npos);
    EXPECT_EQ(HeaderCache::Parse(text, Home()), cache);
    // An empty cache must also round-trip through its file.
    EXPECT_EQ(HeaderCache::Parse(HeaderCache().Serialize(Home()), Home()), HeaderCache());
}

TEST(HeaderCache, ADamagedFileOrOneOfAnotherMailboxIsRefused)
{
    const auto good = Sample().Serialize(Home());
    const auto head =
        std::string("Vorlane header cache 1\nmailbox\tpop3\tpop.example.org\tjoe\t\n");
    std::string tooMany = head;
    // The loop runs kMaxHeaders + 1 times, one id over the limit.
    for (std::size_t i = 0; i <= HeaderCache::kMaxHeaders; ++i)
        tooMany += "seen\tid" + std::to_string(i) + "\n";
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another format", "Vorlane header cache 2\n" + good.substr(good.find('\n') + 1)},
        {"cut short", good.substr(0, good.size() - 3)},
        {"without the mailbox line", "Vorlane header cache 1\n"},
        {"of another user", "Vorlane header cache 1\nmailbox\tpop3\tpop.example.org\tann\t\n"},
        {"an unknown line", head + "note\tx\n"},
        {"an unknown escape", head + "headers\tid\ta\\x\ts\n"},
        {"a backslash at the end", head + "headers\tid\ta\ts\\\n"},
        {"a field missing", head + "headers\tid\tonly from\n"},
        {"an invalid id", head + "seen\tan id\n"},
        {"a value too long", head + "headers\tid\t" + std::string(999, 'v') + "\ts\n"},
        {"too many ids", tooMany},
        {"a carriage return", head + "seen\tid\r\n"},
    };
    // Each text must make Parse give nothing rather than a partial cache.
    for (const auto& c : cases)
        EXPECT_FALSE(HeaderCache::Parse(c.text, Home())) << c.name;
}

struct StoreFixture
{
    test::TempDir dir{"cache"};
    std::filesystem::path folder = dir / "Vorlane";
};

TEST(HeaderCacheStore, WritesPrivateFilesThatARestartReads)
{
    StoreFixture f;
    {
        HeaderCacheStore store(f.folder);
        EXPECT_TRUE(store.For(Home()).Empty());
        // An empty string means the save succeeded.
        EXPECT_EQ(store.Save(Home()), "");
        EXPECT_FALSE(std::filesystem::exists(f.folder)) << "nothing to remember, no file";
        store.For(Home()) = Sample();
        EXPECT_EQ(store.Save(Home()), "");
    }
    const auto file = f.folder / (Home().FileStem() + ".headers");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ModeOf(f.folder), 0700u);
    EXPECT_EQ(ModeOf(file), 0600u);
    const auto written = std::filesystem::last_write_time(file);

    HeaderCacheStore restarted(f.folder);
    EXPECT_EQ(restarted.For(Home()), Sample());
    EXPECT_EQ(restarted.Save(Home()), "");
    // Saving an unchanged cache after a restart must not rewrite the file.
    EXPECT_EQ(std::filesystem::last_write_time(file), written) << "unchanged, not written";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder), {}), 1)
        << "no temporary file left";
}

TEST(HeaderCacheStore, ADamagedOrForeignFileIsDroppedNotUsed)
{
    for (const std::string& content :
         {std::string("garbage\n"), Sample().Serialize({"pop3", "elsewhere", "joe", ""}),
          std::string(HeaderCacheStore::kMaxFileSize + 1, '\n')}) {
        StoreFixture f;
        std::filesystem::create_directories(f.folder);
        const auto file = f.folder / (Home().FileStem() + ".headers");
        test::WriteFile(file, content);
        HeaderCacheStore store(f.folder);
        EXPECT_TRUE(store.For(Home()).Empty());
        // A refused file is deleted, and a fresh save then reads back correctly.
        EXPECT_FALSE(std::filesystem::exists(file));
        store.For(Home()) = Sample();
        EXPECT_EQ(store.Save(Home()), "");
        EXPECT_EQ(HeaderCacheStore(f.folder).For(Home()), Sample());
    }
}

TEST(HeaderCacheStore, KeepsOnlyTheMailboxesOfTheEntries)
{
    StoreFixture f;
    const MailboxIdentity gone{"pop3", "old.example.org", "joe", ""};
    HeaderCacheStore store(f.folder);
    for (const auto& mailbox : {Home(), gone}) {
        store.For(mailbox) = Sample();
        ASSERT_EQ(store.Save(mailbox), "");
    }
    // A leftover name extending a kept stem is removed along with the files of dropped mailboxes.
    // A file outside the store's naming is left alone.
    const auto leftover = f.folder / (Home().FileStem() + ".headers.a1B2c3");
    const auto unrelated = f.folder / "notes.txt";
    test::WriteFile(leftover, "half");
    test::WriteFile(unrelated, "mine");

    store.KeepOnly({Home()});
    EXPECT_TRUE(std::filesystem::exists(f.folder / (Home().FileStem() + ".headers")));
    EXPECT_FALSE(std::filesystem::exists(f.folder / (gone.FileStem() + ".headers")));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    EXPECT_TRUE(store.For(gone).Empty()) << "forgotten in memory too";
    EXPECT_EQ(store.For(Home()), Sample());
}

TEST(HeaderCacheStore, AFolderThatCannotBeWrittenIsToldNotThrown)
{
    StoreFixture f;
    test::WriteFile(f.dir / "file", "in the way");
    // The folder would sit under a regular file, so it cannot be created. Save must return a
    // message naming that file.
    HeaderCacheStore store(f.dir / "file" / "Vorlane");
    store.For(Home()) = Sample();
    const auto failure = store.Save(Home());
    EXPECT_NE(failure.find((f.dir / "file").string()), std::string::npos) << failure;
}

} // namespace
} // namespace vorlane
