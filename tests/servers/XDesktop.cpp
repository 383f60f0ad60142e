/*
 * Runs a private X server (Xvfb) and, on request, a trayer panel as child processes. The
 * constructor learns the display Xvfb chose through a pipe and keeps it as ":N". Windows runs
 * xwininfo against that display, which StartTrayer uses to tell when the panel is up, and Grab
 * runs the build's screen-grab command. The destructor stops the trayer, then Xvfb, waiting for
 * each to exit.
 */
#include "servers/XDesktop.h"

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vorlane::test {

namespace {

using namespace std::chrono_literals;

// Blocks until the process exits, with no timeout.
void Stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace

bool XDesktop::Available(std::string& why)
{
    if (::access("/usr/bin/Xvfb", X_OK) == 0 && ::access("/usr/bin/trayer", X_OK) == 0 &&
        ::access("/usr/bin/xwininfo", X_OK) == 0)
        return true;
    why = "Xvfb, trayer and xwininfo are needed (Debian packages xvfb, trayer, x11-utils)";
    return false;
}

XDesktop::XDesktop()
{
    // The server picks a free display itself and tells its number once it takes clients: two
    // tests that start at once can never share one.
    int ready[2];
    // Without a pipe nothing is started.
    if (::pipe(ready) != 0)
        return;
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
        ::close(ready[0]);
        // -displayfd makes Xvfb write its chosen display number and a newline to this descriptor.
        const auto fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    char c = 0;
    // Reads up to the newline or end of file: "3\n" gives ":3". If Xvfb exits without writing, the
    // result is empty.
    while (::read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ready[0]);
    // No number means Xvfb did not come up; it is stopped and reaped.
    if (number.empty()) {
        Stop(xvfb_);
        xvfb_ = -1;
        return;
    }
    display_ = ":" + number;
}

XDesktop::~XDesktop()
{
    for (const pid_t pid : {trayer_, xvfb_})
        if (pid > 0)
            Stop(pid);
}

bool XDesktop::StartTrayer()
{
    // A running trayer whose panel window exists is reused rather than started again.
    if (trayer_ > 0 && !Windows("-name panel").empty())
        return true; // one tray a desktop
    // Up to three tries, each polling 100 times at 50 ms, about 5 s, for a window named "panel".
    for (int attempt = 0; attempt < 3; ++attempt) {
        trayer_ = ::fork();
        if (trayer_ == 0) {
            ::setenv("DISPLAY", display_.c_str(), 1);
            ::execlp("trayer", "trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                     "pixel", "--width", "96", "--heighttype", "pixel", "--height", "32",
                     "--transparent", "false", "--tint", "0x4060a0", "--SetDockType", "true",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            if (!Windows("-name panel").empty())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        // A trayer whose panel never appeared is ended before the next try.
        Stop(trayer_);
        trayer_ = -1;
    }
    return false;
}

std::string XDesktop::Windows(const std::string& arguments) const
{
    std::string output;
    // Runs through the shell; errors are discarded, and a failed popen gives empty output.
    const auto command = "DISPLAY=" + display_ + " xwininfo " + arguments + " 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

std::string XDesktop::Grab(const std::filesystem::path& file, const std::string& area) const
{
#ifdef VORLANE_SCREEN_GRAB
    // The file name is quoted, but area is passed unquoted, so it may hold several arguments.
    const auto command = "DISPLAY=" + display_ + " " + std::string(VORLANE_SCREEN_GRAB) + " '" +
                         file.string() + "' " + area;
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadFile(file);
#else
    (void)file;
    (void)area;
    // Without a configured grab command, the result is always empty.
    return {};
#endif
}

} // namespace vorlane::test
