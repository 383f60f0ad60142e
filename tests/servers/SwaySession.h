#pragma once

#include "support/TempDir.h"

#include <QImage>
#include <QRect>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorlane::test {

// A Wayland desktop of its own: a headless sway with one 800x600 output on a private session
// bus, optionally with waybar as its panel, whose bar along the top edge holds nothing but its
// tray (a StatusNotifierItem host). Sway refuses to run as root, so as root everything runs as
// an unprivileged account of the tests (made when missing); the home, XDG folders and runtime
// folder are in a temporary folder. A virtual pointer gives the seat a pointer, which sway's
// own cursor commands move and click. Everything is ended, by its process id, when the object
// goes.
class SwaySession
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kBarHeight = 32;
    static constexpr QRgb kBarColour = 0xff30508a;

    SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;
    ~SwaySession();

    // Whether a session can be had here; otherwise why not.
    static bool Available(std::string& why);
    // Empty once sway, the bus and the pointer run; otherwise what failed, in sway's words.
    const std::string& Problem() const { return problem_; }

    // Starts waybar and waits until its tray is the registered host and its bar is drawn.
    bool StartBar();
    QRect Bar() const { return {0, 0, kWidth, kBarHeight}; }

    // A folder of the session's user (the home is in it); Give() hands what the test puts there
    // to that user.
    const std::filesystem::path& Folder() const { return user_; }
    void Give(const std::filesystem::path& path) const;

    // Starts a program in the session as its user, with its output and errors going to the file
    // and the variables ("NAME=value") added to the session's.
    pid_t Start(const std::vector<std::string>& command, const std::filesystem::path& output,
                const std::vector<std::string>& variables = {}) const;
    // Runs a program in the session to its end; what it wrote, and its exit status.
    std::string Run(const std::vector<std::string>& command, int* status = nullptr) const;

    // The whole screen by grim, saved to the file as well.
    QImage Grab(const std::filesystem::path& file) const;
    // The pointer goes there; then a button (1 left, 3 right) goes down and up.
    void MovePointer(QPoint at) const;
    void Click(QPoint at, int button = 1) const;
    // The content of the window with this title, in screen pixels, from sway's tree; empty
    // when there is none.
    QRect Window(const std::string& title) const;

private:
    void Stop(pid_t& pid) const;
    bool HostRegistered() const;

    TempDir dir_{"sway"};
    std::filesystem::path user_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::vector<std::string> environment_;
    pid_t bus_ = -1;
    pid_t sway_ = -1;
    pid_t pointer_ = -1;
    pid_t bar_ = -1;
    std::string problem_;
};

} // namespace vorlane::test
