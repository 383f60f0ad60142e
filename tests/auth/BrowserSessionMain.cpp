// The main of the real browser's test: an X server of its own, so that the program's windows
// platform (xcb) opens addresses in the system browser the way a desktop does (through
// xdg-open), and a temporary HOME whose default browser the test chooses.
#include "servers/XDesktop.h"
#include "support/TempDir.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    using namespace vorlane::test;
    testing::InitGoogleTest(&argc, argv);
    const TempDir home("home");
    UseTemporaryHome(home.Path());
    std::string why;
    if (!XDesktop::Available(why)) {
        std::printf("skipped: %s\n", why.c_str());
        testing::GTEST_FLAG(filter) = "-*";
        return RUN_ALL_TESTS();
    }
    XDesktop desktop;
    ::setenv("DISPLAY", desktop.Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
