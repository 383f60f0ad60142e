/*
 * Keeps the latest NetworkManager facts, fed by an initial GetAll call, PropertiesChanged and
 * StateChanged signals, and a watcher for the service joining or leaving the bus. Every change
 * goes through Update. A fall to down is told at once; any other change restarts a settle timer,
 * and only when that timer fires are the settled facts compared with the current ones to decide on
 * cameBack. settledFacts_ is that comparison's baseline, and it is reset when the link goes down
 * or the service leaves.
 */
#include "net/NetworkWatch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace vorlane {

namespace {

const QString& kService = kNetworkManagerService;
const QString& kPath = kNetworkManagerPath;
const QString& kInterface = kNetworkManagerInterface;
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A value as it came, out of the variants it may be wrapped in more than once.
QVariant Unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

NetworkWatch::NetworkWatch(QString busAddress, QObject* parent)
    : QObject(parent), bus_(busAddress, QStringLiteral("network"))
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &NetworkWatch::Settled);
    auto bus = bus_.Bus();
    if (!bus.isConnected())
        return; // no system bus: the link stays unknown
    bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("StateChanged"), this,
                SLOT(OnStateChanged(uint)));
    presence_ = new QDBusServiceWatcher(kService, bus,
                                        QDBusServiceWatcher::WatchForRegistration |
                                            QDBusServiceWatcher::WatchForUnregistration,
                                        this);
    // When NetworkManager registers later, ReadAll fetches all its properties again.
    connect(presence_, &QDBusServiceWatcher::serviceRegistered, this, &NetworkWatch::ReadAll);
    connect(presence_, &QDBusServiceWatcher::serviceUnregistered, this, &NetworkWatch::Gone);
    ReadAll();
}

void NetworkWatch::ReadAll()
{
    auto call =
        QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("GetAll"));
    call.setArguments({kInterface});
    bus_.CallLater(call, this, [this](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return; // no NetworkManager (yet): unknown
        // Take runs Update, which may start the settle timer. Overwriting settledFacts_ afterwards
        // makes the first values count as the baseline, so a later Settled finds no change.
        Take(qdbus_cast<QVariantMap>(reply.arguments().front()));
        settledFacts_ = facts_; // what it says at start is no change
    });
}

void NetworkWatch::Take(const QVariantMap& properties)
{
    // Starts from the current facts, so a PropertiesChanged that carries only some properties
    // keeps the others, and an absent property leaves its field untouched.
    auto next = facts_;
    if (const auto state = Unwrapped(properties.value(QStringLiteral("State"))); state.isValid())
        next.state = state.toUInt();
    if (const auto connectivity = Unwrapped(properties.value(QStringLiteral("Connectivity")));
        connectivity.isValid())
        next.connectivity = connectivity.toUInt();
    if (const auto primary = Unwrapped(properties.value(QStringLiteral("PrimaryConnection")));
        primary.isValid())
        next.primary = primary.value<QDBusObjectPath>().path().toStdString();
    Update(next);
}

void NetworkWatch::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList&)
{
    if (interface == kInterface)
        Take(changed);
}

void NetworkWatch::OnStateChanged(uint state)
{
    auto next = facts_;
    next.state = state;
    Update(next);
}

void NetworkWatch::Update(const NetworkFacts& next)
{
    if (next == facts_)
        return;
    const bool wasDown = Down();
    facts_ = next;
    // Going down cancels any pending settle and makes the down facts the baseline, so the next
    // settled up state counts as a return.
    if (Down()) {
        settle_.stop();
        settledFacts_ = facts_;
        if (!wasDown)
            emit wentDown();
        return;
    }
    settle_.start();
}

void NetworkWatch::Gone()
{
    const bool wasDown = Down();
    // Clearing both makes the link Unknown, which counts as up, so a link that was down is
    // announced as back.
    facts_ = settledFacts_ = {};
    settle_.stop();
    if (wasDown)
        emit cameBack();
}

void NetworkWatch::Settled()
{
    // The baseline moves to the current facts whether or not cameBack fires, so each change is
    // told at most once.
    const auto before = std::exchange(settledFacts_, facts_);
    if (NetworkCameBack(before, facts_))
        emit cameBack();
}

} // namespace vorlane
