#pragma once

#include "net/BusConnection.h"
#include "net/RasBinding.h"

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

namespace vorlane {

// Listens to systemd-logind on the system bus for suspends (PrepareForSleep) and holds a delay
// lock meanwhile, so that the program can close its connections cleanly before the machine
// sleeps; the lock is let go once it has (ReadyToSleep), and taken again after the resume.
// Without a bus or without logind it tells nothing.
class SleepWatch : public QObject
{
    Q_OBJECT

public:
    explicit SleepWatch(QString busAddress = RasBinding::SystemBusAddress(),
                        QObject* parent = nullptr);

    // The program has done what it does before a suspend: the suspend may go on.
    void ReadyToSleep();
    bool HoldsLock() const { return lock_.isValid(); }

signals:
    void aboutToSleep();
    void resumed();

private slots:
    void OnPrepareForSleep(bool start);

private:
    void TakeLock();

    BusConnection bus_;
    QDBusUnixFileDescriptor lock_;
};

} // namespace vorlane
