// The tray icon, its menu and the new-mail announcements, seen through the recording desktop.
#include "app/ControllerFixture.h"
#include "servers/ScriptedServer.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::RecordingDesktop;
using test::ScriptedServer;

// A POP3 server whose mailbox the test changes between polls.
struct Mailbox
{
    // Tests the tray through the recording desktop: the tips and the waving icon, new-mail
    // announcements and their dispatch order, desktop notifications, the states and default item
    // of the right-click menu, and the double-click action. Each test stores entries that point at
    // a scripted POP3 server whose message count and size the test changes between polls. It then
    // creates a controller whose FormCreate runs the first poll, drives menu clicks, and reads
    // what the desktop recorded. Announcements depend on the count and on the total size moving by
    // more than 34 octets, and stopping the waving holds until the size changes.
    int count = 0;
    int size = 0;
    // The handler reads count and size as each line arrives, so values changed between polls reach
    // the next connection. The server is declared after both fields, so they are initialised
    // before it starts.
    ScriptedServer server{[this](ScriptedServer::Connection& c, const std::string& line) {
        ScriptedServer::Pop3("+OK " + std::to_string(count) + " " + std::to_string(size),
                             {"From: Ann", "Subject: Hi"})(c, line);
    }};
};

MailboxEntry Row(const std::string& name)
{
    return {name, "joe", "127.0.0.1", 10, "secret"};
}

TEST(Tray, TipsCountTheWaitingMessages)
{
    // Each row gives the mailbox count, the expected last tray image and tip, and whether the icon
    // waves. Waiting mail shows image 2 and an empty mailbox image 0.
    const struct
    {
        int count;
        RecordingDesktop::Tray tray;
        bool waving;
    } cases[] = {
        {0, {0, "No new mail"}, false},
        {1, {2, "You have 1 new mail message"}, true},
        {2, {2, "You have 2 new mail messages"}, true},
    };
    for (const auto& c : cases) {
        Mailbox mailbox;
        mailbox.count = c.count;
        // The size is 100 octets per message; only changes in it matter.
        mailbox.size = 100 * c.count;
        ControllerFixture f;
        f.Store({Row("Home")});
        auto& controller = f.Create(mailbox.server.Port());
        EXPECT_EQ(f.desktop.tray.back(), c.tray) << c.count;
        EXPECT_EQ(controller.Waving(), c.waving) << c.count;
    }
}

TEST(Tray, AnnouncesChangesOfCountAndOfSizeBeyond34Octets)
{
    Mailbox mailbox;
    mailbox.count = 2;
    mailbox.size = 1000;
    ControllerFixture f;
    f.Store({Row("Office")});
    auto& c = f.Create(mailbox.server.Port());
    ASSERT_EQ(f.desktop.newMail.size(), 1u)
        << "the first poll announces a mailbox that is not empty";
    EXPECT_EQ(f.desktop.newMail[0].text, "2 new mail messages have arrived at 'Office'");

    // Each step is compared with the poll before it. Going from 1000 to 1034 moves by 34 and is
    // not announced. Going from 1034 to 999 moves by 35 and is announced with the same count. A
    // drop to one message is announced, emptying the mailbox is silent, and 0 to 3 is announced.
    const struct
    {
        int count;
        int size;
        bool announced;
        const char* text;
    } steps[] = {
        {2, 1000, false, ""},
        {2, 1034, false, ""},
        {2, 999, true, "2 new mail messages have arrived at 'Office'"},
        {1, 999, true, "A new mail message has arrived at 'Office'"},
        {0, 0, false, ""},
        {3, 10, true, "3 new mail messages have arrived at 'Office'"},
    };
    for (const auto& step : steps) {
        mailbox.count = step.count;
        mailbox.size = step.size;
        const auto before = f.desktop.newMail.size();
        c.ChecknowMenuItemClick(-1);
        // Each step adds at most one announcement.
        ASSERT_EQ(f.desktop.newMail.size(), before + (step.announced ? 1 : 0))
            << step.count << "/" << step.size;
        if (step.announced) {
            EXPECT_EQ(f.desktop.newMail.back().text, step.text);
        }
        EXPECT_EQ(c.Waving(), step.count > 0) << "the tray still waves while mail waits";
    }
}

TEST(Tray, DispatchesInOrderAndStartsTheMailProgramAfterTheWindow)
{
    Mailbox mailbox;
    mailbox.count = 1;
    mailbox.size = 10;
    ControllerFixture f;
    auto s = ControllerFixture::LoggingSettings();
    s.SystemBeep = true;
    s.PlaySound = true;
    s.WaveFile = "/tmp/ding.wav";
    s.DisplayMessage = true;
    s.AutoHide = true;
    s.AutoHideTime = 7;
    s.DisplayHeaders = true;
    s.StartClient = true;
    s.MailClient = "thunderbird -mail";
    f.Store({Row("Home")}, s);
    f.Create(mailbox.server.Port());
    // Events named "message" are left out, so only the dispatch order is compared.
    std::vector<std::string> dispatch;
    for (const auto& event : f.desktop.events)
        if (event != "message")
            dispatch.push_back(event);
    // The mail program starts last, after the window.
    EXPECT_EQ(dispatch, (std::vector<std::string>{"beep", "sound /tmp/ding.wav", "window",
                                                  "start thunderbird -mail"}));
    const auto& window = f.desktop.newMail.at(0);
    EXPECT_TRUE(window.withHeaders);
    ASSERT_EQ(window.headers.size(), 1u);
    EXPECT_EQ(window.headers[0].second.From, "Ann");
    EXPECT_TRUE(window.autoHide);
    // The seven seconds come straight from AutoHideTime.
    EXPECT_EQ(window.autoHideSeconds, 7);
    EXPECT_TRUE(f.Logged("Starting mail client: thunderbird -mail"));
}

// New mail told only as a desktop notification, with the headers.
Settings NotifyingSettings()
{
    // Starts from the logging settings and turns the new-mail window off, so the notification is
    // the only announcement.
    auto s = ControllerFixture::LoggingSettings();
    s.DisplayMessage = false;
    s.DisplayHeaders = true;
    s.DesktopNotification = true;
    return s;
}

TEST(Tray, ADesktopNotificationComesOnceForEveryPassWithNewMail)
{
    Mailbox mailbox;
    mailbox.count = 2;
    mailbox.size = 100;
    ControllerFixture f;
    auto s = NotifyingSettings();
    f.Store({Row("Home"), Row("Work")}, s);
    auto& c = f.Create(mailbox.server.Port());
    ASSERT_EQ(f.desktop.notices.size(), 1u) << "one for the pass, not one an entry";
    // Both entries reach the same scripted server with two messages each. The pass therefore sums
    // to 4 and lists four "sender: subject" lines.
    EXPECT_EQ(f.desktop.notices[0].summary, "4 new mail messages have arrived");
    EXPECT_EQ(f.desktop.notices[0].lines, std::vector<std::string>(4, "Ann: Hi"));
    c.ChecknowMenuItemClick(-1);
    EXPECT_EQ(f.desktop.notices.size(), 1u) << "nothing new, nothing told";

    ASSERT_TRUE(c.Waving());
    // Dismissing the notification stops the waving.
    c.NotificationActionInvoked(NotificationAction::Dismiss, {});
    EXPECT_FALSE(c.Waving());

    s.DesktopNotification = false;
    // The stored settings change before the reload, because the reload reads them from the store.
    f.Store({Row("Home")}, s);
    c.SettingsMenuItemClick(); // reloaded, and the entries count from nothing again
    // Three messages after the reload count as new mail, yet with notifications off no notice
    // follows.
    mailbox.count = 3;
    c.ChecknowMenuItemClick(-1);
    EXPECT_EQ(f.desktop.notices.size(), 1u) << "switched off";
}

TEST(Tray, TheNotificationShowsOnlyWhatTheStoredDetailAllows)
{
    Mailbox mailbox;
    mailbox.count = 1;
    ControllerFixture f;
    auto s = NotifyingSettings();
    s.NotificationDetail = 1; // senders only
    f.Store({Row("Home")}, s);
    f.Create(mailbox.server.Port());
    ASSERT_EQ(f.desktop.notices.size(), 1u);
    // Detail 1 drops the subject and lists only the sender.
    EXPECT_EQ(f.desktop.notices[0].lines, std::vector<std::string>{"Ann"});
}

TEST(Tray, StopWavingHoldsUntilTheTotalSizeChanges)
{
    Mailbox mailbox;
    mailbox.count = 2;
    mailbox.size = 500;
    ControllerFixture f;
    f.Store({Row("Home")});
    auto& c = f.Create(mailbox.server.Port());
    ASSERT_TRUE(c.Waving());
    c.StopWavingMenuItemClick();
    EXPECT_FALSE(c.Waving());
    // Stopping switches the image to 0 but leaves the tip counting the mail.
    EXPECT_EQ(f.desktop.tray.back(), (RecordingDesktop::Tray{0, "You have 2 new mail messages"}));

    c.ChecknowMenuItemClick(-1);
    EXPECT_FALSE(c.Waving()) << "same mail: still";
    EXPECT_EQ(f.desktop.tray.back(), (RecordingDesktop::Tray{0, "You have 2 new mail messages"}));

    mailbox.size = 510; // within 34 octets: not new mail, but the total changed
    c.ChecknowMenuItemClick(-1);
    EXPECT_TRUE(c.Waving());
    EXPECT_EQ(f.desktop.tray.back(), (RecordingDesktop::Tray{2, "You have 2 new mail messages"}));
}

TEST(Tray, WavingRunsThroughSixFramesAndGoesOnAfterARestart)
{
    RecordingDesktop desktop;
    TrayStatus tray(desktop);
    tray.AddTrayIcon();
    // Status 0 means no mail, yet each timer call still moves the animation on by one frame.
    tray.UpdateTrayStatus(0);
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        tray.IconTimerTimer();
        frames.push_back(desktop.tray.back().image);
    }
    // The frames run from 2 to 7 and wrap back to 2. Starting after 2, eight ticks give 3 to 7,
    // then 2, 3, 4.
    EXPECT_EQ(frames, (std::vector<int>{3, 4, 5, 6, 7, 2, 3, 4}));
    EXPECT_EQ(desktop.tray.back().tip, "No new mail") << "the tip is left alone";
    EXPECT_EQ(TrayStatus::kWaveFrameMilliseconds, 100);
}

TEST(Tray, RightClickStatesFollowEntriesSettingsAndWork)
{
    ControllerFixture f;
    // No entries are stored, and the mail port is unused.
    auto& c = f.Create(test::UnusedPort());
    c.TrayRightButtonUp();
    c.PopupMenuPopup();
    EXPECT_FALSE(f.desktop.menu[MenuCommand::Checknow].enabled) << "no entries";
    EXPECT_FALSE(f.desktop.menu[MenuCommand::SynchronizeTime].enabled) << "synchronization off";
    EXPECT_FALSE(f.desktop.menu[MenuCommand::StartMailClient].enabled);
    EXPECT_FALSE(f.desktop.menu[MenuCommand::StopWaving].enabled) << "not waving";
    EXPECT_TRUE(f.desktop.menu[MenuCommand::About].enabled);
    EXPECT_TRUE(f.desktop.menu[MenuCommand::Exit].enabled);

    // While a pass waits on a server, a right click leaves the work commands disabled.
    ScriptedServer slow([](ScriptedServer::Connection&, const std::string&) {});
    ControllerFixture g;
    auto s = ControllerFixture::LoggingSettings(1);
    s.SyncronizeTime = true;
    s.TimeServer = "127.0.0.1";
    s.StartClient = true;
    g.Store({Row("Home")}, s);
    bool checked = false;
    // Fires while FormCreate's pass is waiting on the silent server, so the menu is checked from
    // inside the event loop in the middle of the pass.
    QTimer::singleShot(100, [&] {
        g.controller->TrayRightButtonUp();
        EXPECT_FALSE(g.desktop.menu[MenuCommand::Checknow].enabled);
        EXPECT_FALSE(g.desktop.menu[MenuCommand::SynchronizeTime].enabled);
        EXPECT_TRUE(g.desktop.menu[MenuCommand::StartMailClient].enabled);
        EXPECT_FALSE(g.desktop.menu[MenuCommand::StartMailClient].checked)
            << "no check mark while working";
        const auto polls = slow.Connections();
        g.controller->TrayDoubleClick(); // action 0 does nothing now
        EXPECT_EQ(slow.Connections(), polls);
        checked = true;
    });
    auto& busy = g.Create(slow.Port());
    // Confirms the timer fired during the pass and not after it.
    EXPECT_TRUE(checked);
    busy.TrayRightButtonUp();
    EXPECT_TRUE(g.desktop.menu[MenuCommand::Checknow].enabled);
    EXPECT_TRUE(g.desktop.menu[MenuCommand::SynchronizeTime].enabled);
    // After the pass, the mail-program item shows the check mark that StartClient sets.
    EXPECT_TRUE(g.desktop.menu[MenuCommand::StartMailClient].checked);
}

TEST(Tray, DoubleClickDoesTheChosenActionAndTheDefaultItemShowsIt)
{
    // Gives, for each action, the last desktop event, the expected default item and whether any
    // item is bold.
    struct Case
    {
        int action;
        const char* event; // what the double click did (empty: nothing)
        MenuCommand bold;  // the default item, when any
        bool anyBold;
    };
    // Actions 0 to 4 map to menu commands. Actions 5, 9 and -1 have none, so there is no default
    // item and a double click does nothing.
    const Case cases[] = {
        {0, "", MenuCommand::Checknow, true}, // polls: counted below
        {1, "", MenuCommand::SynchronizeTime, true},
        {2, "start mail", MenuCommand::StartMailClient, true},
        {3, "start mail", MenuCommand::StartMailClient, true},
        {4, "", MenuCommand::StopWaving, true},
        {5, "", MenuCommand::About, false},
        {9, "", MenuCommand::About, false},
        {-1, "", MenuCommand::About, false},
    };
    for (const auto& c : cases) {
        Mailbox mailbox;
        mailbox.count = 1;
        mailbox.size = 10;
        ControllerFixture f;
        auto s = ControllerFixture::LoggingSettings();
        s.IconClickAction = c.action;
        s.MailClient = "mail";
        // With no new-mail window, the events recorded after the clear come only from the double
        // click.
        s.DisplayMessage = false;
        f.Store({Row("Home")}, s);
        auto& controller = f.Create(mailbox.server.Port());
        ASSERT_TRUE(controller.Waving());
        f.desktop.events.clear();
        const int polls = mailbox.server.Connections();

        controller.TrayDoubleClick();

        const std::string did = f.desktop.events.empty() ? "" : f.desktop.events.back();
        EXPECT_EQ(did, c.event) << "action " << c.action;
        // Action 0 polls once more; every other action makes no connection.
        EXPECT_EQ(mailbox.server.Connections() - polls, c.action == 0 ? 1 : 0)
            << "action " << c.action;
        // Actions 3 and 4 stop the waving. Action 2 starts the mail program but keeps waving.
        EXPECT_EQ(controller.Waving(), c.action != 3 && c.action != 4) << "action " << c.action;
        int bold = 0;
        // Counts the bold items; at most one may be the default.
        for (const auto& item : f.desktop.menu.items)
            bold += item.isDefault ? 1 : 0;
        EXPECT_EQ(bold, c.anyBold ? 1 : 0) << "action " << c.action;
        if (c.anyBold) {
            EXPECT_TRUE(f.desktop.menu[c.bold].isDefault) << "action " << c.action;
        }
    }
}

TEST(Tray, CheckForNewMailWithSeveralEntriesMakesAllTheDefaultAndPollsEveryEntry)
{
    Mailbox mailbox;
    ControllerFixture f;
    f.Store({Row("A"), Row("B"), Row("C")});
    auto& c = f.Create(mailbox.server.Port());
    // With several entries, "Check now" gets a submenu whose "all" item becomes the default in its
    // place.
    EXPECT_TRUE(f.desktop.menu.allIsDefault);
    EXPECT_FALSE(f.desktop.menu[MenuCommand::Checknow].isDefault);
    const int polls = mailbox.server.Connections();
    c.TrayDoubleClick();
    // One connection for each of the three entries.
    EXPECT_EQ(mailbox.server.Connections() - polls, 3);
    // With a submenu, "Check now" itself does nothing; its items poll.
    c.MenuCommandClick(MenuCommand::Checknow);
    EXPECT_EQ(mailbox.server.Connections() - polls, 3);
}

TEST(Tray, SettingsReloadsEverythingAndRestartsTheMinute)
{
    Mailbox mailbox;
    ControllerFixture f;
    f.Store({Row("A")});
    auto& c = f.Create(mailbox.server.Port());
    // Runs while the settings dialog is open: the minute timer is stopped and the item is
    // disabled. It stores the new settings for the reload to pick up.
    f.desktop.onSettings = [&] {
        EXPECT_FALSE(c.Ticking());
        EXPECT_FALSE(f.desktop.menu[MenuCommand::Settings].enabled);
        auto s = ControllerFixture::LoggingSettings();
        s.IconClickAction = 4;
        f.Store({Row("A"), Row("B")}, s);
    };
    c.MenuCommandClick(MenuCommand::Settings);
    EXPECT_TRUE(c.Ticking());
    EXPECT_TRUE(f.desktop.menu[MenuCommand::Settings].enabled);
    // The reload took the second entry from the store.
    EXPECT_EQ(c.MailServers().size(), 2u);
    EXPECT_EQ(f.desktop.menu.checkNowEntries, (std::vector<std::string>{"A", "B"}));
    // Action 4 from the new settings makes "Stop waving" the default item.
    EXPECT_TRUE(f.desktop.menu[MenuCommand::StopWaving].isDefault);
    EXPECT_EQ(f.desktop.tray.back().tip, "No new mail");
}

} // namespace
} // namespace vorlane
