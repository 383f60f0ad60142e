// The work gate through the controller: what waits while something runs, what the menu offers
// meanwhile, and how an exit ends each kind of work.
#include "app/ControllerFixture.h"
#include "servers/ScriptedServer.h"
#include "support/MailboxEntries.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::ScriptedServer;

MailboxEntry Pop3Row(const std::string& name, int interval = 10)
{
    return {name, "joe", "127.0.0.1", interval, "secret"};
}

// An IMAP folder with IDLE that reports a new message once a client idles. When a check asks its
// UID SEARCH (a poll's, in the watch's connection or its own), searching() runs and the answer
// comes 300 ms later.
ScriptedServer::Script ImapFolderWithNews(std::function<void()> searching)
{
    auto idleTag = std::make_shared<std::string>();
    return [=](ScriptedServer::Connection& c, const std::string& line) {
        if (line.empty()) {
            c.Send("* OK [CAPABILITY IMAP4rev1 IDLE] hi\r\n");
            return;
        }
        if (line == "DONE") {
            c.Send(*idleTag + " OK IDLE done\r\n");
            return;
        }
        const auto tag = line.substr(0, line.find(' '));
        const auto command = line.substr(tag.size() + 1);
        if (command.starts_with("EXAMINE")) {
            c.Send("* 2 EXISTS\r\n* OK [UIDVALIDITY 7] ok\r\n" + tag + " OK [READ-ONLY] done\r\n");
        } else if (command.starts_with("UID SEARCH")) {
            if (searching)
                searching();
            c.SendAfter(300, "* SEARCH 2\r\n" + tag + " OK done\r\n");
        } else if (command.starts_with("UID FETCH")) {
            c.Send("* 2 FETCH (UID 2 BODY[HEADER.FIELDS (FROM SUBJECT)] {19}\r\nSubject: "
                   "Pushed\r\n\r\n)\r\n" +
                   tag + " OK done\r\n");
        } else if (command == "IDLE") {
            *idleTag = tag;
            c.Send(std::vector<std::string>{"+ idling\r\n", "* 3 EXISTS\r\n"});
        } else if (command == "LOGOUT") {
            c.Send("* BYE bye\r\n" + tag + " OK done\r\n");
            c.Close();
        } else {
            c.Send(tag + " OK done\r\n");
        }
    };
}

// A POP3 mailbox with one message that calls connected() when a client connects.
ScriptedServer::Script Pop3Calling(std::function<void()>* connected)
{
    return [connected](ScriptedServer::Connection& c, const std::string& line) {
        if (line.empty() && *connected)
            (*connected)();
        ScriptedServer::Pop3("+OK 1 100")(c, line);
    };
}

TEST(WorkGate, ATickDuringAFoldersNewsWaitsAndRunsAfterIt)
{
    ControllerFixture* fixture = nullptr;
    ScriptedServer pop3(ScriptedServer::Pop3("+OK 1 100"));
    int pop3DuringNews = -1;
    bool newsPollRunning = false;
    ScriptedServer imap(ImapFolderWithNews([&] {
        if (fixture == nullptr || !fixture->controller ||
            !fixture->controller->Gate().Running(Work::FolderNews))
            return;
        newsPollRunning = true;
        pop3DuringNews = pop3.Connections();
        fixture->controller->IntervalTimerTimer(); // the minute comes round meanwhile
        EXPECT_EQ(pop3.Connections(), pop3DuringNews) << "no POP3 poll inside the news";
        EXPECT_TRUE(fixture->controller->Gate().Waits(Work::Tick));
    }));
    ControllerFixture f;
    fixture = &f;
    f.Store({Pop3Row("Home", 1), test::ImapEntry("Cloud", imap.Port())});
    auto& c = f.Create(pop3.Port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return newsPollRunning; }, 10000)) << "no news came";
    ASSERT_TRUE(QTest::qWaitFor([&] { return pop3.Connections() > pop3DuringNews; }, 5000))
        << "the tick that waited never ran";
    EXPECT_FALSE(c.Gate().Waits(Work::Tick));
    EXPECT_TRUE(f.Logged("IMAP watch [Cloud]: news of the folder."));
    for (const auto& line : f.Log()) {
        EXPECT_EQ(line.find("Cannot change"), std::string::npos) << line;
        EXPECT_FALSE(line.starts_with("POP3 IN : *")) << line;
        EXPECT_FALSE(line.starts_with("Socket error")) << line;
    }
}

TEST(WorkGate, CheckNowDuringAPassWaitsAndRunsAfterIt)
{
    std::function<void()> connected;
    ScriptedServer server(Pop3Calling(&connected));
    ControllerFixture f;
    f.Store({Pop3Row("Home")});
    auto& c = f.Create(server.Port());
    ASSERT_EQ(server.Connections(), 1);
    int during = -1;
    connected = [&] {
        if (during != -1)
            return;
        during = server.Connections();
        c.ChecknowMenuItemClick(-1); // from a later start, while the pass waits on the server
        c.ChecknowMenuItemClick(-1); // twice: one check does for both
    };
    c.ChecknowMenuItemClick(-1);
    EXPECT_EQ(during, 2);
    EXPECT_EQ(server.Connections(), 2) << "not inside the pass";
    EXPECT_TRUE(c.Gate().Waits(Work::CheckNow));
    QTest::qWait(200);
    EXPECT_EQ(server.Connections(), 3) << "once, after the pass";
    EXPECT_FALSE(c.Gate().Waits(Work::CheckNow));
}

// A controller with a POP3 entry polled every minute, an IMAP entry whose folder reports news,
// the clock synchronized daily and the mail program ticked, which starts one kind of work and
// runs a check while it runs.
class WorkUnderWay
{
public:
    WorkUnderWay()
        : pop3_(Pop3Calling(&connected_)), imap_(ImapFolderWithNews([this] {
              if (armedNews_ && f_.controller->Gate().Running(Work::FolderNews))
                  Inside();
          })),
          time_([this](ScriptedServer::Connection& c, const std::string& line) {
              if (line.empty()) {
                  if (armedTime_)
                      Inside();
                  c.Close();
              }
          })
    {
        auto s = ControllerFixture::LoggingSettings(2);
        s.DisplayMessage = false;
        s.SyncronizeTime = true;
        s.TimeServer = "127.0.0.1";
        s.TimeSynchronizationInterval = 1; // daily: not due again at the next tick
        s.StartClient = true;
        s.MailClient = "mail";
        f_.Store({Pop3Row("Home", 1), test::ImapEntry("Cloud", imap_.Port())}, s);
    }

    ControllerFixture& Fixture() { return f_; }

    // Starts the work, runs inside() while it runs, and comes back when it has ended.
    void Run(const std::string& kind, std::function<void()> inside)
    {
        inside_ = std::move(inside);
        if (kind == "Folder news") {
            armedNews_ = true;
            f_.Create(pop3_.Port(), time_.Port());
            ASSERT_TRUE(QTest::qWaitFor([&] { return ran_; }, 10000)) << kind;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !f_.controller->Gate().Running(Work::FolderNews); }, 5000));
            return;
        }
        auto& c = f_.Create(pop3_.Port(), time_.Port());
        if (kind == "Tick") {
            connected_ = [this] { Inside(); };
            c.IntervalTimerTimer();
        } else if (kind == "Check now") {
            connected_ = [this] { Inside(); };
            c.ChecknowMenuItemClick(-1);
        } else if (kind == "Synchronize time") {
            armedTime_ = true;
            c.SynchronizeTimeMenuItemClick();
        } else if (kind == "Settings") {
            f_.desktop.keepSettingsOpen = true;
            c.SettingsMenuItemClick();
            Inside();
            f_.desktop.CloseSettings(false);
        } else if (kind == "About") {
            f_.desktop.keepAboutOpen = true;
            c.AboutMenuItemClick();
            Inside();
            f_.desktop.CloseAbout();
        }
        ASSERT_TRUE(ran_) << kind << " did not run";
    }

private:
    void Inside()
    {
        if (ran_ || !inside_)
            return;
        ran_ = true;
        inside_();
    }

    std::function<void()> connected_;
    ScriptedServer pop3_;
    ScriptedServer imap_;
    ScriptedServer time_;
    ControllerFixture f_;
    std::function<void()> inside_;
    bool armedNews_ = false;
    bool armedTime_ = false;
    bool ran_ = false;
};

TEST(WorkGate, TheMenuOffersWhatTheWorkUnderWayAllows)
{
    const struct
    {
        const char* kind;
        bool about, settings, checkNow, synchronize, mailClientTicked, ticking, waving;
    } cases[] = {
        {"Tick", true, false, false, false, false, false, true},
        {"Check now", true, false, false, false, false, false, false},
        {"Folder news", true, false, false, false, false, false, true},
        {"Synchronize time", true, false, false, false, false, false, false},
        // The menu's own rules: only the dialog itself is not offered again.
        {"Settings", true, false, true, true, true, false, true},
        {"About", false, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        WorkUnderWay work;
        auto& f = work.Fixture();
        work.Run(c.kind, [&] {
            f.controller->TrayRightButtonUp();
            f.controller->PopupMenuPopup();
            const auto& menu = f.desktop.menu;
            EXPECT_EQ(menu[MenuCommand::About].enabled, c.about) << c.kind;
            EXPECT_EQ(menu[MenuCommand::Settings].enabled, c.settings) << c.kind;
            EXPECT_EQ(menu[MenuCommand::Checknow].enabled, c.checkNow) << c.kind;
            EXPECT_EQ(menu.checkNowSubmenuEnabled, c.checkNow) << c.kind;
            EXPECT_EQ(menu[MenuCommand::SynchronizeTime].enabled, c.synchronize) << c.kind;
            EXPECT_TRUE(menu[MenuCommand::StartMailClient].enabled) << c.kind;
            EXPECT_EQ(menu[MenuCommand::StartMailClient].checked, c.mailClientTicked) << c.kind;
            // Mail waits; a manual check or synchronization stops the waving while it runs.
            EXPECT_EQ(menu[MenuCommand::StopWaving].enabled, c.waving) << c.kind;
            EXPECT_TRUE(menu[MenuCommand::Exit].enabled) << c.kind;
            EXPECT_EQ(f.controller->Ticking(), c.ticking) << c.kind;
        });
        // Afterwards everything is offered again and the minute ticks.
        f.controller->TrayRightButtonUp();
        for (const auto command : {MenuCommand::About, MenuCommand::Settings, MenuCommand::Checknow,
                                   MenuCommand::SynchronizeTime})
            EXPECT_TRUE(f.desktop.menu[command].enabled) << c.kind << " " << MenuCaption(command);
        EXPECT_TRUE(f.controller->Ticking()) << c.kind;
    }
}

TEST(WorkGate, AnExitEndsTheProgramOnceTheRunningWorkHasReturned)
{
    const struct
    {
        const char* kind;
        bool conversation; // the program ends only after it; a dialog closes at once
    } cases[] = {
        {"Tick", true},      {"Check now", true}, {"Folder news", true}, {"Synchronize time", true},
        {"Settings", false}, {"About", false},
    };
    for (const auto& c : cases) {
        WorkUnderWay work;
        auto& f = work.Fixture();
        work.Run(c.kind, [&] {
            f.controller->ChecknowMenuItemClick(-1); // would wait for the work to end
            f.controller->ExitMenuItemClick();
            EXPECT_TRUE(f.desktop.closed) << c.kind << ": windows close";
            EXPECT_EQ(f.quits, c.conversation ? 0 : 1) << c.kind;
            EXPECT_FALSE(f.controller->Gate().Waits(Work::CheckNow)) << c.kind;
        });
        EXPECT_EQ(f.quits, 1) << c.kind;
        EXPECT_TRUE(f.controller->ExitRequested()) << c.kind;
        EXPECT_FALSE(f.controller->Ticking()) << c.kind;
        EXPECT_FALSE(f.desktop.settingsClosed) << c.kind << ": no dialog left open";
        const auto events = f.desktop.events.size();
        const auto polls = f.Log().size();
        f.controller->ChecknowMenuItemClick(-1);
        f.controller->SettingsMenuItemClick();
        QTest::qWait(100);
        EXPECT_EQ(f.desktop.events.size(), events) << c.kind << ": nothing new begins";
        EXPECT_EQ(f.Log().size(), polls) << c.kind << ": " << f.Log().back();
        EXPECT_EQ(f.quits, 1) << c.kind;
    }
}

} // namespace
} // namespace vorlane
