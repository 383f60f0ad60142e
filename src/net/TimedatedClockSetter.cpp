/*
 * Sets the system clock through systemd-timedated's SetTime on the given bus, with polkit allowed
 * to ask for authorization. Each call opens its own named bus connection, which the scoped
 * BusConnection closes on every return path. When the call fails, the same connection is used to
 * learn whether NTP keeps the clock, and keptByNtp_ carries that answer to the caller.
 */
#include "net/TimedatedClockSetter.h"

#include "timesync/DateTime.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace vorlane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kInterface = QStringLiteral("org.freedesktop.timedate1");

// Disconnects the bus connection of one request whatever ends it.
struct BusConnection
{
    QString name;
    explicit BusConnection(const QString& address)
        : name(QStringLiteral("vorlane-timedated-%1").arg(reinterpret_cast<quintptr>(this)))
    {
        QDBusConnection::connectToBus(address, name);
    }
    ~BusConnection() { QDBusConnection::disconnectFromBus(name); }
    QDBusConnection Bus() const { return QDBusConnection(name); }
};

} // namespace

TimedatedClockSetter::TimedatedClockSetter(QString busAddress) : busAddress_(std::move(busAddress))
{}

bool TimedatedClockSetter::SetSystemTime(const SystemTime& utc)
{
    // Cleared first so that a result from an earlier call never outlives it.
    keptByNtp_ = false;
    const auto seconds = UnixSecondsFromSystemTime(utc);
    if (!seconds)
        return false;
    const BusConnection connection(busAddress_);
    if (!connection.Bus().isConnected())
        return false;
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "SetTime");
    // UTC microseconds since the epoch: 100 seconds and millisecond 250 give 100,250,000.
    const qint64 microseconds =
        static_cast<qint64>(*seconds) * 1000000 + static_cast<qint64>(utc.millisecond) * 1000;
    call << QVariant::fromValue(microseconds) << false << true; // absolute, interactive
    call.setInteractiveAuthorizationAllowed(true);
    // polkit may ask the user for a password meanwhile: the tray and its menu are served.
    const auto reply = connection.Bus().call(call, QDBus::BlockWithGui, kCallTimeoutMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // True when timedated refuses because automatic sync is on, or when the NTP property reads
    // true. The connection still stands here, since it lives to the end of the function.
    keptByNtp_ =
        reply.errorName() == QStringLiteral("org.freedesktop.timedate1.AutomaticTimeSyncEnabled") ||
        NtpActive(connection.name);
    return false;
}

bool TimedatedClockSetter::NtpActive(const QString& connectionName) const
{
    auto get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("NTP");
    const auto reply = QDBusConnection(connectionName).call(get, QDBus::Block, 5000);
    // Get returns the value wrapped in a variant; any error or empty reply counts as no NTP.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().value<QDBusVariant>().variant().toBool();
}

} // namespace vorlane
