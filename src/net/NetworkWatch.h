#pragma once

#include "net/BusConnection.h"
#include "net/NetworkState.h"
#include "net/RasBinding.h"

#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace vorlane {

// Listens to NetworkManager on the system bus: its state, its connectivity and its primary
// connection. Tells when the link goes down, and when it came back or changed under the open
// connections (once NetworkManager has settled: it reports a change in several steps). Without
// a bus or without NetworkManager it tells nothing and the link counts as unknown; a
// NetworkManager that starts later is heard from its first change on.
class NetworkWatch : public QObject
{
    Q_OBJECT

public:
    // How long NetworkManager's reports must be quiet before a change counts.
    static constexpr int kSettleMilliseconds = 300;

    explicit NetworkWatch(QString busAddress = RasBinding::SystemBusAddress(),
                          QObject* parent = nullptr);

    LinkState Link() const { return LinkOf(facts_); }
    bool Down() const { return Link() == LinkState::Down; }

signals:
    void wentDown();
    // The link came back, or changed so that the open connections may be dead.
    void cameBack();

private slots:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);
    void OnStateChanged(uint state);

private:
    void ReadAll();
    void Take(const QVariantMap& properties);
    void Update(const NetworkFacts& next);
    void Settled();
    // NetworkManager left the bus: the link is unknown again, and work goes on as without it.
    void Gone();

    BusConnection bus_;
    NetworkFacts facts_;
    NetworkFacts settledFacts_; // what the last told change left
    QTimer settle_;
    QDBusServiceWatcher* presence_ = nullptr;
};

} // namespace vorlane
