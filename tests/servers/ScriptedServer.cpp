/*
 * Serves TCP on the local host by a script: a function called once with an empty line when a
 * client connects, then once for each CRLF-terminated line the client sends. Each connection gets
 * a Connection, through which the script queues writes on timers and closes, so replies leave from
 * the event loop and not from inside the read handler. Pop3Mailbox and Pop3 build POP3 scripts,
 * and WithoutCapa wraps a script so that it refuses CAPA. UnusedPort hands out local ports the
 * test has not been given before.
 */
#include "servers/ScriptedServer.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <set>

namespace vorlane::test {

void ScriptedServer::Connection::Send(const std::vector<std::string>& pieces)
{
    // Pieces go out 20 ms apart: three pieces leave at 0, 20 and 40 ms, so a client may read them
    // as separate arrivals.
    int delay = 0;
    for (const auto& piece : pieces) {
        SendAfter(delay, piece);
        delay += 20;
    }
}

void ScriptedServer::Connection::SendAfter(int milliseconds, const std::string& text)
{
    // The guard turns a write into nothing when it falls due after the socket has been deleted on
    // its disconnect.
    QPointer<QTcpSocket> socket(socket_);
    QTimer::singleShot(milliseconds, socket_, [socket, text] {
        if (socket) {
            socket->write(text.data(), static_cast<qint64>(text.size()));
            socket->flush();
        }
    });
}

void ScriptedServer::Connection::Close()
{
    QPointer<QTcpSocket> socket(socket_);
    // Scheduled at 0 ms, like a write, so the close does not happen inside the script's own call.
    QTimer::singleShot(0, socket_, [socket] {
        if (socket)
            socket->disconnectFromHost();
    });
}

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script))
{
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Several clients may be pending at one signal, so all of them are taken.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections_;
            auto connection = std::make_shared<Connection>(socket);
            // Bytes wait here until a CRLF completes a line; a partial line stays for the next
            // read.
            auto buffer = std::make_shared<std::string>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection, buffer] {
                const QByteArray data = socket->readAll();
                buffer->append(data.constData(), static_cast<std::size_t>(data.size()));
                std::size_t end;
                // Example: reading "USER a\r\nPA" and then "SS b\r\n" gives the script "USER a",
                // then "PASS b".
                while ((end = buffer->find("\r\n")) != std::string::npos) {
                    const std::string line = buffer->substr(0, end);
                    buffer->erase(0, end + 2);
                    received_.push_back(line);
                    script_(*connection, line);
                }
            });
            // The socket is deleted only once the client goes; the shared connection and buffer
            // live in the read handler's captures until then.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The empty line asks the script for its greeting.
            script_(*connection, {});
        }
    });
}

ScriptedServer::Script ScriptedServer::WithoutCapa(Script script)
{
    return [script = std::move(script)](Connection& connection, const std::string& line) {
        if (line.starts_with("CAPA"))
            connection.Send("-ERR Unknown command.\r\n");
        else
            script(connection, line);
    };
}

ScriptedServer::Script ScriptedServer::Pop3Mailbox(const std::vector<Message>& messages,
                                                   bool pipelining)
{
    // messages is captured by reference, so the vector must outlive the server that runs this
    // script.
    return [&messages, pipelining](Connection& connection, const std::string& line) {
        std::string reply = "+OK\r\n";
        if (line.empty()) {
            reply = "+OK ready\r\n";
        } else if (line == "CAPA") {
            reply +=
                std::string("TOP\r\nUIDL\r\n") + (pipelining ? "PIPELINING\r\n" : "") + ".\r\n";
        } else if (line == "STAT") {
            // Each message counts as 100 bytes: two messages give "+OK 2 200".
            reply = "+OK " + std::to_string(messages.size()) + " " +
                    std::to_string(100 * messages.size()) + "\r\n";
        } else if (line == "UIDL") {
            for (std::size_t i = 0; i < messages.size(); ++i)
                reply += std::to_string(i + 1) + " " + messages[i].uid + "\r\n";
            reply += ".\r\n";
        } else if (line.starts_with("TOP ")) {
            const auto number = std::stoul(line.substr(4));
            // Only a number in range gets headers: with two messages, TOP 3 gets -ERR.
            if (number < 1 || number > messages.size()) {
                reply = "-ERR no such message\r\n";
            } else {
                const auto& message = messages[number - 1];
                reply +=
                    "From: " + message.from + "\r\nSubject: " + message.subject + "\r\n\r\n.\r\n";
            }
        } else if (line == "QUIT") {
            // QUIT sends its own reply and closes; the return skips the generic send below, which
            // answers any other command, USER for one, with +OK.
            connection.Send("+OK bye\r\n");
            connection.Close();
            return;
        }
        connection.Send(reply);
    };
}

ScriptedServer::Script ScriptedServer::Pop3(const std::string& statReply,
                                            const std::vector<std::string>& headers)
{
    // STAT answers with statReply whatever it holds, and any command not matched below, such as
    // USER or PASS, gets +OK.
    return WithoutCapa([statReply, headers](Connection& connection, const std::string& line) {
        if (line.empty()) {
            connection.Send("+OK ready\r\n");
        } else if (line.starts_with("STAT")) {
            connection.Send(statReply + "\r\n");
        } else if (line.starts_with("TOP")) {
            std::string reply = "+OK\r\n";
            for (const auto& header : headers)
                reply += header + "\r\n";
            // Each header on its own line, then the blank line that ends the headers and the
            // terminating dot.
            connection.Send(reply + "\r\n.\r\n");
        } else if (line.starts_with("QUIT")) {
            connection.Send("+OK bye\r\n");
            connection.Close();
        } else {
            connection.Send("+OK\r\n");
        }
    });
}

quint16 UnusedPort()
{
    // A port is free again once its probe has gone, and the system may hand it out twice in a
    // row: a server given two ports (Dovecot's listeners) must never get the same one twice.
    static std::set<quint16> handedOut;
    // Each turn opens a probe on a free local port; a port that was already handed out is skipped,
    // and another probe is tried.
    for (;;) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort(); // closed again when probe goes
        // Port 0, from a listen that failed, is returned at once and not recorded.
        if (port == 0 || handedOut.insert(port).second)
            return port;
    }
}

} // namespace vorlane::test
