#pragma once

#include "mail/imap/ImapDialogue.h"
#include "mail/pop3/Pop3Dialogue.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <string>

namespace vorlane::test {

// A loopback connection, plain or TLS (from the first byte, or once the dialogue asks for it),
// that hands a dialogue what the server sends until the dialogue ends: the dialogues against
// real servers without the program's event loop. Blocking, with a guard against a test that
// would hang.
class BlockingMailConnection : public ImapTransport, public Pop3Transport
{
public:
    // trusted: the authority of the server's certificate (a PEM file), for TLS. from: the
    // loopback address to connect from (Dovecot delays logins from an address that failed one).
    BlockingMailConnection(int port, bool implicitTls = false, const std::string& trusted = {},
                           const std::string& from = {})
    {
        if (!from.empty())
            socket_.bind(QHostAddress(QString::fromStdString(from)));
        if (!trusted.empty()) {
            auto configuration = socket_.sslConfiguration();
            configuration.setCaCertificates(
                QSslCertificate::fromPath(QString::fromStdString(trusted)));
            socket_.setSslConfiguration(configuration);
        }
        if (implicitTls) {
            socket_.connectToHostEncrypted(QStringLiteral("localhost"), static_cast<quint16>(port));
            connected_ = encrypted_ = socket_.waitForEncrypted(kGuardMs);
        } else {
            socket_.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
            connected_ = socket_.waitForConnected(kGuardMs);
        }
    }

    void Send(const std::string& text) override
    {
        socket_.write(text.data(), static_cast<qint64>(text.size()));
        socket_.waitForBytesWritten(kGuardMs);
    }
    void Close() override { socket_.disconnectFromHost(); }
    void StartTls() override { tlsWanted_ = true; }
    // Whether the connection was encrypted at some point.
    bool Encrypted() const { return encrypted_; }

    // Reads until the dialogue has ended.
    template <class Dialogue> void Run(Dialogue& dialogue)
    {
        ASSERT_TRUE(connected_) << socket_.errorString().toStdString();
        while (!dialogue.Ended()) {
            if (tlsWanted_) {
                tlsWanted_ = false;
                socket_.startClientEncryption();
                ASSERT_TRUE(socket_.waitForEncrypted(kGuardMs))
                    << socket_.errorString().toStdString();
                encrypted_ = true;
                dialogue.TlsEstablished();
                continue;
            }
            if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(kGuardMs)) {
                ASSERT_NE(socket_.state(), QAbstractSocket::ConnectedState)
                    << "no answer from the server";
                dialogue.ConnectionClosed();
                break;
            }
            const auto bytes = socket_.readAll();
            Receive(dialogue,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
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
    bool connected_ = false;
    bool tlsWanted_ = false;
    bool encrypted_ = false;
};

} // namespace vorlane::test
