#pragma once

#include "mail/MailDialogue.h"
#include "mail/MailFailure.h"
#include "mail/MailMessage.h"
#include "mail/Sasl.h"
#include "mail/TokenExchange.h"
#include "mail/pop3/Pop3Capabilities.h"
#include "mail/pop3/Pop3HeaderRequests.h"
#include "mail/pop3/Pop3Step.h"
#include "mail/pop3/UniqueIdListing.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

using Pop3Transport = MailTransport;

class HeaderCache;

// What a poll may use besides the commands POP3 always had, each only where the server
// announces it in its answer to CAPA.
struct Pop3Extensions
{
    // Asks CAPA once the connection is ready for the login. With UIDL the unique ids of the
    // waiting messages are listed after STAT; with PIPELINING, STAT (and UIDL) go out with the
    // password, and the header requests of the poll in one write. Without this, or when the
    // server refuses CAPA, the dialogue is the one POP3 always had.
    bool askCapabilities = false;
    // Headers known from earlier polls, by unique id: with UIDL, those are not fetched again.
    const HeaderCache* cache = nullptr;
    // The password is an OAuth 2.0 access token: AUTH OAUTHBEARER or XOAUTH2 (RFC 5034) from
    // the mechanisms CAPA's SASL line names, in place of USER and PASS; CAPA is asked for it
    // whatever askCapabilities says. A token the server refuses ends the dialogue with
    // MailFailure::TokenRefused.
    std::optional<TokenSignIn> token = std::nullopt;
};

// The client side of one POP3 dialogue, driven line by line: USER, PASS (or AUTH), STAT, optionally
// TOP n 0 for every waiting message, QUIT. It never downloads, deletes or marks a message.
// MailState tells how far it got (Pop3Step).
class Pop3Dialogue : public MailDialogue
{
public:
    // A line, or text without a line end, longer than this ends the dialogue as a failure:
    // no real reply comes near it, and the buffer must not grow without bound.
    static constexpr std::size_t kMaxLineLength = 64 * 1024;
    // Headers are fetched for at most this many messages, the newest ones, and a sender or
    // subject keeps at most this many bytes: what a server sends cannot exhaust the memory.
    static constexpr int kMaxHeaderRecords = 5000;
    static constexpr std::size_t kMaxHeaderValueLength = Pop3HeaderRequests::kMaxValueLength;
    // With PIPELINING, the header requests waiting for their replies keep within this many
    // bytes: the requests of the largest poll (kMaxHeaderRecords of them) go out at once. Those
    // writes never block and the replies are read while they go, so neither side can stall the
    // other (RFC 2449, section 6.6); the bound only keeps what waits unanswered in proportion.
    static constexpr std::size_t kPipelineWindowBytes = 64 * 1024;
    // The longest command line POP3 allows, line end included (RFC 2449, RFC 5034).
    static constexpr std::size_t kMaxAuthCommandLength = 255;

    Pop3Dialogue(Pop3Transport& transport, std::function<void(const std::string&)> log);

    // Clears the state of the previous dialogue for a new one with these credentials. The
    // header records go into messages, which the caller owns and empties.
    // With useStls the greeting is answered with STLS, and USER follows only once the
    // connection is encrypted: a password never goes out in plain text.
    void Start(const std::string& user, const std::string& password, bool displayHeaders,
               MailMessageList& messages, bool useStls = false, Pop3Extensions extensions = {});
    // The handshake after STLS succeeded: the login goes on.
    void TlsEstablished() override;

    void Begin(const PollRequest& request, MailMessageList& messages) override;
    void ConnectionProgress(ConnectionStep step) override;
    void Receive(std::string_view bytes) override { SplitReceivedLines(bytes); }
    // A locked mailbox counts as a poll that found nothing new.
    PollFindings Findings() const override;
    Text Report(const std::string& entryName, bool timedOut, std::string& errorDetail,
                const Text& tlsFailure) const override;
    std::string_view Protocol() const override { return "POP3"; }

    // All text just received: complete lines (ended by CR, an LF after it dropped) are handed to
    // HandleMailLine in order; an incomplete tail waits for the next read. However the stream is
    // cut into reads, the same lines come out. Once the dialogue has ended, the rest is dropped.
    void SplitReceivedLines(std::string_view text);
    void HandleMailLine(const std::string& line);

    // The server closed the connection: a dialogue that has not ended fails at once.
    void ConnectionClosed() override;
    // Ends the dialogue as failed for the given cause and closes the connection.
    void Fail(MailFailure cause) override;
    // Finished (state 9) or failed: nothing more is sent.
    bool Ended() const override { return MailFailed || MailState == Pop3Step::Finished; }

    Pop3Step MailState = Pop3Step::NotStarted;
    bool MailFailed = false;
    MailFailure Failure = MailFailure::None;
    bool MailBusy = false;
    // The last negative reply as it came, for the report: users learn what their provider wants.
    std::string NegativeReply;
    // Why the sign-in with an access token failed, in plain words: what the server's challenge
    // said, or that it offers no way to sign in with a token.
    std::string Detail;
    std::string ReceiveBuffer;
    std::string MailUser;
    std::string MailPassword;
    int StatCount = 0;
    std::int64_t StatSize = 0; // mailboxes over 2 GiB are real
    int TopIndex = 0;
    // What the server announced in its answer to CAPA (nothing when it was not asked or
    // refused).
    Pop3Capabilities Capabilities;
    // The unique ids of the messages whose headers a poll may fetch (the newest, up to
    // kMaxHeaderRecords), in the server's order, once the server listed them whole; nothing
    // without a listing.
    std::optional<std::vector<std::string>> UniqueIds;

    // Header requests sent and not yet answered, and their bytes.
    std::size_t HeaderRequestsInFlight() const { return requests_.InFlight(); }
    std::size_t HeaderRequestBytesInFlight() const { return requests_.InFlightBytes(); }
    // The header records before this position are whole (the rest wait for their replies).
    std::size_t CompleteHeaderRecords() const { return requests_.CompleteRecords(); }
    // The unique id of each header record, in the records' order (empty for none).
    const std::vector<std::string>& HeaderRecordIds() const { return requests_.RecordIds(); }

private:
    // Where a line of a reply of several lines (CAPA, UIDL, TOP) stands.
    enum class ListLine
    {
        Status, // the reply's first line, or a line before it that is none
        Body,
        End, // the full stop after the reply's positive first line
    };

    void Send(const std::string& logged, const std::string& command);
    // Adds the command to the write being put together, logged as given.
    void Add(std::string& write, const std::string& logged, const std::string& command);
    // PASS, after what the write holds already.
    void SendPassword(std::string write = {});
    // STAT, and UIDL with it where the server pipelines and lists unique ids.
    void AddStat(std::string& write);
    ListLine Classify(const std::string& line, bool positive);
    void SendLogin();
    void AuthenticateWithToken();
    // A line opening with "+" that is no "+OK" while AUTH is under way: a SASL challenge.
    void HandleChallenge(const std::string& line);
    bool TokenRefusal(const std::string& line) const;
    bool RefusedOptionalCommand();
    // A line of the reply to CAPA, UIDL or TOP, by the state it arrives in.
    void HandleListLine(const std::string& line, bool positive);
    void HandleStatReply(const std::string& line);
    int FirstHeaderMessage() const;
    void RequestHeadersOrQuit();
    void SendHeaderRequests();
    void Quit();

    Pop3Transport& transport_;
    std::function<void(const std::string&)> log_;
    bool displayHeaders_ = false;
    bool useStls_ = false;
    // The sign-in with a token, when the extensions ask for it.
    TokenExchange token_;
    // The last line ended with a CR at the very end of a read: an LF that opens the next read
    // belongs to that line end.
    bool lfMayFollow_ = false;
    // The current reply of several lines was answered positively: from now on lines are its
    // body and a full stop ends them. Before that, a full stop is no end of anything.
    bool replyAnswered_ = false;
    // STAT (and UIDL, when listed here) went out before the answer they wait for.
    bool statSentAhead_ = false;
    bool uidlSentAhead_ = false;
    bool userAnswerAwaited_ = false; // USER went out with PASS: its answer comes first
    bool quitSentAhead_ = false;     // QUIT went out with the last header requests
    MailMessageList* messages_ = nullptr;
    Pop3Extensions extensions_;
    UniqueIdListing listing_;
    Pop3HeaderRequests requests_;
};

} // namespace vorlane
