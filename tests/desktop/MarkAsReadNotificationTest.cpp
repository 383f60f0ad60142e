// "Mark as read" clicked on the program's own notification, shown by the session's notification
// server, against a real Dovecot: exactly the messages it announced become \Seen.
#include "app/ProtocolForm.h"
#include "config/SettingsStore.h"
#include "desktop/QtDesktop.h"
#include "servers/Dovecot.h"
#include "servers/NotificationDaemon.h"
#include "support/MailboxEntries.h"
#include "support/TempDir.h"
#include "timesync/RecordingClockSetter.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {

namespace test {
extern NotificationDaemon* notificationDaemon;
}

namespace {

using test::Dovecot;

TEST(MarkAsReadNotification, TheClickMarksExactlyWhatThatNotificationAnnounced)
{
    REQUIRE_DOVECOT();
    Dovecot server;
    server.AddUser("joe", "secret");
    const auto flagged = server.AddFlaggedMessage("joe", "Ann <ann@example.org>", "Keep", "F");
    server.Start();

    test::TempDir dir("mark-as-read");
    RegistryStore store{dir / "registry.reg", SettingsFileOptions()};
    Settings settings;
    settings.DisplayMessage = false;
    settings.DesktopNotification = true;
    settings.DisplayHeaders = true;
    settings.LogToFile = true;
    WriteSettings(store, settings, {test::ImapEntry("Cloud", server.ImapPort())});
    test::RecordingClockSetter clock;
    QtDesktop desktop;
    TProtocolForm controller(
        TProtocolForm::Environment{store, desktop, clock, (dir / "Vorlane.log").string(), 0});
    desktop.SetHandler(&controller);
    auto& daemon = *test::notificationDaemon;
    const auto before = daemon.NotifyCalls().size();
    controller.FormCreate(); // the flagged message is announced
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.NotifyCalls().size() == before + 1; }, 10000));

    auto flags = server.MaildirFlags("joe");
    server.AddMessage("joe", "Bob <bob@example.org>", "One");
    server.AddMessage("joe", "Cy <cy@example.org>", "Two");
    std::vector<std::string> announced;
    for (const auto& [name, _] : server.MaildirFlags("joe"))
        if (!flags.contains(name))
            announced.push_back(name);
    ASSERT_EQ(announced.size(), 2u);
    controller.ChecknowMenuItemClick(-1); // announces those two, replacing the first notification
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.NotifyCalls().size() == before + 2; }, 10000));
    EXPECT_NE(daemon.NotifyCalls().back().find(R"(["mark-as-read", "Mark as read", )"),
              std::string::npos)
        << daemon.NotifyCalls().back();
    QTest::qWait(100);                                          // its id has come back
    server.AddMessage("joe", "Dee <dee@example.org>", "Later"); // not announced by it
    flags = server.MaildirFlags("joe");

    daemon.InvokeAction(daemon.LastNotificationId(), "mark-as-read");
    for (const auto& name : announced)
        flags[name] = "S";
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.MaildirFlags("joe") == flags; }, 30000));
    EXPECT_EQ(server.MaildirFlags("joe"), flags) << "the announced two, and nothing else";
    EXPECT_EQ(flags[flagged.substr(0, flagged.find(':'))], "F");
    EXPECT_FALSE(daemon.Calls("CloseNotification").empty()) << "the notification has closed";
    // The check that follows counts what is left unseen: the flagged one and the later one.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return controller.MailServers()[0].MessageCount == 2; }, 30000));
    desktop.SetHandler(nullptr);
}

} // namespace
} // namespace vorlane
