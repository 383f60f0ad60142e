/*
 * Drives a python3-dbusmock timedated template running in a child process on the given bus,
 * through a named Qt D-Bus connection of its own. The constructor starts the mock with the NTP
 * parameter. AddMethod through the mock's control interface replaces SetTime's body with Python
 * code, and GetMethodCalls reads back the calls the mock recorded. The destructor drops the
 * connection and then ends the process.
 */
#include "servers/TimedatedMock.h"

#include "servers/NetworkManagerMock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <stdexcept>

namespace vorlane::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");

} // namespace

bool TimedatedMock::Available(std::string& why)
{
    return NetworkManagerMock::Available(why); // the same bus and the same dbusmock
}

// The object's address is part of the connection name, so two mocks alive at once get separate
// connections.
TimedatedMock::TimedatedMock(const QString& busAddress, bool ntp)
    : connectionName_(QStringLiteral("timedated-mock-%1").arg(reinterpret_cast<quintptr>(this)))
{
    // running_ stays false when the start fails.
    running_ =
        StartDbusmock(mock_, busAddress,
                      {"timedated", "--parameters", ntp ? R"({"NTP": true})" : R"({"NTP": false})"},
                      connectionName_, kService);
}

TimedatedMock::~TimedatedMock()
{
    // The connection is dropped before the process it talks to is ended.
    QDBusConnection::disconnectFromBus(connectionName_);
    StopProcess(mock_);
}

void TimedatedMock::RefuseSetTime(const std::string& errorName, const std::string& message)
{
    // The Python body raises a DBusException carrying the given error name and message.
    AnswerSetTime("raise dbus.exceptions.DBusException('" + message + "', name='" + errorName +
                  "')");
}

void TimedatedMock::AnswerSetTimeAfter(int milliseconds)
{
    // Seconds as a decimal: 1500 ms becomes "1.500000".
    AnswerSetTime("import time; time.sleep(" + std::to_string(milliseconds / 1000.0) + ")");
}

void TimedatedMock::AnswerSetTime(const std::string& code)
{
    auto call =
        QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Mock", "AddMethod");
    // AddMethod arguments: the interface, the method, input signature "xbb" (microseconds,
    // relative, interactive), an empty output signature, and the body code.
    call << QStringLiteral("org.freedesktop.timedate1") << QStringLiteral("SetTime")
         << QStringLiteral("xbb") << QString() << QString::fromStdString(code);
    const auto reply = QDBusConnection(connectionName_).call(call);
    // A D-Bus error reply throws with the error's message.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("AddMethod failed: " + reply.errorMessage().toStdString());
}

std::vector<TimedatedMock::SetTimeCall> TimedatedMock::SetTimeCalls() const
{
    auto call = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Mock",
                                               "GetMethodCalls");
    call << QStringLiteral("SetTime");
    const auto reply = QDBusConnection(connectionName_).call(call);
    std::vector<SetTimeCall> calls;
    // An error reply or a reply without arguments gives an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    // a(tav): the time of each call and its arguments.
    const auto list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 when = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> when >> arguments;
        list.endStructure();
        // Entries without exactly three arguments are skipped.
        if (arguments.size() == 3)
            calls.push_back(
                {arguments[0].toLongLong(), arguments[1].toBool(), arguments[2].toBool()});
    }
    list.endArray();
    return calls;
}

} // namespace vorlane::test
