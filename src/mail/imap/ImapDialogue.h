#pragma once

#include "mail/MailDialogue.h"
#include "mail/MailFailure.h"
#include "mail/MailMessage.h"
#include "mail/imap/ImapResponseParser.h"
#include "mail/imap/ImapStep.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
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
    // After the poll, wait in IDLE (RFC 2177) where the server announces it, telling each
    // EXISTS or RECENT it reports until Done().
    bool idle = false;
    std::function<void(const std::string& name, std::uint32_t number)> mailboxChanged;
    // In IDLE: a message's flags changed or a message went (FETCH, EXPUNGE, VANISHED): mail may
    // have been read elsewhere.
    std::function<void()> messagesChanged;
};

// The client side of one IMAP dialogue (RFC 3501) with one folder, read-only: greeting,
// CAPABILITY, STARTTLS when asked, LOGIN (AUTHENTICATE PLAIN where LOGINDISABLED), EXAMINE,
// UID SEARCH UNSEEN, UID FETCH of the unseen messages' sizes and of the headers not known yet,
// optionally IDLE, LOGOUT. It never changes a flag, never moves or deletes: no SELECT, no STORE,
// and headers are fetched with BODY.PEEK. MailState tells how far it got (ImapStep).
class ImapDialogue : public MailDialogue
{
public:
    static constexpr int kMaxHeaderRecords = 5000;
    // UIDs asked for in one UID FETCH, so that no command line grows long.
    static constexpr std::size_t kFetchBatch = 500;

    ImapDialogue(ImapTransport& transport, std::function<void(const std::string&)> log);

    // Clears the state of the previous dialogue for a new one. The header records go into
    // messages, which the caller owns and empties, each under its UID in decimal.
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
    void Heartbeat();
    // How many of its commands the server has answered: a step's progress.
    int Answered() const { return answered_; }
    // DONE went out and the server has not answered it yet.
    bool AwaitingDoneAnswer() const
    {
        return MailState == ImapStep::Idling && (doneSent_ || doneWanted_) && !Ended();
    }
    bool Ended() const override { return MailFailed || MailState == ImapStep::Finished; }

    // A poll: the folder (INBOX when blank) examined, its unseen messages counted; without
    // UIDVALIDITY every unseen message counts as new.
    void Begin(const PollRequest& request, MailMessageList& messages) override;
    void ConnectionProgress(ConnectionStep step) override;
    void Receive(std::string_view bytes) override { SplitReceived(bytes); }
    PollFindings Findings() const override;
    // A failure the server said nothing about is told by what the dialogue found wrong.
    std::string Report(const std::string& entryName, bool timedOut, std::string& errorDetail,
                       const std::string& tlsFailure) const override;
    std::string_view Protocol() const override { return "IMAP"; }
    // Lines of news in IDLE logged one by one before the rest of a burst is only counted.
    static constexpr int kNewsLinesLogged = 10;

    // The server has accepted IDLE and DONE has not gone out yet.
    bool Idling() const { return MailState == ImapStep::Idling && idleAccepted_ && !doneSent_; }

    // The id under which the header cache keeps a message's headers: a UID means the same
    // message only within one UIDVALIDITY.
    static std::string CacheId(std::uint32_t uidValidity, std::uint32_t uid);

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
    // The unseen messages, in UID order, once the search has been answered.
    std::vector<std::uint32_t> UnseenUids;
    int UnseenCount() const { return static_cast<int>(UnseenUids.size()); }
    // The unseen messages' sizes together (RFC822.SIZE), once they have been fetched.
    std::int64_t UnseenSize = 0;
    // The cache id of each header record, in the records' order (empty without UIDVALIDITY).
    const std::vector<std::string>& HeaderRecordIds() const { return recordIds_; }

private:
    bool Handle(ImapResponse&& response);
    // Logs the response line by line; in IDLE a burst of news is logged in part and counted.
    void LogResponse(const ImapResponse& response);
    void HandleUntagged(const ImapResponse& response);
    void HandleTagged(const ImapResponse& response);
    void HandleContinuation();
    void HandleFetch(const ImapResponse& response);
    void ReadCapabilities(std::string_view words);
    bool Has(const std::string& capability) const { return Capabilities.count(capability) > 0; }

    // Sends a command: pieces alternate between text and literals (text, literal, text, ...).
    // Only `logged` goes to the log, after the tag.
    void SendCommand(ImapStep step, const std::vector<std::string>& pieces,
                     const std::string& logged);
    void AfterGreeting();
    void Login();
    void Examine();
    void Search();
    void AfterSearch();
    void FetchNextBatch();
    void AfterFetch();
    void Logout();
    // DONE, as soon as the server has accepted IDLE.
    void SendDone();

    ImapTransport* transport_;
    std::function<void(const std::string&)> log_;
    ImapResponseParser parser_;
    std::string user_;
    std::string password_;
    std::string folder_;
    ImapOptions options_;
    MailMessageList* messages_ = nullptr;
    int tagNumber_ = 0;
    std::string tag_;
    // What goes out after each continuation request of the command in progress.
    std::deque<std::string> pending_;
    bool tlsDone_ = false;
    bool idleAccepted_ = false;
    bool doneWanted_ = false;
    bool doneSent_ = false;
    bool idleAgain_ = false; // after DONE's answer IDLE begins again (a heartbeat)
    int newsLines_ = 0;      // lines of news in this IDLE
    int answered_ = 0;
    std::set<std::uint32_t> unseen_;
    // The UIDs whose headers the records hold, oldest first; what is still to ask for: the
    // sizes of all unseen messages, then the headers not known yet, in batches.
    std::vector<std::uint32_t> headerUids_;
    struct FetchBatch
    {
        std::vector<std::uint32_t> uids;
        bool headers;
    };
    std::deque<FetchBatch> toFetch_;
    std::set<std::uint32_t> batch_;
    std::map<std::uint32_t, std::int64_t> sizes_;
    std::map<std::uint32_t, TMailMessage> headers_;
    std::vector<std::string> recordIds_;
};

} // namespace vorlane
