// Prints how long a check of a Dovecot folder of 20 000 messages, 50 of them unseen, takes with
// their sizes and headers: the program's start (its first check, in the watch's connection), a
// pipelined client of this benchmark's own that sends every command that waits for nothing in
// one write (the limit: greeting, one write, one more), and Python's imaplib one command at a
// time. Side by side, alternating, on plain loopback and behind a link that adds 35 ms to every
// reply; the median of a few rounds. It prints; it asserts nothing. Run as root:
//   build/tests/bench/imap_check_benchmark [rounds]
#include "BenchmarkRun.h"
#include "servers/DelayingProxy.h"
#include "servers/Dovecot.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vorlane;

constexpr int kMessages = 20000;
constexpr int kUnseen = 50;

// The same work in Python: login, the folder read-only, the unseen UIDs, their sizes, their
// headers, logout. Pipelined: three writes; imaplib: one command per round trip. Prints the
// seconds from connect to the end.
const char* kPipelined = R"(
import socket, sys, time
t = time.monotonic()
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))
f = s.makefile('rb')
def until(tag):
    lines = []
    while True:
        line = f.readline()
        if not line: raise SystemExit('closed')
        lines.append(line)
        if line.startswith(tag): return lines
f.readline()
s.sendall(b'a1 LOGIN joe secret\r\na2 EXAMINE INBOX\r\na3 UID SEARCH UNSEEN\r\n')
uids = []
for line in until(b'a3 '):
    if line.startswith(b'* SEARCH'): uids += line.split()[2:]
uids = b','.join(uids)
s.sendall(b'a4 UID FETCH ' + uids + b' (RFC822.SIZE)\r\na5 UID FETCH ' + uids +
          b' (FLAGS BODY.PEEK[HEADER.FIELDS (FROM SUBJECT DATE)])\r\na6 LOGOUT\r\n')
until(b'a6 ')
print(time.monotonic() - t)
)";
const char* kImaplib = R"(
import imaplib, sys, time
t = time.monotonic()
m = imaplib.IMAP4('127.0.0.1', int(sys.argv[1]))
m.login('joe', 'secret')
m.select('INBOX', readonly=True)
uids = m.uid('search', None, 'UNSEEN')[1][0].decode().replace(' ', ',')
m.uid('fetch', uids, '(RFC822.SIZE)')
m.uid('fetch', uids, '(FLAGS BODY.PEEK[HEADER.FIELDS (FROM SUBJECT DATE)])')
m.logout()
print(time.monotonic() - t)
)";

double Python(const char* script, int port)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), QString::number(port)});
    python.waitForFinished(120000);
    return python.readAllStandardOutput().trimmed().toDouble();
}

// The program's start, which checks the folder at once; false when it did not find all.
double Vorlane(int port, bool& complete)
{
    const auto row = test::ImapEntry("Bench", port);
    Settings settings;
    settings.DisplayHeaders = true;
    test::BenchmarkController bench(settings, {row}, 0);
    QElapsedTimer clock;
    clock.start();
    bench.controller->FormCreate();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    complete = bench.controller->MailServers()[0].MessageCount == kUnseen &&
               bench.controller->MailMessages().size() == static_cast<std::size_t>(kUnseen) &&
               bench.desktop.messages.empty();
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const test::BenchmarkRun run(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    if (!test::CanRunDovecot())
        return 1;
    test::Dovecot server;
    server.AddUser("joe", "secret");
    for (int i = 1; i <= kMessages - kUnseen; ++i)
        server.AddFlaggedMessage("joe", "Old <old@example.org>", "Read " + std::to_string(i), "S");
    for (int i = 1; i <= kUnseen; ++i)
        server.AddMessage("joe", "Sender <s@example.org>", "Unseen " + std::to_string(i));
    server.Start();
    Python(kImaplib, server.ImapPort()); // Dovecot indexes the folder at its first opening

    std::printf("IMAP check of a folder of %d messages, %d unseen, with their sizes and headers\n"
                "(Dovecot); the median of %d rounds, the clients alternating.\n\n",
                kMessages, kUnseen, rounds);
    std::printf("%-17s %-10s %10s %9s %10s %10s\n", "link", "client", "time", "commands",
                "bytes out", "bytes in");
    for (const auto delay : {std::chrono::milliseconds(0), std::chrono::milliseconds(35)}) {
        test::DelayingProxy link(server.ImapPort(), delay);
        std::map<std::string, std::vector<double>> times;
        std::map<std::string, test::DelayingProxy::Traffic> traffic;
        bool complete = true;
        for (int round = 0; round < rounds; ++round) {
            bool found = false;
            times["vorlane"].push_back(Vorlane(link.Port(), found));
            complete = complete && found;
            traffic["vorlane"] = link.Take();
            times["pipelined"].push_back(Python(kPipelined, link.Port()));
            traffic["pipelined"] = link.Take();
            times["imaplib"].push_back(Python(kImaplib, link.Port()));
            traffic["imaplib"] = link.Take();
        }
        const char* name = delay.count() == 0 ? "loopback" : "+35 ms per reply";
        for (const char* client : {"vorlane", "pipelined", "imaplib"}) {
            const auto& t = traffic[client];
            std::printf("%-17s %-10s %8.4f s %9zu %10llu %10llu\n", name, client,
                        Median(times[client]), t.commands.size(),
                        static_cast<unsigned long long>(t.toServer),
                        static_cast<unsigned long long>(t.toClient));
        }
        const double vorlane = Median(times["vorlane"]);
        std::printf("%-17s vorlane / pipelined limit %.2f, vorlane / imaplib %.2f%s\n\n", name,
                    vorlane / Median(times["pipelined"]), vorlane / Median(times["imaplib"]),
                    complete ? "" : "  (vorlane did not find every unseen message)");
    }
    return 0;
}
