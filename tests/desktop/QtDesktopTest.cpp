// The real desktop on the offscreen platform: menu, windows, programs and pictures.
#include "desktop/QtDesktop.h"

#include "desktop/DesktopNotifier.h"
#include "desktop/TrayImages.h"
#include "support/TempDir.h"
#include "ui/MessageForm.h"
#include "ui/gradbtn/GradBtn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace vorlane {
namespace {

// Each desktop callback is recorded as a string in the order it arrives, so a test can compare the
// whole sequence in one assertion: menu commands by their caption, such as "E&xit", and check-now
// clicks as "check " followed by the tag. Notification actions are ignored.
struct RecordingHandler : DesktopHandler
{
    void TrayRightButtonUp() override { events.push_back("right"); }
    void TrayDoubleClick() override { events.push_back("double"); }
    void PopupMenuPopup() override { events.push_back("popup"); }
    void MenuCommandClick(MenuCommand command) override { events.push_back(MenuCaption(command)); }
    void ChecknowMenuItemClick(int tag) override
    {
        events.push_back("check " + std::to_string(tag));
    }
    void NotificationActionInvoked(NotificationAction,
                                   const std::vector<AnnouncedMessages>&) override
    {}
    std::vector<std::string> events;
};

// The message window that is open now, waiting for it up to a few seconds.
TMessageForm* OpenWindow()
{
    // Polls up to 100 times with 20 ms waits, about two seconds. QTest::qWait runs the event loop
    // meanwhile, so a window opened by queued work can appear. Returns the first visible
    // TMessageForm among the top-level widgets, or null when none shows in that time.
    for (int i = 0; i < 100; ++i) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TMessageForm*>(widget);
                form != nullptr && form->isVisible())
                return form;
        QTest::qWait(20);
    }
    return nullptr;
}

TEST(QtDesktop, DrawsTheMenuStateAndReportsItsCommands)
{
    QtDesktop desktop;
    RecordingHandler handler;
    desktop.SetHandler(&handler);
    PopupMenuState menu;
    menu[MenuCommand::Settings].enabled = false;
    menu[MenuCommand::StartMailClient].checked = true;
    menu[MenuCommand::StopWaving].isDefault = true;
    menu.checkNowEntries = {"Home", "Work"};
    menu.allIsDefault = true;
    desktop.UpdateMenu(menu);

    QStringList captions;
    for (QAction* action : desktop.Menu().actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Separators are joined in as "-", so the order of items and separators is checked in one
    // comparison.
    EXPECT_EQ(captions.join('|').toStdString(), "&About|-|&Settings|-|Check &now|Synchronize "
                                                "&time|Start &Mail client|Stop &Waving|-|E&xit");
    EXPECT_FALSE(desktop.Action(MenuCommand::Settings)->isEnabled());
    EXPECT_TRUE(desktop.Action(MenuCommand::StartMailClient)->isChecked());
    EXPECT_TRUE(desktop.Action(MenuCommand::StopWaving)->font().bold());
    EXPECT_FALSE(desktop.Action(MenuCommand::About)->font().bold());

    // The Check now item has a submenu only while checkNowEntries is non-empty; clearing the list
    // and updating again removes it.
    QMenu* submenu = desktop.Action(MenuCommand::Checknow)->menu();
    ASSERT_NE(submenu, nullptr);
    QStringList items;
    for (QAction* action : submenu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // "&All" comes first, then a separator, then the entries in the order given; allIsDefault
    // makes "&All" bold.
    EXPECT_EQ(items.join('|').toStdString(), "&All|-|Home|Work");
    EXPECT_TRUE(submenu->actions()[0]->font().bold());

    // Index 3 is "Work" (All, separator, Home, Work), and it is recorded as "check 1", so entry
    // tags count from 0 in checkNowEntries order; "&All" is recorded as "check -1".
    submenu->actions()[3]->trigger();
    submenu->actions()[0]->trigger();
    desktop.Action(MenuCommand::Exit)->trigger();
    // One aboutToShow yields "right" and then "popup", so a menu opening reports a right-button-up
    // before the popup. The single Trigger that follows records nothing; only the double click
    // adds "double".
    emit desktop.Menu().aboutToShow();
    emit desktop.Tray().activated(
        QSystemTrayIcon::Trigger); // the single click before a double click
    emit desktop.Tray().activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"check 1", "check -1", "E&xit", "right",
                                                        "popup", "double"}));

    menu.checkNowEntries.clear();
    desktop.UpdateMenu(menu);
    EXPECT_EQ(desktop.Action(MenuCommand::Checknow)->menu(), nullptr);
}

TEST(QtDesktop, AutoHidingWindowGoesAfterItsTimeOrAtOnceWithOk)
{
    QtDesktop desktop;
    const MailMessageList headers = {{"1", {"Ann", "Hi"}}, {"2", {"Bob", ""}}};

    QElapsedTimer clock;
    clock.start();
    bool seen = false;
    // The checks run from a zero-delay timer because ShowNewMailMessage does not return until its
    // window closes; the timer fires inside the event loop it runs while it waits.
    QTimer::singleShot(0, [&] {
        TMessageForm* form = OpenWindow();
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_TRUE(form->HeadersListbox()->isVisible());
        // With two headers given, the counter reads "Message 2 of 2".
        EXPECT_EQ(form->CounterLabel()->text().toStdString(), "Message 2 of 2");
    });
    // With the auto-hiding flag set and a time of 1, the call returns only after at least 1000 ms,
    // so the time is counted in seconds.
    desktop.ShowNewMailMessage("2 new mail messages have arrived at 'Home'", &headers, true, 1);
    EXPECT_TRUE(seen);
    EXPECT_GE(clock.elapsed(), 1000) << "the window stays its whole time";
    // Once the call has returned, no message window is left visible.
    EXPECT_EQ(OpenWindow(), nullptr);

    clock.restart();
    QTimer::singleShot(0, [] {
        TMessageForm* form = OpenWindow();
        ASSERT_NE(form, nullptr);
        QTest::qWait(100);
        form->OKGradBtn()->Click();
    });
    // The time is 30 seconds, but OK is pressed after about 100 ms, so the call must return well
    // under the 10000 ms bound.
    desktop.ShowNewMailMessage("A new mail message has arrived at 'Home'", nullptr, true, 30);
    EXPECT_LT(clock.elapsed(), 10000) << "OK ends the wait long before its time";
}

// With the auto-hiding flag false, the call returns only when the user presses OK; closed is set
// before the click, so it is true only if the window was really shown.
TEST(QtDesktop, ModalWindowWaitsForTheUser)
{
    QtDesktop desktop;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        TMessageForm* form = OpenWindow();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->MessageLabel()->text().toStdString(),
                  "A new mail message has arrived at 'Home'");
        closed = true;
        form->OKGradBtn()->Click();
    });
    desktop.ShowNewMailMessage("A new mail message has arrived at 'Home'", nullptr, false, 3);
    EXPECT_TRUE(closed);
}

// The quoted path holds a space. Only if the quotes keep it as one argument does touch create
// exactly the file that is checked; split on the space, it would create two other files. The empty
// command and the missing program must return without throwing.
TEST(QtDesktop, StartsTheMailProgramWithItsArgumentsSplitLikeAShell)
{
    const test::TempDir dir;
    const auto target = dir / "a file";
    QtDesktop desktop;
    desktop.StartProcess("/usr/bin/touch \"" + target.string() + "\"");
    desktop.StartProcess("");                              // nothing to start
    desktop.StartProcess("/no/such/mail-program --check"); // fails silently
    for (int i = 0; i < 100 && !std::filesystem::exists(target); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(std::filesystem::exists(target));
}

// Neither a missing file nor an empty path leaves a sound playing right after the call.
TEST(QtDesktop, AMissingWaveFilePlaysNothing)
{
    QtDesktop desktop;
    desktop.PlayWaveFile("/no/such/file.wav");
    desktop.PlayWaveFile("");
    EXPECT_FALSE(desktop.SoundPlaying());
}

// At each of four sizes, every picture is compared with all the earlier ones, so each pair
// differs; each must also be square at that size with a transparent top-left pixel.
TEST(TrayImages, ElevenDistinctPicturesAtEverySize)
{
    for (const int size : {16, 22, 24, 32}) {
        std::vector<QImage> images;
        for (int index = 0; index < kTrayImageCount; ++index) {
            const QImage image = TrayImage(index, size);
            EXPECT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "transparent corner, picture " << index;
            for (const auto& other : images)
                EXPECT_NE(image, other) << "picture " << index << " at " << size;
            images.push_back(image);
        }
        // The grey envelope has no colour; the polling one carries its red stamp.
        bool coloured = false;
        bool red = false;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QColor grey = images[0].pixelColor(x, y);
                coloured |= grey.alpha() > 0 && grey.saturation() > 40;
                const QColor c = images[1].pixelColor(x, y);
                red |= c.alpha() == 255 && c.red() > 180 && c.green() < 60 && c.blue() < 60;
            }
        EXPECT_FALSE(coloured) << size;
        EXPECT_TRUE(red) << size;
    }
    // The third argument scales the drawing: size 16 at 2.0 gives a 32 by 32 image.
    EXPECT_EQ(TrayImage(2, 16, 2.0).size(), QSize(32, 32)) << "drawn for high-density screens";
    EXPECT_FALSE(TrayIcon(0).availableSizes().isEmpty());
}

// A tray asks for one size (XEmbed) or is sent those up to 64 pixels (StatusNotifierItem): an icon
// draws a size when it is first asked for, exactly at that size, and then keeps it.
TEST(TrayImages, AnIconDrawsEachSizeWhenFirstAskedForAndKeepsIt)
{
    // The icon offers six sizes, all at most 64 pixels. Its 24-pixel pixmap must match TrayImage
    // converted to the pixmap's own format, and a second request returns the same cacheKey, so the
    // pixmap is kept rather than drawn again.
    const QIcon icon = TrayIcon(3);
    const QList<QSize> offered = icon.availableSizes();
    EXPECT_EQ(offered.size(), 6);
    for (const QSize& size : offered)
        EXPECT_LE(size.width(), 64) << "larger ones no tray is sent";
    const QPixmap first = icon.pixmap(24);
    EXPECT_EQ(first.toImage(), TrayImage(3, 24).convertToFormat(first.toImage().format()));
    EXPECT_EQ(icon.pixmap(24).cacheKey(), first.cacheKey()) << "drawn once, then kept";
    // Every size from 8 to 40 comes back square at exactly the size asked for.
    for (int size = 8; size <= 40; ++size)
        ASSERT_EQ(icon.pixmap(size).size(), QSize(size, size)) << "any size, drawn exactly";

    // A tray of 30 pixels paints it at its own size, not scaled from another.
    QImage painted(30, 30, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    // Painting into a 30 by 30 rectangle must equal the picture drawn directly at 30.
    icon.paint(&painter, QRect(0, 0, 30, 30));
    painter.end();
    EXPECT_EQ(painted, TrayImage(3, 30));
}

// A tray holds on to every icon it was given (pixmaps cached per icon, on the X server or over
// D-Bus): a wave that gives it a new icon every frame makes the program grow while mail waits.
TEST(QtDesktop, WavingShowsTheSameSixIconsOverAndOver)
{
    // A hundred waves over frames 2 to 7 make 600 updates, yet only six distinct cacheKeys appear,
    // so each frame's icon is reused. After frame 0 and back to 2, the key shown is one already
    // seen, and the tooltip follows the last call.
    QtDesktop desktop;
    desktop.AddTrayIcon(0, "You have 3 new mail messages");
    std::set<qint64> iconsShown;
    for (int wave = 0; wave < 100; ++wave)
        for (int frame = 2; frame <= 7; ++frame) {
            desktop.UpdateTrayIcon(frame, "You have 3 new mail messages");
            iconsShown.insert(desktop.Tray().icon().cacheKey());
        }
    EXPECT_EQ(iconsShown.size(), 6u);
    desktop.UpdateTrayIcon(0, "No new mail");
    desktop.UpdateTrayIcon(2, "You have 3 new mail messages");
    EXPECT_EQ(iconsShown.count(desktop.Tray().icon().cacheKey()), 1u) << "frame 2 drawn again";
    EXPECT_EQ(desktop.Tray().toolTip().toStdString(), "You have 3 new mail messages");
}

// A sender or subject is text, never markup: where the notification server reads markup, what
// would format, hide or link is escaped.
TEST(DesktopNotifier, HeadersInTheBodyAreTextNotMarkup)
{
    // With markup enabled, <, >, & and " are escaped in each line; in both forms lines are joined
    // with "\n".
    NewMailNotice notice;
    notice.lines = {"Eve <eve@example.org>: <b>Urgent</b> & <a href=\"http://x\">click</a>",
                    "Bob: 5 > 3"};
    EXPECT_EQ(NotificationBody(notice, true).toStdString(),
              "Eve &lt;eve@example.org&gt;: &lt;b&gt;Urgent&lt;/b&gt; &amp; &lt;a "
              "href=&quot;http://x&quot;&gt;click&lt;/a&gt;\nBob: 5 &gt; 3");
    EXPECT_EQ(NotificationBody(notice, false).toStdString(),
              "Eve <eve@example.org>: <b>Urgent</b> & <a href=\"http://x\">click</a>\nBob: 5 > 3")
        << "a server without markup shows it as it is";
}

} // namespace
} // namespace vorlane
