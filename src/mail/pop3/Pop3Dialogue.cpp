#include "mail/pop3/Pop3Dialogue.h"

#include "mail/MailErrorReport.h"
#include "util/AsciiCase.h"
#include "util/Fields.h"
#include "util/WholeNumber.h"

#include <algorithm>

namespace vorlane {

namespace {

bool BeginsWith(std::string_view line, std::string_view prefix)
{
    return line.size() >= prefix.size() &&
           EqualsIgnoringCase(line.substr(0, prefix.size()), prefix);
}

bool Contains(std::string_view line, std::string_view word)
{
    return AsciiUpper(line).find(word) != std::string::npos;
}

} // namespace

Pop3Dialogue::Pop3Dialogue(Pop3Transport& transport, std::function<void(const std::string&)> log)
    : transport_(transport), log_(std::move(log))
{}

void Pop3Dialogue::Start(const std::string& user, const std::string& password, bool displayHeaders,
                         MailMessageList& messages, bool useStls, Pop3Extensions extensions)
{
    useStls_ = useStls;
    MailUser = user;
    MailPassword = password;
    MailFailed = false;
    MailBusy = false;
    NegativeReply.clear();
    Detail.clear();
    token_ = {};
    Failure = MailFailure::None;
    MailState = Pop3Step::NotStarted;
    StatCount = 0;
    StatSize = 0;
    TopIndex = 0;
    Capabilities = {};
    UniqueIds.reset();
    ReceiveBuffer.clear();
    lfMayFollow_ = false;
    replyAnswered_ = false;
    statSentAhead_ = false;
    uidlSentAhead_ = false;
    userAnswerAwaited_ = false;
    quitSentAhead_ = false;
    displayHeaders_ = displayHeaders;
    messages_ = &messages;
    extensions_ = extensions;
    requests_ = {};
}

void Pop3Dialogue::SplitReceivedLines(std::string_view text)
{
    // During the handshake after STLS nothing in plain text is to be trusted.
    if (Ended() || MailState == Pop3Step::TlsHandshake)
        return;
    if (!text.empty()) {
        // A CR at the end of one read and its LF at the start of the next make one line end.
        if (lfMayFollow_ && text.front() == '\n')
            text.remove_prefix(1);
        lfMayFollow_ = false;
    }
    ReceiveBuffer.append(text);

    std::size_t start = 0;
    while (!Ended()) {
        const auto cr = ReceiveBuffer.find('\r', start);
        if (cr == std::string::npos)
            break;
        if (cr - start > kMaxLineLength) {
            Fail(MailFailure::LineTooLong);
            break;
        }
        const std::string line = ReceiveBuffer.substr(start, cr - start);
        start = cr + 1;
        if (start == ReceiveBuffer.size())
            lfMayFollow_ = true;
        else if (ReceiveBuffer[start] == '\n')
            ++start;
        HandleMailLine(line);
        if (MailState == Pop3Step::TlsHandshake)
            break; // "+OK" to STLS: whatever followed it in plain text is dropped
    }
    if (Ended() || MailState == Pop3Step::TlsHandshake) {
        ReceiveBuffer.clear();
        lfMayFollow_ = false;
        return;
    }
    ReceiveBuffer.erase(0, start);
    if (ReceiveBuffer.size() > kMaxLineLength) {
        ReceiveBuffer.clear();
        Fail(MailFailure::LineTooLong);
    }
}

void Pop3Dialogue::HandleMailLine(const std::string& line)
{
    log_("POP3 IN : " + line);
    if (BeginsWith(line, "-ERR")) {
        if (RefusedOptionalCommand())
            return;
        // Today's servers say "[IN-USE]" (RFC 2449) where older ones said "busy".
        MailBusy = Contains(line, "BUSY") || Contains(line, "[IN-USE]");
        NegativeReply = line;
        if (userAnswerAwaited_)
            MailState = Pop3Step::UserSent; // the user name went out with the password
        const bool tokenRefused = TokenRefusal(line);
        if (tokenRefused)
            Detail = token_.RefusalWords();
        Fail(tokenRefused ? MailFailure::TokenRefused : MailFailure::Refused);
        return;
    }
    const bool positive = BeginsWith(line, "+OK");
    if (MailState == Pop3Step::AuthSent && !positive && line.starts_with('+')) {
        HandleChallenge(line);
        return;
    }
    if (MailState == Pop3Step::CapaSent || MailState == Pop3Step::UidlSent ||
        MailState == Pop3Step::ReceivingHeaders) {
        HandleListLine(line, positive);
        return;
    }
    if (!positive)
        return;
    switch (MailState) {
    case Pop3Step::Connected:
        if (useStls_) {
            Send("STLS", "STLS\r\n");
            MailState = Pop3Step::StlsSent;
        } else {
            SendLogin();
        }
        break;
    case Pop3Step::StlsSent:
        MailState = Pop3Step::TlsHandshake;
        transport_.StartTls();
        break;
    case Pop3Step::UserSent:
        SendPassword();
        break;
    case Pop3Step::PasswordSent:
        if (std::exchange(userAnswerAwaited_, false))
            break; // the user name's answer; the password's comes next
        [[fallthrough]];
    case Pop3Step::AuthSent:
        if (!statSentAhead_) {
            std::string write;
            AddStat(write);
            transport_.Send(write);
        }
        MailState = Pop3Step::StatSent;
        break;
    case Pop3Step::StatSent:
        HandleStatReply(line);
        break;
    case Pop3Step::QuitSent:
        MailState = Pop3Step::Finished;
        transport_.Close();
        break;
    default:
        break;
    }
}

void Pop3Dialogue::TlsEstablished()
{
    if (MailState == Pop3Step::TlsHandshake)
        SendLogin();
}

void Pop3Dialogue::SendLogin()
{
    // Asked once the connection is what the login will use: after STLS, what the server said
    // before the handshake is not to be trusted (RFC 2595).
    if ((extensions_.askCapabilities || extensions_.token) && MailState != Pop3Step::CapaSent) {
        Send("CAPA", "CAPA\r\n");
        MailState = Pop3Step::CapaSent;
        replyAnswered_ = false;
        return;
    }
    if (extensions_.token) {
        AuthenticateWithToken();
        return;
    }
    // Where the server takes commands without waiting (its answer to CAPA says so), the password
    // goes with the user name: a refused name fails the poll before the password's answer counts.
    if (Capabilities.Pipelining) {
        std::string write;
        Add(write, "USER " + MailUser, "USER " + MailUser);
        SendPassword(write);
        userAnswerAwaited_ = true;
        return;
    }
    Send("USER " + MailUser, "USER " + MailUser + "\r\n");
    MailState = Pop3Step::UserSent;
}

void Pop3Dialogue::AuthenticateWithToken()
{
    MailState = Pop3Step::AuthSent;
    if (!token_.Begin(*extensions_.token, Capabilities.Sasl, MailUser, MailPassword)) {
        Detail = "the server offers no sign-in with an access token here (SASL OAUTHBEARER or "
                 "XOAUTH2 in its answer to CAPA)";
        log_("POP3 error: " + Detail);
        Fail(MailFailure::Refused);
        return;
    }
    const auto command = "AUTH " + std::string(token_.Name());
    // A command may not exceed 255 octets: a longer first message follows the server's empty
    // challenge (RFC 5034 4).
    if (command.size() + 1 + token_.FirstMessageLength() + 2 <= kMaxAuthCommandLength)
        Send(command + " ********", command + " " + token_.TakeFirstMessage() + "\r\n");
    else
        Send(command, command + "\r\n");
}

void Pop3Dialogue::HandleChallenge(const std::string& line)
{
    const auto reply = token_.Challenge(line.size() > 2 ? std::string_view(line).substr(2) : "");
    if (reply.Next == TokenExchange::Step::GiveUp) {
        Detail = "the server sent challenge after challenge during the sign-in";
        log_("POP3 error: " + Detail);
        Fail(MailFailure::MalformedReply);
        return;
    }
    Send(reply.Secret ? "********" : reply.Text, reply.Text + "\r\n");
}

bool Pop3Dialogue::TokenRefusal(const std::string& line) const
{
    // A fresh token may pass where this one did not; a locked mailbox or a server in trouble
    // (RFC 3206) would refuse it all the same.
    return MailState == Pop3Step::AuthSent && token_.Active() && !MailBusy &&
           !Contains(line, "[SYS/");
}

void Pop3Dialogue::SendPassword(std::string write)
{
    Add(write, "PASS ********", "PASS " + MailPassword);
    // Where the server takes commands without waiting, the count (and the listing) go with the
    // password: a refused password fails the poll before their answers matter.
    statSentAhead_ = Capabilities.Pipelining;
    if (statSentAhead_)
        AddStat(write);
    transport_.Send(write);
    MailState = Pop3Step::PasswordSent;
}

void Pop3Dialogue::AddStat(std::string& write)
{
    Add(write, "STAT", "STAT");
    uidlSentAhead_ = Capabilities.Pipelining && extensions_.askCapabilities && Capabilities.Uidl;
    if (uidlSentAhead_)
        Add(write, "UIDL", "UIDL");
}

void Pop3Dialogue::ConnectionClosed()
{
    if (!Ended())
        Fail(MailFailure::ClosedByServer);
}

void Pop3Dialogue::Fail(MailFailure cause)
{
    if (MailFailed)
        return;
    MailFailed = true;
    Failure = cause;
    transport_.Close();
}

Pop3Dialogue::ListLine Pop3Dialogue::Classify(const std::string& line, bool positive)
{
    if (!replyAnswered_) {
        // Until the command is answered, a line belongs to no reply's body.
        replyAnswered_ = positive;
        return ListLine::Status;
    }
    if (line == ".") {
        replyAnswered_ = false;
        return ListLine::End;
    }
    return ListLine::Body;
}

bool Pop3Dialogue::RefusedOptionalCommand()
{
    // A server may not know CAPA or UIDL: the dialogue goes on as POP3 always had it.
    if (replyAnswered_)
        return false;
    if (MailState == Pop3Step::CapaSent) {
        Capabilities = {};
        SendLogin();
        return true;
    }
    if (MailState == Pop3Step::UidlSent) {
        RequestHeadersOrQuit();
        return true;
    }
    return false;
}

void Pop3Dialogue::HandleListLine(const std::string& line, bool positive)
{
    switch (Classify(line, positive)) {
    case ListLine::Status:
        return;
    case ListLine::Body:
        if (MailState == Pop3Step::CapaSent)
            Capabilities.Read(line);
        else if (MailState == Pop3Step::UidlSent)
            listing_.Read(line);
        else
            requests_.ReadHeaderLine(line);
        return;
    case ListLine::End:
        if (MailState == Pop3Step::CapaSent) {
            SendLogin();
        } else if (MailState == Pop3Step::UidlSent) {
            UniqueIds = listing_.Result();
            listing_ = {};
            RequestHeadersOrQuit();
        } else {
            requests_.ReplyEnded();
            SendHeaderRequests();
        }
        return;
    }
}

void Pop3Dialogue::HandleStatReply(const std::string& line)
{
    const auto count = ParseCount(ExtractField(line, 2, ' '));
    const auto size = ParseSize(ExtractField(line, 3, ' '));
    if (!count || !size) {
        Fail(MailFailure::InvalidStat);
        return;
    }
    StatCount = *count;
    StatSize = *size;
    if (!extensions_.askCapabilities || !Capabilities.Uidl) {
        RequestHeadersOrQuit();
    } else if (StatCount == 0 && !uidlSentAhead_) {
        UniqueIds.emplace(); // nothing waits, so nothing to list
        RequestHeadersOrQuit();
    } else {
        listing_.Begin(FirstHeaderMessage(), StatCount);
        if (!uidlSentAhead_)
            Send("UIDL", "UIDL\r\n");
        MailState = Pop3Step::UidlSent;
        replyAnswered_ = false;
    }
}

int Pop3Dialogue::FirstHeaderMessage() const
{
    // The newest messages, up to the limit.
    return std::max(1, StatCount - kMaxHeaderRecords + 1);
}

void Pop3Dialogue::RequestHeadersOrQuit()
{
    if (!displayHeaders_ || StatCount <= 0 || messages_ == nullptr) {
        Quit();
        return;
    }
    MailState = Pop3Step::ReceivingHeaders;
    replyAnswered_ = false;
    requests_.Begin(FirstHeaderMessage(), StatCount,
                    Capabilities.Pipelining ? kPipelineWindowBytes : 0,
                    UniqueIds.value_or(std::vector<std::string>{}), extensions_.cache, *messages_);
    SendHeaderRequests();
}

void Pop3Dialogue::SendHeaderRequests()
{
    // All the window allows, in one write; on a pipelining server QUIT goes with the last of
    // them, so that the end of the last reply is the end of the dialogue.
    std::string write;
    for (const int number : requests_.Next()) {
        const auto request = Pop3HeaderRequests::Request(number);
        Add(write, request, request);
    }
    if (!write.empty() && Capabilities.Pipelining && requests_.AllAsked() &&
        !std::exchange(quitSentAhead_, true))
        Add(write, "QUIT", "QUIT");
    if (!write.empty())
        transport_.Send(write);
    TopIndex = requests_.CurrentNumber();
    if (requests_.Finished())
        Quit(); // every header was known already, or the last reply has come
}

void Pop3Dialogue::Quit()
{
    if (!quitSentAhead_)
        Send("QUIT", "QUIT\r\n");
    MailState = Pop3Step::QuitSent;
}

void Pop3Dialogue::Send(const std::string& logged, const std::string& command)
{
    log_("POP3 OUT: " + logged);
    transport_.Send(command);
}

void Pop3Dialogue::Add(std::string& write, const std::string& logged, const std::string& command)
{
    log_("POP3 OUT: " + logged);
    write += command + "\r\n";
}

void Pop3Dialogue::Begin(const PollRequest& request, MailMessageList& messages)
{
    Start(request.user, request.password, request.displayHeaders, messages, request.upgradeToTls,
          {request.askCapabilities, request.askCapabilities ? request.cache : nullptr,
           request.token});
}

void Pop3Dialogue::ConnectionProgress(ConnectionStep step)
{
    MailState = static_cast<Pop3Step>(step);
}

PollFindings Pop3Dialogue::Findings() const
{
    PollFindings findings;
    findings.busy = MailBusy;
    findings.succeeded = MailState == Pop3Step::Finished && !MailFailed;
    findings.failure = Failure;
    findings.count = StatCount;
    findings.size = StatSize;
    findings.recordIds = HeaderRecordIds();
    findings.completeRecords = CompleteHeaderRecords();
    if (findings.succeeded)
        findings.listed = UniqueIds;
    findings.droppedSilently = Failure == MailFailure::ClosedByServer && NegativeReply.empty();
    return findings;
}

Text Pop3Dialogue::Report(const std::string& entryName, bool timedOut, std::string& errorDetail,
                          const Text& tlsFailure) const
{
    return ComposeMailErrorReport(entryName, MailState, timedOut, errorDetail, tlsFailure, Failure,
                                  NegativeReply);
}

} // namespace vorlane
