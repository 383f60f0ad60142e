// The tray icon on a StatusNotifierItem host (as Plasma, GNOME with the AppIndicator extension,
// Xfce, Cinnamon and waybar have), driven over D-Bus as a panel drives it.
#include "desktop/QtDesktop.h"
#include "desktop/RealDesktopController.h"
#include "servers/SniHost.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {

namespace test {
extern SniHost* sniHost; // the session's panel
}

namespace {

using test::sniHost;

// Counts the calls a panel's D-Bus requests cause; other callbacks are ignored.
struct RecordingHandler : DesktopHandler
{
    void TrayRightButtonUp() override { ++rightButtonUps; }
    void TrayDoubleClick() override { ++activations; }
    void PopupMenuPopup() override { ++popups; }
    void MenuCommandClick(MenuCommand) override {}
    void ChecknowMenuItemClick(int) override {}
    void NotificationActionInvoked(NotificationAction,
                                   const std::vector<AnnouncedMessages>&) override
    {}
    int rightButtonUps = 0;
    int activations = 0;
    int popups = 0;
};

TEST(StatusNotifierTray, ActivationRunsTheClickActionAndTheMenuShowsItsStates)
{
    QtDesktop desktop;
    RecordingHandler handler;
    desktop.SetHandler(&handler);
    PopupMenuState menu;
    menu[MenuCommand::Checknow].enabled = false;
    menu[MenuCommand::StartMailClient].checked = true;
    menu[MenuCommand::SynchronizeTime].isDefault = true;
    desktop.UpdateMenu(menu);
    desktop.AddTrayIcon(0, "No new mail");
    ASSERT_TRUE(sniHost->WaitForItem(10000)) << "the icon did not come as a StatusNotifierItem";

    // The host's "activate" reaches the handler as the double-click action; an empty reply means
    // the call succeeded.
    EXPECT_EQ(sniHost->Command("activate"), "");
    QTest::qWait(100);
    EXPECT_EQ(handler.activations, 1) << "one activation is the double click's action";
    // "secondary" (a middle click) must leave the count at 1.
    EXPECT_EQ(sniHost->Command("secondary"), "");
    QTest::qWait(100);
    EXPECT_EQ(handler.activations, 1) << "a middle click is not";

    // Over D-Bus an access key is marked with "_"; the default item carries the mark icon.
    const auto layout = sniHost->Command("menu");
    EXPECT_EQ(handler.rightButtonUps, 1) << "the menu's opening asks for its states";
    EXPECT_EQ(handler.popups, 1);
    // "&" in a caption is sent as "_". The isDefault item reports an icon, the checked item
    // reports a checkmark with state 1, and the disabled item has enabled false. Check now has no
    // submenu because checkNowEntries is empty.
    const std::string expected =
        "menu ["
        R"({"label": "_About", "enabled": true, "toggle-type": "", "toggle-state": -1, "icon": false, "submenu": []}, )"
        R"({"label": "_Settings", "enabled": true, "toggle-type": "", "toggle-state": -1, "icon": false, "submenu": []}, )"
        R"({"label": "Check _now", "enabled": false, "toggle-type": "", "toggle-state": -1, "icon": false, "submenu": []}, )"
        R"({"label": "Synchronize _time", "enabled": true, "toggle-type": "", "toggle-state": -1, "icon": true, "submenu": []}, )"
        R"({"label": "Start _Mail client", "enabled": true, "toggle-type": "checkmark", "toggle-state": 1, "icon": false, "submenu": []}, )"
        R"({"label": "Stop _Waving", "enabled": true, "toggle-type": "", "toggle-state": -1, "icon": false, "submenu": []}, )"
        R"({"label": "E_xit", "enabled": true, "toggle-type": "", "toggle-state": -1, "icon": false, "submenu": []}])";
    EXPECT_EQ(layout, expected);
}

// The panel's clicks reach the program while a dialog waits for its answer.
TEST(StatusNotifierTray, WhileTheSettingsAreOpenTheMenuStopsTheWaving)
{
    // The fixture's mailbox has mail, so the icon is already waving.
    test::RealDesktopController program;
    ASSERT_TRUE(sniHost->WaitForItem(10000));
    ASSERT_TRUE(program.controller->Waving());
    QDialog* settings = program.OpenSettings();
    ASSERT_NE(settings, nullptr);

    // While the dialog is open, the layout shows Settings disabled and Stop Waving still enabled.
    const auto layout = sniHost->Command("menu");
    EXPECT_NE(layout.find(R"({"label": "_Settings", "enabled": false)"), std::string::npos)
        << layout;
    EXPECT_NE(layout.find(R"({"label": "Stop _Waving", "enabled": true)"), std::string::npos)
        << layout;
    // The click goes over D-Bus and stops the waving while the dialog stays open; once the dialog
    // is rejected, the controller goes back to ticking.
    EXPECT_EQ(sniHost->Command("click Stop _Waving"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.controller->Waving(); }, 5000));
    EXPECT_TRUE(settings->isVisible());
    settings->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.controller->Ticking(); }, 5000));
}

} // namespace
} // namespace vorlane
