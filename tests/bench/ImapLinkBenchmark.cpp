// Prints how the program lives through a laptop's day against a watched Dovecot folder behind a
// relay that plays the link, with python3-dbusmock's logind and NetworkManager on a private bus
// standing in for the system bus:
//   - the dead link (forwarding stops both ways, nothing closes): the time until the program
//     notices, with the heartbeat of the settings (the default unless given), and the delay from
//     the link coming back to the announcement of the mail delivered meanwhile;
//   - a reset while mail arrives: the delay from the link coming back to its announcement;
//   - a resume (PrepareForSleep), with the network up, and with the network coming up a second
//     later: the delay to the first check and to the announcement of the mail of the sleep.
// It prints; it asserts nothing. Run as root:
//   build/tests/bench/imap_link_benchmark [heartbeat seconds]
#include "BenchmarkRun.h"
#include "servers/DelayingProxy.h"
#include "servers/Dovecot.h"
#include "servers/LogindMock.h"
#include "servers/NetworkManagerMock.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace vorlane;

constexpr std::uint32_t kAsleep = 10;
constexpr std::uint32_t kConnected = 70;

struct Day
{
    test::Dovecot& server;
    test::DelayingProxy& relay;
    test::BenchmarkController& bench;
    int delivered = 0;

    std::string Log() const { return test::ReadFile(bench.dir / "Vorlane.log"); }
    long Count(const std::string& part) const
    {
        const auto log = Log();
        long count = 0;
        for (auto at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }
    bool Watching() const { return bench.controller->WatchingFolderOf("Cloud"); }
    // Waits until the folder is watched (or not); says so when it is not in time.
    void AwaitWatching(bool watching) const
    {
        if (!QTest::qWaitFor([&] { return Watching() == watching; }, 30000))
            std::printf("  (the folder is %s watched after 30 s)\n", watching ? "not" : "still");
    }
    void Deliver()
    {
        server.AddMessage("joe", "Ann <ann@example.org>", "Day " + std::to_string(++delivered));
    }
    // Seconds until the announcement of the mail delivered so far, or -1 after a minute.
    double UntilAnnounced(const QElapsedTimer& clock) const
    {
        if (!QTest::qWaitFor(
                [&] { return bench.controller->MailServers()[0].MessageCount == delivered; },
                60000))
            return -1;
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
};

void Print(const char* what, double seconds)
{
    if (seconds < 0)
        std::printf("  %-58s not within the wait\n", what);
    else
        std::printf("  %-58s %8.3f s\n", what, seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const test::BenchmarkRun run(argc, argv);
    const int heartbeat = argc > 1 ? std::atoi(argv[1]) : kDefaultIdleHeartbeat;

    if (!test::CanRunDovecot())
        return 1;
    std::string why;
    std::unique_ptr<test::PrivateBus> bus;
    std::unique_ptr<test::LogindMock> logind;
    std::unique_ptr<test::NetworkManagerMock> network;
    if (test::NetworkManagerMock::Available(why)) {
        bus = std::make_unique<test::PrivateBus>();
        logind = std::make_unique<test::LogindMock>(bus->Address());
        network = std::make_unique<test::NetworkManagerMock>(bus->Address());
        network->SetState(kConnected);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->Address().toLocal8Bit().constData(), 1);
    } else {
        std::printf("no resume measured: %s\n", why.c_str());
    }
    test::RelayedDovecot mail;
    auto& server = mail.server;
    auto& relay = mail.relay;

    const auto row = test::ImapEntry("Cloud", relay.Port());
    Settings settings;
    settings.LogToFile = true;
    test::BenchmarkController bench(settings, {row}, 0);
    // No dialog writes the heartbeat: it is a value of the file alone.
    bench.store.Modify([heartbeat](RegistryKey& root) {
        root.OpenKey("SOFTWARE\\Mirvo\\Vorlane")
            ->SetValue("IdleHeartbeat", IntegerValue(heartbeat));
    });
    Day day{server, relay, bench};
    bench.controller->FormCreate();
    if (!QTest::qWaitFor([&] { return day.Watching(); }, 30000)) {
        std::fprintf(stderr, "the folder is not watched\n");
        return 1;
    }
    std::printf("A watched IMAP folder (Dovecot) behind a relay; heartbeat %d s.\n", heartbeat);

    std::printf("The dead link:\n");
    QElapsedTimer clock;
    clock.start();
    relay.Freeze();
    day.Deliver();
    const bool noticed = QTest::qWaitFor(
        [&] { return day.Count("the link is taken for dead") > 0; }, (heartbeat + 120) * 1000);
    Print("noticed after", noticed ? static_cast<double>(clock.nsecsElapsed()) / 1e9 : -1);
    clock.restart();
    relay.Resume();
    Print("mail of the dead time announced after the link came back", day.UntilAnnounced(clock));
    day.AwaitWatching(true);

    std::printf("A reset while mail arrives:\n");
    relay.Freeze();
    day.Deliver();
    QTest::qWait(300);
    relay.Cut();
    QTest::qWait(300);
    clock.restart();
    relay.Resume();
    Print("announced after the link came back", day.UntilAnnounced(clock));
    day.AwaitWatching(true);

    if (logind && logind->Running() && network->Running()) {
        for (const bool networkLate : {false, true}) {
            std::printf("A resume%s:\n",
                        networkLate ? ", the network up a second later" : " with the network up");
            const long checks = day.Count("Checking 127.0.0.1 for new mail.");
            logind->PrepareForSleep(true);
            day.AwaitWatching(false);
            if (networkLate)
                network->SetState(kAsleep);
            day.Deliver();
            QTest::qWait(500);
            logind->PrepareForSleep(false);
            if (networkLate) {
                QTest::qWait(1000);
                network->SetState(kConnected);
            }
            clock.restart();
            const bool checked = QTest::qWaitFor(
                [&] { return day.Count("Checking 127.0.0.1 for new mail.") > checks; }, 30000);
            Print(networkLate ? "first check after the network came up"
                              : "first check after the resume",
                  checked ? static_cast<double>(clock.nsecsElapsed()) / 1e9 : -1);
            Print("mail of the sleep announced after", day.UntilAnnounced(clock));
            day.AwaitWatching(true);
        }
    }
    std::printf("Delivered %d, counted %d unseen at the end; windows of failure: %zu.\n",
                day.delivered, bench.controller->MailServers()[0].MessageCount,
                bench.desktop.messages.size());
    return 0;
}
