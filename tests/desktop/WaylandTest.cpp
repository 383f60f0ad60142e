// The program itself as a Wayland client: on a headless sway with waybar's tray as its
// StatusNotifierItem host, used with real pointer events through the compositor. A screenshot
// of each step is kept in the build's artifacts folder.
#include "servers/Dovecot.h"
#include "servers/SwaySession.h"
#include "support/WaitFor.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <thread>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::ReadFile;
using test::SwaySession;
using test::WaitFor;
namespace fs = std::filesystem;

const fs::path kArtifacts(VORLANE_ARTIFACTS);
// Where the pointer rests while the bar is looked at: away from it.
constexpr QPoint kPointerAway(SwaySession::kWidth - 10, SwaySession::kHeight - 10);

// The program copied into the session's folder (its log goes beside it) with these settings
// (lines of the registry file below the program's key), run as the session's user.
class Program
{
public:
    Program(const SwaySession& session, const std::string& settings)
        : session_(session), folder_(session.Folder() / "program")
    {
        fs::create_directories(folder_);
        fs::copy_file(VORLANE_PROGRAM, folder_ / "vorlane");
        const auto config = session.Folder() / "home/.config/Vorlane";
        fs::create_directories(config);
        test::WriteFile(config / "registry.reg",
                        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vorlane]\r\n" +
                            settings);
        session.Give(folder_);
        session.Give(config);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program()
    {
        for (const pid_t pid : std::vector<pid_t>(started_)) {
            ::kill(pid, SIGTERM);
            Wait(pid, 5s);
        }
    }

    pid_t Start(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), (folder_ / "vorlane").string());
        started_.push_back(
            session_.Start(arguments, folder_ / "output.txt", {"QT_QPA_PLATFORM=wayland"}));
        return started_.back();
    }
    // Its exit code; -1 while it still runs after the time given.
    int Wait(pid_t pid, std::chrono::milliseconds within)
    {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, within))
            return -1;
        std::erase(started_, pid); // never ended again
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // What every start wrote to its output and errors: nothing, where all is well.
    std::string Output() const { return ReadFile(folder_ / "output.txt"); }
    std::string Log() const { return ReadFile(folder_ / "Vorlane.log"); }
    bool Listening() const { return fs::exists(session_.Folder() / "run/vorlane.socket"); }

private:
    const SwaySession& session_;
    fs::path folder_;
    std::vector<pid_t> started_;
};

// The smallest rectangle around the pixels of the area that the test picks.
template <typename Pick> QRect Around(const QRect& area, Pick pick)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pick(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// What stands in the bar: the tray's icons.
QRect TrayIcons(const SwaySession& session, const QImage& screen)
{
    if (screen.isNull())
        return {};
    return Around(session.Bar(),
                  [&](int x, int y) { return screen.pixel(x, y) != SwaySession::kBarColour; });
}

bool Light(QRgb colour)
{
    return qRed(colour) >= 0xf0 && qGreen(colour) >= 0xf0 && qBlue(colour) >= 0xf0;
}

// The lines of a menu that opened between the two pictures (a light box that was not there),
// as the points in the middle of each line of dark text, top to bottom: its enabled items.
std::vector<QPoint> MenuItems(const QImage& before, const QImage& after)
{
    if (before.isNull() || after.isNull())
        return {};
    const QRect menu = Around(after.rect(), [&](int x, int y) {
        return Light(after.pixel(x, y)) && !Light(before.pixel(x, y));
    });
    const auto text = [&](int y) {
        for (int x = menu.left(); x <= menu.right(); ++x)
            if (qGray(after.pixel(x, y)) < 100)
                return true;
        return false;
    };
    std::vector<QPoint> items;
    for (int y = menu.top(); y <= menu.bottom(); ++y)
        if (text(y)) {
            const int top = y;
            while (y < menu.bottom() && text(y + 1))
                ++y;
            items.emplace_back(menu.center().x(), (top + y) / 2);
        }
    return items;
}

// Opens the icon's menu with a right click in the bar, as waybar shows it; its enabled items.
std::vector<QPoint> OpenMenu(const SwaySession& session, const QRect& icon,
                             const std::string& picture)
{
    session.MovePointer(icon.center());
    const QImage before = session.Grab(kArtifacts / picture);
    session.Click(icon.center(), 3);
    // Looked at until two pictures agree: the menu is drawn whole.
    std::vector<QPoint> items;
    std::vector<QPoint> previous;
    WaitFor(
        [&] {
            previous = std::exchange(items, MenuItems(before, session.Grab(kArtifacts / picture)));
            return !items.empty() && items == previous;
        },
        10s);
    return items;
}

// Where the window stands once it has stayed put for a second: sway may still move a window
// that has just opened (a floating one follows the workspace when the bar's reserved area is
// laid out again).
QRect SettledWindow(const SwaySession& session, const std::string& title)
{
    QRect settled;
    auto since = std::chrono::steady_clock::now();
    WaitFor(
        [&] {
            const QRect now = session.Window(title);
            if (now != settled) {
                settled = now;
                since = std::chrono::steady_clock::now();
            }
            return !settled.isEmpty() && std::chrono::steady_clock::now() - since >= 1s;
        },
        20s);
    return settled;
}

class Wayland : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!SwaySession::Available(why))
            GTEST_SKIP() << why;
        session_.emplace();
        if (!session_->Problem().empty())
            GTEST_SKIP() << "sway cannot run here: " << session_->Problem();
        fs::create_directories(kArtifacts);
    }

    SwaySession& Session() { return *session_; }

    // Waits for the program's icon to stand in the bar; where it stands.
    QRect IconInBar(const std::string& picture)
    {
        Session().MovePointer(kPointerAway);
        QRect icon;
        WaitFor(
            [&] {
                icon = TrayIcons(Session(), Session().Grab(kArtifacts / picture));
                return !icon.isEmpty();
            },
            20s);
        return icon;
    }

private:
    std::optional<SwaySession> session_;
};

TEST_F(Wayland, TheIconInTheBarRunsTheClickActionAndItsMenu)
{
    ASSERT_TRUE(Session().StartBar()) << Session().Problem();
    Session().MovePointer(kPointerAway);
    ASSERT_TRUE(
        TrayIcons(Session(), Session().Grab(kArtifacts / "wayland-bar-alone.png")).isEmpty())
        << "the bar shows nothing but the tray";
    const auto mailProgram = Session().Folder() / "mail-program-started";
    Program program(Session(), "\"LogToFile\"=dword:00000001\r\n"
                               "\"IconClickAction\"=dword:00000002\r\n"
                               "\"MailClient\"=\"touch " +
                                   mailProgram.string() + "\"\r\n");
    const pid_t vorlane = program.Start();

    const QRect icon = IconInBar("wayland-icon-in-bar.png");
    ASSERT_FALSE(icon.isEmpty()) << "no icon in the bar\n" << program.Output();
    EXPECT_LT(icon.left(), 16) << "the tray is alone at the bar's left end";
    EXPECT_GE(icon.width(), 12);
    EXPECT_LE(icon.height(), SwaySession::kBarHeight);

    // A click on the icon runs the click action, here the mail program.
    Session().Click(icon.center());
    EXPECT_TRUE(WaitFor([&] { return fs::exists(mailProgram); }, 10s)) << program.Log();
    Session().Grab(kArtifacts / "wayland-icon-clicked.png");

    // A right click opens the menu; its first item, About, shows the About window.
    auto items = OpenMenu(Session(), icon, "wayland-menu.png");
    ASSERT_GE(items.size(), 2u) << "no menu below the icon";
    Session().Click(items.front());
    EXPECT_TRUE(WaitFor([&] { return !Session().Window("About Vorlane").isEmpty(); }, 10s))
        << program.Log();
    Session().Grab(kArtifacts / "wayland-about.png");

    // Its last, Exit, ends the program, the open About window with it.
    items = OpenMenu(Session(), icon, "wayland-menu-exit.png");
    ASSERT_GE(items.size(), 2u) << "no menu below the icon";
    Session().Click(items.back());
    EXPECT_EQ(program.Wait(vorlane, 10s), 0) << program.Log();
    Session().MovePointer(kPointerAway);
    EXPECT_TRUE(
        TrayIcons(Session(), Session().Grab(kArtifacts / "wayland-after-exit.png")).isEmpty())
        << "the icon went with the program";
    EXPECT_EQ(program.Output(), "") << "no warning on Wayland";
}

TEST_F(Wayland, NewMailShowsTheMessageWindowWhoseOkTakesAClick)
{
    std::string why;
    if (!test::Dovecot::Available(why))
        GTEST_SKIP() << why;
    test::Dovecot server;
    server.AddUser("joe", "abc");
    server.AddMessage("joe", "Ann <ann@example.org>", "Hello");
    server.AddMessage("joe", "Bob <bob@example.org>", "Lunch?");
    server.Start();
    ASSERT_TRUE(Session().StartBar()) << Session().Problem();
    char port[16];
    std::snprintf(port, sizeof port, "%08x", server.Port());
    Program program(Session(),
                    "\"LogToFile\"=dword:00000001\r\n\"DisplayHeaders\"=dword:00000001\r\n"
                    "\"AutoHide\"=dword:00000000\r\n\"SystemBeep\"=dword:00000000\r\n\r\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vorlane\\Home]\r\n"
                    "\"Username\"=\"joe\"\r\n\"Server\"=\"127.0.0.1\"\r\n"
                    "\"Password\"=hex(1):39,3b,3d\r\n\"Port\"=dword:" +
                        std::string(port) + "\r\n");
    program.Start();

    ASSERT_TRUE(WaitFor([&] { return !Session().Window("Vorlane: Message").isEmpty(); }, 20s))
        << program.Log();
    const QRect window = SettledWindow(Session(), "Vorlane: Message");
    // 93 design pixels and 60 more for the headers, grown with the desktop's font.
    EXPECT_GE(window.height(), 153);
    Session().MovePointer(kPointerAway);
    const QImage screen = Session().Grab(kArtifacts / "wayland-message-window.png");
    EXPECT_FALSE(TrayIcons(Session(), screen).isEmpty()) << "the icon stands in the bar meanwhile";

    // OK spans the middle of the window's foot.
    Session().Click({window.center().x(), window.bottom() - 8});
    EXPECT_TRUE(WaitFor([&] { return Session().Window("Vorlane: Message").isEmpty(); }, 10s));
    Session().Grab(kArtifacts / "wayland-message-window-closed.png");
    EXPECT_NE(program.Log().find(" POP3 IN : Subject: Lunch?\r\n"), std::string::npos)
        << program.Log();
    EXPECT_EQ(program.Output(), "") << "no warning on Wayland";
}

// As the notice says: a later start opens the settings, "vorlane --quit" ends the program.
TEST_F(Wayland, WithoutATrayTheUserIsToldAndALaterStartStillReachesTheProgram)
{
    Program program(Session(), "\"LogToFile\"=dword:00000001\r\n");
    const pid_t vorlane = program.Start();
    ASSERT_TRUE(WaitFor([&] { return !Session().Window("Vorlane: Message").isEmpty(); }, 20s))
        << "no notice that there is no tray\n"
        << program.Log();
    const QRect notice = SettledWindow(Session(), "Vorlane: Message");
    Session().Grab(kArtifacts / "wayland-no-tray-notice.png");
    Session().Click({notice.center().x(), notice.bottom() - 8}); // OK
    EXPECT_TRUE(WaitFor([&] { return Session().Window("Vorlane: Message").isEmpty(); }, 10s));
    EXPECT_EQ(program.Wait(vorlane, 0ms), -1) << "it goes on without its icon";

    const pid_t again = program.Start();
    EXPECT_EQ(program.Wait(again, 10s), 0);
    EXPECT_TRUE(WaitFor([&] { return !Session().Window("Vorlane: Settings").isEmpty(); }, 10s))
        << program.Log();
    SettledWindow(Session(), "Vorlane: Settings");
    Session().Grab(kArtifacts / "wayland-no-tray-settings.png");
    const pid_t quit = program.Start({"--quit"});
    EXPECT_EQ(program.Wait(quit, 10s), 0);
    EXPECT_EQ(program.Wait(vorlane, 10s), 0) << "--quit ends it, its settings too";
    EXPECT_EQ(program.Output(), "") << "no warning on Wayland";
}

// At login the panel and the program start together; the one that comes later must not cost
// the icon.
TEST_F(Wayland, ABarThatStartsAfterTheProgramGetsTheIcon)
{
    const auto mailProgram = Session().Folder() / "mail-program-started";
    Program program(Session(), "\"IconClickAction\"=dword:00000002\r\n"
                               "\"MailClient\"=\"touch " +
                                   mailProgram.string() + "\"\r\n");
    const auto started = std::chrono::steady_clock::now();
    program.Start();
    ASSERT_TRUE(WaitFor([&] { return program.Listening(); }, 10s)) << program.Output();
    std::this_thread::sleep_for(1s); // it looked for a tray and found none
    ASSERT_TRUE(Session().StartBar()) << Session().Problem();

    const QRect icon = IconInBar("wayland-icon-in-later-bar.png");
    ASSERT_FALSE(icon.isEmpty()) << "no icon in the bar that came later";
    // The program gives a tray 5 seconds to come before it tells the user there is none.
    std::this_thread::sleep_until(started + 7s);
    EXPECT_TRUE(Session().Window("Vorlane: Message").isEmpty()) << "a notice of no tray";
    Session().Click(icon.center());
    EXPECT_TRUE(WaitFor([&] { return fs::exists(mailProgram); }, 10s))
        << "a click there runs the click action";
    EXPECT_EQ(program.Output(), "") << "no warning on Wayland";
}

} // namespace
} // namespace vorlane
