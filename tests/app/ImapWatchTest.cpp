// The IDLE connection of an IMAP entry against a scripted server, for what Dovecot does not do
// on demand: renewal after a short time, a server that never ends IDLE, one without IDLE.
#include "app/ImapWatch.h"

#include "app/ControllerFixture.h"
#include "servers/ScriptedServer.h"
#include "support/MailboxEntries.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::ScriptedServer;

// An IMAP server of one folder with no unseen mail. IDLE is announced unless told not to; it
// reports a new message right after the client starts idling when news is set, and answers
// DONE unless endsIdle is false.
ScriptedServer::Script ImapFolder(bool idle, bool endsIdle, bool news = false)
{
    // The tag of the last IDLE is kept behind a shared pointer, so every copy of the returned
    // script sees it; DONE carries no tag of its own and is answered with this one.
    auto idleTag = std::make_shared<std::string>();
    return [=](ScriptedServer::Connection& c, const std::string& line) {
        // The script answers an empty line with the greeting, and the greeting's capability list
        // names IDLE only when idle is set.
        if (line.empty()) {
            c.Send(std::string("* OK [CAPABILITY IMAP4rev1") + (idle ? " IDLE" : "") + "] hi\r\n");
            return;
        }
        // When endsIdle is false, DONE gets no answer at all, so only the watch's own time-out can
        // end the wait.
        if (line == "DONE") {
            if (endsIdle)
                c.Send(*idleTag + " OK IDLE done\r\n");
            return;
        }
        // The tag is the text before the first space, and the command is everything after it; for
        // example, "A3 UID SEARCH UNSEEN" gives tag "A3" and command "UID SEARCH UNSEEN".
        const auto tag = line.substr(0, line.find(' '));
        const auto command = line.substr(tag.size() + 1);
        // EXAMINE reports one message and a read-only open, and UID SEARCH finds nothing, so the
        // folder starts with no unseen mail.
        if (command.starts_with("EXAMINE"))
            c.Send("* 1 EXISTS\r\n* OK [UIDVALIDITY 7] ok\r\n" + tag + " OK [READ-ONLY] done\r\n");
        else if (command.starts_with("UID SEARCH"))
            c.Send("* SEARCH\r\n" + tag + " OK done\r\n");
        else if (command == "IDLE") {
            *idleTag = tag;
            // With news set, the continuation and an EXISTS for a second message go out back to
            // back, so news is there the moment the client begins idling.
            if (news)
                c.Send(std::vector<std::string>{"+ idling\r\n", "* 2 EXISTS\r\n"});
            else
                c.Send("+ idling\r\n");
        } else if (command == "LOGOUT") {
            // LOGOUT is answered with BYE and OK, and then the server side closes the connection
            // itself.
            c.Send("* BYE bye\r\n" + tag + " OK done\r\n");
            c.Close();
        } else
            c.Send(tag + " OK done\r\n");
    };
}

// Builds one IMAP entry aimed at the scripted server and an ImapWatch over it, and collects every
// line the watch logs.
struct WatchFixture
{
    explicit WatchFixture(ScriptedServer::Script script) : server(std::move(script))
    {
        TMailServer entry("Cloud", "joe", "secret", "127.0.0.1", 10);
        entry.Protocol = MailProtocol::Imap;
        // The entry's port is replaced by the scripted server's port, so the watch talks only to
        // the script.
        entry.Port = server.Port();
        // The credential callback always yields "secret", which is also the entry's password; that
        // is what the log check in the first test searches for.
        watch = std::make_unique<ImapWatch>(
            entry, 143, [] { return std::optional(ImapWatch::Credential{"secret"}); },
            [this](const std::string& line) { log.push_back(line); });
    }
    bool Logged(const std::string& line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    // server is declared before watch, so it exists when the constructor asks for its port, and it
    // is destroyed after the watch.
    ScriptedServer server;
    std::vector<std::string> log;
    std::unique_ptr<ImapWatch> watch;
};

TEST(ImapWatch, NewsInIdleIsToldAndTheConnectionIsRenewed)
{
    // A server that announces IDLE, answers DONE and reports a new message as soon as IDLE begins.
    WatchFixture f(ImapFolder(true, true, true));
    QSignalSpy news(f.watch.get(), &ImapWatch::newsArrived);
    f.watch->SetTimings(300ms, 5s);
    f.watch->Start();
    // The EXISTS sent right after IDLE must raise newsArrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return news.count() >= 1; }, 5000));
    EXPECT_TRUE(f.watch->Idling());
    // Renewed: DONE, LOGOUT, and a new connection at once that waits in IDLE again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.Connections() >= 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.watch->Idling(); }, 5000));
    const auto& received = f.server.Received();
    EXPECT_NE(std::find(received.begin(), received.end(), "DONE"), received.end());
    // Neither SELECT nor STORE may appear, so the watch changes no flags on the server.
    EXPECT_TRUE(std::none_of(received.begin(), received.end(), [](const std::string& line) {
        return line.find("SELECT") != std::string::npos || line.find("STORE") != std::string::npos;
    })) << "read-only";
    EXPECT_TRUE(std::none_of(f.log.begin(), f.log.end(), [](const std::string& line) {
        return line.find("secret") != std::string::npos;
    })) << "the password never in the log";
}

TEST(ImapWatch, AServerThatNeverEndsIdleLosesTheConnectionAndIsTriedAgainLater)
{
    // A server that never answers DONE.
    WatchFixture f(ImapFolder(true, false));
    f.watch->SetTimings(200ms, 200ms);
    f.watch->Start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.Logged(
                "IMAP watch [Cloud]: the server did not end IDLE; the connection is closed.");
        },
        5000));
    // After the forced close, the first retry waits 5 s, the value of RetryPause(1).
    EXPECT_TRUE(f.Logged("IMAP watch [Cloud]: the connection ended; trying again in 5 s."));
    // Still one connection at this point because the 5 s pause has not passed; the next wait
    // allows 10 s for the retry.
    EXPECT_EQ(f.server.Connections(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.Connections() == 2; }, 10000));
}

TEST(ImapWatch, WithoutIdleTheWatchEndsForGood)
{
    // The greeting names no IDLE.
    WatchFixture f(ImapFolder(false, true));
    QSignalSpy unavailable(f.watch.get(), &ImapWatch::idleUnavailable);
    f.watch->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.count() == 1; }, 5000));
    // The watch stops itself, and 300 ms later there is still no second connection, so no retry
    // was scheduled.
    EXPECT_FALSE(f.watch->Running());
    QTest::qWait(300);
    EXPECT_EQ(f.server.Connections(), 1);
}

TEST(ImapWatch, TheConnectionGateKeepsTheFoldersUnwatchedWhileItHoldsWorkBack)
{
    // One server serves both rounds, and its connection count runs across them.
    ScriptedServer server(ImapFolder(true, true));
    for (const bool gated : {true, false}) {
        // Gating on a RAS connection without a system bus: work pauses.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vorlane-test-bus", 1);
        test::ControllerFixture f;
        auto settings = test::ControllerFixture::LoggingSettings();
        settings.ConnectionType = gated;
        settings.RasConnection = "|Office";
        f.Store({test::ImapEntry("Cloud", server.Port())}, settings);
        // The count is taken inside each round because the first round's connections stay in the
        // server's total.
        const int before = server.Connections();
        auto& c = f.Create(0);
        if (gated) {
            // Gated, half a second passes with no new connection to the server and no folder
            // watched.
            QTest::qWait(500);
            EXPECT_EQ(server.Connections(), before) << "no poll and no watch";
            EXPECT_FALSE(c.WatchingFolderOf("Cloud"));
        } else {
            // The same settings without the gate must lead to a watched folder.
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.WatchingFolderOf("Cloud"); }, 5000));
        }
    }
}

TEST(ImapWatch, AConnectionThatDropsIsOpenedAgainAtOnceAndTellsOfTheMailOfTheGap)
{
    // The flag is shared by every copy of the script, so only the first IDLE of the whole test
    // gets the BYE.
    auto first = std::make_shared<bool>(true);
    auto folder = ImapFolder(true, true);
    WatchFixture f([=](ScriptedServer::Connection& c, const std::string& line) {
        // std::exchange returns the old value and leaves false behind, so this branch is taken
        // exactly once; every later line goes to the plain folder script.
        if (line.ends_with(" IDLE") && std::exchange(*first, false))
            c.Send(std::vector<std::string>{"+ idling\r\n", "* BYE Server shutting down.\r\n"});
        else
            folder(c, line);
    });
    QSignalSpy news(f.watch.get(), &ImapWatch::newsArrived);
    f.watch->Start();
    // Two connections within 2 s show that the first retry after a drop comes at once, since
    // PauseAfterDrop(1) is 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.Connections() == 2; }, 2000))
        << "no pause before the first attempt";
    EXPECT_TRUE(f.Logged("IMAP watch [Cloud]: the connection ended; opening it again now."));
    // The plain folder script sends no EXISTS, so this single newsArrived comes from the watch
    // itself once it is back in IDLE.
    ASSERT_TRUE(QTest::qWaitFor([&] { return news.count() == 1; }, 2000))
        << "back in IDLE, it tells of the mail that may have come meanwhile";
    EXPECT_TRUE(f.watch->Idling());
    QTest::qWait(100);
    // After another 100 ms the count is still one, so the gap is reported only once.
    EXPECT_EQ(news.count(), 1);
}

TEST(ImapWatch, ABurstOfNewsIsToldOnceAndLoggedInPart)
{
    WatchFixture f([](ScriptedServer::Connection& c, const std::string& line) {
        if (line.ends_with(" IDLE")) {
            std::string burst = "+ idling\r\n";
            // i runs from 2 to 20001, which gives 20000 EXISTS lines, followed by a FETCH, an
            // EXPUNGE and a closing OK.
            for (int i = 2; i < 20002; ++i)
                burst += "* " + std::to_string(i) + " EXISTS\r\n";
            c.Send(burst + "* 3 FETCH (FLAGS (\\Seen))\r\n* 1 EXPUNGE\r\n* OK Still here\r\n");
        } else {
            ImapFolder(true, true)(c, line);
        }
    });
    QSignalSpy news(f.watch.get(), &ImapWatch::newsArrived);
    f.watch->Start();
    // The closing OK in the log shows that the whole burst was read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Logged("IMAP IN : * OK Still here"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return news.count() > 0; }, 2000));
    // After a further 300 ms the count must still be one, so the burst gives a single signal.
    QTest::qWait(300);
    EXPECT_EQ(news.count(), 1);
    // The log stays under 60 lines, and the rest of the burst is counted in one summary line.
    EXPECT_LT(f.log.size(), 60u);
    EXPECT_TRUE(f.Logged("IMAP IN : (19992 more lines of news left out of the log)"));
}

// A folder whose server never sends a keepalive in IDLE; it answers DONE (or not) as told.
ScriptedServer::Script QuietFolder(bool answersDone, bool answersLogin = true)
{
    // IDLE is handled here and never reaches the wrapped folder script, so no news or keepalive is
    // ever sent while idling.
    auto idleTag = std::make_shared<std::string>();
    auto folder = ImapFolder(true, true);
    // A server that never answers the login answers nothing after it either: it reads in order.
    auto stuck = std::make_shared<bool>(false);
    return [=](ScriptedServer::Connection& c, const std::string& line) {
        // Once stuck, every later line is ignored, including DONE and LOGOUT.
        if (*stuck)
            return;
        if (line == "DONE") {
            if (answersDone)
                c.Send(*idleTag + " OK IDLE done\r\n");
        } else if (line.ends_with(" IDLE")) {
            *idleTag = line.substr(0, line.find(' '));
            c.Send("+ idling\r\n");
        } else if (line.find(" LOGIN ") == std::string::npos || answersLogin) {
            folder(c, line);
        } else {
            *stuck = true;
        }
    };
}

TEST(ImapWatch, AQuietLinkIsAskedWithDoneAndIdleBeginsAgainWhenItAnswers)
{
    WatchFixture f(QuietFolder(true));
    f.watch->SetLinkTimings(300ms, 5s);
    f.watch->Start();
    // Three IDLE commands mean the watch asked with DONE twice, got its answer each time and went
    // back into IDLE.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& r = f.server.Received();
            return std::count_if(r.begin(), r.end(), [](const std::string& line) {
                       return line.ends_with(" IDLE");
                   }) >= 3;
        },
        5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.watch->Idling(); }, 2000));
    EXPECT_EQ(f.server.Connections(), 1) << "a live link keeps its connection";
    const auto& received = f.server.Received();
    // Exactly two DONEs and no LOGOUT: each quiet check ended IDLE without closing the connection.
    EXPECT_EQ(std::count(received.begin(), received.end(), "DONE"), 2);
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const std::string& line) { return line.ends_with(" LOGOUT"); }),
              0);
}

TEST(ImapWatch, EveryStepHasATimeOutAndADeadLinkIsOpenedAgainAfterTheUsualPause)
{
    const struct
    {
        const char* name;
        ScriptedServer::Script script;
        const char* logged;
    } cases[] = {
        {"a login never answered", QuietFolder(true, false),
         "IMAP watch [Cloud]: no answer within 300 ms; the connection is closed."},
        {"DONE never answered", QuietFolder(false),
         "IMAP watch [Cloud]: no answer to DONE within 200 ms; the link is taken for dead; the "
         "connection is closed."},
    };
    for (const auto& c : cases) {
        WatchFixture f(c.script);
        // A renewal time of 25 minutes keeps renewal out of the run, so only the step time-outs
        // can close the connection.
        f.watch->SetTimings(25min, 200ms);
        f.watch->SetLinkTimings(200ms, 300ms);
        f.watch->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Logged(c.logged); }, 5000)) << c.name;
        EXPECT_TRUE(f.Logged("IMAP watch [Cloud]: the connection ended; trying again in 5 s."))
            << c.name << ": not a drop: the usual pause";
        EXPECT_FALSE(f.watch->Idling()) << c.name;
    }
}

// Each pause is 5 s doubled per failure in a row, capped at 900 s; for example, 8 failures give 5
// × 2⁷ = 640, 9 would give 1280 and are held at 900, and 1000 failures still give 900.
TEST(ImapWatch, APauseDoublesWithEveryFailureInARowUpToItsBound)
{
    const struct
    {
        int failures;
        long long seconds;
    } cases[] = {{1, 5}, {2, 10}, {3, 20}, {8, 640}, {9, 900}, {1000, 900}};
    for (const auto& c : cases)
        EXPECT_EQ(ImapWatch::RetryPause(c.failures).count(), c.seconds) << c.failures;
    // After a dropped connection the first attempt goes at once and the pauses follow.
    const struct
    {
        int failures;
        long long seconds;
    } afterDrop[] = {{1, 0}, {2, 5}, {3, 10}, {10, 900}};
    for (const auto& c : afterDrop)
        EXPECT_EQ(ImapWatch::PauseAfterDrop(c.failures).count(), c.seconds) << c.failures;
}

} // namespace
} // namespace vorlane
