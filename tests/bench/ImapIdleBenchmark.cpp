// Prints how soon a message delivered into a watched Dovecot folder is announced: 20 deliveries
// into each of an entry's two folders, one after the other, each timed from its delivery until
// the program shows its new-mail message; the entry's interval is ten minutes, so only the
// server's word (IDLE for the first folder, NOTIFY for the other) can be that quick. It prints; it
// asserts nothing. Run as root:
//   build/tests/bench/imap_idle_benchmark
#include "BenchmarkRun.h"
#include "servers/Dovecot.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace vorlane;

constexpr int kDeliveries = 20;

} // namespace

int main(int argc, char** argv)
{
    const test::BenchmarkRun run(argc, argv);

    if (!test::CanRunDovecot())
        return 1;
    test::Dovecot server;
    server.AddUser("joe", "secret");
    server.AddFolder("joe", "Lists");
    server.Start();

    auto row = test::ImapEntry("Cloud", server.ImapPort());
    SetWatchedFolders(row, {"INBOX", "Lists"});
    Settings settings;
    settings.DisplayMessage = true; // the announcement that is timed
    test::BenchmarkController bench(settings, {row}, 0);
    auto& controller = *bench.controller;
    auto& desktop = bench.desktop;
    controller.FormCreate();

    // Deliveries in turn into the folder the IDLE connection has open and into the other one,
    // which the server tells of through NOTIFY.
    struct Folder
    {
        const char* name;
        std::vector<double> delays;
        int missed = 0;
    } folders[] = {{"INBOX (IDLE)", {}, 0}, {"Lists (NOTIFY)", {}, 0}};
    for (int i = 1; i <= kDeliveries; ++i) {
        for (auto& folder : folders) {
            if (!QTest::qWaitFor([&] { return controller.WatchingFolderOf("Cloud"); }, 30000)) {
                std::fprintf(stderr, "the folder is not watched\n");
                return 1;
            }
            const auto before = desktop.newMail.size();
            const auto subject = "Delivery " + std::to_string(i);
            QElapsedTimer clock;
            clock.start();
            if (&folder == &folders[0])
                server.AddMessage("joe", "Sender <s@example.org>", subject);
            else
                server.AddMessageToFolder("joe", "Lists", "Sender <s@example.org>", subject);
            if (!QTest::qWaitFor([&] { return desktop.newMail.size() > before; }, 20000)) {
                ++folder.missed;
                continue;
            }
            folder.delays.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("IMAP push (Dovecot, loopback): %d deliveries into each of an entry's two\n"
                "folders, in turn, each timed from the delivery's start (a file landing in the\n"
                "inbox's Maildir; Dovecot's delivery agent for Lists) to the new-mail message.\n",
                kDeliveries);
    int missed = 0;
    for (auto& folder : folders) {
        missed += folder.missed;
        auto& delays = folder.delays;
        std::sort(delays.begin(), delays.end());
        if (!delays.empty())
            std::printf("%-15s announced %zu, missed %d; median %.0f ms, best %.0f ms, worst "
                        "%.0f ms\n",
                        folder.name, delays.size(), folder.missed, delays[delays.size() / 2],
                        delays.front(), delays.back());
        else
            std::printf("%-15s announced none of them\n", folder.name);
    }
    return missed == 0 ? 0 : 1;
}
