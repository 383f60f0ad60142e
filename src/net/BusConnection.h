#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

namespace vorlane {

// A connection of its own to a message bus (the system bus for NetworkManager and logind),
// closed when the object goes. Calls never block: their replies come on the event loop.
class BusConnection
{
public:
    // purpose names the connection among the program's others.
    BusConnection(const QString& address, const QString& purpose);
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;
    ~BusConnection();

    QDBusConnection Bus() const { return QDBusConnection(name_); }
    bool Connected() const { return Bus().isConnected(); }

    // Calls the method; the reply (or the error) goes to done, while context lives.
    void CallLater(const QDBusMessage& call, QObject* context,
                   const std::function<void(const QDBusMessage& reply)>& done) const;

private:
    QString name_;
};

} // namespace vorlane
