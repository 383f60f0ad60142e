/*
 * Runs one IMAP dialogue over its own client socket. Start points the socket at the entry,
 * configures the dialogue with the task and credential, arms a single deadline and opens the
 * connection. Socket callbacks pass received text and connection events to the dialogue, and the
 * dialogue answers through Send, Close and StartTls. Every ending goes through End, which acts
 * only while running_ is set, builds the failure report and emits finished from the event loop.
 */
#include "net/ImapTaskSession.h"

#include "net/EntrySocket.h"
#include "net/SocketErrors.h"

#include <utility>

namespace vorlane {

namespace {

// Received text goes to the dialogue in slices of at most 64 KiB, one slice per round of the read
// loop.
constexpr qint64 kReadSlice = 64 * 1024;

} // namespace

ImapTaskSession::ImapTaskSession(TMailServer entry, int defaultPort, Credential credential,
                                 ImapTask& task, std::function<void(const std::string&)> log,
                                 QObject* parent)
    : QObject(parent), entry_(std::move(entry)), defaultPort_(defaultPort),
      credential_(std::move(credential)), task_(task), log_(std::move(log)),
      dialogue_(*this, [this](const std::string& text) { Log(text); })
{
    socket_.SetHandler(*this);
    deadline_.setSingleShot(true);
    // Ends with timedOut set, so the report says the session timed out rather than only that it
    // was refused.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        dialogue_.Fail(MailFailure::Refused);
        End(true);
    });
}

ImapTaskSession::~ImapTaskSession()
{
    socket_.Close();
}

void ImapTaskSession::Start(std::chrono::milliseconds timeout)
{
    if (running_)
        return;
    running_ = true;
    report_ = {};
    AimSocketAtEntry(socket_, entry_, defaultPort_);
    ImapOptions options;
    options.useStartTls = entry_.Security == kSecuritySTLS;
    options.fetchHeaders = false;
    options.task = &task_;
    if (credential_.accessToken)
        options.token = TokenSignIn{std::nullopt, entry_.Host,
                                    entry_.Port != 0 ? entry_.Port : defaultPort_};
    dialogue_.Start(entry_.UserName, credential_.secret, entry_.Folder, messages_, options);
    deadline_.start(timeout);
    // An open that fails at once still ends through End, so finished follows here too. A nonzero
    // error number becomes a sentence; otherwise the socket's own text is used.
    if (const auto failure = socket_.Open()) {
        dialogue_.Fail(MailFailure::CannotOpen);
        End(false, failure->number != 0 ? SocketErrorSentence(failure->number) : failure->text);
    }
}

void ImapTaskSession::Cancel()
{
    if (!running_)
        return;
    dialogue_.Fail(MailFailure::Refused);
    End(false);
}

void ImapTaskSession::End(bool timedOut, std::string detail)
{
    if (!running_)
        return;
    running_ = false;
    deadline_.stop();
    socket_.Close();
    // Success needs both no failure and the dialogue at Finished, so a connection that closes
    // before that counts as failed.
    const bool succeeded = !dialogue_.MailFailed && dialogue_.MailState == ImapStep::Finished;
    if (!succeeded) {
        report_ = dialogue_.Report(entry_.Name, timedOut, detail, socket_.TlsFailure());
        Log("Mail error: " + report_.English());
    }
    // Deferred by a zero-time single shot, so finished never fires while Start, Cancel or a socket
    // callback is still on the stack.
    QTimer::singleShot(0, this, [this, succeeded] { emit finished(succeeded); });
}

void ImapTaskSession::ClientSocketConnect()
{
    dialogue_.MailState = ImapStep::Connected;
}

void ImapTaskSession::ClientSocketRead()
{
    // Stops once the dialogue has ended, leaving any remaining bytes unread, and also when the
    // socket goes inactive during a slice.
    while (socket_.Active() && socket_.ReceiveLength() > 0 && !dialogue_.Ended())
        dialogue_.SplitReceived(socket_.ReceiveText(kReadSlice));
    if (dialogue_.Ended())
        End(false);
}

void ImapTaskSession::ClientSocketError(int errorCode)
{
    Log("IMAP session [" + entry_.Name + "]: " + SocketErrorLogLine(errorCode));
    if (!dialogue_.Ended())
        dialogue_.Fail(MailFailure::Refused);
    End(false, SocketErrorSentence(errorCode));
}

void ImapTaskSession::ClientSocketDisconnect()
{
    if (!dialogue_.Ended())
        dialogue_.ConnectionClosed();
    End(false);
}

void ImapTaskSession::ClientSocketEncrypted()
{
    dialogue_.TlsEstablished();
}

void ImapTaskSession::Send(const std::string& text)
{
    socket_.SendText(text);
}

void ImapTaskSession::Close()
{
    socket_.Close();
}

void ImapTaskSession::StartTls()
{
    socket_.StartTls();
}

void ImapTaskSession::Log(const std::string& text) const
{
    if (log_)
        log_(text);
}

} // namespace vorlane
