#pragma once

#include "mail/MailDialogue.h"
#include "mail/MailFailure.h"
#include "mail/MailMessage.h"
#include "mail/Sasl.h"
#include "mail/TokenExchange.h"
#include "mail/imap/ImapCheck.h"
#include "mail/imap/ImapCommands.h"
#include "mail/imap/ImapFolderState.h"
#include "mail/imap/ImapResponseParser.h"
#include "mail/imap/ImapStep.h"
#include "mail/imap/ImapTask.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

class HeaderCache;

using ImapTransport = MailTransport;

struct ImapOptions
{
    // STARTTLS before the login: the password never goes out in plain text.
    bool useStartTls = false;
    // Sender and subject of the unseen messages (the newest kMaxHeaderRecords).
    bool fetchHeaders = true;
    // Headers known from earlier polls, by CacheId: those are not fetched again.
    const HeaderCache* cache = nullptr;
    // After the check, stay: wait in IDLE (RFC 2177) where the server announces it, telling of
    // the news it reports, and check again when asked (Check), until Done().
    bool idle = false;
    std::function<void(const std::string& name, std::uint32_t number)> mailboxChanged;
    // In IDLE: a message's flags changed or a message went (FETCH, EXPUNGE, VANISHED): mail may
    // have been read elsewhere.
    std::function<void()> messagesChanged;
    // The password is an OAuth 2.0 access token: AUTHENTICATE OAUTHBEARER or XOAUTH2, with the
    // first message on the command line where the server announces SASL-IR (RFC 4959). A token
    // the server refuses ends the dialogue with MailFailure::TokenRefused.
    std::optional<TokenSignIn> token = std::nullopt;
    // The entry's other folders: every check asks for their STATUS as well (FolderStatuses),
    // in the same writes, so that only a folder that changed needs a check of its own; and in
    // IDLE, where the server offers NOTIFY (RFC 5465), a new message, an expunge or a flag
    // changed there is told through messagesChanged.
    std::vector<std::string> otherFolders = {};
    // Instead of checking the folder: the task's commands once logged in, then LOGOUT. The
    // caller owns the task; it outlives the dialogue.
    ImapTask* task = nullptr;
};

// The client side of one IMAP dialogue (RFC 3501) with one folder, read-only: greeting,
// CAPABILITY, STARTTLS when asked, LOGIN (AUTHENTICATE PLAIN where LOGINDISABLED, or an access
// token through AUTHENTICATE OAUTHBEARER or XOAUTH2), EXAMINE, STATUS of the entry's other
// folders, UID SEARCH UNSEEN, UID FETCH of the unseen messages' sizes and of the headers not
// known yet, optionally IDLE with further checks, LOGOUT. The check never changes a flag, never
// moves or deletes: no SELECT, no STORE, and headers are fetched with BODY.PEEK. A session with
// a task (ImapTask) sends the task's commands instead of the check: only marking announced mail
// read, on the user's click, writes. MailState tells how far it got (ImapStep): the step of the
// oldest command not answered yet.
//
// Commands whose answers decide nothing for each other go out together (RFC 3501 5.5): a plain
// LOGIN, EXAMINE and the search in one write, the fetches and LOGOUT (or IDLE) in the next; with
// SEARCHRES (RFC 5182) the sizes' fetch goes with the search; a check from IDLE sends DONE with
// a NOOP and searches once the NOOP is answered. A server that answers them out of order fails
// the dialogue with a clear report.
class ImapDialogue : public MailDialogue
{
public:
    static constexpr int kMaxHeaderRecords = ImapCheck::kMaxHeaderRecords;
    static constexpr std::size_t kFetchBatch = ImapCheck::kFetchBatch;
    // Lines of news in IDLE logged one by one before the rest of a burst is only counted.
    static constexpr int kNewsLinesLogged = 10;

    ImapDialogue(ImapTransport& transport, std::function<void(const std::string&)> log);

    // Clears the state of the previous dialogue for a new one, which checks the folder once it
    // has examined it. The header records go into messages, which the caller owns, each under
    // its UID in decimal.
    void Start(const std::string& user, const std::string& password, const std::string& folder,
               MailMessageList& messages, ImapOptions options = {});
    // The handshake after STARTTLS succeeded: the dialogue goes on.
    void TlsEstablished() override;
    // All bytes just received, cut anywhere.
    void SplitReceived(std::string_view bytes);
    // The server closed the connection: a dialogue that has not ended fails at once.
    void ConnectionClosed() override;
    // Ends the dialogue as failed for the given cause and closes the connection.
    void Fail(MailFailure cause) override;
    // Ends IDLE: the dialogue logs out.
    void Done();
    // Ends IDLE to hear from the server on a quiet link: once it answers, IDLE begins again.
    void Heartbeat()
    {
        if (!Idling())
            return;
        afterIdle_ = AfterIdle::IdleAgain;
        SendDone();
    }
    // Checks the folder again in this session (idle only), with this plan for its headers: from
    // IDLE DONE goes out with a NOOP, the search after its answer; a check whose search is still
    // unanswered is this check already; one further on is followed by another.
    void Check(bool fetchHeaders, const HeaderCache* cache, MailMessageList& messages);
    // What an earlier check of this folder found (given after Start): where the server offers
    // QRESYNC (RFC 7162), the first check asks only for what changed since, in the EXAMINE.
    void ResumeFrom(const ImapFolderState& state) { resume_ = state; }
    // What the last check found, for a later one to start from; none where the server has no
    // QRESYNC. Repeat checks in this session ask only for the changes since (CHANGEDSINCE).
    const std::optional<ImapFolderState>& FolderState() const { return folderState_; }
    // The status of the other folders (ImapOptions::otherFolders), as the last check's STATUS
    // commands found them; a folder the server refused or could not be asked about is missing.
    const std::map<std::string, FolderStatus>& FolderStatuses() const { return statuses_; }
    // The checks that have ended so far, and whether one is under way or waits.
    int ChecksDone() const { return checksDone_; }
    bool Checking() const { return checking_ || checkWanted_; }
    bool Ended() const override { return MailFailed || MailState == ImapStep::Finished; }

    // A poll: the folder (INBOX when blank) examined, its unseen messages counted; without
    // UIDVALIDITY every unseen message counts as new.
    void Begin(const PollRequest& request, MailMessageList& messages) override;
    void ConnectionProgress(ConnectionStep step) override
    {
        MailState = static_cast<ImapStep>(step);
    }
    void Receive(std::string_view bytes) override { SplitReceived(bytes); }
    // What the last check found; it succeeded when it ended and the dialogue has not failed
    // (and, without IDLE, logged out).
    PollFindings Findings() const override;
    // A failure the server said nothing about is told by what the dialogue found wrong.
    Text Report(const std::string& entryName, bool timedOut, std::string& errorDetail,
                const Text& tlsFailure) const override;
    std::string_view Protocol() const override { return "IMAP"; }
    // The server has accepted IDLE and DONE has not gone out yet.
    bool Idling() const { return MailState == ImapStep::Idling && idleAccepted_ && !doneSent_; }
    // How many of its commands the server has answered: a step's progress.
    int Answered() const { return answered_; }
    // DONE went out (or waits for IDLE's acceptance) and the server has not answered it yet.
    bool AwaitingDoneAnswer() const
    {
        return MailState == ImapStep::Idling && (doneSent_ || doneWanted_) && !Ended();
    }

    // The id under which the header cache keeps a message's headers.
    static std::string CacheId(std::uint32_t uidValidity, std::uint32_t uid)
    {
        return ImapCheck::CacheId(uidValidity, uid);
    }

    ImapStep MailState = ImapStep::NotStarted;
    bool MailFailed = false;
    MailFailure Failure = MailFailure::None;
    // The server's negative reply or BYE as it came, for the report.
    std::string NegativeReply;
    // Why the dialogue failed where the server said nothing (a malformed response, no way to
    // log in).
    std::string Detail;
    // What the server announced, in upper case.
    std::set<std::string> Capabilities;
    std::uint32_t UidValidity = 0;
    std::uint32_t Exists = 0;
    // The unseen messages of the last check, in UID order.
    std::vector<std::uint32_t> UnseenUids;
    int UnseenCount() const { return static_cast<int>(UnseenUids.size()); }
    // The unseen messages' sizes together (RFC822.SIZE).
    std::int64_t UnseenSize = 0;
    // The cache id of each header record, in the records' order (empty without UIDVALIDITY).
    const std::vector<std::string>& HeaderRecordIds() const { return recordIds_; }

private:
    // What follows the answer to DONE.
    enum class AfterIdle
    {
        Logout,
        IdleAgain,
        Check, // its search went out with DONE
    };

    bool Handle(ImapResponse&& response);
    // Logs the response line by line; in IDLE a burst of news is logged in part and counted.
    void LogResponse(const ImapResponse& response);
    void HandleUntagged(const ImapResponse& response);
    void HandleTagged(const ImapResponse& response);
    void Answered(const ImapCommands::Sent& command);
    void HandleContinuation(const ImapResponse& response);
    // A continuation request while the login is under way.
    void HandleLoginChallenge(const ImapResponse& response);
    // Challenge after challenge: no answer ends what the server keeps asking.
    void GiveUpLogin();
    void AuthenticateWithToken();
    // News of the folder counts in IDLE and once a check's search has been answered.
    bool NewsCounts() const;
    bool Has(const std::string& capability) const { return Capabilities.count(capability) > 0; }

    // Sends a command: pieces alternate between text and literals (text, literal, text, ...).
    // Only `logged` goes to the log, after the tag.
    void SendCommand(ImapStep step, const std::vector<std::string>& pieces,
                     const std::string& logged);
    void AfterGreeting();
    void Login();
    // EXAMINE, with the search when a check waits, or with the changes since an earlier check.
    void OpenFolder();
    // The folder opened with the changes since an earlier check: they are the check's, unless
    // the folder is another one now (a new UIDVALIDITY), which is searched anew.
    void ResumedFolderOpen();
    void Search();
    void Fetch();
    void CompleteCheck();
    // After a check: IDLE in a session whose server has it, else LOGOUT.
    void AfterCheck();
    void StartIdle();
    // NOTIFY for the other folders, once a session, before its first IDLE.
    void WatchOtherFolders();
    // STATUS of the other folders, once a check, before what the check asks of its own folder:
    // they are answered before it ends.
    void AskOtherFoldersStatus();
    // A STATUS response: the answer to one of those, or news of another folder (NOTIFY).
    void TakeStatus(const ImapResponse& response);
    // The task's next commands, or LOGOUT once it asks for nothing more.
    void RunTask();
    void Logout() { SendCommand(ImapStep::LogoutSent, {"LOGOUT"}, "LOGOUT"); }
    // DONE, as soon as the server has accepted IDLE (and the search of a check with it).
    void SendDone();

    ImapTransport* transport_;
    std::function<void(const std::string&)> log_;
    ImapResponseParser parser_;
    std::string user_;
    std::string password_;
    std::string folder_;
    ImapOptions options_;
    MailMessageList* messages_ = nullptr;
    ImapCommands commands_;
    std::string lastLogged_; // the last command as logged, without its tag
    // What goes out after each continuation request of the command in progress.
    std::deque<std::string> pending_;
    // The sign-in with a token, when the options ask for it; a password login is cancelled at
    // most once.
    TokenExchange token_;
    bool loginCancelled_ = false;
    bool tlsDone_ = false;
    bool folderRequested_ = false; // EXAMINE went out
    bool folderOpen_ = false;      // EXAMINE was answered
    bool idleAccepted_ = false;
    bool doneWanted_ = false;
    bool doneSent_ = false;
    AfterIdle afterIdle_ = AfterIdle::Logout;
    int newsLines_ = 0; // lines of news in this IDLE
    int answered_ = 0;
    ImapCheck check_;
    ImapCheck::Plan plan_;     // of the next check
    bool checkWanted_ = false; // a check waits to send its search
    bool checking_ = false;    // a check's search went out and it has not ended
    bool checkComplete_ = false;
    bool synced_ = false;       // the repeat check's NOOP has been answered
    bool logoutWanted_ = false; // Done() came during a check: LOGOUT follows it
    int checksDone_ = 0;
    int taskCommandsOut_ = 0; // commands of the task not answered yet
    bool enableSent_ = false;
    bool notifySent_ = false;
    bool statusAsked_ = false; // for the check under way
    int statusOut_ = 0;        // STATUS commands not answered yet
    std::map<std::string, FolderStatus> statuses_;
    bool qresync_ = false;            // the server enabled QRESYNC for this session
    std::uint64_t examineModSeq_ = 0; // HIGHESTMODSEQ when the folder was opened
    std::optional<ImapFolderState> resume_;
    std::optional<ImapFolderState> folderState_;
    std::vector<std::string> recordIds_;
};

} // namespace vorlane
