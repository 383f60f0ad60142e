// Listing an entry's folders through a short session: against a real Dovecot with folders of
// its Maildir++ layout and special uses, and against a scripted server with ten thousand folders
// and hostile names.
#include "mail/imap/ImapFolderListing.h"

#include "mail/imap/FolderChoices.h"
#include "net/ImapTaskSession.h"
#include "servers/Dovecot.h"
#include "servers/DovecotFolders.h"
#include "servers/ScriptedServer.h"
#include "support/MailboxEntries.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

// The outcome of one session: the flag that finished carried, the report in English, and each log
// line in order.
struct Listed
{
    bool succeeded = false;
    std::string report;
    std::vector<std::string> log;
};

// Runs one session for the Home entry on `port` with the password "secret" and waits at most 20
// seconds for finished. If the signal never comes, the failed expectation is recorded and
// succeeded stays false.
Listed List(int port, ImapFolderListing& listing)
{
    Listed run;
    ImapTaskSession session(TMailServer(test::ImapEntry("Home", port)), 143, {"secret"}, listing,
                            [&run](const std::string& line) { run.log.push_back(line); });
    QSignalSpy finished(&session, &ImapTaskSession::finished);
    session.Start();
    EXPECT_TRUE(finished.wait(20000));
    // The first argument of the first emission is the success flag.
    if (!finished.isEmpty())
        run.succeeded = finished.front().front().toBool();
    run.report = session.Report().English();
    return run;
}

// True when any outgoing line ends with the command, whatever tag comes before it, so callers pass
// the command without its tag.
bool Sent(const Listed& run, const std::string& command)
{
    return std::any_of(run.log.begin(), run.log.end(), [&](const std::string& line) {
        return line.starts_with("IMAP OUT: ") && line.ends_with(command);
    });
}

TEST(ImapFolderListing, ListsDovecotsFoldersWithTheirSpecialUses)
{
    REQUIRE_DOVECOT();
    test::Dovecot dovecot;
    dovecot.AddUser("joe", "secret");
    test::AddEverydayFolders(dovecot, "joe");
    dovecot.Start();

    ImapFolderListing listing;
    const auto run = List(dovecot.ImapPort(), listing);
    ASSERT_TRUE(run.succeeded) << run.report;
    EXPECT_TRUE(Sent(run, "LIST \"\" \"*\" RETURN (SPECIAL-USE)"))
        << "Dovecot announces LIST-EXTENDED and SPECIAL-USE once logged in";

    // INBOX is the only watched folder, so only its row comes out Checked.
    const auto rows = FolderChoices(listing.Folders(), {"INBOX"});
    std::vector<std::tuple<std::string, std::string, SpecialUse, bool, bool>> seen;
    for (const auto& row : rows)
        seen.emplace_back(row.Name, row.Shown, row.Use, row.Choosable, row.Checked);
    // The first column holds the name as stored, in IMAP's modified UTF-7, and Shown holds its
    // UTF-8 form; Lists exists only as a parent, so its row cannot be chosen.
    const decltype(seen) expected = {
        {"INBOX", "INBOX", SpecialUse::None, true, true},
        {"Entw&APw-rfe",
         "Entw\xC3\xBC"
         "rfe",
         SpecialUse::None, true, false},
        {"Junk", "Junk", SpecialUse::Junk, true, false},
        {"Lists", "Lists", SpecialUse::None, false, false}, // the parent Maildir++ implies
        {"Lists.Qt", "Lists.Qt", SpecialUse::None, true, false},
        {"Sent", "Sent", SpecialUse::Sent, true, false},
        {"Trash", "Trash", SpecialUse::Trash, true, false},
    };
    EXPECT_EQ(seen, expected);
    // Maildir++ separates levels with a dot, and the listing keeps the delimiter the server sent.
    EXPECT_EQ(listing.Folders().front().Delimiter, ".");
}

// Ten thousand folders and more, and names no folder should have: the session succeeds, keeps
// the first ten thousand and counts the rest.
TEST(ImapFolderListing, KeepsTenThousandFoldersOfAScriptedServerAndShowsHostileNamesEscaped)
{
    // Folders sent beyond the cap; with the four hostile names they make the 44 that LeftOut must
    // count.
    constexpr int kMore = 40;
    // Each literal announces nine bytes: Bell, the two control bytes and [2J make nine, as do
    // Entw, the two UTF-8 bytes and rfe.
    const std::vector<std::string> hostile = {
        "{9}\r\nBell\x07\x1B[2J", // control bytes in a literal
        "\"Entw&APw\"",           // an unterminated shift
        "{9}\r\nEntw\xC3\xBCrfe", // raw UTF-8
        "\"Bad&AGE-\"",           // printable ASCII shifted
    };
    test::ScriptedServer server([&](test::ScriptedServer::Connection& c, const std::string& line) {
        // An empty line gets the greeting, which offers SPECIAL-USE but not LIST-EXTENDED.
        if (line.empty())
            return c.Send("* OK [CAPABILITY IMAP4rev1 SPECIAL-USE] hi\r\n");
        const auto tag = line.substr(0, line.find(' '));
        const auto command = line.substr(tag.size() + 1);
        // The hostile names go first, so they are among the kept folders, and the last 44 plain
        // ones are the ones left out.
        if (command.starts_with("LIST")) {
            std::string lines;
            for (const auto& name : hostile)
                lines += "* LIST (\\HasNoChildren) \"/\" " + name + "\r\n";
            for (int i = 0; i < static_cast<int>(ImapFolderListing::kMaxFolders) + kMore; ++i)
                lines += "* LIST (\\HasNoChildren) \"/\" \"Folder " + std::to_string(i) + "\"\r\n";
            c.Send(lines + tag + " OK LIST done\r\n");
        } else if (command == "LOGOUT") {
            c.Send("* BYE bye\r\n" + tag + " OK done\r\n");
            c.Close();
        } else {
            // LOGIN and any other command are simply accepted.
            c.Send(tag + " OK done\r\n");
        }
    });

    ImapFolderListing listing;
    const auto run = List(server.Port(), listing);
    ASSERT_TRUE(run.succeeded) << run.report;
    EXPECT_EQ(listing.Folders().size(), ImapFolderListing::kMaxFolders);
    EXPECT_EQ(listing.LeftOut(), hostile.size() + kMore);

    const auto rows = FolderChoices(listing.Folders(), {"INBOX"});
    std::vector<std::string> shown;
    for (const auto& row : rows)
        if (!row.Shown.starts_with("Folder "))
            shown.push_back(row.Shown);
    // Only the hostile names and INBOX remain. Control bytes and raw UTF-8 come out as \x escapes,
    // while the two broken shifts are shown as sent, without their quotes.
    EXPECT_EQ(shown, (std::vector<std::string>{"Bad&AGE-", "Bell\\x07\\x1B[2J", "Entw&APw",
                                               "Entw\\xC3\\xBCrfe", "INBOX"}));
    EXPECT_FALSE(rows.back().Listed) << "INBOX, watched but beyond the ten thousand";
}

} // namespace
} // namespace vorlane
