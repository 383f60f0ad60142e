// The whole browser sign-in through a real browser: headless Chromium, started as the system
// browser through xdg-open (a test HOME whose default web browser is a script of the test's),
// signs in at the tests' authorization server and follows its redirect to the program's
// loopback listener.
#include "auth/BrowserSignIn.h"
#include "servers/AuthorizationServer.h"
#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vorlane {
namespace {

using test::AuthorizationServer;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr const char* kChromium = "/usr/bin/chromium";

// A browser of the test's: Chromium without a window, without a sandbox (as root), without
// reaching for the network on its own, in a fresh profile; it loads the address, follows its
// redirects, writes the page it ends on and ends. Its process id is kept, so that the test can
// end it should it hang.
class TestBrowser
{
public:
    TestBrowser()
    {
        const auto script = dir_ / "browser.sh";
        WriteFile(script, "#!/bin/sh\n"
                          "echo $$ > '" +
                              (dir_ / "pid").string() +
                              "'\n"
                              "exec " +
                              std::string(kChromium) +
                              " --headless --no-sandbox --disable-gpu --no-first-run"
                              " --disable-background-networking --disable-component-update"
                              " --disable-sync --disable-quic --user-data-dir='" +
                              (dir_ / "profile").string() + "' --dump-dom \"$1\" > '" +
                              (dir_ / "page.html").string() + "' 2> '" +
                              (dir_ / "chromium.log").string() + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // xdg-open takes BROWSER without a desktop, the default web browser of the user's
        // settings with one: both name the script.
        const std::string home = std::getenv("HOME");
        const auto applications = std::filesystem::path(home) / ".local/share/applications";
        std::filesystem::create_directories(applications);
        WriteFile(applications / "vorlane-test-browser.desktop",
                  "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + script.string() +
                      " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        WriteFile(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/http=vorlane-test-browser.desktop\n"
                  "x-scheme-handler/https=vorlane-test-browser.desktop\n");
        ::setenv("BROWSER", script.c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
    }
    ~TestBrowser()
    {
        // Ends the browser this test started, by its process id, should it still run.
        if (Running())
            ::kill(Pid(), SIGKILL);
        ::unsetenv("BROWSER");
    }

    // Waits until the browser has ended (it ends once it has written its page), at most the
    // time given.
    void WaitUntilDone(std::chrono::seconds limit) const
    {
        QDeadlineTimer deadline(limit);
        while (!deadline.hasExpired() && Running())
            QTest::qWait(100);
    }
    bool Running() const
    {
        const auto pid = Pid();
        return pid > 0 && ::kill(pid, 0) == 0;
    }

    std::string Page() const
    {
        return std::filesystem::exists(dir_ / "page.html") ? ReadFile(dir_ / "page.html") : "";
    }
    std::string Log() const
    {
        return std::filesystem::exists(dir_ / "chromium.log") ? ReadFile(dir_ / "chromium.log")
                                                              : "";
    }

private:
    pid_t Pid() const
    {
        return std::filesystem::exists(dir_ / "pid") ? std::atoi(ReadFile(dir_ / "pid").c_str())
                                                     : 0;
    }

    TempDir dir_{"browser"};
};

TEST(ChromiumSignIn, TheSystemBrowserSignsInAndRedirectsToTheLoopbackListener)
{
    if (::access(kChromium, X_OK) != 0)
        GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
    AuthorizationServer server("joe");
    ASSERT_NE(server.Port(), 0);
    TestBrowser browser;
    OAuthEndpoints endpoints;
    endpoints.AuthorizeUrl = server.Url("/authorize");
    endpoints.TokenUrl = server.Url("/token");
    endpoints.Scope = "mail";
    endpoints.ClientId = AuthorizationServer::kClientId;

    BrowserSignIn signIn;
    signIn.SetWaitLimit(std::chrono::seconds(90)); // a guard: Chromium starts in seconds
    ASSERT_FALSE(signIn.Start(endpoints, true).isEmpty());
    EXPECT_TRUE(signIn.BrowserOpened());
    const auto reply = signIn.Wait();
    ASSERT_EQ(reply.Result, TokenReply::Outcome::Granted) << reply.Sentence << "\nChromium said:\n"
                                                          << browser.Log();
    EXPECT_TRUE(reply.AccessToken.starts_with("at-"));
    EXPECT_TRUE(reply.RefreshToken.starts_with("rt-"));
    EXPECT_EQ(server.Grants("authorization_code"), 1);
    browser.WaitUntilDone(std::chrono::seconds(30));
    EXPECT_NE(browser.Page().find("The answer of the sign-in has arrived"), std::string::npos)
        << browser.Page() << "\n" << browser.Log();
    for (const auto& secret : server.Secrets())
        EXPECT_EQ(browser.Page().find(secret), std::string::npos) << "no secret on the page";
}

} // namespace
} // namespace vorlane
