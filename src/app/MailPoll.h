#pragma once

#include "app/Conversation.h"
#include "mail/HeaderCacheStore.h"
#include "mail/MailDialogue.h"
#include "mail/MailServer.h"
#include "mail/PollResult.h"
#include "mail/imap/ImapDialogue.h"
#include "mail/pop3/Pop3Dialogue.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

class AccessTokens;
class ImapWatch;
class PasswordStore;
class TrayStatus;

// One poll of one mail server entry: its dialogue (POP3 or IMAP) over the client socket, with
// the time-out, and its result as a value. What the server lists by unique id is remembered per
// mailbox in the header cache: headers fetched once, also by a poll that failed later, are not
// fetched again, and the ids listed tell which messages no earlier poll has seen.
class MailPoll : public Conversation, private MailTransport
{
public:
    // What one poll may write into the log at most; a server cannot fill the disk through it.
    static constexpr std::size_t kMaxDialogueLogBytes = 2 * 1024 * 1024;
    // What one read event hands to the dialogue before the time-out is tested again.
    static constexpr qint64 kReadSlice = 16 * 1024;

    // plainPort: the port of an entry without TLS that names none (110; tests use others).
    // keyring: where entries marked so keep their passwords; null: nowhere.
    // cacheFolder: where the header caches live.
    // tokens: the access tokens of entries that do not sign in with a password; null: none.
    MailPoll(ClientSocket& socket, NetworkWait& wait, const ActivityLog& log, TrayStatus& tray,
             int plainPort, PasswordStore* keyring = nullptr,
             std::filesystem::path cacheFolder = HeaderCacheStore::DefaultFolder(),
             AccessTokens* tokens = nullptr);

    // Polls the entry and waits for the end. With headers on, or unseenOnly, a POP3 server is
    // asked what it supports (CAPA) and its extensions are used where it has them. An IMAP
    // entry's folder is examined read-only: its unseen messages are counted. A failed poll's
    // report is logged.
    PollResult Poll(const TMailServer& entry, bool displayHeaders, bool unseenOnly = false);

    // The header caches of these entries' mailboxes stay; the others are dropped.
    void KeepHeaderCaches(const std::vector<TMailServer>& entries);
    // The header cache of the entry's mailbox (read when first needed).
    const HeaderCache& CacheOf(const TMailServer& entry)
    {
        return caches_.For(MailboxIdentity::Of(entry));
    }

    // Where an IMAP entry's poll runs in the connection its watch keeps open (none: a
    // connection of the poll's own). A watch that cannot take the check leaves it to the poll's
    // own connection, and so does one that fails under it.
    using SessionOf = std::function<ImapWatch*(const TMailServer& entry)>;
    void SetSessions(SessionOf sessionOf) { sessionOf_ = std::move(sessionOf); }

    // The sentence of a network failure, for the next report that is not a time-out
    // (ErrorDetail).
    void SetErrorDetail(std::string detail) { ErrorDetail = std::move(detail); }

    void MarkFailed() override;

private:
    void Resolving() override;
    void Connecting() override;
    void Connected() override;
    void DataArrived() override;
    void Closed() override;
    void Encrypted() override;

    void Send(const std::string& text) override;
    void Close() override;
    void StartTls() override;

    // A line of the dialogue, as long as the poll has not written too much already.
    void LogDialogueLine(const std::string& text);
    // One folder's poll: the entry's Folder; its check asks for the status of otherFolders.
    PollResult PollFolder(const TMailServer& entry, bool displayHeaders, bool unseenOnly,
                          const std::vector<std::string>& otherFolders = {});
    // The poll of one of an entry's other folders (the entry's Folder), whose status the first
    // folder's check found (none: the server did not tell): a folder whose status is the one
    // its last check began with has the mail it had then, and needs no connection.
    PollResult PollOtherFolder(const TMailServer& entry, const std::optional<FolderStatus>& status,
                               bool displayHeaders, bool unseenOnly);
    std::optional<PollResult> PollInSession(ImapWatch& watch, const TMailServer& entry,
                                            bool displayHeaders);
    // The result of what the dialogue found; remember: what it listed goes into the header
    // cache.
    PollResult Conclude(const TMailServer& entry, const PollFindings& findings, bool remember);
    // Opens the connection and waits until the dialogue ends; false when it could not even be
    // opened.
    bool Converse(const TMailServer& entry);
    void OpenFailed(const TMailServer& entry, const SocketFailure& failure);
    // What the entry signs in with: its password (from the keyring, where it is kept) or an
    // access token (or an online account's password), within the poll's time-out; none when
    // it cannot be had (secretFailure_ says why).
    std::optional<std::string> Secret(const TMailServer& entry);
    // Keeps what the poll found of the mailbox: the whole header records under their ids, and
    // the listing of a successful poll, which tells which messages are unseen (their ids).
    std::optional<std::vector<std::string>> RememberMailbox(const MailboxIdentity& mailbox,
                                                            const PollFindings& findings);
    // The report of the failed poll, logged.
    Text ReportFailure(const TMailServer& entry);

    int plainPort_;
    PasswordStore* keyring_;
    AccessTokens* tokens_;
    TrayStatus& tray_;
    // The poll failed before it began: no password or token, why, and what a time-out says.
    Text secretFailure_;
    Text secretTimeOutPhrase_;
    bool tokenSignIn_ = false;  // the secret is an access token
    bool signInNeeded_ = false; // no secret until the user signs in again
    Pop3Dialogue pop3_;
    ImapDialogue imap_;
    MailDialogue* dialogue_ = &pop3_; // the one of the poll in progress
    MailMessageList messages_;
    std::string ErrorDetail;
    std::size_t dialogueLogBytes_ = 0;
    HeaderCacheStore caches_;
    // What the last check of each IMAP folder found, by its mailbox's FileStem: the next poll
    // in a connection of its own asks only for what changed since, where the server can tell.
    std::map<std::string, ImapFolderState> folderStates_;
    SessionOf sessionOf_;
    // The status of the other folders that the last poll's first check found.
    std::map<std::string, FolderStatus> statuses_;
    // What the last check of each other folder found, by its mailbox's FileStem, with the
    // status it began with and whether it fetched headers (an IMAP check's only other choice).
    struct FolderCheck
    {
        FolderStatus status;
        bool displayHeaders = false;
        PollResult result;
    };
    std::map<std::string, FolderCheck> folderChecks_;
};

} // namespace vorlane
