/*
 * Wraps one Qt TCP or TLS socket and turns its signals into ClientSocketHandler notifications,
 * mapping Qt errors to Windows Sockets numbers. Open checks the target, makes or reuses a socket
 * of the needed kind and starts connecting. The slots then report connecting, connect, reads,
 * encryption and errors, and each does nothing once active_ is false. Close clears active_ before
 * aborting, which silences whatever the abort sets off. For TLS, a pinned SHA-256 fingerprint
 * overrides verification both ways, and the errors and certificate seen in the handshake are kept
 * to explain a failure.
 */
#include "net/ClientSocket.h"

#include "net/PeerCertificate.h"
#include "net/SocketErrors.h"

#include <QHostAddress>
#include <QSslCipher>
#include <QSslConfiguration>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <utility>

namespace vorlane {

namespace {

// Windows reports certificate problems with these numbers; the log shows them like any other.
constexpr unsigned kCertNameMismatch = 0x800B010F;   // CERT_E_CN_NO_MATCH
constexpr unsigned kCertExpired = 0x800B0101;        // CERT_E_EXPIRED
constexpr unsigned kCertUntrustedRoot = 0x800B0109;  // CERT_E_UNTRUSTEDROOT
constexpr unsigned kCertRevoked = 0x80092010;        // CRYPT_E_REVOKED
constexpr unsigned kTlsHandshakeFailed = 0x80090326; // SEC_E_ILLEGAL_MESSAGE

int TlsErrorNumber(const QList<QSslError>& errors)
{
    // The first error in the list with a known kind decides. For example, [CertificateExpired,
    // HostNameMismatch] gives kCertExpired. A list with none of these kinds, or an empty one,
    // gives kTlsHandshakeFailed.
    for (const auto& error : errors) {
        switch (error.error()) {
        case QSslError::HostNameMismatch:
            return static_cast<int>(kCertNameMismatch);
        case QSslError::CertificateExpired:
        case QSslError::CertificateNotYetValid:
            return static_cast<int>(kCertExpired);
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            return static_cast<int>(kCertUntrustedRoot);
        case QSslError::CertificateRevoked:
            return static_cast<int>(kCertRevoked);
        default:
            break;
        }
    }
    return static_cast<int>(kTlsHandshakeFailed);
}

// The reasons in plain words, as the TLS library gives them.
std::string TlsFailureText(const QList<QSslError>& errors, const QString& fallback)
{
    QStringList reasons;
    // Each distinct wording is listed once, in the order first seen, joined by "; ". With none,
    // the socket's own description is used.
    for (const auto& error : errors)
        if (!reasons.contains(error.errorString()))
            reasons << error.errorString();
    return (reasons.isEmpty() ? fallback : reasons.join(QStringLiteral("; "))).toStdString();
}

} // namespace

ClientSocket::ClientSocket(QObject* parent) : QObject(parent) {}

void ClientSocket::MakeSocket()
{
    const bool tls = security_ != SocketSecurity::None;
    // An existing socket is kept when its kind matches: a QSslSocket exactly when security is
    // StartTls or ImplicitTls.
    if (socket_ && (Tls() != nullptr) == tls)
        return;
    if (socket_) {
        // Disconnecting first keeps a socket that is being replaced from notifying this object
        // while it waits for deletion.
        socket_->disconnect(this);
        socket_.release()->deleteLater(); // it may be in the middle of a signal
    }
    if (tls) {
        auto ssl = std::make_unique<QSslSocket>();
        connect(ssl.get(), &QSslSocket::encrypted, this, &ClientSocket::OnEncrypted);
        connect(ssl.get(), &QSslSocket::sslErrors, this, &ClientSocket::OnSslErrors);
        // Authorities added before this socket existed are applied here, because AddCaCertificates
        // could only store them then.
        if (!caCertificates_.isEmpty()) {
            auto configuration = ssl->sslConfiguration();
            configuration.addCaCertificates(caCertificates_);
            ssl->setSslConfiguration(configuration);
        }
        socket_ = std::move(ssl);
    } else {
        socket_ = std::make_unique<QTcpSocket>();
    }
    QTcpSocket* socket = socket_.get();
    connect(socket, &QAbstractSocket::stateChanged, this, &ClientSocket::OnStateChanged);
    connect(socket, &QAbstractSocket::connected, this, &ClientSocket::OnConnected);
    connect(socket, &QIODevice::readyRead, this, &ClientSocket::OnReadyRead);
    connect(socket, &QAbstractSocket::errorOccurred, this, &ClientSocket::OnError);
    connect(socket, &QAbstractSocket::disconnected, this, &ClientSocket::OnDisconnected);
    socket->setReadBufferSize(kReadBufferSize);
}

void ClientSocket::SetHandler(ClientSocketHandler& handler)
{
    // A change while active is dropped; Inactive also asserts in debug builds.
    if (Inactive())
        handler_ = &handler;
}

void ClientSocket::SetSecurity(SocketSecurity security)
{
    if (Inactive())
        security_ = security;
}

void ClientSocket::AddCaCertificates(const QList<QSslCertificate>& certificates)
{
    // The list only grows. It is kept for sockets made later and also applied at once to a current
    // TLS socket, even while it is active.
    caCertificates_ += certificates;
    if (QSslSocket* tls = Tls()) {
        auto configuration = tls->sslConfiguration();
        configuration.addCaCertificates(certificates);
        tls->setSslConfiguration(configuration);
    }
}

void ClientSocket::SetTrustedCertificate(const std::string& sha256)
{
    if (Inactive())
        trustedSha256_ = sha256;
}

bool ClientSocket::PeerIsTrusted() const
{
    // False when no fingerprint is pinned, the socket is plain, or the peer sent no certificate.
    // Otherwise the leaf's SHA-256 must match the pinned text as an exact string comparison.
    return !trustedSha256_.empty() && Tls() != nullptr && !Tls()->peerCertificate().isNull() &&
           CertificateSha256Of(Tls()->peerCertificate()) == trustedSha256_;
}

void ClientSocket::RefuseChangedCertificate()
{
    // Reached only from OnEncrypted, where the socket is a QSslSocket. The certificate is kept so
    // the user can choose to trust it, and the error is reported before Close, which then
    // suppresses any disconnect notification.
    untrusted_ = Tls()->peerCertificate();
    tlsFailure_ = CertificateChangedSentence(trustedSha256_);
    handler_->ClientSocketError(static_cast<int>(kCertUntrustedRoot));
    Close();
}

void ClientSocket::StartTls()
{
    // Does nothing on a plain socket or when inactive; the outcome arrives as OnEncrypted or
    // OnError.
    if (active_ && Tls() != nullptr)
        Tls()->startClientEncryption();
}

std::string ClientSocket::TlsDescription() const
{
    if (Tls() == nullptr)
        return {};
    const auto cipher = Tls()->sessionCipher();
    return (cipher.protocolString() + QStringLiteral(", ") + cipher.name()).toStdString();
}

void ClientSocket::OnEncrypted()
{
    if (!active_)
        return;
    // A certificate that verifies is still refused when the user trusted another one for this
    // entry: the change must be seen before the login goes out.
    if (!trustedSha256_.empty() && !PeerIsTrusted()) {
        RefuseChangedCertificate();
        return;
    }
    // With ImplicitTls, OnConnected held back the connect notification, so it is sent here. With
    // StartTls the conversation was already connected and only learns that it is now encrypted.
    if (security_ == SocketSecurity::ImplicitTls)
        handler_->ClientSocketConnect(); // the connection is usable only now
    else
        handler_->ClientSocketEncrypted();
}

void ClientSocket::OnSslErrors(const QList<QSslError>& errors)
{
    // Exactly these errors of exactly the certificate the user trusted are let pass; anything
    // else is not ignored: the handshake fails after this, and its error tells the reasons.
    sslErrors_ = errors;
    if (PeerIsTrusted())
        Tls()->ignoreSslErrors(errors);
    else
        untrusted_ = Tls()->peerCertificate(); // for the choice to trust it
}

bool ClientSocket::Inactive() const
{
    // Two conversations never share the socket; a change now would be a fault of the caller's.
    Q_ASSERT(!active_);
    return !active_;
}

void ClientSocket::SetPort(int port)
{
    if (Inactive())
        port_ = port;
}

void ClientSocket::SetHost(const std::string& host)
{
    if (Inactive())
        host_ = host;
}

void ClientSocket::SetAddress(const std::string& address)
{
    if (Inactive())
        address_ = address;
}

std::optional<SocketFailure> ClientSocket::Open()
{
    // A second Open while a connection is active reports no failure and starts nothing.
    if (active_)
        return std::nullopt;
    // A report of this connection must never show the reasons of the one before.
    tlsFailure_ = {};
    sslErrors_.clear();
    untrusted_.reset();
    // These failures return before active_ is set, so no notification follows them.
    if (handler_ == nullptr)
        return SocketFailure{0, "No conversation owns the socket"};
    if (host_.empty() && address_.empty())
        return SocketFailure{0, "No address specified"};
    QHostAddress address;
    // Without a host name the address must parse as IPv4: an IPv6 address parses but is refused,
    // and text that is no address fails to parse.
    if (host_.empty() && (!address.setAddress(QString::fromStdString(address_)) ||
                          address.protocol() != QAbstractSocket::IPv4Protocol))
        return SocketFailure{10049, "The requested address is not valid in its context."};

    MakeSocket();
    // active_ is set before the lookup notification so the handler may Close from inside it; the
    // check below then keeps the connection from starting.
    active_ = true;
    handler_->ClientSocketLookup();
    if (!active_)
        return std::nullopt; // the handler closed it
    // A non-empty host name wins over the numeric address; the port is narrowed to 16 bits.
    const QString target = host_.empty() ? address.toString() : QString::fromStdString(host_);
    if (security_ == SocketSecurity::ImplicitTls)
        Tls()->connectToHostEncrypted(target, static_cast<quint16>(port_));
    else
        socket_->connectToHost(target, static_cast<quint16>(port_));
    return std::nullopt;
}

void ClientSocket::Close()
{
    if (!active_)
        return;
    // active_ is cleared before abort, so any signal the abort emits finds it false, and every
    // slot returns early without notifying the handler.
    active_ = false;
    socket_->abort();
}

void ClientSocket::SendText(const std::string& text)
{
    // Text given while inactive is dropped; write only queues it in Qt's buffer, and the bytes go
    // out from the event loop.
    if (active_)
        socket_->write(text.data(), static_cast<qint64>(text.size()));
}

qint64 ClientSocket::ReceiveLength() const
{
    // The receive methods do not check active_, so data buffered before a close can still be
    // drained; with no socket ever made they return nothing.
    return socket_ ? socket_->bytesAvailable() : 0;
}

std::string ClientSocket::ReceiveText()
{
    const QByteArray data = socket_ ? socket_->readAll() : QByteArray();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

std::string ClientSocket::ReceiveText(qint64 maxBytes)
{
    const QByteArray data = socket_ ? socket_->read(maxBytes) : QByteArray();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

qint64 ClientSocket::ReceiveBuf(char* buffer, qint64 count)
{
    return socket_ ? socket_->read(buffer, count) : 0;
}

void ClientSocket::OnStateChanged(QAbstractSocket::SocketState state)
{
    // Only the connecting state is forwarded, because Open already reported the lookup.
    if (active_ && state == QAbstractSocket::ConnectingState)
        handler_->ClientSocketConnecting();
}

void ClientSocket::KeepAlive()
{
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Qt sets only the switch; the times are the kernel's (two hours by default) unless set on
    // the descriptor itself.
    const auto descriptor = static_cast<int>(socket_->socketDescriptor());
    if (descriptor < 0)
        return;
    // With 60 s idle and 6 probes 10 s apart, a peer that has silently gone is given up about two
    // minutes after the last traffic.
    for (const auto& [option, value] : {std::pair{TCP_KEEPIDLE, kKeepAliveIdleSeconds},
                                        std::pair{TCP_KEEPINTVL, kKeepAliveIntervalSeconds},
                                        std::pair{TCP_KEEPCNT, kKeepAliveProbes}})
        ::setsockopt(descriptor, IPPROTO_TCP, option, &value, sizeof value);
}

void ClientSocket::OnConnected()
{
    // Keepalive is set on every connection, since Open may have made a new socket.
    if (active_)
        KeepAlive();
    // With ImplicitTls the TCP connection is not usable yet, so the connect notification waits for
    // OnEncrypted.
    if (active_ && security_ != SocketSecurity::ImplicitTls)
        handler_->ClientSocketConnect();
}

void ClientSocket::OnReadyRead()
{
    if (active_)
        handler_->ClientSocketRead();
}

void ClientSocket::OnError(QAbstractSocket::SocketError error)
{
    // The peer closing the connection is the disconnect notification, not an error.
    if (!active_ || error == QAbstractSocket::RemoteHostClosedError)
        return;
    // Errors that are not TLS failures keep their mapped number. TLS failures replace the number
    // and text with what OnSslErrors saved, and when a fingerprint is pinned and a certificate was
    // seen, the changed-certificate sentence goes first.
    int number = ErrorNumber(error, socket_->errorString());
    if (error == QAbstractSocket::SslHandshakeFailedError ||
        error == QAbstractSocket::SslInternalError ||
        error == QAbstractSocket::SslInvalidUserDataError) {
        tlsFailure_ = TlsFailureText(sslErrors_, socket_->errorString());
        number = TlsErrorNumber(sslErrors_);
        if (untrusted_ && !untrusted_->isNull() && !trustedSha256_.empty())
            tlsFailure_ = CertificateChangedSentence(trustedSha256_) + " " + tlsFailure_;
    }
    // The handler hears the error before Close. If the handler already closed the socket, Close
    // does nothing, and in either case no disconnect notification follows.
    handler_->ClientSocketError(number);
    Close();
}

void ClientSocket::OnDisconnected()
{
    if (!active_)
        return;
    // active_ is cleared before notifying, so the socket counts as inactive, and its settings can
    // be changed, while the handler runs.
    active_ = false;
    handler_->ClientSocketDisconnect();
}

int ClientSocket::ErrorNumber(QAbstractSocket::SocketError error, const QString& description)
{
    // Refusal, host lookup and time-out keep their own numbers; any error not listed becomes
    // WSAECONNABORTED.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return WSAECONNREFUSED;
    case QAbstractSocket::HostNotFoundError:
        return WSAHOST_NOT_FOUND;
    case QAbstractSocket::SocketTimeoutError:
        return WSAETIMEDOUT;
    case QAbstractSocket::SocketResourceError:
        return WSAENOBUFS;
    case QAbstractSocket::SocketAccessError:
        return 10013; // WSAEACCES
    case QAbstractSocket::AddressInUseError:
        return 10048; // WSAEADDRINUSE
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049; // WSAEADDRNOTAVAIL
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045; // WSAEOPNOTSUPP
    case QAbstractSocket::NetworkError:
        // Qt folds several system errors into this one and tells them apart only in words.
        if (description.contains(QLatin1String("Host unreachable"), Qt::CaseInsensitive))
            return WSAEHOSTUNREACH;
        if (description.contains(QLatin1String("Network unreachable"), Qt::CaseInsensitive))
            return WSAENETUNREACH;
        if (description.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
            return WSAETIMEDOUT;
        return WSAENETDOWN;
    default:
        return WSAECONNABORTED;
    }
}

} // namespace vorlane
