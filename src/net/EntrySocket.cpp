/*
 * Sets up a client socket from a mail server entry. The port falls back to defaultPort when the
 * entry has none, and the entry's Host goes either to the address or to the host name, with the
 * other left empty.
 */
#include "net/EntrySocket.h"

namespace vorlane {

namespace {

SocketSecurity SocketSecurityOf(int security)
{
    // Any security value other than implicit TLS or STARTTLS gives an unencrypted socket.
    switch (security) {
    case kSecurityImplicitTls:
        return SocketSecurity::ImplicitTls;
    case kSecuritySTLS:
        return SocketSecurity::StartTls;
    default:
        return SocketSecurity::None;
    }
}

} // namespace

void AimSocketAtEntry(ClientSocket& socket, const TMailServer& entry, int defaultPort)
{
    socket.SetPort(entry.Port != 0 ? entry.Port : defaultPort);
    socket.SetSecurity(SocketSecurityOf(entry.Security));
    // Exactly one of address and host gets entry.Host and the other is set empty, so no earlier
    // value survives on the socket.
    socket.SetAddress(entry.IsAddress ? entry.Host : std::string());
    socket.SetHost(entry.IsAddress ? std::string() : entry.Host);
    socket.SetTrustedCertificate(entry.CertificateSha256);
}

} // namespace vorlane
