// "Mark as read" from a notification against a real Dovecot: exactly the messages that
// notification announced become \Seen, nothing else changes, and what goes wrong is logged and
// told once.
#include "app/ControllerFixture.h"
#include "servers/Dovecot.h"
#include "support/MailboxEntries.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::Dovecot;

// A mailbox with mail seen before, flagged mail, and a pass that announces two new messages
// after a first pass announced the mail that was there.
struct MarkFixture
{
    // The order of steps matters. The user and the two older messages exist before `Start`, so the
    // first pass in `Create` finds them. The two delivered after `Create` are new to the
    // controller, and the "Check now" pass at the end announces exactly those two. That gives
    // `desktop.notices` two entries: the first pass's and this one's.
    MarkFixture()
    {
        server.AddUser("joe", "secret");
        server.AddFlaggedMessage("joe", "Old <old@example.org>", "Read long ago", "S");
        flagged = server.AddFlaggedMessage("joe", "Ann <ann@example.org>", "Keep this", "F");
        // `MaildirFlags` is keyed by the part of a file name before the ':', so the flagged
        // message's name is cut there to serve as a key into it later.
        flagged = flagged.substr(0, flagged.find(':'));
        server.Start();
        auto settings = ControllerFixture::LoggingSettings();
        settings.DesktopNotification = true;
        settings.DisplayHeaders = true;
        f.Store({test::ImapEntry("Cloud", server.ImapPort())}, settings);
        f.Create(0);
        announced = Deliver({"One", "Two"});
        controller().ChecknowMenuItemClick(-1);
    }

    TProtocolForm& controller() { return *f.controller; }

    // The messages delivered now, by the unique part of their file names.
    std::vector<std::string> Deliver(const std::vector<std::string>& subjects)
    {
        // The names of the new messages are taken as those absent from a snapshot taken before
        // delivery. This works because delivery only adds files and leaves the older keys
        // unchanged.
        const auto before = server.MaildirFlags("joe");
        for (const auto& subject : subjects)
            server.AddMessage("joe", "Bob <bob@example.org>", subject);
        std::vector<std::string> added;
        for (const auto& [name, flags] : server.MaildirFlags("joe"))
            if (!before.contains(name))
                added.push_back(name);
        return added;
    }

    // What the last notification offers to mark.
    std::vector<AnnouncedMessages> Markable() const
    {
        // With no notice yet, an empty list comes back. The callers' size assertions then fail
        // instead of reading past the end.
        return f.desktop.notices.empty() ? std::vector<AnnouncedMessages>{}
                                         : f.desktop.notices.back().markable;
    }

    // Clicks "Mark as read" and waits until every session has ended.
    void Click(const std::vector<AnnouncedMessages>& markable)
    {
        // The result of the wait is dropped, so a wait that runs out after 30 seconds ends quietly
        // and the tests' own log checks report it. The wait ends on the first log line of a
        // finished attempt, whether marked or "nothing marked". A line left over from an earlier
        // click would end it at once, which is why the tests delete the log before clicking again.
        controller().NotificationActionInvoked(NotificationAction::MarkAsRead, markable);
        (void)QTest::qWaitFor(
            [this] {
                const auto log = f.Log();
                return std::any_of(log.begin(), log.end(), [](const std::string& line) {
                    return line.starts_with("Mark as read [") &&
                           (line.ends_with(" marked read") || line.ends_with("nothing marked"));
                });
            },
            30000);
    }

    // `server` is declared before `f`, so it is built first and destroyed last; the controller
    // therefore ends before the server stops.
    Dovecot server;
    ControllerFixture f;
    std::string flagged;
    std::vector<std::string> announced;
};

// One Dovecot and the fixture's two passes.
TEST(MarkAsRead, ExactlyTheAnnouncedMessagesAreSeenAndNothingElseChanges)
{
    REQUIRE_DOVECOT();
    MarkFixture m;
    // Two notices: the first pass and the "Check now" pass.
    ASSERT_EQ(m.f.desktop.notices.size(), 2u);
    const auto markable = m.Markable();
    ASSERT_EQ(markable.size(), 1u);
    EXPECT_EQ(markable[0].uids.size(), 2u) << "the pass's new messages, not every unseen one";
    // `expected` is taken after "Later" arrives, so it holds Later's file with no flags and only
    // the announced two should differ after the click.
    const auto later = m.Deliver({"Later"}); // after the notification: not announced by it
    auto expected = m.server.MaildirFlags("joe");

    m.Click(markable);
    // The count in the log is the two UIDs of the notification, not the unseen total.
    ASSERT_TRUE(m.f.Logged("Mark as read [Cloud]: 2 message(s) in INBOX marked read"));
    const auto log = m.f.Log();
    // Both UIDs go in a single silent `UID STORE`, so the server returns no untagged FETCH for
    // them.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& line) {
                                return line.find(" UID STORE ") != line.npos &&
                                       line.ends_with(" +FLAGS.SILENT (\\Seen)");
                            }),
              1)
        << "one STORE, silent";
    // Only the announced names change, each to exactly "S"; every other key and flag in the
    // snapshot must be unchanged.
    for (const auto& name : m.announced)
        expected[name] = "S";
    EXPECT_EQ(m.server.MaildirFlags("joe"), expected);
    EXPECT_EQ(expected[m.flagged], "F") << "flagged and unseen before, and still";
    EXPECT_TRUE(m.f.desktop.failureNotices.empty());
    // The stored password "secret" must not reach the log file.
    EXPECT_FALSE(test::ReadFile(m.f.dir / "Vorlane.log").find("secret") != std::string::npos);
    // Its count follows: a check of the entry runs.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m.controller().MailServers()[0].MessageCount == 2; }, 30000))
        << "the flagged one and the later one are unseen";
    EXPECT_EQ(m.server.MaildirFlags("joe")[later[0]], "");
}

// The three cases share one fixture and one snapshot, so each must leave every flag as it was for
// the next to start from the same mailbox.
TEST(MarkAsRead, WhatCannotBeMarkedIsLoggedToldOnceAndChangesNothing)
{
    REQUIRE_DOVECOT();
    MarkFixture m;
    const auto markable = m.Markable();
    ASSERT_EQ(markable.size(), 1u);
    auto replaced = markable;
    // A different UIDVALIDITY stands for a folder that was deleted and made again; the log line
    // shows the announced value first and the server's current value second.
    replaced[0].uidValidity += 1;
    auto gone = markable;
    gone[0].folder = "Gone";
    auto renamed = markable;
    // An entry name the settings do not hold is logged and told under that name, not under
    // "Cloud".
    renamed[0].entryName = "Elsewhere";
    const struct
    {
        const char* name;
        std::vector<AnnouncedMessages> markable;
        std::string logged;
        std::string told;
    } cases[] = {
        {"the folder was replaced", replaced,
         "Mark as read [Cloud]: the folder INBOX is not the one the mail was announced in "
         "(UIDVALIDITY " +
             std::to_string(replaced[0].uidValidity) + ", now " +
             std::to_string(markable[0].uidValidity) + "); nothing marked",
         "'Cloud': the folder INBOX has been replaced since the mail was announced."},
        {"the folder is gone", gone,
         "Mark as read [Cloud]: the folder Gone cannot be opened (Mailbox doesn't exist: Gone",
         "'Cloud': the folder Gone cannot be opened any more."},
        {"the entry is gone", renamed,
         "Mark as read [Elsewhere]: the entry no longer names the mailbox of that mail; nothing "
         "marked",
         "'Elsewhere' no longer names the mailbox of that mail."},
    };
    const auto before = m.server.MaildirFlags("joe");
    for (const auto& c : cases) {
        // Counting the failure notices before each click checks that each case adds exactly one,
        // not one per UID or per retry.
        const auto told = m.f.desktop.failureNotices.size();
        m.Click(c.markable);
        const auto log = m.f.Log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const auto& line) {
            return line.starts_with(c.logged);
        })) << c.name; // the server's words may end with its timing
        ASSERT_EQ(m.f.desktop.failureNotices.size(), told + 1) << c.name << ": told once";
        EXPECT_EQ(m.f.desktop.failureNotices.back(), "Marking as read failed\n" + c.told) << c.name;
        EXPECT_EQ(m.server.MaildirFlags("joe"), before) << c.name;
        // Removing the log keeps this case's final line from ending the next click's wait at once.
        std::filesystem::remove(m.f.dir / "Vorlane.log");
    }
}

// A message gone from the server before the click does not make the mark fail. A refused login
// makes it fail, and that failure is told once without the password.
TEST(MarkAsRead, AMessageExpungedMeanwhileIsNoFaultAndARefusedLoginIsTold)
{
    REQUIRE_DOVECOT();
    MarkFixture m;
    const auto markable = m.Markable();
    ASSERT_EQ(markable.size(), 1u);
    auto expected = m.server.MaildirFlags("joe");
    // The message's file is matched by its unique part, since the flag suffix after the ':' may
    // differ from the name recorded at delivery.
    for (const auto& file : m.server.MaildirFiles("joe"))
        if (file.find(m.announced[0]) != std::string::npos)
            m.server.RemoveMessage("joe", file);
    expected.erase(m.announced[0]);
    expected[m.announced[1]] = "S";

    m.Click(markable);
    // The log still counts the two UIDs of the notification even though one of them no longer
    // exists, and no failure notice is raised.
    EXPECT_TRUE(m.f.Logged("Mark as read [Cloud]: 2 message(s) in INBOX marked read"));
    EXPECT_TRUE(m.f.desktop.failureNotices.empty());
    EXPECT_EQ(m.server.MaildirFlags("joe"), expected);

    // The password changed on the server: the login is refused, and the user hears why once.
    std::filesystem::remove(m.f.dir / "Vorlane.log");
    // The entry is stored again with a password the Dovecot user does not have, and the settings
    // command is run so the controller works with it.
    auto entry = test::ImapEntry("Cloud", m.server.ImapPort());
    entry.Password = "changed";
    auto settings = ControllerFixture::LoggingSettings();
    settings.DesktopNotification = true;
    m.f.Store({entry}, settings);
    m.controller().SettingsMenuItemClick();
    const auto before = m.server.MaildirFlags("joe");
    m.Click(markable);
    // "failed; nothing marked" also ends with the text `Click` waits for, so this failure path
    // ends the wait too.
    EXPECT_TRUE(m.f.Logged("Mark as read [Cloud]: failed; nothing marked"));
    ASSERT_EQ(m.f.desktop.failureNotices.size(), 1u);
    EXPECT_NE(m.f.desktop.failureNotices[0].find("refused the login"), std::string::npos)
        << m.f.desktop.failureNotices[0];
    // Neither the notice nor the log may contain the new password.
    EXPECT_EQ(m.f.desktop.failureNotices[0].find("changed"), std::string::npos)
        << "no password in what is told";
    EXPECT_EQ(test::ReadFile(m.f.dir / "Vorlane.log").find("changed"), std::string::npos);
    EXPECT_EQ(m.server.MaildirFlags("joe"), before);
}

} // namespace
} // namespace vorlane
