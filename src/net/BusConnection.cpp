/*
 * Opens a privately named bus connection for each object and makes asynchronous calls whose
 * replies arrive through a watcher on the event loop.
 */
#include "net/BusConnection.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <atomic>

namespace vorlane {

BusConnection::BusConnection(const QString& address, const QString& purpose)
{
    static std::atomic<int> counter{0};
    // The shared counter gives each object a distinct name, so two connections to one bus stay
    // separate and each destructor closes only its own.
    name_ = QStringLiteral("vorlane-%1-%2").arg(purpose).arg(counter++);
    QDBusConnection::connectToBus(address, name_);
}

BusConnection::~BusConnection()
{
    QDBusConnection::disconnectFromBus(name_);
}

void BusConnection::CallLater(const QDBusMessage& call, QObject* context,
                              const std::function<void(const QDBusMessage& reply)>& done) const
{
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done](QDBusPendingCallWatcher* finished) {
                         // deleteLater frees the watcher only after control returns to the event
                         // loop, so its reply is still readable when done runs.
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

} // namespace vorlane
