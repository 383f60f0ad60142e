/*
 * Turns each client-socket notification into three things in this order: a log line, the
 * subclass's matching step hook, and a retest of the network wait. The retest comes last so the
 * wait sees the state that the hook has just set.
 */
#include "app/Conversation.h"

#include "app/ActivityLog.h"
#include "app/NetworkWait.h"
#include "net/SocketErrors.h"

namespace vorlane {

Conversation::Conversation(ClientSocket& socket, NetworkWait& wait, const ActivityLog& log)
    : socket_(socket), wait_(wait), log_(log)
{}

void Conversation::ClientSocketLookup()
{
    log_.LogMessage("Socket: Resolving hostname");
    Resolving();
    wait_.RetestWait();
}

void Conversation::ClientSocketConnecting()
{
    log_.LogMessage("Socket: Connecting");
    Connecting();
    wait_.RetestWait();
}

void Conversation::ClientSocketConnect()
{
    log_.LogMessage("Socket: Connected");
    // A connection that is already encrypted when it connects logs its TLS details here; one
    // upgraded later logs them in ClientSocketEncrypted instead.
    if (socket_.Encrypted())
        log_.LogMessage("Socket: TLS established, " + socket_.TlsDescription());
    Connected();
    wait_.RetestWait();
}

void Conversation::ClientSocketRead()
{
    DataArrived();
    wait_.RetestWait();
}

void Conversation::ClientSocketError(int errorCode)
{
    log_.LogMessage(SocketErrorLogLine(errorCode));
    // Stored before MarkFailed runs, so the subclass can see the error number there; the socket is
    // closed only afterwards.
    socketError_ = errorCode;
    MarkFailed();
    socket_.Close();
    wait_.RetestWait();
}

void Conversation::ClientSocketDisconnect()
{
    // The server closed the connection: waiting for the time-out would only hide that.
    Closed();
    wait_.RetestWait();
}

void Conversation::ClientSocketEncrypted()
{
    log_.LogMessage("Socket: TLS established, " + socket_.TlsDescription());
    Encrypted();
    wait_.RetestWait();
}

} // namespace vorlane
