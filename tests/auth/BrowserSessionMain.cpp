// The main of the real browser's test: an X server of its own, so that the program's windows
// platform (xcb) opens addresses in the system browser the way a desktop does (through
// xdg-open), and a temporary HOME whose default browser the test chooses. The X server picks a
// free display itself (-displayfd), so that it never meets another test's.
#include "support/TempDir.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Xvfb on a display it chose, ended by its process id when the object goes.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const auto fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[16] = {};
        std::string number;
        for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
            number.append(buffer, static_cast<std::size_t>(got));
            if (number.find('\n') != std::string::npos)
                break;
        }
        ::close(fds[0]);
        if (!number.empty() && number.front() >= '0' && number.front() <= '9')
            display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace

int main(int argc, char** argv)
{
    using namespace vorlane::test;
    testing::InitGoogleTest(&argc, argv);
    const TempDir home("home");
    UseTemporaryHome(home.Path());
    if (::access("/usr/bin/Xvfb", X_OK) != 0) {
        std::printf("skipped: Xvfb is not installed (Debian package xvfb)\n");
        testing::GTEST_FLAG(filter) = "-*";
        return RUN_ALL_TESTS();
    }
    VirtualDisplay display;
    if (display.Display().empty()) {
        std::printf("the X server did not start\n");
        return 1;
    }
    ::setenv("DISPLAY", display.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
