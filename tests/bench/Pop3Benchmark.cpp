// Prints how long the first check with headers of a Dovecot mailbox of 1000 messages takes (nothing
// cached), next to the least a client can wait for the same commands on a server that pipelines
// (PipelinedPop3Client.h), nine times each in turn; then a repeat check after one new message,
// and Python's poplib doing the work naively (every header at every check, one request at a
// time). Each with its header requests (TOP) and the bytes on the wire; once on plain loopback
// and once behind a link that adds 35 ms to every reply. It prints; it asserts nothing. Run as
// root:
//   build/tests/bench/pop3_benchmark
#include "BenchmarkRun.h"
#include "PipelinedPop3Client.h"
#include "servers/DelayingProxy.h"
#include "servers/Dovecot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace vorlane;

constexpr int kMessages = 1000;
constexpr int kRounds = 9;
constexpr int kTimeoutSeconds = 60; // the default ConnectionTimeout

struct Row
{
    const char* client;
    const char* poll;
    double seconds;
    double check; // the program: from the poll's start (its tray tip) on; else seconds
    bool complete;
    test::DelayingProxy::Traffic traffic;
};

long TopRequests(const test::DelayingProxy::Traffic& traffic)
{
    return std::count_if(traffic.commands.begin(), traffic.commands.end(),
                         [](const std::string& command) { return command.starts_with("TOP "); });
}

// Senders and subjects as mail programs write them: plain, and encoded in several charsets.
void Fill(test::Dovecot& server, const std::string& user)
{
    for (int i = 1; i <= kMessages; ++i) {
        const auto n = std::to_string(i);
        switch (i % 5) {
        case 0:
            server.AddMessage(user, "=?UTF-8?Q?J=C3=BCrgen_" + n + "?= <j@example.org>",
                              "=?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?= " + n);
            break;
        case 1:
            server.AddMessage(user, "=?KOI8-R?B?8NLJ18XU?= <ivan@example.org>",
                              "=?ISO-8859-15?Q?Preis_=A4_" + n + "?=");
            break;
        case 2:
            server.AddMessage(user, "=?windows-1252?Q?=93Quotes=94?= <q@example.org>",
                              "=?ISO-8859-1?Q?Caf=E9?=\r\n =?ISO-8859-1?Q?_" + n + "?=");
            break;
        default:
            server.AddMessage(user, "Sender " + n + " <s@example.org>", "Subject " + n);
        }
    }
}

// Python's poplib as a naive client uses it: every header, one TOP after the other (or only
// STAT, to have Dovecot index the mailbox before anything is measured).
double Poplib(int port, const std::string& user, bool headers = true)
{
    const QString script = QStringLiteral("import poplib, time\n"
                                          "t = time.monotonic()\n"
                                          "p = poplib.POP3('127.0.0.1', %1)\n"
                                          "p.user('%2'); p.pass_('secret')\n"
                                          "count, size = p.stat()\n"
                                          "for i in range(1, count + 1 if %3 else 1): p.top(i, 0)\n"
                                          "p.quit()\n"
                                          "print(time.monotonic() - t)\n")
                               .arg(port)
                               .arg(QString::fromStdString(user))
                               .arg(headers ? 1 : 0);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    python.waitForFinished(600000);
    return python.readAllStandardOutput().trimmed().toDouble();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Measured
{
    std::vector<Row> rows;
    double firstCheck = 0; // medians
    double firstStart = 0; // the program's start with its first check
    double limit = 0;
};

Measured Measure(test::Dovecot& server, const std::string& user, std::chrono::milliseconds delay)
{
    test::DelayingProxy link(server.Port(), delay);
    Settings settings;
    settings.DisplayHeaders = true;
    settings.ConnectionTimeout = kTimeoutSeconds;
    Measured measured;
    std::vector<double> firsts;
    std::vector<double> starts;
    std::vector<double> limits;
    std::unique_ptr<test::BenchmarkController> bench;
    // Times the work as a whole and from the moment the poll shows that it checks.
    const auto timed = [&](const char* poll, int expected, const auto& work) {
        QElapsedTimer clock;
        QElapsedTimer check;
        bench->desktop.onTray = [&](const test::RecordingDesktop::Tray& tray) {
            if (!check.isValid() && tray.tip.starts_with("Checking for new mail at"))
                check.start();
        };
        clock.start();
        work();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const double checkSeconds =
            check.isValid() ? static_cast<double>(check.nsecsElapsed()) / 1e9 : seconds;
        bench->desktop.onTray = nullptr;
        const bool complete =
            bench->controller->MailMessages().size() == static_cast<std::size_t>(expected) &&
            bench->desktop.messages.empty();
        measured.rows.push_back({"vorlane", poll, seconds, checkSeconds, complete, link.Take()});
        starts.push_back(seconds);
        return checkSeconds;
    };
    for (int round = 0; round < kRounds; ++round) {
        // A controller of its own each time: nothing cached (the start checks at once).
        bench = std::make_unique<test::BenchmarkController>(
            settings, std::vector<MailboxEntry>{{"Bench", user, "127.0.0.1", 10, "secret"}},
            link.Port());
        firsts.push_back(timed("first", kMessages, [&] { bench->controller->FormCreate(); }));
        const auto limit = test::PipelinedPop3Check::Run(link.Port(), user, "secret");
        limits.push_back(limit.seconds);
        measured.rows.push_back(
            {"limit", "first", limit.seconds, limit.seconds, limit.complete, link.Take()});
    }
    server.AddMessage(user, "Newcomer <new@example.org>", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?=");
    measured.firstStart = Median(starts);
    timed("repeat", kMessages + 1, [&] { bench->controller->ChecknowMenuItemClick(-1); });
    const double poplib = Poplib(link.Port(), user);
    measured.rows.push_back({"poplib", "every", poplib, poplib, poplib > 0, link.Take()});
    measured.firstCheck = Median(firsts);
    measured.limit = Median(limits);
    return measured;
}

} // namespace

int main(int argc, char** argv)
{
    const test::BenchmarkRun run(argc, argv);

    if (!test::CanRunDovecot())
        return 1;
    test::Dovecot server;
    const struct
    {
        const char* name;
        const char* user;
        std::chrono::milliseconds delay;
    } links[] = {{"loopback", "near", std::chrono::milliseconds(0)},
                 {"+35 ms per reply", "far", std::chrono::milliseconds(35)}};
    for (const auto& link : links) {
        server.AddUser(link.user, "secret");
        Fill(server, link.user);
    }
    server.Start();
    for (const auto& link : links) // Dovecot indexes each mailbox at its first opening
        Poplib(server.Port(), link.user, false);

    std::printf(
        "POP3 checks with headers of %d messages (Dovecot): the first with nothing cached, next "
        "to\n"
        "the pipelined limit for the same commands (%d times each, in turn), a repeat after one\n"
        "new message; poplib fetches every header at every check. Time-out of a check: %d s.\n\n",
        kMessages, kRounds, kTimeoutSeconds);
    std::printf("The program's check is timed from the poll's start (its tray tip) to its end,\n"
                "header cache written; \"time\" also holds the program's start before it.\n\n");
    std::printf("%-17s %-8s %-7s %10s %10s %6s %12s %12s\n", "link", "client", "poll", "time",
                "check", "TOPs", "bytes out", "bytes in");
    for (const auto& link : links) {
        const auto measured = Measure(server, link.user, link.delay);
        for (const auto& row : measured.rows) {
            std::printf("%-17s %-8s %-7s %8.3f s %8.3f s %6ld %12llu %12llu%s\n", link.name,
                        row.client, row.poll, row.seconds, row.check, TopRequests(row.traffic),
                        static_cast<unsigned long long>(row.traffic.toServer),
                        static_cast<unsigned long long>(row.traffic.toClient),
                        row.complete ? "" : "  (did not complete)");
        }
        const auto ratio = [&](double seconds) {
            return measured.limit > 0 ? seconds / measured.limit : 0;
        };
        std::printf("%-17s first check %.3f s against the limit's %.3f s (medians): %.2fx "
                    "(target <= %.1fx);\n%-17s with the program's start %.3f s: %.2fx\n\n",
                    link.name, measured.firstCheck, measured.limit, ratio(measured.firstCheck),
                    link.delay.count() == 0 ? 1.2 : 1.5, "", measured.firstStart,
                    ratio(measured.firstStart));
    }
    return 0;
}
