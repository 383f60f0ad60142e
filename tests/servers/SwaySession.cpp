/*
 * Builds and tears down a private headless sway desktop for tests. As root it first makes sure an
 * unprivileged account exists, then lays out a home, XDG folders and a runtime folder under the
 * temporary folder and hands them to that account. The constructor starts a session D-Bus daemon,
 * then sway, then the virtual pointer client, each through setpriv. The environment grows as each
 * one comes up: the bus address is added before sway starts, and the Wayland socket before the
 * pointer. The first failure ends the constructor and is kept in problem_. Start and Run launch
 * more programs with that environment, and StartBar, Grab, Click and Window drive the desktop
 * through waybar, grim, swaymsg and dbus-send.
 */
#include "servers/SwaySession.h"

#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlane::test {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The account a session runs as when the tests run as root.
constexpr const char* kAccount = "vorlane-test";

// The sway configuration: no Xwayland, one 800x600 output at the origin, and focus that stays put
// when the pointer moves.
constexpr const char* kSwayConfig = R"(xwayland disable
output * resolution 800x600 position 0 0
font pango:DejaVu Sans 9
focus_follows_mouse no
)";
// Only the tray in the bar, at its left end: the first icon is where the bar begins.
constexpr const char* kBarConfig = R"({"layer": "top", "position": "top", "height": 32,
 "modules-left": ["tray"], "tray": {"icon-size": 24, "spacing": 8}}
)";
// The bar's style: no borders and a plain background of kBarColour's rgb, so StartBar can
// recognise the bar by that one colour.
constexpr const char* kBarStyle = R"(* { border: none; border-radius: 0; min-height: 0;
    font-family: "DejaVu Sans"; font-size: 12px; }
window#waybar { background: #30508a; }
)";

// What the session needs besides Qt's Wayland plugin, each with the Debian package it is in.
constexpr const char* kTools[][2] = {
    {"/usr/bin/sway", "sway"},          {"/usr/bin/swaymsg", "sway"},
    {"/usr/bin/waybar", "waybar"},      {"/usr/bin/grim", "grim"},
    {"/usr/bin/dbus-daemon", "dbus"},   {"/usr/bin/dbus-send", "dbus"},
    {"/usr/bin/setpriv", "util-linux"},
};

// The account the session runs as: this one, or, as root, the tests' own one, made when
// missing. Two useradd at once may both succeed, the one overwriting the other's entry, so the
// test programs look and make it one at a time.
bool SessionAccount(uid_t& uid, gid_t& gid, std::string& why)
{
    // Not root: the session runs as the caller itself, with no account or lock needed.
    if (::geteuid() != 0) {
        uid = ::geteuid();
        gid = ::getegid();
        return true;
    }
    // The lock makes separate test programs look up and make the account one at a time. O_NOFOLLOW
    // makes open fail if the path is a symbolic link.
    const char* lockFile = "/tmp/vorlane-test-account.lock";
    const int lock = ::open(lockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // flock blocks until no other program holds the lock. On any failure only a descriptor that
    // was opened is closed, and why tells the path.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0)
            ::close(lock);
        why = std::string("cannot lock ") + lockFile;
        return false;
    }
    // This check runs under the lock, so a second program waiting here sees the account the first
    // one made.
    if (::getpwnam(kAccount) == nullptr) {
        // The exit status is not checked; the lookup below decides.
        const int made = std::system(("/usr/sbin/useradd --system --no-create-home --home-dir "
                                      "/nonexistent --shell /usr/sbin/nologin " +
                                      std::string(kAccount) + " >/dev/null 2>&1")
                                         .c_str());
        (void)made; // what counts is whether the account is there now
    }
    // The account is looked up again whether or not useradd ran. uid and gid are only written when
    // it is found.
    const passwd* account = ::getpwnam(kAccount);
    if (account != nullptr) {
        uid = account->pw_uid;
        gid = account->pw_gid;
    }
    ::close(lock); // unlocks
    // The lock is already released on both paths here.
    if (account != nullptr)
        return true;
    why = std::string("sway refuses to run as root, and the account ") + kAccount +
          " for it could not be made (useradd)";
    return false;
}

// Builds an execve-style array: one pointer into each string's own buffer plus a closing null, so
// {"a","b"} gives three entries. The strings must stay alive and unchanged while the pointers are
// used.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the command as the account, with exactly these variables, its output and errors to the
// descriptors given. setpriv drops root and ends the program when the test ends.
pid_t Launch(std::vector<std::string> command, std::vector<std::string> environment, uid_t uid,
             gid_t gid, int output, int errors)
{
    // setpriv is always the program that runs. Only as root, for a nonzero uid, does it switch ids
    // and clear supplementary groups.
    std::vector<std::string> line{"/usr/bin/setpriv"};
    if (::geteuid() == 0 && uid != 0)
        line.insert(line.end(), {"--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                                 "--clear-groups"});
    // --pdeathsig=TERM sends the child SIGTERM when its parent dies. "--" ends setpriv's options,
    // so the command's own flags pass through unread.
    line.insert(line.end(), {"--pdeathsig=TERM", "--"});
    line.insert(line.end(), command.begin(), command.end());
    // Both arrays are built before fork, so the child only calls dup2, execve and _exit.
    const auto argv = Pointers(line);
    const auto envp = Pointers(environment);
    // The program reads from /dev/null rather than the test's own input.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // In the child, dup2 makes copies on 0, 1 and 2 without O_CLOEXEC, so they survive execve
    // while the other descriptors opened here close. A failed execve exits with 127.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(errors, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input);
    // The caller owns this pid and must reap it, through Exited or Stop.
    return pid;
}

// Append mode lets several runs share one log (Run's commands.log) without overwriting each other.
int OpenLog(const fs::path& file)
{
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

// Whether the program ended; its process id is forgotten then, so that it is never ended again.
bool Exited(pid_t& pid)
{
    // WNOHANG makes waitpid return at once. It returns the pid only when the program has ended,
    // and then it also reaps it.
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid)
        pid = -1;
    // A pid that was never started (-1) also counts as ended.
    return pid <= 0;
}

// The last lines a program wrote: what to tell when it failed.
std::string Tail(const fs::path& file)
{
    // Keeps only the last 1500 bytes: a 4000-byte log gives bytes 2500 to 3999.
    const auto text = ReadFile(file);
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

// The Wayland socket sway made in the runtime folder ("wayland-1"); empty while there is none.
std::string WaylandSocket(const fs::path& runtime)
{
    // With the error_code form, a missing or unreadable folder yields no entries instead of
    // throwing.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(runtime, ignored))
        if (entry.is_socket() && entry.path().filename().string().starts_with("wayland-"))
            return entry.path().filename().string();
    return {};
}

// The window with this title in a node of sway's tree, floating or tiled.
QJsonObject FindWindow(const QJsonObject& node, const QString& title)
{
    // Only a node with an app_id key counts, so a workspace or output carrying the same name is
    // passed over.
    if (node.value("name").toString() == title && node.contains("app_id"))
        return node;
    // Depth-first search, tiled children before floating ones; the first match wins.
    for (const char* children : {"nodes", "floating_nodes"})
        for (const auto child : node.value(children).toArray())
            if (auto found = FindWindow(child.toObject(), title); !found.isEmpty())
                return found;
    return {};
}

QRect Rect(const QJsonObject& rect)
{
    return {rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
            rect.value("height").toInt()};
}

} // namespace

// The checks run in order: tools, the pointer build, the Qt plugin, then the account. The first
// one missing sets why.
bool SwaySession::Available(std::string& why)
{
    for (const auto& [program, package] : kTools)
        if (::access(program, X_OK) != 0) {
            why = std::string(program) + " is missing (Debian package " + package + ")";
            return false;
        }
#ifndef VORLANE_VIRTUAL_POINTER
    // Without the pointer's build path the check always stops here.
    why = "the virtual pointer was not built: it needs libwayland-dev";
    return false;
#endif
    const auto plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() +
                        "/platforms/libqwayland-generic.so";
    if (::access(plugin.c_str(), R_OK) != 0) {
        why = "Qt's Wayland platform plugin is missing (Debian package qt6-wayland)";
        return false;
    }
    // As root this may create the account, under the same lock the constructor uses.
    uid_t uid;
    gid_t gid;
    return SessionAccount(uid, gid, why);
}

// user_ is built from dir_, which works because dir_ is declared, and so initialised, first.
SwaySession::SwaySession() : user_(dir_ / "session")
{
    // On failure problem_ already holds the reason and nothing has been started.
    if (!SessionAccount(uid_, gid_, problem_))
        return;
    // The session's user passes through the test's folder to its own.
    fs::permissions(dir_.Path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const auto home = user_ / "home";
    const auto runtime = user_ / "run";
    for (const auto& folder :
         {home / ".config", home / ".local/state", home / ".local/share", home / ".cache", runtime})
        fs::create_directories(folder);
    WriteFile(user_ / "sway.config", kSwayConfig);
    WriteFile(user_ / "waybar.json", kBarConfig);
    WriteFile(user_ / "waybar.css", kBarStyle);
    // Copied where the user can read them, wherever the build is.
    fs::copy_file(VORLANE_TEST_SERVERS "/private-session.conf", user_ / "bus.conf");
#ifdef VORLANE_VIRTUAL_POINTER
    fs::copy_file(VORLANE_VIRTUAL_POINTER, user_ / "virtual_pointer");
#endif
    // Must come after every file is written and copied, since it hands over only what exists now.
    Give(user_);
    // Narrowed to the owner after Give, because the XDG base directory rules want the runtime
    // folder to be 0700.
    fs::permissions(runtime, fs::perms::owner_all);
    // execve receives exactly these variables, so nothing from the test's own environment leaks
    // in. The system bus address points at a path this code never creates.
    environment_ = {"HOME=" + home.string(),
                    "XDG_CONFIG_HOME=" + (home / ".config").string(),
                    "XDG_STATE_HOME=" + (home / ".local/state").string(),
                    "XDG_DATA_HOME=" + (home / ".local/share").string(),
                    "XDG_CACHE_HOME=" + (home / ".cache").string(),
                    "XDG_RUNTIME_DIR=" + runtime.string(),
                    "XDG_SESSION_TYPE=wayland",
                    "XDG_CURRENT_DESKTOP=sway",
                    "PATH=/usr/bin:/bin",
                    "LANG=C.UTF-8",
                    "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (user_ / "no-system-bus").string(),
                    "SWAYSOCK=" + (runtime / "sway.sock").string()};

    const auto busLog = dir_ / "bus.log";
    // --print-address=1 writes the bus address to standard output, which goes into bus.log.
    bus_ = Start({"/usr/bin/dbus-daemon", "--nofork",
                  "--config-file=" + (user_ / "bus.conf").string(), "--print-address=1"},
                 busLog);
    std::string address;
    WaitFor(
        [&] {
            const auto text = ReadFile(busLog);
            // Takes the address only once its line is complete: from "unix:path=/x,guid=ab\n" it
            // keeps everything up to the newline.
            if (const auto at = text.find("unix:");
                at != std::string::npos && text.find('\n', at) != std::string::npos)
                address = text.substr(at, text.find('\n', at) - at);
            // The wait also ends early if the daemon exits.
            return !address.empty() || Exited(bus_);
        },
        10s);
    if (address.empty()) {
        problem_ = "the session bus did not start: " + Tail(busLog);
        return;
    }
    // Added before sway starts, so sway and every later program share this bus.
    environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);

    const auto swayLog = dir_ / "sway.log";
    // A headless backend with no input devices and software rendering, so no display or GPU is
    // needed.
    sway_ = Start({"/usr/bin/sway", "--config", (user_ / "sway.config").string()}, swayLog,
                  {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"});
    std::string display;
    // get_version exiting 0 shows that sway's IPC socket at SWAYSOCK accepts commands.
    const auto answers = [this] {
        int status = -1;
        Run({"/usr/bin/swaymsg", "-t", "get_version"}, &status);
        return status == 0;
    };
    bool gone = false;
    const bool up = WaitFor(
        [&] {
            gone = Exited(sway_);
            display = WaylandSocket(runtime);
            // Ready needs both the Wayland socket and a working IPC; an exit ends the wait at
            // once.
            return gone || (!display.empty() && answers());
        },
        20s);
    if (!up || gone) {
        problem_ = "sway did not start: " + Tail(swayLog);
        return;
    }
    // Added after sway is up, so the pointer and later programs connect to it.
    environment_.push_back("WAYLAND_DISPLAY=" + display);

    const auto pointerLog = dir_ / "pointer.log";
    pointer_ = Start({(user_ / "virtual_pointer").string()}, pointerLog);
    // The pointer prints "ready" only after the compositor has accepted its virtual pointer.
    if (!WaitFor([&] { return ReadFile(pointerLog).find("ready\n") != std::string::npos; }, 10s))
        problem_ = "the virtual pointer did not come: " + Tail(pointerLog);
}

SwaySession::~SwaySession()
{
    // Stops the clients first, then sway, then the bus they use. Programs never started are
    // skipped inside Stop.
    for (pid_t* pid : {&bar_, &pointer_, &sway_, &bus_})
        Stop(*pid);
}

// Sends SIGTERM and allows 5 s, then SIGKILL with a blocking reap. pid ends as -1 either way.
void SwaySession::Stop(pid_t& pid) const
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!WaitFor([&] { return Exited(pid); }, 5s)) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
}

// lchown changes a symbolic link itself, not its target. The first failure throws.
void SwaySession::Give(const fs::path& path) const
{
    if (::geteuid() != 0)
        return;
    const auto give = [this](const fs::path& one) {
        if (::lchown(one.c_str(), uid_, gid_) != 0)
            throw std::runtime_error("cannot hand " + one.string() + " to the session's user");
    };
    give(path);
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            give(entry.path());
}

pid_t SwaySession::Start(const std::vector<std::string>& command, const fs::path& output,
                         const std::vector<std::string>& variables) const
{
    // Variables given here are appended to the session's own.
    auto environment = environment_;
    environment.insert(environment.end(), variables.begin(), variables.end());
    const int log = OpenLog(output);
    // Both output and errors go to one log. The parent closes its copy right away, since the child
    // holds its own.
    const pid_t pid = Launch(command, environment, uid_, gid_, log, log);
    ::close(log);
    return pid;
}

// On pipe failure it returns empty and leaves status untouched. A program ended by a signal
// reports -1.
std::string SwaySession::Run(const std::vector<std::string>& command, int* status) const
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    const int errors = OpenLog(dir_ / "commands.log");
    const pid_t pid = Launch(command, environment_, uid_, gid_, pipe[1], errors);
    ::close(pipe[1]);
    ::close(errors);
    std::string output;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int result = 0;
    ::waitpid(pid, &result, 0);
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

bool SwaySession::HostRegistered() const
{
    // If the watcher is absent, dbus-send fails with nothing on standard output (its errors go to
    // commands.log), so the answer is false.
    return Run({"/usr/bin/dbus-send", "--session", "--print-reply=literal",
                "--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                "string:IsStatusNotifierHostRegistered"})
               .find("true") != std::string::npos;
}

// Waits up to 20 s. Each round needs a live bar and a registered host, then compares two pixels at
// the right edge, away from the tray icons at the left.
bool SwaySession::StartBar()
{
    const auto barLog = dir_ / "waybar.log";
    bar_ = Start({"/usr/bin/waybar", "--config", (user_ / "waybar.json").string(), "--style",
                  (user_ / "waybar.css").string()},
                 barLog);
    bool host = false;
    QRgb inside = 0;
    QRgb below = 0;
    const bool drawn = WaitFor(
        [&] {
            // host keeps the latest answer for the failure message.
            if (Exited(bar_) || !(host = HostRegistered()))
                return false;
            const QImage screen = Grab(dir_ / "bar.png");
            if (screen.isNull())
                return false;
            // With the numbers here: inside is (799, 16), in the bar's middle row; below is (799,
            // 32), the first row under it.
            inside = screen.pixel(kWidth - 1, kBarHeight / 2);
            below = screen.pixel(kWidth - 1, kBarHeight);
            return inside == kBarColour && below != kBarColour;
        },
        20s);
    // The message names the host flag and both colours in hex, then the tails of the bar's log and
    // commands.log.
    if (!drawn)
        problem_ = "waybar did not come (host registered: " + std::to_string(host) +
                   ", colours in and below the bar: " + QString::number(inside, 16).toStdString() +
                   " " + QString::number(below, 16).toStdString() + "): " + Tail(barLog) +
                   Tail(dir_ / "commands.log");
    return drawn;
}

QImage SwaySession::Grab(const fs::path& file) const
{
    int status = -1;
    // "-" makes grim write the PNG to standard output, which Run collects.
    const auto png = Run({"/usr/bin/grim", "-"}, &status);
    if (status != 0)
        return {};
    WriteFile(file, png);
    // Converting to RGB32 makes pixel() return 0xffRRGGBB, the form kBarColour is in.
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                            static_cast<int>(png.size()), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

void SwaySession::MovePointer(QPoint at) const
{
    // "seat -" addresses the current seat; the coordinates are layout pixels.
    Run({"/usr/bin/swaymsg", "seat", "-", "cursor", "set", std::to_string(at.x()),
         std::to_string(at.y())});
}

void SwaySession::Click(QPoint at, int button) const
{
    MovePointer(at);
    const auto name = "button" + std::to_string(button);
    // Press and release are two separate swaymsg runs. Button 3 becomes "button3".
    Run({"/usr/bin/swaymsg", "seat", "-", "cursor", "press", name});
    Run({"/usr/bin/swaymsg", "seat", "-", "cursor", "release", name});
}

QRect SwaySession::Window(const std::string& title) const
{
    // Unparsable output gives an empty document, so the lookup finds nothing and the result is an
    // empty rect.
    const auto tree = QJsonDocument::fromJson(
        QByteArray::fromStdString(Run({"/usr/bin/swaymsg", "--raw", "-t", "get_tree"})));
    const auto window = FindWindow(tree.object(), QString::fromStdString(title));
    if (window.isEmpty())
        return {};
    // "rect" is the frame without the title bar; "window_rect" the content within it.
    const QRect frame = Rect(window.value("rect").toObject());
    // window_rect is relative to rect: a frame at (100,50) with a window_rect at (2,24) gives
    // content at (102,74).
    return Rect(window.value("window_rect").toObject()).translated(frame.topLeft());
}

} // namespace vorlane::test
