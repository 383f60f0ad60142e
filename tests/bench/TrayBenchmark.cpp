// Prints what the program costs in the tray next to a bare Qt 6 tray program (bare_tray), on an
// XEmbed tray (trayer on Xvfb) and on a StatusNotifierItem host (on a private session bus), in
// one run: the two programs started in turn, ten times each, timed from the start to the icon
// shown in the tray, with their private memory a moment later and the shared libraries they map;
// then both side by side while their icons wave (the program because mail waits in its mailbox,
// the bare one swapping six frames every 100 ms), with the CPU time and the wake-ups of a minute
// and the private memory after one minute and at the end. It prints; it asserts nothing.
//   build/tests/bench/tray_benchmark           one minute of waving
//   build/tests/bench/tray_benchmark --long    ten minutes of waving
#include "BenchmarkRun.h"
#include "DockWatch.h"
#include "ProcessFigures.h"
#include "servers/NetworkManagerMock.h"
#include "servers/ScriptedServer.h"
#include "servers/SniHost.h"
#include "servers/XDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using namespace vorlane;
using namespace vorlane::test;

constexpr int kRounds = 10;
constexpr int kSettleMs = 3000; // after the icon is shown, before memory is read
constexpr int kDockWaitMs = 15000;

// Handles events (the scripted mail server lives on them) for the time given.
void Serve(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ratio(double ours, double floor)
{
    return floor > 0 ? ours / floor : 0;
}

// Whether the panel on the session bus holds this many items, within the time it waits.
bool WaitForItems(int count)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kDockWaitMs) {
        auto get = QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher",
                                                  "/StatusNotifierWatcher",
                                                  "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.kde.StatusNotifierWatcher")
            << QStringLiteral("RegisteredStatusNotifierItems");
        const auto reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            reply.arguments().front().value<QDBusVariant>().variant().toStringList().size() >=
                count)
            return true;
        Serve(50);
    }
    return false;
}

// The desktop both programs run on: the display, the session bus and, on the
// StatusNotifierItem path, the panel's host (one for each start, as a panel that starts first).
struct Session
{
    std::string display;
    QString bus;
    bool statusNotifier = false;
    int mailPort = 0;
    DockWatch* xembed = nullptr;
};

// A desktop session's runtime folder lives in memory (/run/user/UID is a tmpfs): so does this
// one, where /dev/shm is, so that a lock file written there costs what it costs on a desktop.
class RuntimeFolder
{
public:
    explicit RuntimeFolder(const std::filesystem::path& fallback)
    {
        std::string name = "/dev/shm/vorlane-bench-XXXXXX";
        if (std::filesystem::is_directory("/dev/shm") && ::mkdtemp(name.data()) != nullptr) {
            path_ = name;
            owned_ = true;
        } else {
            path_ = fallback;
            std::filesystem::create_directories(path_);
        }
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    ~RuntimeFolder()
    {
        std::error_code error;
        if (owned_)
            std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

// One start of one of the two programs, in a home of its own; ended by its process id.
class Run
{
public:
    // sharedHost: the panel is there already and serves more than this program.
    Run(bool vorlane, const Session& session, bool sharedHost = false)
        : vorlane_(vorlane), session_(session)
    {
        if (session.statusNotifier && !sharedHost)
            host_ = std::make_unique<SniHost>();
        auto environment = QProcessEnvironment::systemEnvironment();
        for (const char* folder :
             {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
            std::filesystem::create_directories(home_ / folder);
            std::filesystem::permissions(home_ / folder, std::filesystem::perms::owner_all);
            environment.insert(folder, QString::fromStdString((home_ / folder).string()));
        }
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.Path().string()));
        environment.insert("HOME", QString::fromStdString(home_.Path().string()));
        environment.insert("DISPLAY", QString::fromStdString(session.display));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", session.bus);
        process_.setProcessEnvironment(environment);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        if (vorlane)
            WriteMailbox();
        clock_.start();
        if (vorlane)
            process_.start(QStringLiteral(VORLANE_PROGRAM), {});
        else
            process_.start(QStringLiteral(VORLANE_BARE_TRAY), {QStringLiteral("--wave")});
        process_.waitForStarted();
    }
    ~Run() { StopProcess(process_); }

    pid_t Pid() const { return static_cast<pid_t>(process_.processId()); }
    const char* Name() const { return vorlane_ ? "vorlane" : "bare"; }

    // Milliseconds from the start until the icon is in the tray; nothing if it did not come.
    std::optional<double> WaitForDock()
    {
        const bool docked = host_ ? host_->WaitForItem(kDockWaitMs)
                            : session_.statusNotifier
                                ? WaitForItems(2)
                                : session_.xembed->WaitForDock(Pid(), kDockWaitMs);
        if (!docked)
            return std::nullopt;
        return static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    }

    // Files the program left in its temporary and runtime folders.
    int LeftFiles() const
    {
        int files = 0;
        for (const auto& folder : {home_ / "TMPDIR", runtime_.Path()})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                files += entry.is_regular_file() ? 1 : 0;
        return files;
    }

private:
    // A mailbox where three messages wait, so that the icon waves from the first check on; no
    // window and no sound announce them.
    void WriteMailbox()
    {
        const auto folder = home_ / "XDG_CONFIG_HOME" / "Vorlane";
        std::filesystem::create_directories(folder);
        RegistryStore store(folder / "registry.reg", SettingsFileOptions());
        Settings settings;
        settings.DisplayMessage = false;
        settings.SystemBeep = false;
        settings.ConnectionTimeout = 10;
        MailboxEntry row{"Home", "joe", "127.0.0.1", 10, "secret"};
        row.Port = session_.mailPort;
        WriteSettings(store, settings, {row});
    }

    bool vorlane_;
    const Session& session_;
    TempDir home_{"tray-bench-home"};
    RuntimeFolder runtime_{home_ / "XDG_RUNTIME_DIR"};
    std::unique_ptr<SniHost> host_;
    QProcess process_;
    QElapsedTimer clock_;
};

// The objects the process's connections export on the session bus.
int BusObjects(pid_t pid)
{
    auto bus = QDBusConnection::sessionBus();
    const QStringList names = bus.interface()->registeredServiceNames();
    int objects = 0;
    for (const QString& name : names) {
        if (!name.startsWith(':') || bus.interface()->servicePid(name).value() != uint(pid))
            continue;
        std::vector<QString> paths = {QStringLiteral("/")};
        while (!paths.empty()) {
            const QString path = paths.back();
            paths.pop_back();
            auto call = QDBusMessage::createMethodCall(
                name, path, "org.freedesktop.DBus.Introspectable", "Introspect");
            const auto reply = bus.call(call, QDBus::Block, 5000);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                continue;
            QXmlStreamReader xml(reply.arguments().front().toString());
            int depth = 0;
            bool hasInterface = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    ++depth;
                    if (xml.name() == QLatin1String("interface"))
                        hasInterface = true;
                    if (xml.name() == QLatin1String("node") && depth == 2)
                        paths.push_back((path == "/" ? QString() : path) + "/" +
                                        xml.attributes().value("name").toString());
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            objects += hasInterface ? 1 : 0;
        }
    }
    return objects;
}

struct StartFigures
{
    std::vector<double> dockedMs;
    std::vector<double> cpuMs; // on the CPU until the icon was in the tray
    std::vector<double> privateDirtyKb;
    std::vector<double> ussKb;
    int libraries = 0;
    std::string libraryList;
};

void PrintRow(const char* what, const char* unit, const std::vector<double>& bare,
              const std::vector<double>& ours, double target)
{
    std::printf("  %-28s bare %8.1f %-3s vorlane %8.1f %-3s ratio %.2f (target <= %.1f)\n", what,
                Median(bare), unit, Median(ours), unit, Ratio(Median(ours), Median(bare)), target);
}

// The two programs started in turn.
void MeasureStarts(const Session& session)
{
    StartFigures figures[2];
    for (int round = 0; round < kRounds; ++round)
        for (const bool vorlane : {false, true}) {
            Run run(vorlane, session);
            const auto docked = run.WaitForDock();
            const double cpu = ThreadTimes::Of(run.Pid()).Since({}).cpuSeconds * 1000;
            if (!docked) {
                std::printf("  %s: the icon did not come into the tray\n", run.Name());
                continue;
            }
            Serve(kSettleMs);
            const auto process = ProcessFigures::Of(run.Pid());
            auto& f = figures[vorlane ? 1 : 0];
            f.dockedMs.push_back(*docked);
            f.cpuMs.push_back(cpu);
            f.privateDirtyKb.push_back(static_cast<double>(process.privateDirtyKb));
            f.ussKb.push_back(static_cast<double>(process.ussKb));
            f.libraries = process.sharedLibraries;
            f.libraryList = SharedLibraries(run.Pid());
        }
    std::printf("  start, %d rounds in turn (medians; every start in brackets, ms):\n", kRounds);
    for (const int i : {0, 1}) {
        std::printf("    %-8s", i == 0 ? "bare" : "vorlane");
        for (const double ms : figures[i].dockedMs)
            std::printf(" %.1f", ms);
        std::printf("\n");
    }
    PrintRow("start to docked icon", "ms", figures[0].dockedMs, figures[1].dockedMs, 1.3);
    // What the start costs whatever else runs on the machine: the time on the CPU.
    PrintRow("CPU until docked", "ms", figures[0].cpuMs, figures[1].cpuMs, 1.3);
    PrintRow("Private_Dirty after start", "KB", figures[0].privateDirtyKb,
             figures[1].privateDirtyKb, 1.3);
    PrintRow("USS after start", "KB", figures[0].ussKb, figures[1].ussKb, 1.3);
    std::printf("  shared libraries mapped:     bare %d, vorlane %d; vorlane's own:",
                figures[0].libraries, figures[1].libraries);
    std::istringstream ours(figures[1].libraryList);
    std::string library;
    while (std::getline(ours, library))
        if (figures[0].libraryList.find(library + "\n") == std::string::npos)
            std::printf(" %s", library.c_str());
    std::printf("\n");
}

// Both programs side by side while their icons wave.
void MeasureWaving(const Session& session, int minutes)
{
    std::unique_ptr<SniHost> host;
    if (session.statusNotifier)
        host = std::make_unique<SniHost>();
    Run bare(false, session, true);
    Run ours(true, session, true);
    if (!bare.WaitForDock() || !ours.WaitForDock()) {
        std::printf("  waving: an icon did not come into the tray\n");
        return;
    }
    Serve(kSettleMs);
    Run* runs[] = {&bare, &ours};
    ThreadTimes before[2];
    ProcessFigures start[2];
    int objectsAtStart[2] = {0, 0};
    for (const int i : {0, 1}) {
        before[i] = ThreadTimes::Of(runs[i]->Pid());
        start[i] = ProcessFigures::Of(runs[i]->Pid());
        if (session.statusNotifier)
            objectsAtStart[i] = BusObjects(runs[i]->Pid());
    }
    Serve(60000);
    ThreadTimes::Task minute[2];
    ProcessFigures oneMinute[2];
    for (const int i : {0, 1}) {
        minute[i] = ThreadTimes::Of(runs[i]->Pid()).Since(before[i]);
        oneMinute[i] = ProcessFigures::Of(runs[i]->Pid());
    }
    for (int minute = 1; minute < minutes; ++minute)
        Serve(60000);
    ProcessFigures end[2];
    for (const int i : {0, 1})
        end[i] = ProcessFigures::Of(runs[i]->Pid());

    std::printf("  waving, both at once for %d min:\n", minutes);
    std::printf("  %-28s bare %8.3f s   vorlane %8.3f s   ratio %.2f (target <= 1.2)\n",
                "CPU in the first minute", minute[0].cpuSeconds, minute[1].cpuSeconds,
                Ratio(minute[1].cpuSeconds, minute[0].cpuSeconds));
    std::printf(
        "  %-28s bare %8.1f /s  vorlane %8.1f /s  ratio %.2f\n", "wake-ups",
        static_cast<double>(minute[0].wakeUps) / 60.0,
        static_cast<double>(minute[1].wakeUps) / 60.0,
        Ratio(static_cast<double>(minute[1].wakeUps), static_cast<double>(minute[0].wakeUps)));
    for (const int i : {0, 1})
        std::printf("  %-8s Private_Dirty: %lld KB at the start of waving, %lld KB after 1 min, "
                    "%lld KB after %d min: %+lld KB from 1 to %d min (target within 200 KB)\n",
                    runs[i]->Name(), static_cast<long long>(start[i].privateDirtyKb),
                    static_cast<long long>(oneMinute[i].privateDirtyKb),
                    static_cast<long long>(end[i].privateDirtyKb), minutes,
                    static_cast<long long>(end[i].privateDirtyKb - oneMinute[i].privateDirtyKb),
                    minutes);
    for (const int i : {0, 1}) {
        std::printf("  %-8s open files %d -> %d, files in its temporary folders %d",
                    runs[i]->Name(), start[i].openFiles, end[i].openFiles, runs[i]->LeftFiles());
        if (session.statusNotifier)
            std::printf(", D-Bus objects %d -> %d", objectsAtStart[i], BusObjects(runs[i]->Pid()));
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkRun run(argc, argv);
    const int minutes = argc > 1 && std::strcmp(argv[1], "--long") == 0 ? 10 : 1;

    std::string why;
    if (!XDesktop::Available(why) || !PrivateBus::Available(why) || !SniHost::Available(why)) {
        std::fprintf(stderr, "cannot run: %s\n", why.c_str());
        return 1;
    }
    PrivateBus bus;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toStdString().c_str(), 1);
    ScriptedServer mail(ScriptedServer::Pop3("+OK 3 3000"));

    std::printf("The program (vorlane, three messages waiting in its POP3 mailbox) next to a bare "
                "Qt 6 tray\nprogram (bare_tray: an icon, a menu, six prepared frames swapped every "
                "100 ms).\n");
    {
        XDesktop desktop;
        if (desktop.Display().empty() || !desktop.StartTrayer()) {
            std::fprintf(stderr, "cannot run: Xvfb or trayer did not start\n");
            return 1;
        }
        DockWatch watch(desktop.Display());
        const Session session{desktop.Display(), bus.Address(), false, mail.Port(), &watch};
        std::printf("\nXEmbed tray (trayer on Xvfb):\n");
        MeasureStarts(session);
        MeasureWaving(session, minutes);
    }
    {
        XDesktop desktop; // no XEmbed tray: the icon goes to the StatusNotifierItem host
        const Session session{desktop.Display(), bus.Address(), true, mail.Port(), nullptr};
        std::printf("\nStatusNotifierItem host (on a private session bus):\n");
        MeasureStarts(session);
        MeasureWaving(session, minutes);
    }
    return 0;
}
