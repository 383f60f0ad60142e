/*
 * Starts the system side of a test and drives it. A private dbus-daemon reports its address on its
 * first line of output, and python3-dbusmock templates run against that address as if it were the
 * system bus. StartDbusmock, which the other mocks share, launches a template and polls until its
 * service name is owned; StopProcess ends what was started. NetworkManagerMock sends its calls
 * over a connection named after the object, both to NetworkManager's own Settings interface and to
 * the template's org.freedesktop.DBus.Mock methods, and throws when a call fails.
 */
#include "servers/NetworkManagerMock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QThread>
#include <QVariantMap>
#include <stdexcept>
#include <utility>

namespace {

using ProfileSettings = QMap<QString, QVariantMap>;

} // namespace

// Lets the map of setting groups travel in a QVariant; once the constructor registers it, it is
// marshalled as a{sa{sv}}.
Q_DECLARE_METATYPE(ProfileSettings)

namespace vorlane::test {

namespace {

// Used for each start-up wait below: first for the process to start, then again for its line or
// its name.
constexpr int kStartMs = 20000;
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPython = QStringLiteral("/usr/bin/python3");

} // namespace

void StopProcess(QProcess& process)
{
    // Nothing to do for a process that never started or has already ended.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // terminate sends SIGTERM; the process is killed only when it has not ended within 5 s.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

namespace {

bool PythonHasDbusmock()
{
    QProcess probe;
    // The import succeeds only when python3-dbusmock and its NetworkManager template are both
    // installed.
    probe.start(kPython, {"-c", "import dbusmock.templates.networkmanager"});
    return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

} // namespace

bool PrivateBus::Available(std::string& why)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
        why = "dbus-daemon is not installed (package dbus)";
        return false;
    }
    return true;
}

PrivateBus::PrivateBus()
{
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    // --print-address=1 writes the bus address to standard output, and its first line is read
    // below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!daemon_.waitForStarted(kStartMs))
        return;
    const QDeadlineTimer deadline(kStartMs);
    // Waits until a whole line arrives, the deadline passes or the daemon exits; without a line,
    // readLine gives nothing and the address stays empty.
    while (!daemon_.canReadLine() && !deadline.hasExpired() && daemon_.state() == QProcess::Running)
        daemon_.waitForReadyRead(200);
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    StopProcess(daemon_);
}

bool NetworkManagerMock::Available(std::string& why)
{
    if (!PrivateBus::Available(why))
        return false;
    if (!PythonHasDbusmock()) {
        why = "python3-dbusmock is not installed";
        return false;
    }
    return true;
}

NetworkManagerMock::NetworkManagerMock(const QString& busAddress)
    : busAddress_(busAddress),
      connectionName_(QStringLiteral("nm-mock-%1").arg(reinterpret_cast<quintptr>(this)))
{
    // Must come before AddProfile sends the settings map.
    qDBusRegisterMetaType<ProfileSettings>();
    running_ = StartDbusmock(mock_, busAddress_, {"networkmanager"}, connectionName_, kService);
}

bool StartDbusmock(QProcess& mock, const QString& busAddress, const QStringList& templateArguments,
                   const QString& connectionName, const QString& service)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    // The template runs with --system, so it connects to the bus named by DBUS_SYSTEM_BUS_ADDRESS;
    // pointing that at the private bus keeps it off the host's system bus.
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
    mock.setProcessEnvironment(environment);
    mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is discarded, while errors still reach the test's own error channel.
    mock.setStandardOutputFile(QProcess::nullDevice());
    mock.start(kPython,
               QStringList{"-m", "dbusmock", "--system", "--template"} + templateArguments);
    if (!mock.waitForStarted(kStartMs))
        return false;

    // The connection stays registered under its name after this returns; each caller's destructor
    // disconnects it by that name.
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName);
    // Ready when the template has claimed the service's name.
    const QDeadlineTimer deadline(kStartMs);
    while (bus.isConnected() && !deadline.hasExpired() && mock.state() == QProcess::Running) {
        // Polled every 20 ms; a lost connection or an exited process ends the wait early with
        // false.
        if (bus.interface()->isServiceRegistered(service).value())
            return true;
        QThread::msleep(20);
    }
    return false;
}

NetworkManagerMock::~NetworkManagerMock()
{
    QDBusConnection::disconnectFromBus(connectionName_);
    StopProcess(mock_);
}

QString NetworkManagerMock::AddProfile(const std::string& id)
{
    ProfileSettings settings;
    settings[QStringLiteral("connection")] = QVariantMap{
        {QStringLiteral("id"), QString::fromStdString(id)},
        {QStringLiteral("type"), QStringLiteral("gsm")},
    };
    auto call =
        QDBusMessage::createMethodCall(kService, "/org/freedesktop/NetworkManager/Settings",
                                       "org.freedesktop.NetworkManager.Settings", "AddConnection");
    call.setArguments({QVariant::fromValue(settings)});
    const auto reply = QDBusConnection(connectionName_).call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("AddConnection failed: " + reply.errorMessage().toStdString());
    // The reply's first argument is the new profile's object path.
    return reply.arguments().front().value<QDBusObjectPath>().path();
}

QString NetworkManagerMock::AddActiveConnection(const QString& profilePath, std::uint32_t state)
{
    auto call = QDBusMessage::createMethodCall(kService, "/org/freedesktop/NetworkManager",
                                               "org.freedesktop.DBus.Mock", "AddActiveConnection");
    // The counter gives each active connection its own name: active0, then active1.
    call.setArguments({QStringList(), profilePath, QStringLiteral("/"),
                       QStringLiteral("active%1").arg(activeCount_++), state});
    const auto reply = QDBusConnection(connectionName_).call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("AddActiveConnection failed: " +
                                 reply.errorMessage().toStdString());
    return reply.arguments().front().toString();
}

void NetworkManagerMock::CallMock(const QString& method, const QVariantList& arguments)
{
    auto call = QDBusMessage::createMethodCall(kService, "/org/freedesktop/NetworkManager",
                                               "org.freedesktop.DBus.Mock", method);
    call.setArguments(arguments);
    const auto reply = QDBusConnection(connectionName_).call(call);
    // Each failure throws with the method's name, so a test stops at the call that went wrong.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error(method.toStdString() +
                                 " failed: " + reply.errorMessage().toStdString());
}

void NetworkManagerMock::SetState(std::uint32_t state)
{
    CallMock(QStringLiteral("SetGlobalConnectionState"), {state});
}

void NetworkManagerMock::SetConnectivity(std::uint32_t connectivity)
{
    CallMock(QStringLiteral("SetConnectivity"), {connectivity});
}

void NetworkManagerMock::SetPrimaryConnection(const QString& path)
{
    // The path is wrapped in a variant so the property's value keeps its object-path type.
    const auto value =
        QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(path))));
    // The template has no such property: the first change adds it.
    if (!std::exchange(primaryAdded_, true))
        CallMock(QStringLiteral("AddProperty"),
                 {kService, QStringLiteral("PrimaryConnection"), value});
    // Runs on every call, the first included, so each value reaches the template through
    // SetProperty.
    CallMock(QStringLiteral("SetProperty"), {QStringLiteral("/org/freedesktop/NetworkManager"),
                                             kService, QStringLiteral("PrimaryConnection"), value});
}

} // namespace vorlane::test
