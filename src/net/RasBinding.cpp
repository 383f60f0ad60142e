/*
 * Asks NetworkManager over D-Bus about connection profiles. It uses a bus connection of its own,
 * opened by LoadRas under a per-instance name and closed by UnloadRas or the destructor.
 * RasEnumEntries lists the ids of the stored profiles, and RasEnumConnections lists the id and
 * state of the active connections. Each returns nothing when not loaded or when the list call
 * fails, and every call blocks for at most timeoutMs_. ListPhoneBookEntries wraps the profile
 * listing in a temporary load when none is open.
 */
#include "net/RasBinding.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>
#include <atomic>
#include <cstdlib>

namespace {

// a{sa{sv}}: a connection profile's settings, by setting name.
using ProfileSettings = QMap<QString, QVariantMap>;

} // namespace

// Declaring the map type lets qdbus_cast turn a GetSettings reply into nested maps. The
// constructor registers it with D-Bus.
Q_DECLARE_METATYPE(ProfileSettings)

namespace vorlane {

namespace {

const QString& kService = kNetworkManagerService;
const QString& kManagerPath = kNetworkManagerPath;
const QString& kManagerInterface = kNetworkManagerInterface;
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kProfileInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QString NextConnectionName()
{
    // Static and atomic, so each instance gets a distinct connection name even when instances are
    // built on several threads.
    static std::atomic<int> counter{0};
    return QStringLiteral("vorlane-ras-%1").arg(counter++);
}

// One blocking call; nothing when it fails or times out.
std::optional<QList<QVariant>> Call(QDBusConnection& bus, const QString& path,
                                    const QString& interface, const QString& method,
                                    const QList<QVariant>& arguments, int timeoutMs)
{
    auto message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    // An error reply and an empty reply are treated alike, so callers may read front() without
    // checking.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments();
}

// A property's value, unwrapped from its variant.
std::optional<QVariant> Property(QDBusConnection& bus, const QString& path,
                                 const QString& interface, const QString& name, int timeoutMs)
{
    const auto reply =
        Call(bus, path, kPropertiesInterface, QStringLiteral("Get"), {interface, name}, timeoutMs);
    if (!reply)
        return std::nullopt;
    // Get wraps the value in a D-Bus variant; exactly one layer is removed here.
    return reply->front().value<QDBusVariant>().variant();
}

// An "ao" that came back as a plain argument or inside a variant.
std::optional<QList<QDBusObjectPath>> ObjectPaths(const QVariant& value)
{
    // A list from a reply may arrive as a QDBusArgument still to be demarshalled. The signature
    // check rejects anything that is not an object path array.
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("ao"))
            return std::nullopt;
        return qdbus_cast<QList<QDBusObjectPath>>(argument);
    }
    if (value.canConvert<QList<QDBusObjectPath>>())
        return value.value<QList<QDBusObjectPath>>();
    return std::nullopt;
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

QString RasBinding::SystemBusAddress()
{
    // An empty variable counts as unset and gives the usual system bus socket path.
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return QString::fromLocal8Bit(address);
    return QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
}

RasBinding::RasBinding(QString busAddress)
    : busAddress_(std::move(busAddress)), connectionName_(NextConnectionName())
{
    qDBusRegisterMetaType<ProfileSettings>();
}

RasBinding::~RasBinding()
{
    UnloadRas();
}

bool RasBinding::LoadRas()
{
    if (loaded_)
        return true;
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, connectionName_);
    // NetworkManager is there when its name has an owner; an activatable name alone is not
    // enough, since a NetworkManager that is not running knows no connections.
    const bool present = bus.isConnected() && bus.interface() != nullptr &&
                         bus.interface()->isServiceRegistered(kService).value();
    if (!present) {
        // Dropping the named connection on failure lets a later LoadRas start again from scratch.
        QDBusConnection::disconnectFromBus(connectionName_);
        return false;
    }
    loaded_ = true;
    return true;
}

void RasBinding::UnloadRas()
{
    if (!loaded_)
        return;
    QDBusConnection::disconnectFromBus(connectionName_);
    loaded_ = false;
}

std::optional<std::vector<std::string>> RasBinding::RasEnumEntries()
{
    if (!loaded_)
        return std::nullopt;
    // Looks up, by its name, the connection that LoadRas opened.
    QDBusConnection bus(connectionName_);
    const auto reply = Call(bus, kSettingsPath, kSettingsInterface,
                            QStringLiteral("ListConnections"), {}, timeoutMs_);
    if (!reply)
        return std::nullopt;
    const auto profiles = ObjectPaths(reply->front());
    if (!profiles)
        return std::nullopt;

    std::vector<std::string> names;
    for (const auto& profile : *profiles) {
        const auto settings = Call(bus, profile.path(), kProfileInterface,
                                   QStringLiteral("GetSettings"), {}, timeoutMs_);
        // A profile whose settings cannot be read is skipped, and the others still make up the
        // list.
        if (!settings)
            continue;
        const auto all = qdbus_cast<ProfileSettings>(settings->front().value<QDBusArgument>());
        const auto connection = all.value(QStringLiteral("connection"));
        const auto id = connection.value(QStringLiteral("id"));
        // Profiles without a connection id are left out, so the list can be shorter than the
        // profile count.
        if (id.isValid())
            names.push_back(Utf8(id.toString()));
    }
    return names;
}

std::optional<std::vector<RasConnectionInfo>> RasBinding::RasEnumConnections()
{
    if (!loaded_)
        return std::nullopt;
    QDBusConnection bus(connectionName_);
    const auto list = Property(bus, kManagerPath, kManagerInterface,
                               QStringLiteral("ActiveConnections"), timeoutMs_);
    if (!list)
        return std::nullopt;
    const auto paths = ObjectPaths(*list);
    if (!paths)
        return std::nullopt;

    std::vector<RasConnectionInfo> connections;
    for (const auto& path : *paths) {
        const auto id =
            Property(bus, path.path(), kActiveInterface, QStringLiteral("Id"), timeoutMs_);
        const auto state =
            Property(bus, path.path(), kActiveInterface, QStringLiteral("State"), timeoutMs_);
        // An active connection whose id or state cannot be read is skipped.
        if (!id || !state)
            continue;
        connections.push_back({Utf8(id->toString()), state->toUInt()});
    }
    return connections;
}

std::optional<std::vector<std::string>> RasBinding::ListPhoneBookEntries()
{
    // Remembers whether the caller had already loaded, so only a connection opened here is closed
    // again and the caller's binding stays as it was.
    const bool wasBound = RasLoaded();
    if (!wasBound && !LoadRas())
        return std::nullopt;
    auto names = RasEnumEntries();
    if (!wasBound)
        UnloadRas();
    return names;
}

} // namespace vorlane
