/*
 * Starts gnome-keyring-daemon with only its secrets component on the test's session bus. The login
 * keyring is either unlocked with kKeyringPassword or missing, in an empty data folder. The
 * constructor never throws: it waits until org.freedesktop.secrets is owned and sets running_,
 * which Running reports. Lock goes through D-Bus, while Store and Lookup run secret-tool. Pause
 * and Resume stop and continue the process with signals, and Stop continues it before ending it.
 */
#include "servers/GnomeKeyring.h"

#include "servers/NetworkManagerMock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace vorlane::test {

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

} // namespace

// Checks the daemon, then the tool, then the private bus variable, in that order.
bool GnomeKeyring::Available(std::string& why)
{
    if (QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty()) {
        why = "gnome-keyring-daemon is not installed (package gnome-keyring)";
        return false;
    }
    if (QStandardPaths::findExecutable("secret-tool").isEmpty()) {
        why = "secret-tool is not installed (package libsecret-tools)";
        return false;
    }
    // Only the test's own bus: the real user's keyring is never touched.
    if (std::getenv("VORLANE_PRIVATE_SESSION_BUS") == nullptr) {
        why = "not on a private session bus (run through ctest, which uses dbus-run-session)";
        return false;
    }
    return true;
}

GnomeKeyring::GnomeKeyring(Login login)
{
    // The daemon's errors reach the test's output; its standard output is discarded.
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments{"--foreground", "--components=secrets"};
    if (login == Login::Unlocked) {
        arguments << "--unlock";
    } else {
        // Where it keeps its keyrings: empty, whatever an earlier test of the program left.
        data_.emplace("keyring-data");
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", QString::fromStdString(data_->Path().string()));
        daemon_.setProcessEnvironment(environment);
    }
    daemon_.start(QStringLiteral("gnome-keyring-daemon"), arguments);
    // A daemon that never starts leaves running_ false rather than throwing.
    if (!daemon_.waitForStarted(20000))
        return;
    // --unlock reads the login keyring's password from its input, creating the keyring.
    if (login == Login::Unlocked) {
        daemon_.write(kKeyringPassword);
        daemon_.waitForBytesWritten(5000); // no event loop runs here to write it later
    }
    // Closing the input gives --unlock the end of its password, and in the None mode it gives the
    // daemon an empty input.
    daemon_.closeWriteChannel();
    const QDeadlineTimer deadline(20000);
    auto bus = QDBusConnection::sessionBus();
    // Polls every 20 ms for up to 20 seconds, and stops early if the daemon exits.
    while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
        if (bus.interface()->isServiceRegistered(kSecrets).value()) {
            running_ = true;
            return;
        }
        QThread::msleep(20);
    }
}

GnomeKeyring::~GnomeKeyring()
{
    Stop();
}

void GnomeKeyring::Stop()
{
    running_ = false;
    if (daemon_.state() == QProcess::NotRunning)
        return;
    // A process stopped by Pause cannot act on a termination signal until it is continued.
    Resume();
    StopProcess(daemon_);
}

void GnomeKeyring::Pause()
{
    // SIGSTOP freezes the daemon while its bus name stays owned, so callers wait instead of
    // failing.
    if (daemon_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP);
}

void GnomeKeyring::Resume()
{
    if (daemon_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT);
}

void GnomeKeyring::Lock()
{
    // Calls the Secret Service's Lock on the login collection; any error reply throws with the
    // bus's message.
    auto call = QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                               QStringLiteral("org.freedesktop.Secret.Service"),
                                               QStringLiteral("Lock"));
    call << QVariant::fromValue(
        QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")});
    const auto reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("Lock failed: " + reply.errorMessage().toStdString());
}

bool GnomeKeyring::Store(const QStringList& attributes, const std::string& secret) const
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               QStringList{QStringLiteral("store"), QStringLiteral("--label=test")} + attributes);
    // The secret goes in through the tool's input, not its arguments.
    tool.write(secret.data(), static_cast<qint64>(secret.size()));
    tool.closeWriteChannel();
    // Succeeds only when the tool ends within 20 seconds with exit code 0.
    return tool.waitForFinished(20000) && tool.exitCode() == 0;
}

std::string GnomeKeyring::Lookup(const std::string& service, const std::string& user) const
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {"lookup", "server", QString::fromStdString(service),
                                               "user", QString::fromStdString(user)});
    // A lookup without a match, or one that times out, prints nothing, so the result is empty.
    tool.waitForFinished(20000);
    return tool.readAllStandardOutput().toStdString();
}

} // namespace vorlane::test
