// New mail as a desktop notification, against a notification server on the session bus.
#include "desktop/QtDesktop.h"
#include "servers/NotificationDaemon.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {

namespace test {
// Set by the session main and shared by every test, so its call log keeps growing; tests count new
// calls from a "before" size.
extern NotificationDaemon* notificationDaemon;
}

namespace {

// Records only the notification callbacks; the tray and menu callbacks do nothing.
struct ActionRecorder : DesktopHandler
{
    void TrayRightButtonUp() override {}
    void TrayDoubleClick() override {}
    void PopupMenuPopup() override {}
    void MenuCommandClick(MenuCommand) override {}
    void ChecknowMenuItemClick(int) override {}
    void NotificationActionInvoked(NotificationAction action,
                                   const std::vector<AnnouncedMessages>& markable) override
    {
        actions.push_back(action);
        marked.push_back(markable);
    }
    void NotificationServerGone() override { ++serverGone; }
    std::vector<NotificationAction> actions;
    std::vector<std::vector<AnnouncedMessages>> marked;
    int serverGone = 0;
};

// Polls up to 200 times at 25 ms, about 5 seconds, until method has count logged calls, then
// returns the log whatever its size, so callers assert the size.
std::vector<std::string> WaitForCalls(std::size_t count, const std::string& method = "Notify")
{
    for (int i = 0; i < 200 && test::notificationDaemon->Calls(method).size() < count; ++i)
        QTest::qWait(25);
    return test::notificationDaemon->Calls(method);
}

// The actions of a Notify call as the mock logs them: ["key", "label", ...].
std::string ActionsOf(const std::string& call)
{
    // Takes from the first " [" up to the first ']' after it; for `"body" ["dismiss", "Dismiss"]
    // {...}` that is `["dismiss", "Dismiss"]`, and with no " [" an empty string.
    const auto begin = call.find(" [");
    return begin == call.npos ? std::string()
                              : call.substr(begin + 1, call.find(']', begin) - begin);
}

AnnouncedMessages Announced(const std::string& entryName, std::vector<std::uint32_t> uids)
{
    return {entryName, {"IMAP", "127.0.0.1", "joe", "INBOX"}, "INBOX", 7, std::move(uids)};
}

TEST(DesktopNotifier, OneNotificationReplacesTheOneBeforeAndOffersItsActions)
{
    QtDesktop desktop;
    ActionRecorder handler;
    desktop.SetHandler(&handler);
    const auto before = test::notificationDaemon->NotifyCalls().size();
    // Headers as the server sends them: decoded for the notification.
    desktop.ShowNewMailNotification({{"Home",
                                      3,
                                      {{"1", {"Bob", "<Lunch?> & more"}},
                                       {"2", {"=?UTF-8?Q?Ann?=", "=?ISO-8859-1?Q?Gr=FC=DFe?="}}}}},
                                    NoticeDetail::SendersAndSubjects, true);
    // The summary counts 3 messages though only two headers are given; the body lists Ann, the
    // second header, first, with encoded words decoded and <, > and & passed through unchanged.
    // The replace id 0 asks for a new notification, and true adds the open-mail-client action.
    auto calls = WaitForCalls(before + 1);
    ASSERT_EQ(calls.size(), before + 1);
    // Compares only the text before " {", leaving out the hints.
    EXPECT_EQ(calls.back().substr(0, calls.back().find(" {")),
              "Notify \"Vorlane\" 0 \"vorlane\" \"3 new mail messages have arrived at 'Home'\" "
              "\"Ann: Grüße\nBob: <Lunch?> & more\" [\"open-mail-client\", \"Open mail client\", "
              "\"dismiss\", \"Dismiss\"]")
        << calls.back();
    const auto id = test::notificationDaemon->LastNotificationId();

    // The first id must be known before the second notification, which has to replace it.
    QTest::qWait(100); // the id of the first has come back
    // No mail program set: nothing to open.
    desktop.ShowNewMailNotification({{"Work", 1, {{"1", {"Cy", "Hi"}}}}},
                                    NoticeDetail::SendersAndSubjects, false);
    calls = WaitForCalls(before + 2);
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_TRUE(calls.back().starts_with("Notify \"Vorlane\" " + std::to_string(id) + " "))
        << "replaces the first: " << calls.back();
    EXPECT_EQ(ActionsOf(calls.back()), "[\"dismiss\", \"Dismiss\"]") << calls.back();

    // A notification id that is not ours yields no action, so only two are expected.
    test::notificationDaemon->InvokeAction(id + 100, "dismiss"); // someone else's notification
    test::notificationDaemon->InvokeAction(id, "open-mail-client");
    test::notificationDaemon->InvokeAction(id, "dismiss");
    for (int i = 0; i < 100 && handler.actions.size() < 2; ++i)
        QTest::qWait(25);
    EXPECT_EQ(handler.actions, (std::vector<NotificationAction>{NotificationAction::OpenMailClient,
                                                                NotificationAction::Dismiss}));
    // Dismiss makes the notifier close its notification by id.
    const auto closes = WaitForCalls(1, "CloseNotification");
    ASSERT_FALSE(closes.empty()) << "dismissed: the notification closes";
    EXPECT_EQ(closes.back(), "CloseNotification " + std::to_string(id));
}

TEST(DesktopNotifier, MarkAsReadOnlyWhereEveryEntryIsImapAndOnlyOnce)
{
    QtDesktop desktop;
    ActionRecorder handler;
    desktop.SetHandler(&handler);
    // pop3 announces no messages, so marking is offered only when every entry in a notification
    // has some.
    const EntryWithNewMail pop3{"Pop", 2, {}};
    const EntryWithNewMail home{"Home", 2, {}, {Announced("Home", {4, 9})}};
    const EntryWithNewMail work{"Work", 1, {}, {Announced("Work", {12})}};
    const struct
    {
        std::vector<EntryWithNewMail> entries;
        NoticeDetail detail;
        bool offered;
    } cases[] = {
        {{home}, NoticeDetail::SendersAndSubjects, true},
        {{home, work}, NoticeDetail::CountOnly, true}, // a count still marks what it announced
        {{pop3}, NoticeDetail::SendersAndSubjects, false},
        {{home, pop3}, NoticeDetail::SendersAndSubjects, false},
    };
    for (const auto& c : cases) {
        const auto before = test::notificationDaemon->NotifyCalls().size();
        desktop.ShowNewMailNotification(c.entries, c.detail, false);
        const auto calls = WaitForCalls(before + 1);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(ActionsOf(calls.back()),
                  c.offered ? "[\"mark-as-read\", \"Mark as read\", \"dismiss\", \"Dismiss\"]"
                            : "[\"dismiss\", \"Dismiss\"]")
            << calls.back();
        // The UIDs 4 and 9 must not leak into the notification text.
        EXPECT_EQ(calls.back().find("4:9"), std::string::npos) << "no UID in the text";
    }

    // The last one shown offers no marking: a click that says so anyway marks nothing.
    QTest::qWait(100);
    // The last case shown, home with pop3, offers no marking, so the first click is ignored; the
    // next notification replaces it under the same id, and of the two clicks after that only one
    // marks, with both entries' messages.
    const auto id = test::notificationDaemon->LastNotificationId();
    test::notificationDaemon->InvokeAction(id, "mark-as-read");
    desktop.ShowNewMailNotification({home, work}, NoticeDetail::SendersAndSubjects, false);
    QTest::qWait(100);
    test::notificationDaemon->InvokeAction(id, "mark-as-read");
    test::notificationDaemon->InvokeAction(id, "mark-as-read"); // once only
    for (int i = 0; i < 100 && handler.actions.empty(); ++i)
        QTest::qWait(25);
    QTest::qWait(100);
    ASSERT_EQ(handler.actions, std::vector<NotificationAction>{NotificationAction::MarkAsRead});
    EXPECT_EQ(handler.marked.front(),
              (std::vector<AnnouncedMessages>{home.announced[0], work.announced[0]}));
}

TEST(DesktopNotifier, NoActionsWhereTheServerShowsNone)
{
    // Restarted with "body", which this test expects to leave a server showing no actions; the
    // restart also starts a new call log, hence a count of 1.
    test::notificationDaemon->Restart("body");
    ASSERT_TRUE(test::notificationDaemon->Running());
    {
        QtDesktop desktop;
        desktop.ShowNewMailNotification({{"Home", 1, {}, {Announced("Home", {3})}}},
                                        NoticeDetail::SendersAndSubjects, true);
        const auto calls = WaitForCalls(1);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(ActionsOf(calls.back()), "[]") << calls.back();
    }
    // The desktop is gone by now; the plain restart gives later tests a server that shows actions
    // again.
    test::notificationDaemon->Restart();
    ASSERT_TRUE(test::notificationDaemon->Running());
}

TEST(DesktopNotifier, AServerThatWentAwayTakesItsNotificationAlong)
{
    QtDesktop desktop;
    ActionRecorder handler;
    desktop.SetHandler(&handler);
    const auto before = test::notificationDaemon->NotifyCalls().size();
    desktop.ShowNewMailNotification({{"Home", 1, {}, {Announced("Home", {3})}}},
                                    NoticeDetail::SendersAndSubjects, false);
    ASSERT_EQ(WaitForCalls(before + 1).size(), before + 1);
    QTest::qWait(100);

    test::notificationDaemon->Restart(); // counts from 1 again: the old id is someone else's
    ASSERT_TRUE(test::notificationDaemon->Running());
    // The restart must be reported exactly once.
    for (int i = 0; i < 100 && handler.serverGone == 0; ++i)
        QTest::qWait(25);
    EXPECT_EQ(handler.serverGone, 1);
    // Id 1 belongs to the new server, so clicking it marks nothing.
    test::notificationDaemon->InvokeAction(1, "mark-as-read");
    QTest::qWait(200);
    EXPECT_TRUE(handler.actions.empty()) << "nothing marked for another server's notification";

    desktop.ShowNewMailNotification({{"Home", 1, {}, {Announced("Home", {5})}}},
                                    NoticeDetail::SendersAndSubjects, false);
    const auto calls = WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    // The old id is not reused as a replace id, and the new server's capabilities bring back
    // mark-as-read.
    EXPECT_TRUE(calls.back().starts_with("Notify \"Vorlane\" 0 ")) << calls.back();
    EXPECT_NE(ActionsOf(calls.back()).find("mark-as-read"), std::string::npos)
        << "the new server's capabilities are asked for: " << calls.back();
}

} // namespace
} // namespace vorlane
