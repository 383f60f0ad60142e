#pragma once

#include "mail/MailServer.h"
#include "mail/imap/ImapDialogue.h"
#include "mail/imap/ImapTask.h"
#include "net/ClientSocket.h"
#include "util/Text.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

namespace vorlane {

// One short IMAP session on a connection of its own: it logs in, does its task (listing the
// folders, marking messages read) and logs out. For what the settings dialog and a
// notification's actions ask of a server, beside the polls and the watches. The whole session
// has one time-out; it ends with finished, once.
class ImapTaskSession : public QObject, private ClientSocketHandler, private ImapTransport
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kDefaultTimeout{60};

    using Credential = MailCredential;

    // defaultPort: the port when the entry names none. The task outlives the session.
    ImapTaskSession(TMailServer entry, int defaultPort, Credential credential, ImapTask& task,
                    std::function<void(const std::string&)> log, QObject* parent = nullptr);
    ~ImapTaskSession() override;

    // Certificate authorities trusted besides the system's own (tests bring theirs).
    void AddCaCertificates(const QList<QSslCertificate>& certificates)
    {
        socket_.AddCaCertificates(certificates);
    }
    // Opens the connection; finished follows, also for a connection that cannot even open.
    void Start(std::chrono::milliseconds timeout = kDefaultTimeout);
    // Closes the connection at once; finished follows as a failure (never twice).
    void Cancel();
    // Why the session failed, in plain words with the server's own; empty after a success.
    const Text& Report() const { return report_; }

signals:
    // The session has ended: the task was done and the server answered the logout, or not.
    void finished(bool succeeded);

private:
    void ClientSocketLookup() override {}
    void ClientSocketConnecting() override {}
    void ClientSocketConnect() override;
    void ClientSocketRead() override;
    void ClientSocketError(int errorCode) override;
    void ClientSocketDisconnect() override;
    void ClientSocketEncrypted() override;

    void Send(const std::string& text) override;
    void Close() override;
    void StartTls() override;

    void Log(const std::string& text) const;
    // The end, told once from the event loop; detail: the network's words for the report.
    void End(bool timedOut, std::string detail = {});

    TMailServer entry_;
    int defaultPort_;
    Credential credential_;
    ImapTask& task_;
    std::function<void(const std::string&)> log_;
    ClientSocket socket_;
    ImapDialogue dialogue_;
    MailMessageList messages_; // unused: a task fetches no headers
    QTimer deadline_;
    Text report_;
    bool running_ = false;
};

} // namespace vorlane
