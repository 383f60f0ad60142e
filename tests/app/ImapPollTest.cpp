// IMAP entries in the check cycle, against a real Dovecot on 127.0.0.1: unseen messages are
// announced once, seen ones never, failures are reported by their step, and the Maildir's flags
// are never changed.
#include "app/ControllerFixture.h"
#include "servers/Dovecot.h"
#include "servers/ScriptedServer.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::Dovecot;
using test::ScriptedServer;

MailboxEntry ImapRow(const std::string& name, const std::string& user, const std::string& password,
                     int port, const std::string& folder = "INBOX")
{
    MailboxEntry row{name, user, "127.0.0.1", 10, password};
    row.Protocol = MailProtocol::Imap;
    row.Port = port;
    row.Folder = folder;
    return row;
}

// Joe's entry "Cloud" watching INBOX and Lists, with headers and desktop notifications.
void StoreTwoFolderEntry(ControllerFixture& f, const Dovecot& server)
{
    auto settings = ControllerFixture::LoggingSettings();
    settings.DisplayHeaders = true;
    settings.DesktopNotification = true;
    auto row = ImapRow("Cloud", "joe", "secret", server.ImapPort());
    SetWatchedFolders(row, {"INBOX", "Lists"});
    f.Store({row}, settings);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ImapPoll, UnseenMessagesAreAnnouncedOnceAndSeenOnesNever)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    server.AddMessage("joe", "Ann <ann@example.org>", "Hello");
    server.AddFlaggedMessage("joe", "Old <old@example.org>", "Read long ago", "S");
    server.AddMessage("joe", "=?UTF-8?B?SsO8cmdlbg==?= <j@example.org>", "Lunch?");
    server.Start();
    const auto flagsBefore = server.MaildirFiles("joe");

    ControllerFixture f;
    auto settings = ControllerFixture::LoggingSettings();
    settings.DisplayHeaders = true;
    f.Store({ImapRow("Cloud", "joe", "secret", server.ImapPort())}, settings);
    auto& c = f.Create(0);

    EXPECT_TRUE(f.desktop.messages.empty())
        << (f.desktop.messages.empty() ? "" : f.desktop.messages[0]);
    ASSERT_EQ(f.desktop.newMail.size(), 1u);
    EXPECT_EQ(f.desktop.newMail[0].text, "2 new mail messages have arrived at 'Cloud'");
    ASSERT_EQ(f.desktop.newMail[0].headers.size(), 2u);
    EXPECT_EQ(f.desktop.newMail[0].headers[0].second.From, "Ann <ann@example.org>");
    EXPECT_EQ(f.desktop.newMail[0].headers[1].second.Subject, "Lunch?");
    EXPECT_EQ(c.MailServers()[0].MessageCount, 2) << "the unseen messages";
    EXPECT_TRUE(f.Logged("IMAP OUT: a2 LOGIN joe ********") ||
                f.Logged("IMAP OUT: a1 LOGIN joe ********"));
    EXPECT_FALSE(Contains(test::ReadFile(f.dir / "Vorlane.log"), "secret"));

    // The same unseen messages are no news; a new one is, alone.
    c.ChecknowMenuItemClick(-1);
    EXPECT_EQ(f.desktop.newMail.size(), 1u);
    server.AddMessage("joe", "Bob <bob@example.org>", "Minutes");
    c.ChecknowMenuItemClick(-1);
    ASSERT_EQ(f.desktop.newMail.size(), 2u);
    EXPECT_EQ(f.desktop.newMail[1].text, "A new mail message has arrived at 'Cloud'");
    EXPECT_EQ(c.MailServers()[0].MessageCount, 3);
    // Read-only: every message keeps the flags it had (new ones are only added).
    const auto flagsAfter = server.MaildirFiles("joe");
    for (const auto& name : flagsBefore)
        EXPECT_NE(std::find(flagsAfter.begin(), flagsAfter.end(), name), flagsAfter.end())
            << name << " changed";
}

TEST(ImapPoll, RefusalsAreReportedByTheirStepWithTheServersWords)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    server.Start();
    const struct
    {
        MailboxEntry row;
        const char* sentence;
    } cases[] = {
        {ImapRow("Wrong", "joe", "not the password", server.ImapPort()),
         "The mail server refused the login: the user name or the password is incorrect."},
        {ImapRow("Missing", "joe", "secret", server.ImapPort(), "No/Such/Folder"),
         "The folder could not be opened; it may not exist at the mail server."},
    };
    for (const auto& c : cases) {
        ControllerFixture f;
        f.Store({c.row});
        f.Create(0);
        ASSERT_EQ(f.desktop.messages.size(), 1u) << c.row.Name;
        const auto& report = f.desktop.messages[0];
        EXPECT_TRUE(Contains(report, c.sentence)) << report;
        EXPECT_TRUE(Contains(report, "The server said: ")) << report;
        EXPECT_TRUE(f.desktop.newMail.empty());
    }
}

TEST(ImapPoll, WhileTheFolderIsWatchedANewMessageIsAnnouncedWithoutWaitingForTheInterval)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    server.AddFlaggedMessage("joe", "Old <old@example.org>", "Read long ago", "S");
    server.Start();
    const auto flagsBefore = server.MaildirFiles("joe");

    ControllerFixture f;
    f.Store({ImapRow("Cloud", "joe", "secret", server.ImapPort())}); // every 10 minutes
    auto& c = f.Create(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 10000));
    EXPECT_TRUE(f.desktop.newMail.empty());

    for (int round = 1; round <= 2; ++round) {
        server.AddMessage("joe", "Ann <ann@example.org>", "Pushed " + std::to_string(round));
        // Far less than the interval and the minute tick: only the server's word can do it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return f.desktop.newMail.size() == std::size_t(round); }, 15000))
            << round;
        EXPECT_EQ(f.desktop.newMail.back().text, "A new mail message has arrived at 'Cloud'");
        EXPECT_EQ(c.MailServers()[0].MessageCount, round);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 10000));
    }
    EXPECT_TRUE(f.Logged("IMAP watch [Cloud]: news of the folder."));
    EXPECT_TRUE(f.Logged("IMAP watch [Cloud]: waiting for news of INBOX."));
    // One connection per entry: the first poll and those that news brings run in the watch's
    // connection, so the program logs in once.
    EXPECT_TRUE(f.Logged("IMAP: the check runs in the watch's open connection."));
    const auto log = f.Log();
    // Dovecot offers QRESYNC: the checks after the first ask only for what changed.
    EXPECT_GE(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return Contains(line, "(CHANGEDSINCE "); }),
        2);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return Contains(line, " LOGIN joe "); }),
              1);
    const auto flagsAfter = server.MaildirFiles("joe");
    for (const auto& name : flagsBefore)
        EXPECT_NE(std::find(flagsAfter.begin(), flagsAfter.end(), name), flagsAfter.end())
            << name << " changed";
}

// An entry that watches two folders, against a Dovecot with NOTIFY (its default) and without
// (no mailbox list index): mail filtered into the second folder is announced with its folder
// named, at once where the watch's connection hears of it, else at the entry's next check.
TEST(ImapPoll, AnEntryWatchingSeveralFoldersAnnouncesTheMailOfEachNamingItsFolder)
{
    REQUIRE_DOVECOT();
    for (const bool notify : {true, false}) {
        SCOPED_TRACE(notify ? "NOTIFY" : "no NOTIFY");
        Dovecot server;
        server.AddUser("joe", "secret");
        if (!notify)
            server.AddSetting("mailbox_list_index = no");
        server.AddFolder("joe", "Lists");
        server.AddFolder("joe", "Spam");
        server.AddMessage("joe", "Ann <ann@example.org>", "In the inbox");
        server.AddMessageToFolder("joe", "Spam", "Spammer <s@example.org>", "Not watched");
        server.Start();

        ControllerFixture f;
        StoreTwoFolderEntry(f, server);
        auto& c = f.Create(0);
        ASSERT_EQ(f.desktop.newMail.size(), 1u);
        EXPECT_EQ(f.desktop.newMail[0].text, "A new mail message has arrived at 'Cloud'");
        ASSERT_EQ(f.desktop.newMail[0].headers.size(), 1u);
        EXPECT_EQ(f.desktop.newMail[0].headers[0].second.Folder, "INBOX");
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 10000));
        const auto log = f.Log();
        EXPECT_EQ(std::any_of(log.begin(), log.end(),
                              [](const std::string& line) {
                                  return Contains(line, " NOTIFY SET (selected (MessageNew "
                                                        "MessageExpunge FlagChange)) (mailboxes "
                                                        "(Lists) (MessageNew MessageExpunge "
                                                        "FlagChange))");
                              }),
                  notify);

        server.AddMessageToFolder("joe", "Lists", "Bob <bob@example.org>", "On the list");
        if (!notify) {
            QTest::qWait(1500);
            EXPECT_EQ(f.desktop.newMail.size(), 1u) << "no word of the other folder";
            c.ChecknowMenuItemClick(-1); // as the entry's interval would
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.desktop.newMail.size() == 2; }, 10000));
        EXPECT_EQ(f.desktop.newMail[1].text, "A new mail message has arrived at 'Cloud'");
        EXPECT_EQ(c.MailServers()[0].MessageCount, 2) << "both folders' unseen mail";
        ASSERT_EQ(f.desktop.newMail[1].headers.size(), 2u);
        EXPECT_EQ(f.desktop.newMail[1].headers[1].second.Subject, "On the list");
        EXPECT_EQ(f.desktop.newMail[1].headers[1].second.Folder, "Lists");
        ASSERT_FALSE(f.desktop.notices.empty());
        EXPECT_EQ(f.desktop.notices.back().lines.front(),
                  "Bob <bob@example.org>: On the list (in Lists)");
        EXPECT_TRUE(f.desktop.messages.empty()) << f.desktop.messages.front();

        // Mark as read marks it in its folder.
        const auto markable = f.desktop.notices.back().markable;
        ASSERT_EQ(markable.size(), 1u);
        EXPECT_EQ(markable[0].folder, "Lists");
        c.NotificationActionInvoked(NotificationAction::MarkAsRead, markable);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return f.Logged("Mark as read [Cloud]: 1 message(s) in Lists marked read"); },
            20000));
        const auto flags = server.MaildirFlags("joe", "Lists");
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_EQ(flags.begin()->second, "S");
        EXPECT_EQ(server.MaildirFlags("joe").begin()->second, "")
            << "the inbox's mail stays unseen";
    }
}

// The checks of an entry with two folders, against a Dovecot without NOTIFY: the watch's
// connection asks for the other folder's status with every check, and only a folder that
// changed is opened in a connection of its own.
TEST(ImapPoll, TheOtherFoldersAreAskedForTheirStatusAndOnlyOneThatChangedIsOpened)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    server.AddSetting("mailbox_list_index = no");
    server.AddFolder("joe", "Lists");
    server.AddMessageToFolder("joe", "Lists", "Bob <bob@example.org>", "On the list");
    server.Start();

    ControllerFixture f;
    StoreTwoFolderEntry(f, server);
    auto& c = f.Create(0);
    ASSERT_EQ(f.desktop.newMail.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 10000));
    const auto count = [&](const std::string& part) {
        const auto log = f.Log();
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return Contains(line, part); });
    };
    const auto listsOpened = count(" EXAMINE Lists");
    const auto unchanged = "IMAP: Lists has not changed since its last check.";

    // Nothing changed: no connection for Lists; its mail is still counted and shown.
    const auto checks = count("IMAP: the check runs in the watch's open connection.");
    c.ChecknowMenuItemClick(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Logged(unchanged); }, 10000));
    EXPECT_EQ(count("IMAP: the check runs in the watch's open connection."), checks + 1);
    EXPECT_GE(count(" STATUS Lists (UIDVALIDITY UIDNEXT UNSEEN"), 2);
    EXPECT_EQ(count(" EXAMINE Lists"), listsOpened);
    EXPECT_EQ(count("IMAP OUT: a1 LOGIN joe"), 2) << "the first poll's and the watch's";
    EXPECT_EQ(c.MailServers()[0].MessageCount, 1);
    EXPECT_EQ(f.desktop.newMail.size(), 1u) << "nothing new";
    ASSERT_EQ(c.MailMessages().size(), 1u) << "the message window still shows it";
    EXPECT_EQ(c.MailMessages()[0].second.Folder, "Lists");

    // New mail in Lists: that folder is checked, and its mail announced.
    server.AddMessageToFolder("joe", "Lists", "Carol <carol@example.org>", "Second");
    c.ChecknowMenuItemClick(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.desktop.newMail.size() == 2; }, 10000));
    EXPECT_GT(count(" EXAMINE Lists"), listsOpened);
    EXPECT_EQ(c.MailServers()[0].MessageCount, 2);
    ASSERT_FALSE(f.desktop.notices.empty());
    EXPECT_EQ(f.desktop.notices.back().lines.front(),
              "Carol <carol@example.org>: Second (in Lists)");

    // Read by the notification's action: the check after it finds Lists changed, and counts
    // only what is left unread.
    const auto opened = count(" EXAMINE Lists");
    c.NotificationActionInvoked(NotificationAction::MarkAsRead, f.desktop.notices.back().markable);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.Logged("Mark as read [Cloud]: 1 message(s) in Lists marked read"); },
        20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.MailServers()[0].MessageCount == 1; }, 10000));
    EXPECT_GT(count(" EXAMINE Lists"), opened);
    EXPECT_EQ(f.desktop.newMail.size(), 2u);

    // News of both folders in one pass (the inbox's heard in IDLE, Lists' by its status): Mark
    // as read marks each message in its own folder.
    server.AddMessageToFolder("joe", "Lists", "Dan <dan@example.org>", "Third");
    server.AddMessage("joe", "Eve <eve@example.org>", "In the inbox");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.desktop.newMail.size() == 3; }, 10000));
    EXPECT_EQ(c.MailServers()[0].MessageCount, 3);
    const auto markable = f.desktop.notices.back().markable;
    ASSERT_EQ(markable.size(), 2u);
    c.NotificationActionInvoked(NotificationAction::MarkAsRead, markable);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.Logged("Mark as read [Cloud]: 1 message(s) in INBOX marked read") &&
                   count("Mark as read [Cloud]: 1 message(s) in Lists marked read") == 2;
        },
        20000));
    const auto inbox = server.MaildirFlags("joe");
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox.begin()->second, "S");
    std::multiset<std::string> lists;
    for (const auto& [name, flags] : server.MaildirFlags("joe", "Lists"))
        lists.insert(flags);
    EXPECT_EQ(lists, (std::multiset<std::string>{"", "S", "S"})) << "Bob's was never marked";
}

TEST(ImapPoll, ACheckThatLosesTheWatchsConnectionIsDoneInAConnectionOfItsOwn)
{
    // A folder whose server closes the watch's connection when its first check comes from
    // IDLE, with the message that the news told of.
    auto cut = std::make_shared<bool>(false);
    ScriptedServer server([cut](ScriptedServer::Connection& c, const std::string& line) {
        const auto tag = line.substr(0, line.find(' '));
        const auto unseen = *cut ? "1 2" : "1";
        if (line.empty()) {
            c.Send("* OK [CAPABILITY IMAP4rev1 IDLE] hi\r\n");
        } else if (line == "DONE") {
            if (!std::exchange(*cut, true))
                c.Close();
        } else if (line.ends_with(" IDLE")) {
            c.Send(*cut ? "+ idling\r\n" : "+ idling\r\n* 2 EXISTS\r\n");
        } else if (line.find(" EXAMINE ") != std::string::npos) {
            c.Send("* OK [UIDVALIDITY 7] ok\r\n" + tag + " OK [READ-ONLY] done\r\n");
        } else if (line.find(" UID SEARCH ") != std::string::npos) {
            c.Send(std::string("* SEARCH ") + unseen + "\r\n" + tag + " OK done\r\n");
        } else if (line.ends_with(" LOGOUT")) {
            c.Send("* BYE bye\r\n" + tag + " OK done\r\n");
            c.Close();
        } else {
            c.Send(tag + " OK done\r\n");
        }
    });
    ControllerFixture f;
    f.Store({ImapRow("Cloud", "joe", "secret", server.Port())});
    auto& c = f.Create(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.desktop.newMail.size() == 2; }, 10000));
    EXPECT_EQ(f.desktop.newMail[1].text, "A new mail message has arrived at 'Cloud'");
    EXPECT_TRUE(f.Logged("IMAP: the check runs in the watch's open connection."));
    EXPECT_TRUE(f.desktop.messages.empty()) << "a lost connection is no failure of the check";
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(f.desktop.newMail.size(), 2u) << "announced once";
    EXPECT_EQ(c.MailServers()[0].MessageCount, 2);
    EXPECT_EQ(server.Connections(), 3) << "the watch's, the poll's own, the watch's again";
}

} // namespace
} // namespace vorlane
