// A soak of the watch: a message delivered into a watched Dovecot folder every few seconds, the
// link behind a relay frozen (nothing forwarded, nothing closed) or cut every few minutes, for
// an hour unless told otherwise. Prints the messages delivered and announced, those announced
// twice or never, the connections opened after the first, and the program's resident memory at
// the start and at the end. It prints; it asserts nothing. Run as root:
//   build/tests/bench/imap_soak_benchmark [seconds] [seconds between disruptions]
#include "BenchmarkRun.h"
#include "servers/DelayingProxy.h"
#include "servers/Dovecot.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace vorlane;

constexpr int kDeliveryEverySeconds = 3;
constexpr int kFrozenSeconds = 20;

// The process's resident set, in KB.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::atol(line.c_str() + 6);
    return 0;
}

// The messages an announcement names: "A new mail message ..." or "N new mail messages ...".
int Named(const std::string& text)
{
    return text.starts_with("A new mail message") ? 1 : std::atoi(text.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const test::BenchmarkRun run(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3600;
    const int disruptEvery = argc > 2 ? std::atoi(argv[2]) : 180;

    if (!test::CanRunDovecot())
        return 1;
    test::RelayedDovecot mail;
    auto& server = mail.server;
    auto& relay = mail.relay;
    const auto row = test::ImapEntry("Soak", relay.Port());
    Settings settings;
    settings.DisplayMessage = true; // the announcements that are counted
    test::BenchmarkController bench(settings, {row}, 0);
    auto& controller = *bench.controller;
    controller.FormCreate();
    if (!QTest::qWaitFor([&] { return controller.WatchingFolderOf("Soak"); }, 30000)) {
        std::fprintf(stderr, "the folder is not watched\n");
        return 1;
    }
    QTest::qWait(2000);
    const long rssStart = ResidentKb();
    const int connectionsStart = relay.Connections();

    int delivered = 0;
    long announced = 0;
    const auto count = [&] {
        for (const auto& mail : bench.desktop.newMail)
            announced += Named(mail.text);
        // The recorders keep nothing that grows: what is counted is the program's memory.
        bench.desktop.newMail.clear();
        bench.desktop.tray.clear(); // every frame of the waving
        bench.desktop.events.clear();
        relay.Take();
    };
    QElapsedTimer clock;
    clock.start();
    int disruptions = 0;
    for (int second = 0; second < seconds; ++second) {
        if (second % kDeliveryEverySeconds == 0)
            server.AddMessage("joe", "Soak <soak@example.org>",
                              "Soak " + std::to_string(++delivered));
        if (second > 0 && second % disruptEvery == 0) {
            ++disruptions;
            relay.Freeze();
        }
        if (relay.Frozen() && second % disruptEvery == kFrozenSeconds) {
            if (disruptions % 2 == 0)
                relay.Cut(); // every other one ends in a reset
            relay.Resume();
        }
        QTest::qWait(static_cast<int>(std::max<qint64>(0, (second + 1) * 1000 - clock.elapsed())));
        count();
    }
    if (relay.Frozen())
        relay.Resume();
    // What came last is announced by the server's word or at the latest by the heartbeat.
    const bool settled = QTest::qWaitFor(
        [&] {
            count();
            return announced >= delivered;
        },
        (kDefaultIdleHeartbeat + 60) * 1000);
    if (!settled)
        std::printf("(not every delivery announced %d s after the last one)\n",
                    kDefaultIdleHeartbeat + 60);
    QTest::qWait(2000);
    count();
    const long rssEnd = ResidentKb();

    std::printf("IMAP soak (Dovecot behind a relay): %d s, a delivery every %d s, the link frozen "
                "for %d s every %d s (every other time ended by a reset): %d disruptions.\n",
                seconds, kDeliveryEverySeconds, kFrozenSeconds, disruptEvery, disruptions);
    std::printf("delivered %d, announced %ld, announced twice %ld, never announced %ld\n",
                delivered, announced, std::max(0L, announced - delivered),
                std::max(0L, delivered - announced));
    std::printf("unseen counted at the end %d; windows of failure %zu; connections opened after "
                "the first %d\n",
                controller.MailServers()[0].MessageCount, bench.desktop.messages.size(),
                relay.Connections() - connectionsStart);
    std::printf("resident memory: %ld KB at the start, %ld KB at the end (%+ld KB)\n", rssStart,
                rssEnd, rssEnd - rssStart);
    return 0;
}
