/*
 * Carries one command word from a later start to the running instance over a local socket. Listen
 * serves the socket and, for each complete line, answers "ok" before handing the word to the
 * callback. Send connects, retrying until its deadline, writes the word with a newline, and
 * succeeds only when the answer reads "ok". SocketPath derives the socket's name from the lock
 * file's name, so both ends agree on it.
 */
#include "cli/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <memory>

namespace vorlane {

namespace {

// A word is short; anything longer is not ours.
constexpr qint64 kMaxWordLength = 64;

} // namespace

QString InstanceChannel::SocketPath(const QString& lockFileName)
{
    QString path = lockFileName;
    // "x.lock" becomes "x.socket"; a name without ".lock" just gets ".socket" added.
    if (path.endsWith(QStringLiteral(".lock")))
        path.chop(5);
    return path + QStringLiteral(".socket");
}

bool InstanceChannel::Listen(const QString& socketPath,
                             std::function<void(const std::string&)> onCommand)
{
    onCommand_ = std::move(onCommand);
    // Only the user who owns the socket may connect to it.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // Clears a leftover socket file that would otherwise make listen fail.
    QLocalServer::removeServer(socketPath);
    if (!server_.listen(socketPath))
        return false;
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_.nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                // Waits until a whole line has arrived, but more than 64 bytes without a newline
                // drops the client.
                if (!client->canReadLine()) {
                    if (client->bytesAvailable() > kMaxWordLength)
                        client->abort();
                    return;
                }
                const auto word = client->readLine(kMaxWordLength).trimmed().toStdString();
                // The receipt is sent and the client released before the command runs, so the
                // sender does not wait while the command is carried out.
                client->write("ok\n");
                client->flush();
                client->disconnectFromServer();
                if (onCommand_)
                    onCommand_(word);
            });
        }
    });
    return true;
}

bool InstanceChannel::Send(const QString& socketPath, const std::string& word, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // The running instance may be starting still: its lock comes before its channel.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        // Each wait gets only what remains of the one deadline, so the whole Send stays within the
        // given milliseconds.
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write((word + "\n").c_str());
            if (socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())) &&
                socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return socket.readLine().trimmed() == "ok";
            return false;
        }
        if (deadline.hasExpired())
            return false;
        // A connection that failed before the deadline is tried again every 50 ms.
        QThread::msleep(50);
    }
}

} // namespace vorlane
