/*
 * Holds a logind delay lock against suspends and reports each suspend and resume as a signal. The
 * constructor subscribes to PrepareForSleep and asks for the first lock. The program answers
 * aboutToSleep by calling ReadyToSleep, which drops the lock so the suspend can go on. A resume
 * asks for a new lock before resumed is emitted.
 */
#include "net/SleepWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace vorlane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

SleepWatch::SleepWatch(QString busAddress, QObject* parent)
    : QObject(parent), bus_(busAddress, QStringLiteral("sleep"))
{
    auto bus = bus_.Bus();
    // Without a connected bus nothing is subscribed and no lock is asked for, so HoldsLock stays
    // false.
    if (!bus.isConnected())
        return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                SLOT(OnPrepareForSleep(bool)));
    TakeLock();
}

void SleepWatch::TakeLock()
{
    auto call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    // In "delay" mode logind holds the suspend back only while the returned descriptor stays open.
    call.setArguments({QStringLiteral("sleep"), QStringLiteral("Vorlane"),
                       QStringLiteral("Closing the mail connections"), QStringLiteral("delay")});
    bus_.CallLater(call, this, [this](const QDBusMessage& reply) {
        // Without logind: no lock, and no suspend ever waits for the program.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            lock_ = reply.arguments().front().value<QDBusUnixFileDescriptor>();
    });
}

void SleepWatch::ReadyToSleep()
{
    // Closing the descriptor lets logind go on.
    lock_ = QDBusUnixFileDescriptor();
}

void SleepWatch::OnPrepareForSleep(bool start)
{
    if (start) {
        emit aboutToSleep();
        return;
    }
    // The new lock is asked for before resumed goes out; storing it into lock_ releases any
    // descriptor still held from before.
    TakeLock();
    emit resumed();
}

} // namespace vorlane
