// Failures that the network causes are retried without a click, and told once for a run of
// them; what the server refuses keeps the entry off its schedule until the user acts.
#include "app/ControllerFixture.h"
#include "servers/ScriptedServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::ScriptedServer;

MailboxEntry Row(const std::string& name, int interval, int port = 0)
{
    MailboxEntry row{name, "joe", "127.0.0.1", interval, "secret"};
    row.Port = port;
    return row;
}

// A POP3 mailbox of two messages behind a link that the test breaks and mends: while broken,
// a new connection is closed at once without a word.
struct BrokenLink
{
    bool broken = true;
    ScriptedServer server{[this](ScriptedServer::Connection& c, const std::string& line) {
        if (broken)
            c.Close();
        else
            ScriptedServer::Pop3("+OK 2 100")(c, line);
    }};
};

TEST(Retry, APop3EntryThatTheNetworkFailedIsPolledAgainAtTheNextMinuteAndToldOnce)
{
    ControllerFixture f;
    BrokenLink link;
    f.Store({Row("Home", 1)});
    auto& c = f.Create(link.server.Port());
    ASSERT_EQ(f.desktop.messages.size(), 1u) << "the first failure of a run is told";
    EXPECT_TRUE(f.desktop.messages[0].starts_with("Error while communicating with 'Home'"));
    EXPECT_TRUE(c.MailServers()[0].Retrying());
    EXPECT_EQ(f.desktop.tray.back().tip, "No new mail; retrying 'Home' in 1 min");
    EXPECT_TRUE(f.Logged("Mailserver [Home]: trying again in 1 min."));

    c.IntervalTimerTimer(); // a minute later, no click
    EXPECT_EQ(link.server.Connections(), 2);
    EXPECT_EQ(f.desktop.messages.size(), 1u) << "once for the run, not at every attempt";

    link.broken = false;
    c.IntervalTimerTimer();
    EXPECT_EQ(link.server.Connections(), 3);
    EXPECT_FALSE(c.MailServers()[0].Failed);
    EXPECT_EQ(f.desktop.tray.back().tip, "You have 2 new mail messages");

    link.broken = true; // a new run of failures is told again
    c.IntervalTimerTimer();
    EXPECT_EQ(f.desktop.messages.size(), 2u);
    // However long the run, the pause never grows past the entry's interval of a minute.
    for (int minute = 5; minute <= 7; ++minute) {
        c.IntervalTimerTimer();
        EXPECT_EQ(link.server.Connections(), minute);
    }
    EXPECT_EQ(f.desktop.messages.size(), 2u);
}

TEST(Retry, TheNetworksFailuresAreRetriedAndTheServersWordsWaitForTheUser)
{
    const struct
    {
        const char* name;
        ScriptedServer::Script script; // none: nothing listens
        bool retried;
    } cases[] = {
        {"nothing listens", nullptr, true},
        {"no answer", [](auto&, const std::string&) {}, true},
        {"closed without a word", [](auto& c, const std::string&) { c.Close(); }, true},
        {"a greeting that refuses",
         [](auto& c, const std::string& line) {
             if (line.empty())
                 c.Send("-ERR not now\r\n");
         },
         false},
        {"a refused login", ScriptedServer::WithoutCapa([](auto& c, const std::string& line) {
             if (line.empty())
                 c.Send("+OK\r\n");
             else if (line.starts_with("USER"))
                 c.Send("+OK\r\n");
             else
                 c.Send("-ERR [AUTH] wrong password\r\n");
         }),
         false},
    };
    for (const auto& c : cases) {
        ControllerFixture f;
        std::unique_ptr<ScriptedServer> server;
        int port = test::UnusedPort();
        if (c.script) {
            server = std::make_unique<ScriptedServer>(c.script);
            port = server->Port();
        }
        f.Store({Row("Home", 10, port)}, ControllerFixture::LoggingSettings(1));
        auto& controller = f.Create(0);
        const auto& entry = controller.MailServers()[0];
        EXPECT_EQ(f.desktop.messages.size(), 1u) << c.name;
        EXPECT_TRUE(entry.Failed) << c.name;
        EXPECT_EQ(entry.Retrying(), c.retried) << c.name;
        EXPECT_EQ(entry.WaitsForUser(), !c.retried) << c.name;
        controller.IntervalTimerTimer();
        EXPECT_EQ(f.desktop.messages.size(), 1u) << c.name;
        if (server) {
            EXPECT_EQ(server->Connections(), c.retried ? 2 : 1) << c.name;
        }
    }
}

} // namespace
} // namespace vorlane
