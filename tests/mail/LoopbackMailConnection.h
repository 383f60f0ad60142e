#pragma once

#include "mail/imap/ImapDialogue.h"
#include "mail/pop3/Pop3Dialogue.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace vorlane::test {

// A loopback connection, plain or TLS (from the first byte, or once the dialogue asks for it),
// that hands a dialogue what the server sends until the dialogue ends: the dialogues against
// real and scripted servers without the program's socket. It waits on a nested event loop, so
// that a server on the test's own loop (ScriptedServer) answers too; a guard ends a test that
// would hang.
class LoopbackMailConnection : public MailTransport
{
public:
    // trusted: the authority of the server's certificate (a PEM file), for TLS. from: the
    // loopback address to connect from (Dovecot delays logins from an address that failed one).
    LoopbackMailConnection(int port, bool implicitTls = false, const std::string& trusted = {},
                           const std::string& from = {})
    {
        if (!trusted.empty()) {
            auto configuration = socket_.sslConfiguration();
            configuration.setCaCertificates(
                QSslCertificate::fromPath(QString::fromStdString(trusted)));
            socket_.setSslConfiguration(configuration);
        }
        if (!from.empty())
            socket_.bind(QHostAddress(QString::fromStdString(from)));
        if (implicitTls)
            socket_.connectToHostEncrypted(QStringLiteral("localhost"), static_cast<quint16>(port));
        else
            socket_.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    }

    void Send(const std::string& text) override
    {
        socket_.write(text.data(), static_cast<qint64>(text.size()));
    }
    void Close() override { socket_.disconnectFromHost(); }
    void StartTls() override { socket_.startClientEncryption(); }
    // Whether the connection was encrypted at some point.
    bool Encrypted() const { return encrypted_; }

    // Hands the dialogue what arrives until it has ended.
    template <class Dialogue> void Run(Dialogue& dialogue)
    {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        bool hung = false;
        QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
            hung = true;
            loop.quit();
        });
        const auto read = [&] {
            while (socket_.bytesAvailable() > 0 && !dialogue.Ended()) {
                const auto bytes = socket_.readAll();
                Receive(dialogue, std::string_view(bytes.constData(),
                                                   static_cast<std::size_t>(bytes.size())));
            }
            if (dialogue.Ended())
                loop.quit();
        };
        QObject::connect(&socket_, &QIODevice::readyRead, &loop, read);
        QObject::connect(&socket_, &QSslSocket::encrypted, &loop, [&] {
            encrypted_ = true;
            dialogue.TlsEstablished();
            read();
        });
        QObject::connect(&socket_, &QAbstractSocket::disconnected, &loop, [&] {
            if (!dialogue.Ended())
                dialogue.ConnectionClosed();
            loop.quit();
        });
        QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &loop, [&] {
            if (socket_.state() != QAbstractSocket::ConnectedState) {
                if (!dialogue.Ended())
                    dialogue.ConnectionClosed();
                loop.quit();
            }
        });
        guard.start(kGuardMs);
        read();
        if (!dialogue.Ended())
            loop.exec();
        QObject::disconnect(&socket_, nullptr, &loop, nullptr);
        EXPECT_FALSE(hung) << "no end within " << kGuardMs << " ms";
    }

private:
    static constexpr int kGuardMs = 60000;

    static void Receive(ImapDialogue& dialogue, std::string_view bytes)
    {
        dialogue.SplitReceived(bytes);
    }
    static void Receive(Pop3Dialogue& dialogue, std::string_view bytes)
    {
        dialogue.SplitReceivedLines(bytes);
    }

    QSslSocket socket_;
    bool encrypted_ = false;
};

} // namespace vorlane::test
