/*
 * Runs python3-dbusmock's notification_daemon template on the session bus and reads back, from the
 * log the mock writes, what it was asked. Start launches the process with the capabilities as a
 * JSON parameter. It then waits, over a short-lived connection of its own, until
 * org.freedesktop.Notifications is owned. Restart stops the process and starts another one on a
 * fresh log file. Calls splits that log into one record per call, and InvokeAction makes the mock
 * emit ActionInvoked, as a user's click would.
 */
#include "servers/NotificationDaemon.h"

#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <sstream>

namespace vorlane::test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

bool NotificationDaemon::Available(std::string& why)
{
    QProcess probe;
    probe.start(kPython, {"-c", "import dbusmock.templates.notification_daemon"});
    // A probe that exits non-zero, or does not finish within 20 s, counts as missing.
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0) {
        why = "python3-dbusmock is not installed";
        return false;
    }
    return true;
}

NotificationDaemon::NotificationDaemon(std::filesystem::path log, std::string capabilities)
    : log_(std::move(log))
{
    Start(capabilities);
}

void NotificationDaemon::Start(const std::string& capabilities)
{
    running_ = false;
    // From the second start on, a number is appended to the path as it stands: n.log becomes
    // n.log.2, then n.log.2.3 on the third start.
    if (starts_++ > 0)
        log_ += "." + std::to_string(starts_); // a log of its own for each server
    mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock_.setStandardOutputFile(QProcess::nullDevice());
    mock_.start(kPython, {"-m", "dbusmock", "--template", "notification_daemon", "--parameters",
                          QString::fromStdString(R"({"capabilities": ")" + capabilities + "\"}"),
                          "-l", QString::fromStdString(log_.string())});
    if (!mock_.waitForStarted(20000))
        return;
    // A connection of its own: the program's session bus connection may not be made yet.
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification-probe");
    const QDeadlineTimer deadline(20000);
    while (bus.isConnected() && !deadline.hasExpired() && mock_.state() == QProcess::Running) {
        if (bus.interface()->isServiceRegistered(kService).value()) {
            running_ = true;
            break;
        }
        QThread::msleep(20);
    }
    // Dropped once the check is done, so that a later Start can connect again under the same name.
    QDBusConnection::disconnectFromBus("notification-probe");
}

void NotificationDaemon::Stop()
{
    if (mock_.state() == QProcess::NotRunning)
        return;
    mock_.kill(); // started here, ended by its own process id
    mock_.waitForFinished(5000);
}

NotificationDaemon::~NotificationDaemon()
{
    Stop();
}

void NotificationDaemon::Restart(const std::string& capabilities)
{
    Stop();
    Start(capabilities);
}

unsigned NotificationDaemon::LastNotificationId() const
{
    // The mock numbers each notification that replaces none, from 1; the program's all come
    // from "Vorlane".
    const auto calls = NotifyCalls();
    // Example: the calls Notify "Vorlane" 0 …, Notify "Vorlane" 5 … and Notify "Vorlane" 0 … give
    // 2, because the second one replaced notification 5.
    return static_cast<unsigned>(std::count_if(calls.begin(), calls.end(), [](const auto& call) {
        return call.starts_with("Notify \"Vorlane\" 0 ");
    }));
}

std::vector<std::string> NotificationDaemon::Calls(const std::string& method) const
{
    // A call is a line that begins with its time; a body's line breaks continue the call.
    std::vector<std::string> records;
    std::istringstream lines(ReadFile(log_));
    for (std::string line; std::getline(lines, line);) {
        // A line opens a record when it starts with a digit and holds a blank. Any other line
        // continues the record before it, and lines that come before the first record are dropped.
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line.front())) &&
            line.find(' ') != std::string::npos)
            records.push_back(line);
        else if (!records.empty())
            records.back() += "\n" + line;
    }
    std::vector<std::string> calls;
    for (const auto& record : records)
        if (const auto at = record.find(" " + method + " "); at != std::string::npos)
            calls.push_back(record.substr(at + 1));
    return calls;
}

void NotificationDaemon::InvokeAction(unsigned id, const std::string& key)
{
    auto message =
        QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Mock", "EmitSignal");
    message << QStringLiteral("org.freedesktop.Notifications") << QStringLiteral("ActionInvoked")
            << QStringLiteral("us")
            << QVariantList{QVariant::fromValue(QDBusVariant(id)),
                            QVariant::fromValue(QDBusVariant(QString::fromStdString(key)))};
    // The reply is not checked, so a failed emit shows only as no action reaching the program.
    QDBusConnection::sessionBus().call(message);
}

} // namespace vorlane::test
