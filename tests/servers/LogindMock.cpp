/*
 * Drives python3-dbusmock's logind template over a D-Bus connection of its own, named after the
 * object's address so that two mocks never share one. The constructor starts the template through
 * StartDbusmock and waits until org.freedesktop.login1 is owned on the bus. PrepareForSleep and
 * Inhibitors then call the template over that named connection. The destructor drops the
 * connection before it ends the process.
 */
#include "servers/LogindMock.h"

#include "servers/NetworkManagerMock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantList>
#include <stdexcept>

namespace vorlane::test {

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");

} // namespace

LogindMock::LogindMock(const QString& busAddress)
    : connectionName_(QStringLiteral("logind-mock-%1").arg(reinterpret_cast<quintptr>(this)))
{
    // False when the process did not start or the name was not owned in time; the calls below
    // still go out, and then PrepareForSleep throws and Inhibitors comes back empty.
    running_ = StartDbusmock(mock_, busAddress, {"logind"}, connectionName_, kLogin);
}

LogindMock::~LogindMock()
{
    QDBusConnection::disconnectFromBus(connectionName_);
    StopProcess(mock_);
}

void LogindMock::PrepareForSleep(bool start)
{
    auto call = QDBusMessage::createMethodCall(kLogin, kLoginPath, "org.freedesktop.DBus.Mock",
                                               "EmitSignal");
    // EmitSignal takes the interface, the signal's name, its signature and the arguments as a
    // list; "b" makes the one argument a boolean, which is wrapped as a variant.
    call.setArguments(
        {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
         QStringLiteral("b"),
         QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(start))})});
    const auto reply = QDBusConnection(connectionName_).call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("EmitSignal failed: " + reply.errorMessage().toStdString());
}

QStringList LogindMock::Inhibitors()
{
    auto call = QDBusMessage::createMethodCall(kLogin, kLoginPath, "org.freedesktop.login1.Manager",
                                               "ListInhibitors");
    const auto reply = QDBusConnection(connectionName_).call(call);
    QStringList who;
    // A failed call gives an empty list and does not throw, unlike PrepareForSleep.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return who;
    const auto list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, name, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        // Each entry is read as (what, who, why, mode, uid, pid), and only the who is kept.
        list >> what >> name >> why >> mode >> uid >> pid;
        list.endStructure();
        who << name;
    }
    list.endArray();
    return who;
}

} // namespace vorlane::test
