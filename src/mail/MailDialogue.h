#pragma once

#include "mail/FolderStatus.h"
#include "mail/MailFailure.h"
#include "mail/MailMessage.h"
#include "mail/Sasl.h"
#include "util/Text.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

class HeaderCache;

// Where a dialogue's commands go; the socket on the event loop in the program.
class MailTransport
{
public:
    virtual ~MailTransport() = default;
    virtual void Send(const std::string& text) = 0;
    virtual void Close() = 0;
    // Begins the TLS handshake on the open connection (after the server agreed to STLS or
    // STARTTLS).
    virtual void StartTls() = 0;
};

// How far the connection got before the dialogue took over: the first steps of every
// dialogue, with the numbers both POP3's and IMAP's steps give them.
enum class ConnectionStep
{
    Resolving = 1,
    Connecting = 2,
    Connected = 3,
};

// What a connection signs in with: the password, or an OAuth 2.0 access token.
struct MailCredential
{
    std::string secret;
    bool accessToken = false;
};

// What one poll asks of the server.
struct PollRequest
{
    std::string user;
    std::string password;
    std::string folder;        // IMAP: the folder examined
    bool upgradeToTls = false; // STLS or STARTTLS before the login
    bool displayHeaders = false;
    // Ask the server what it supports (POP3 CAPA) and use its extensions; an IMAP dialogue
    // always knows them.
    bool askCapabilities = false;
    // Headers known from earlier polls, by unique id: those are not fetched again.
    const HeaderCache* cache = nullptr;
    // The password is an OAuth 2.0 access token, signed in with through SASL.
    std::optional<TokenSignIn> token = std::nullopt;
    // IMAP: the entry's other folders, whose status the check asks for as well.
    std::vector<std::string> otherFolders = {};
};

// What a dialogue found when it ended, whether it succeeded or not.
struct PollFindings
{
    bool succeeded = false;
    MailFailure failure = MailFailure::None; // why it did not succeed
    bool busy = false; // the mailbox was in use: a poll that found nothing new
    int count = 0;     // the messages counted (an IMAP folder's unseen ones)
    std::int64_t size = 0;
    // The unique id of each header record (empty for none), and how many of the first records
    // are whole.
    std::vector<std::string> recordIds;
    std::size_t completeRecords = 0;
    // The unique ids of the messages counted, when the server listed them all: which of them
    // no earlier poll listed tells what is new.
    std::optional<std::vector<std::string>> listed;
    // Without a listing: how many counted messages are new all the same (IMAP without
    // UIDVALIDITY: every unseen message).
    std::optional<int> newWithoutListing;
    // The connection ended before the dialogue did, without a word from the server: the link
    // dropped, not a refusal.
    bool droppedSilently = false;
    // IMAP: the status of each other folder the check asked about and the server told of.
    std::map<std::string, FolderStatus> folderStatuses;
};

// The client side of one poll's dialogue with a mail server, POP3 or IMAP, driven by what the
// connection reports. Read-only: no message is ever changed.
class MailDialogue
{
public:
    virtual ~MailDialogue() = default;

    // Clears the state of the previous dialogue for a new one. The header records go into
    // messages, which the caller owns and empties.
    virtual void Begin(const PollRequest& request, MailMessageList& messages) = 0;
    virtual void ConnectionProgress(ConnectionStep step) = 0;
    // The handshake after STLS or STARTTLS succeeded: the dialogue goes on.
    virtual void TlsEstablished() = 0;
    // All bytes just received, cut anywhere.
    virtual void Receive(std::string_view bytes) = 0;
    // The server closed the connection: a dialogue that has not ended fails at once.
    virtual void ConnectionClosed() = 0;
    // Ends the dialogue as failed for the given cause and closes the connection.
    virtual void Fail(MailFailure cause) = 0;
    // Finished or failed: nothing more is sent.
    virtual bool Ended() const = 0;

    virtual PollFindings Findings() const = 0;
    // The report of the failed dialogue, worded by how far it got (see MailErrorReport.h).
    virtual Text Report(const std::string& entryName, bool timedOut, std::string& errorDetail,
                        const Text& tlsFailure) const = 0;
    // "POP3" or "IMAP", for the log.
    virtual std::string_view Protocol() const = 0;
};

} // namespace vorlane
