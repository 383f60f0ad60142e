#include "mail/imap/ImapDialogue.h"

#include "mail/HeaderCache.h"
#include "mail/HeaderLineReader.h"
#include "mail/MailErrorReport.h"
#include "mail/imap/ImapSyntax.h"
#include "util/AsciiCase.h"
#include "util/Base64.h"
#include "util/Log.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vorlane {

ImapDialogue::ImapDialogue(ImapTransport& transport, std::function<void(const std::string&)> log)
    : transport_(&transport), log_(std::move(log))
{}

std::string ImapDialogue::CacheId(std::uint32_t uidValidity, std::uint32_t uid)
{
    return std::to_string(uidValidity) + "." + std::to_string(uid);
}

void ImapDialogue::Start(const std::string& user, const std::string& password,
                         const std::string& folder, MailMessageList& messages, ImapOptions options)
{
    *this = ImapDialogue(*transport_, std::move(log_));
    user_ = user;
    password_ = password;
    folder_ = folder;
    messages_ = &messages;
    options_ = std::move(options);
}

void ImapDialogue::SplitReceived(std::string_view bytes)
{
    // During the handshake after STARTTLS nothing in plain text is to be trusted.
    if (Ended() || MailState == ImapStep::TlsHandshake)
        return;
    parser_.Feed(bytes, [this](ImapResponse&& response) { return Handle(std::move(response)); });
    if (parser_.LastError() != ImapResponseParser::Error::None && !Ended()) {
        Detail = parser_.ErrorText();
        log_("IMAP error: " + Detail);
        const auto error = parser_.LastError();
        Fail(error == ImapResponseParser::Error::LineTooLong ? MailFailure::LineTooLong
             : error == ImapResponseParser::Error::LiteralTooLong ||
                     error == ImapResponseParser::Error::ResponseTooLong
                 ? MailFailure::TooLarge
                 : MailFailure::MalformedReply);
    }
}

void ImapDialogue::LogResponse(const ImapResponse& response)
{
    const bool news = MailState == ImapStep::Idling &&
                      response.kind == ImapResponse::Kind::Untagged && !response.IsStatus();
    if (news && ++newsLines_ > kNewsLinesLogged)
        return;
    if (!news && newsLines_ > kNewsLinesLogged)
        log_("IMAP IN : (" + std::to_string(std::exchange(newsLines_, 0) - kNewsLinesLogged) +
             " more lines of news left out of the log)");
    for (std::size_t at = 0; at <= response.raw.size();) {
        auto end = response.raw.find('\n', at);
        if (end == std::string::npos)
            end = response.raw.size();
        auto line = std::string_view(response.raw).substr(at, end - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        log_("IMAP IN : " + std::string(line));
        at = end + 1;
    }
}

bool ImapDialogue::Handle(ImapResponse&& response)
{
    LogResponse(response);
    if (response.code == "CAPABILITY")
        ReadCapabilities(response.codeArguments);
    switch (response.kind) {
    case ImapResponse::Kind::Untagged:
        HandleUntagged(response);
        break;
    case ImapResponse::Kind::Tagged:
        HandleTagged(response);
        break;
    case ImapResponse::Kind::Continuation:
        HandleContinuation();
        break;
    }
    return !Ended() && MailState != ImapStep::TlsHandshake;
}

void ImapDialogue::ReadCapabilities(std::string_view words)
{
    Capabilities.clear();
    while (!words.empty()) {
        const auto blank = words.find(' ');
        if (blank != 0)
            Capabilities.insert(AsciiUpper(words.substr(0, blank)));
        words.remove_prefix(blank == std::string_view::npos ? words.size() : blank + 1);
    }
}

void ImapDialogue::HandleUntagged(const ImapResponse& response)
{
    const auto& name = response.name;
    if (name == "BYE") {
        if (MailState != ImapStep::LogoutSent) {
            NegativeReply = response.raw;
            Fail(MailFailure::ClosedByServer);
        }
        return;
    }
    if (MailState == ImapStep::Connected) {
        if (name == "OK") {
            AfterGreeting();
        } else if (name == "PREAUTH") {
            // Already logged in: no STARTTLS is possible any more, and no login is needed.
            if (options_.useStartTls) {
                NegativeReply = response.raw;
                Fail(MailFailure::Refused);
            } else {
                Examine();
            }
        }
        return;
    }
    if (name == "CAPABILITY") {
        std::string words;
        for (const auto& value : response.values)
            words += value.text + " ";
        ReadCapabilities(words);
    } else if (name == "OK" && response.code == "UIDVALIDITY" &&
               MailState == ImapStep::ExamineSent) {
        const auto& digits = response.codeArguments;
        UidValidity = 0;
        if (!digits.empty() && digits.size() <= 10 &&
            std::all_of(digits.begin(), digits.end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            const auto number = std::stoull(digits);
            if (number <= std::numeric_limits<std::uint32_t>::max())
                UidValidity = static_cast<std::uint32_t>(number);
        }
    } else if ((name == "EXISTS" || name == "RECENT") && response.number) {
        if (name == "EXISTS")
            Exists = *response.number;
        if (MailState == ImapStep::Idling && options_.mailboxChanged)
            options_.mailboxChanged(name, *response.number);
    } else if ((name == "FETCH" || name == "EXPUNGE" || name == "VANISHED") &&
               MailState == ImapStep::Idling) {
        if (options_.messagesChanged)
            options_.messagesChanged();
    } else if (name == "SEARCH" && MailState == ImapStep::SearchSent) {
        for (const auto& value : response.values) {
            const auto uid = Uid(value);
            if (uid == 0) {
                Detail = "a search result that is no UID";
                Fail(MailFailure::MalformedReply);
                return;
            }
            unseen_.insert(uid);
        }
    } else if (name == "FETCH" && MailState == ImapStep::FetchSent) {
        HandleFetch(response);
    }
}

void ImapDialogue::HandleFetch(const ImapResponse& response)
{
    if (response.values.size() != 1 || !response.values[0].IsList())
        return;
    const auto& items = response.values[0].items;
    std::uint32_t uid = 0;
    const ImapValue* header = nullptr;
    const ImapValue* size = nullptr;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        const auto name = AsciiUpper(items[i].text);
        if (name == "UID")
            uid = Uid(items[i + 1]);
        else if (name.starts_with("BODY[HEADER.FIELDS") && items[i + 1].IsNString())
            header = &items[i + 1];
        else if (name == "RFC822.SIZE" && items[i + 1].IsNumber())
            size = &items[i + 1];
    }
    // Only what was asked for is kept: a server cannot fill the memory with other messages.
    if (uid == 0 || batch_.count(uid) == 0)
        return;
    if (header != nullptr)
        headers_[uid] = HeaderLineReader::ReadBlock(header->text);
    if (size != nullptr)
        sizes_[uid] = static_cast<std::int64_t>(size->number);
}

void ImapDialogue::HandleTagged(const ImapResponse& response)
{
    if (response.tag != tag_)
        return; // no command of ours: nothing to act on
    ++answered_;
    pending_.clear();
    if (response.name != "OK") {
        if (MailState == ImapStep::LogoutSent) {
            MailState = ImapStep::Finished; // the poll has what it came for
            transport_->Close();
            return;
        }
        NegativeReply = response.raw;
        Fail(MailFailure::Refused);
        return;
    }
    switch (MailState) {
    case ImapStep::CapabilitySent:
        AfterGreeting();
        break;
    case ImapStep::StartTlsSent:
        MailState = ImapStep::TlsHandshake;
        transport_->StartTls();
        break;
    case ImapStep::LoginSent:
        Examine();
        break;
    case ImapStep::ExamineSent:
        Search();
        break;
    case ImapStep::SearchSent:
        AfterSearch();
        break;
    case ImapStep::FetchSent:
        FetchNextBatch();
        break;
    case ImapStep::Idling:
        if (std::exchange(idleAgain_, false)) {
            idleAccepted_ = doneWanted_ = doneSent_ = false;
            SendCommand(ImapStep::Idling, {"IDLE"}, "IDLE");
        } else {
            Logout();
        }
        break;
    case ImapStep::LogoutSent:
        MailState = ImapStep::Finished;
        transport_->Close();
        break;
    default:
        break;
    }
}

void ImapDialogue::HandleContinuation()
{
    if (!pending_.empty()) {
        transport_->Send(pending_.front());
        pending_.pop_front();
    } else if (MailState == ImapStep::LoginSent) {
        // A challenge after the credentials went out: cancelled, the server then refuses.
        log_("IMAP OUT: *");
        transport_->Send("*\r\n");
    } else if (MailState == ImapStep::Idling && !idleAccepted_ && !doneSent_) {
        idleAccepted_ = true;
        if (doneWanted_)
            SendDone();
    }
}

void ImapDialogue::SendCommand(ImapStep step, const std::vector<std::string>& pieces,
                               const std::string& logged)
{
    tag_ = "a" + std::to_string(++tagNumber_);
    log_("IMAP OUT: " + tag_ + " " + logged);
    // With LITERAL+ a literal needs no continuation request: the command goes out whole.
    const bool literalPlus = Has("LITERAL+");
    std::vector<std::string> segments{tag_ + " "};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i % 2 == 0) {
            segments.back() += pieces[i];
            continue;
        }
        segments.back() +=
            "{" + std::to_string(pieces[i].size()) + (literalPlus ? "+" : "") + "}\r\n";
        if (literalPlus)
            segments.back() += pieces[i];
        else
            segments.push_back(pieces[i]);
    }
    segments.back() += "\r\n";
    MailState = step;
    transport_->Send(segments.front());
    pending_.assign(segments.begin() + 1, segments.end());
}

void ImapDialogue::AfterGreeting()
{
    if (options_.useStartTls && !tlsDone_) {
        SendCommand(ImapStep::StartTlsSent, {"STARTTLS"}, "STARTTLS");
        return;
    }
    if (Capabilities.empty() && MailState != ImapStep::CapabilitySent) {
        SendCommand(ImapStep::CapabilitySent, {"CAPABILITY"}, "CAPABILITY");
        return;
    }
    Login();
}

void ImapDialogue::TlsEstablished()
{
    if (MailState != ImapStep::TlsHandshake)
        return;
    tlsDone_ = true;
    parser_.Reset();
    // What the server announced before the handshake is not to be trusted (RFC 3501 6.2.1).
    Capabilities.clear();
    SendCommand(ImapStep::CapabilitySent, {"CAPABILITY"}, "CAPABILITY");
}

void ImapDialogue::Login()
{
    if (!Has("LOGINDISABLED")) {
        std::vector<std::string> pieces{"LOGIN "};
        AddAstring(pieces, user_);
        pieces.back() += ' ';
        AddAstring(pieces, password_);
        SendCommand(ImapStep::LoginSent, pieces, "LOGIN " + user_ + " ********");
        return;
    }
    if (!Has("AUTH=PLAIN")) {
        MailState = ImapStep::LoginSent;
        Detail = "the server allows no login here (LOGINDISABLED) and offers no AUTH=PLAIN";
        log_("IMAP error: " + Detail);
        Fail(MailFailure::Refused);
        return;
    }
    SendCommand(ImapStep::LoginSent, {"AUTHENTICATE PLAIN"}, "AUTHENTICATE PLAIN");
    pending_.push_back(EncodeBase64(std::string(1, '\0') + user_ + '\0' + password_) + "\r\n");
}

void ImapDialogue::Examine()
{
    std::vector<std::string> pieces{"EXAMINE "};
    AddAstring(pieces, folder_);
    SendCommand(ImapStep::ExamineSent, pieces, "EXAMINE " + folder_);
}

void ImapDialogue::Search()
{
    unseen_.clear();
    SendCommand(ImapStep::SearchSent, {"UID SEARCH UNSEEN"}, "UID SEARCH UNSEEN");
}

void ImapDialogue::AfterSearch()
{
    UnseenUids.assign(unseen_.begin(), unseen_.end());
    unseen_.clear();
    headerUids_.clear();
    toFetch_.clear();
    sizes_.clear();
    for (std::size_t at = 0; at < UnseenUids.size(); at += kFetchBatch) {
        const auto end = std::min(at + kFetchBatch, UnseenUids.size());
        toFetch_.push_back({{UnseenUids.begin() + static_cast<std::ptrdiff_t>(at),
                             UnseenUids.begin() + static_cast<std::ptrdiff_t>(end)},
                            false});
    }
    std::vector<std::uint32_t> unknown;
    if (options_.fetchHeaders) {
        const auto first = UnseenUids.size() > static_cast<std::size_t>(kMaxHeaderRecords)
                               ? UnseenUids.end() - kMaxHeaderRecords
                               : UnseenUids.begin();
        headerUids_.assign(first, UnseenUids.end());
    }
    for (const auto uid : headerUids_) {
        const TMailMessage* cached = options_.cache != nullptr && UidValidity != 0
                                         ? options_.cache->Find(CacheId(UidValidity, uid))
                                         : nullptr;
        if (cached != nullptr)
            headers_[uid] = *cached;
        else
            unknown.push_back(uid);
    }
    for (std::size_t at = 0; at < unknown.size(); at += kFetchBatch) {
        const auto end = std::min(at + kFetchBatch, unknown.size());
        toFetch_.push_back({{unknown.begin() + static_cast<std::ptrdiff_t>(at),
                             unknown.begin() + static_cast<std::ptrdiff_t>(end)},
                            true});
    }
    FetchNextBatch();
}

void ImapDialogue::FetchNextBatch()
{
    if (toFetch_.empty()) {
        AfterFetch();
        return;
    }
    const auto next = std::move(toFetch_.front());
    toFetch_.pop_front();
    batch_ = {next.uids.begin(), next.uids.end()};
    const auto command =
        "UID FETCH " + UidSet(next.uids) +
        (next.headers ? " (FLAGS BODY.PEEK[HEADER.FIELDS (FROM SUBJECT DATE)])" : " (RFC822.SIZE)");
    SendCommand(ImapStep::FetchSent, {command}, command);
}

void ImapDialogue::AfterFetch()
{
    batch_.clear();
    UnseenSize = 0;
    for (const auto& [uid, size] : sizes_)
        UnseenSize += size;
    sizes_.clear();
    for (const auto uid : headerUids_) {
        const auto found = headers_.find(uid);
        messages_->emplace_back(std::to_string(uid),
                                found != headers_.end() ? found->second : TMailMessage{});
        recordIds_.push_back(UidValidity != 0 ? CacheId(UidValidity, uid) : std::string());
    }
    headers_.clear();
    if (options_.idle && Has("IDLE")) {
        SendCommand(ImapStep::Idling, {"IDLE"}, "IDLE");
        return;
    }
    Logout();
}

void ImapDialogue::Done()
{
    if (MailState != ImapStep::Idling || Ended())
        return;
    idleAgain_ = false; // a heartbeat under way ends in LOGOUT now
    SendDone();
}

void ImapDialogue::SendDone()
{
    if (doneSent_)
        return;
    if (!idleAccepted_) {
        doneWanted_ = true; // DONE may only follow the server's continuation request
        return;
    }
    doneSent_ = true;
    log_("IMAP OUT: DONE");
    transport_->Send("DONE\r\n");
}

void ImapDialogue::Heartbeat()
{
    if (!Idling())
        return;
    idleAgain_ = true;
    SendDone();
}

void ImapDialogue::Logout()
{
    SendCommand(ImapStep::LogoutSent, {"LOGOUT"}, "LOGOUT");
}

void ImapDialogue::ConnectionClosed()
{
    if (!Ended())
        Fail(MailFailure::ClosedByServer);
}

void ImapDialogue::Fail(MailFailure cause)
{
    if (MailFailed)
        return;
    MailFailed = true;
    Failure = cause;
    pending_.clear();
    transport_->Close();
}

void ImapDialogue::Begin(const PollRequest& request, MailMessageList& messages)
{
    ImapOptions options;
    options.useStartTls = request.upgradeToTls;
    options.fetchHeaders = request.displayHeaders;
    options.cache = request.cache;
    Start(request.user, request.password, request.folder, messages, options);
}

void ImapDialogue::ConnectionProgress(ConnectionStep step)
{
    MailState = static_cast<ImapStep>(step);
}

PollFindings ImapDialogue::Findings() const
{
    PollFindings findings;
    findings.succeeded = MailState == ImapStep::Finished && !MailFailed;
    findings.count = UnseenCount();
    findings.size = UnseenSize;
    findings.recordIds = HeaderRecordIds();
    findings.completeRecords = findings.recordIds.size();
    if (findings.succeeded && UidValidity != 0) {
        // The unseen messages are the listing: those no earlier poll found are new.
        findings.listed.emplace();
        for (const auto uid : UnseenUids)
            findings.listed->push_back(CacheId(UidValidity, uid));
    } else if (findings.succeeded) {
        findings.newWithoutListing = UnseenCount();
    }
    findings.droppedSilently = Failure == MailFailure::ClosedByServer && NegativeReply.empty();
    return findings;
}

std::string ImapDialogue::Report(const std::string& entryName, bool timedOut,
                                 std::string& errorDetail, const std::string& tlsFailure) const
{
    if (errorDetail.empty())
        errorDetail = EscapeLogText(Detail);
    return ComposeMailErrorReport(entryName, MailState, timedOut, errorDetail, tlsFailure, Failure,
                                  NegativeReply);
}

} // namespace vorlane
