// Which IMAP messages a notification announced, from what the poll listed: only what can be
// marked safely, and what a notification offers to mark.
#include "mail/imap/AnnouncedMessages.h"

#include "mail/NewMailNotice.h"
#include "mail/imap/ImapCheck.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Builds a server entry named "Home" for joe with only the protocol and folder varying. An empty
// folder means the entry names none.
TMailServer Entry(MailProtocol protocol, std::string folder = "")
{
    MailboxEntry entry{"Home", "joe", "mail.example.org", 10, "secret"};
    entry.Protocol = protocol;
    entry.Folder = std::move(folder);
    return TMailServer(entry);
}

TEST(AnnouncedMessages, TheUidsOfOneUidValidityOrNothing)
{
    // Builds a "uidvalidity.uid" id such as id(9, 12) = "9.12", the same form the malformed cases
    // write out by hand.
    const auto id = ImapCheck::CacheId;
    const struct
    {
        const char* name;
        std::vector<std::string> ids;
        // Duplicates collapse and UIDs come out sorted: 12, 3, 12 gives {3, 12}. Any empty list,
        // mixed UIDVALIDITY (9 and 8), or id that is not strictly "validity.uid" with a nonzero
        // 32-bit UID and no sign or leading zero gives nothing, and so does 2^32.
        std::optional<std::vector<std::uint32_t>> uids; // nothing: nothing can be marked
    } cases[] = {
        {"in any order, each once", {id(9, 12), id(9, 3), id(9, 12)}, {{3, 12}}},
        {"the largest numbers", {id(4294967295u, 4294967295u)}, {{4294967295u}}},
        {"none", {}, std::nullopt},
        {"two UIDVALIDITYs", {id(9, 3), id(8, 4)}, std::nullopt},
        {"no dot", {"93"}, std::nullopt},
        {"a zero UID", {"9.0"}, std::nullopt},
        {"a leading zero", {"9.03"}, std::nullopt},
        {"a sign", {"9.+3"}, std::nullopt},
        {"beyond 32 bits", {"9.4294967296"}, std::nullopt},
        {"a POP3 unique id", {"AAC4-1b2"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto announced = AnnouncedImapMessages(Entry(MailProtocol::Imap, "Lists"), c.ids);
        // An ASSERT, so *c.uids is dereferenced below only when both sides hold a value.
        ASSERT_EQ(announced.has_value(), c.uids.has_value()) << c.name;
        if (!announced)
            continue;
        EXPECT_EQ(announced->uids, *c.uids) << c.name;
        EXPECT_EQ(announced->entryName, "Home");
        EXPECT_EQ(announced->folder, "Lists");
        // The mailbox identity must equal one built from an equal entry, so records from separate
        // polls of one mailbox compare equal.
        EXPECT_EQ(announced->mailbox, MailboxIdentity::Of(Entry(MailProtocol::Imap, "Lists")));
    }
    const auto inbox = AnnouncedImapMessages(Entry(MailProtocol::Imap), {id(9, 1)});
    ASSERT_TRUE(inbox);
    EXPECT_EQ(inbox->folder, "INBOX") << "an entry that names no folder watches INBOX";
    EXPECT_EQ(inbox->uidValidity, 9u);
    // A POP3 entry gives nothing even for well-formed IMAP ids.
    EXPECT_FALSE(AnnouncedImapMessages(Entry(MailProtocol::Pop3), {id(9, 1)}))
        << "POP3 mail is never marked";
}

TEST(AnnouncedMessages, ANotificationMarksOnlyWhenEveryEntryIsImap)
{
    const auto home = AnnouncedImapMessages(Entry(MailProtocol::Imap), {"9.1", "9.2"});
    // The fourth field carries the entry's announced records; the POP3 entry has none.
    const EntryWithNewMail imap{"Home", 2, {}, {*home}};
    const EntryWithNewMail pop3{"Pop", 1, {}};
    // What can be marked is the same whatever detail the notice shows.
    EXPECT_EQ(ComposeNewMailNotice({imap}).markable, std::vector<AnnouncedMessages>{*home});
    EXPECT_EQ(ComposeNewMailNotice({imap}, NoticeDetail::CountOnly).markable,
              std::vector<AnnouncedMessages>{*home});
    // One POP3 entry among IMAP ones empties the markable list for the whole notice.
    EXPECT_TRUE(ComposeNewMailNotice({imap, pop3}).markable.empty());
    EXPECT_TRUE(ComposeNewMailNotice({pop3}).markable.empty());
}

// An entry that watches several folders: one record for each folder with news, or none at all
// when one of them cannot be marked safely.
TEST(AnnouncedMessages, APollOfSeveralFoldersMarksEachInItsOwn)
{
    const auto entry = Entry(MailProtocol::Imap);
    PollResult single;
    // A result with only unseenIds gives one record, for the entry's default folder INBOX.
    single.unseenIds = {"9.1"};
    const auto one = AnnouncedImapMessages(entry, single);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].folder, "INBOX");

    PollResult several;
    // One record per folder, kept in the listed order, each with its own UIDVALIDITY.
    several.unseenByFolder = {{"INBOX", {"9.1", "9.2"}}, {"Lists", {"4.7"}}};
    const auto both = AnnouncedImapMessages(entry, several);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].uids, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(both[1].folder, "Lists");
    EXPECT_EQ(both[1].uidValidity, 4u);
    EXPECT_EQ(both[1].mailbox.Folder, "Lists");
    const EntryWithNewMail withNews{"Home", 3, {}, both};
    EXPECT_EQ(ComposeNewMailNotice({withNews}).markable, both);

    // A single unreadable id in any folder empties the result for every folder, not just for Spam.
    several.unseenByFolder.push_back({"Spam", {"no id"}});
    EXPECT_TRUE(AnnouncedImapMessages(entry, several).empty());
    EXPECT_TRUE(AnnouncedImapMessages(Entry(MailProtocol::Pop3), single).empty());
}

} // namespace
} // namespace vorlane
