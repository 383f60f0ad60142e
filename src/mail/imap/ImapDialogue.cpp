/*
 * Drives one IMAP session over an ImapTransport. Received bytes go through the parser to Handle,
 * which dispatches untagged, tagged and continuation responses. Commands go out through
 * SendCommand and are queued in commands_, so that MailState names the oldest unanswered step.
 * Answered then picks each next step: greeting, optional STARTTLS and CAPABILITY, login, EXAMINE,
 * the search and fetches through ImapCheck, and then IDLE or LOGOUT, or a task's commands in place
 * of the check. Fail is the one stopping point: it records the first cause, drops held literal
 * segments and closes the transport.
 */
#include "mail/imap/ImapDialogue.h"

#include "mail/HeaderCache.h"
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

void ImapDialogue::Start(const std::string& user, const std::string& password,
                         const std::string& folder, MailMessageList& messages, ImapOptions options)
{
    *this = ImapDialogue(*transport_, std::move(log_));
    user_ = user;
    password_ = password;
    folder_ = folder;
    messages_ = &messages;
    messages_->clear();
    options_ = std::move(options);
    // The plan points into the caller's message list, which therefore has to outlive the dialogue.
    plan_ = {options_.fetchHeaders, options_.cache, messages_};
    // Every dialogue checks the folder once it has it open, but for one with a task of its own.
    checkWanted_ = options_.task == nullptr;
}

void ImapDialogue::SplitReceived(std::string_view bytes)
{
    // During the handshake after STARTTLS nothing in plain text is to be trusted.
    if (Ended() || MailState == ImapStep::TlsHandshake)
        return;
    // Handle returns false once the dialogue has ended or a TLS handshake has begun.
    parser_.Feed(bytes, [this](ImapResponse&& response) { return Handle(std::move(response)); });
    if (parser_.LastError() != ImapResponseParser::Error::None && !Ended()) {
        Detail = parser_.ErrorText();
        log_("IMAP error: " + Detail);
        const auto error = parser_.LastError();
        // LineTooLong maps to LineTooLong, a literal or response that is too long maps to
        // TooLarge, and any other parser error maps to MalformedReply.
        Fail(error == ImapResponseParser::Error::LineTooLong ? MailFailure::LineTooLong
             : error == ImapResponseParser::Error::LiteralTooLong ||
                     error == ImapResponseParser::Error::ResponseTooLong
                 ? MailFailure::TooLarge
                 : MailFailure::MalformedReply);
    }
}

void ImapDialogue::LogResponse(const ImapResponse& response)
{
    // News is any untagged non-status line during IDLE. Beyond kNewsLinesLogged such lines, the
    // rest are only counted; the next line that is not news logs how many were left out and resets
    // the count.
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
    // A CAPABILITY response code in any response replaces the known capabilities.
    if (response.code == "CAPABILITY")
        Capabilities = UpperCaseWords(response.codeArguments);
    switch (response.kind) {
    case ImapResponse::Kind::Untagged:
        HandleUntagged(response);
        break;
    case ImapResponse::Kind::Tagged:
        HandleTagged(response);
        break;
    case ImapResponse::Kind::Continuation:
        HandleContinuation(response);
        break;
    }
    return !Ended() && MailState != ImapStep::TlsHandshake;
}

bool ImapDialogue::NewsCounts() const
{
    // Before a check's search is answered, the search itself finds what the news would tell.
    return options_.idle && folderOpen_ &&
           ((MailState == ImapStep::Idling && afterIdle_ != AfterIdle::Check) ||
            (checking_ && check_.Searched()));
}

void ImapDialogue::HandleUntagged(const ImapResponse& response)
{
    const auto& name = response.name;
    if (name == "BYE") {
        // A BYE is expected after LOGOUT; at any other time it fails the session, and its raw text
        // is kept for the report.
        if (MailState != ImapStep::LogoutSent) {
            NegativeReply = response.raw;
            Fail(MailFailure::ClosedByServer);
        }
        return;
    }
    // Before the greeting has been handled, only OK or PREAUTH lead anywhere; a PREAUTH when
    // STARTTLS was demanded is refused.
    if (MailState == ImapStep::Connected) {
        if (name == "OK") {
            AfterGreeting();
        } else if (name == "PREAUTH") {
            // Already logged in: no STARTTLS is possible any more, and no login is needed.
            if (options_.useStartTls) {
                NegativeReply = response.raw;
                Fail(MailFailure::Refused);
            } else if (options_.task != nullptr) {
                RunTask();
            } else {
                OpenFolder();
            }
        }
        return;
    }
    if (name == "CAPABILITY") {
        std::string words;
        for (const auto& value : response.values)
            words += value.text + " ";
        Capabilities = UpperCaseWords(words);
    }
    // While task commands are out, untagged responses go only to the task, and none of the
    // branches below run.
    if (taskCommandsOut_ > 0) {
        if (!options_.task->Take(response, Detail)) {
            log_("IMAP error: " + Detail);
            Fail(MailFailure::MalformedReply);
        }
        return;
    }
    // The UIDVALIDITY and mod-sequence codes are taken only while EXAMINE is the oldest command
    // waiting.
    if (name == "OK" && response.code == "UIDVALIDITY" && MailState == ImapStep::ExamineSent) {
        UidValidity = Number32(response.codeArguments);
    } else if (name == "OK" && (response.code == "HIGHESTMODSEQ" || response.code == "NOMODSEQ") &&
               MailState == ImapStep::ExamineSent) {
        examineModSeq_ = Number64(response.codeArguments);
    } else if (name == "STATUS") {
        TakeStatus(response);
    } else if (name == "ENABLED") {
        qresync_ =
            std::any_of(response.values.begin(), response.values.end(),
                        [](const ImapValue& value) { return AsciiUpper(value.text) == "QRESYNC"; });
    } else if ((name == "FETCH" || name == "VANISHED") && checking_ && check_.Delta() &&
               !check_.Searched() &&
               (MailState == ImapStep::ExamineSent || MailState == ImapStep::SearchSent)) {
        if (!check_.TakeChange(response)) {
            Detail = "more unseen messages than Vorlane takes";
            log_("IMAP error: " + Detail);
            Fail(MailFailure::TooLarge);
        }
    } else if ((name == "EXISTS" || name == "RECENT") && response.number) {
        if (name == "EXISTS")
            Exists = *response.number;
        if (NewsCounts() && options_.mailboxChanged)
            options_.mailboxChanged(name, *response.number);
    } else if (name == "SEARCH" && MailState == ImapStep::SearchSent) {
        if (!check_.TakeSearch(response, Detail))
            Fail(MailFailure::MalformedReply);
    } else if (name == "FETCH" && MailState == ImapStep::FetchSent) {
        // The oldest command's savedResult flag tells TakeFetch whether this FETCH answers the
        // saved search result.
        if (!check_.TakeFetch(response, commands_.Oldest().savedResult)) {
            Detail = "more unseen messages than Vorlane takes";
            log_("IMAP error: " + Detail);
            Fail(MailFailure::TooLarge);
        }
    } else if ((name == "FETCH" || name == "EXPUNGE" || name == "VANISHED") && NewsCounts()) {
        if (options_.messagesChanged)
            options_.messagesChanged();
    }
}

void ImapDialogue::HandleTagged(const ImapResponse& response)
{
    ImapCommands::Sent command;
    switch (commands_.Take(response.tag, command)) {
    case ImapCommands::Match::NotOurs:
        return; // nothing to act on
    case ImapCommands::Match::OutOfOrder:
        // Each command here needs the one before: an answer that overtakes it is a fault.
        Detail = "the server answered the commands out of order";
        log_("IMAP error: " + Detail);
        Fail(MailFailure::MalformedReply);
        return;
    case ImapCommands::Match::Oldest:
        break;
    }
    ++answered_;
    // A tagged answer ends any wait for continuations, so segments still held are dropped.
    pending_.clear();
    if (command.status)
        --statusOut_;
    // With no command left, MailState keeps the step just answered.
    if (!commands_.Empty())
        MailState = commands_.Oldest().step;
    if (command.task) {
        --taskCommandsOut_;
        if (!options_.task->Answered(response)) {
            // The state is set back to the refused command's step so that the report names it.
            MailState = command.step;
            NegativeReply = response.raw;
            Fail(MailFailure::Refused);
        } else if (taskCommandsOut_ == 0) {
            // The task's next batch goes out only after every command of the current batch has
            // been answered.
            RunTask();
        }
        return;
    }
    // Refusing an optional command leads to no step at all.
    if (response.name != "OK" && command.optional)
        return;
    if (response.name != "OK" && command.resumes) {
        // A server that no longer takes QRESYNC: the folder is opened and searched as ever.
        log_("IMAP: the folder is opened again without the changes since the last check.");
        resume_.reset();
        checking_ = false;
        checkWanted_ = true;
        OpenFolder();
        return;
    }
    if (response.name != "OK") {
        // A refused LOGOUT still ends the session as finished.
        if (command.step == ImapStep::LogoutSent) {
            MailState = ImapStep::Finished; // the poll has what it came for
            transport_->Close();
            return;
        }
        MailState = command.step; // the report names the step that was refused
        NegativeReply = response.raw;
        // A NO to the token is worth one more try with a fresh one; a BAD, or a server that is
        // unavailable, is not.
        const bool tokenRefused = command.step == ImapStep::LoginSent && token_.Active() &&
                                  response.name == "NO" && response.code != "UNAVAILABLE";
        if (tokenRefused)
            Detail = token_.RefusalWords();
        Fail(tokenRefused ? MailFailure::TokenRefused : MailFailure::Refused);
        return;
    }
    Answered(command);
}

void ImapDialogue::Answered(const ImapCommands::Sent& command)
{
    // The answer to the sync NOOP is what sends the repeat check's search.
    if (command.sync)
        return Search();
    switch (command.step) {
    case ImapStep::CapabilitySent:
        AfterGreeting();
        break;
    case ImapStep::StartTlsSent:
        MailState = ImapStep::TlsHandshake;
        transport_->StartTls();
        break;
    case ImapStep::LoginSent:
        if (options_.task != nullptr)
            RunTask();
        else if (!folderRequested_)
            OpenFolder();
        break;
    case ImapStep::ExamineSent:
        folderOpen_ = true;
        if (command.resumes)
            ResumedFolderOpen();
        else if (checkWanted_ && !checking_)
            Search();
        break;
    case ImapStep::SearchSent:
        // With a saved result, the fetch that follows brings the UIDs.
        if (commands_.Empty() || !commands_.Oldest().savedResult) {
            check_.SearchAnswered();
            Fetch();
        }
        break;
    case ImapStep::FetchSent:
        if (command.savedResult) {
            check_.SearchAnswered();
            Fetch();
        } else if (!commands_.Any(ImapStep::FetchSent)) {
            CompleteCheck();
        }
        break;
    case ImapStep::Idling:
        // Reading afterIdle_ also resets it to Logout for the next IDLE.
        switch (std::exchange(afterIdle_, AfterIdle::Logout)) {
        case AfterIdle::IdleAgain:
            StartIdle();
            break;
        case AfterIdle::Check:
            break; // its search went out with DONE
        case AfterIdle::Logout:
            Logout();
            break;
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

void ImapDialogue::HandleContinuation(const ImapResponse& response)
{
    // Each continuation request releases exactly one held literal segment.
    if (!pending_.empty()) {
        transport_->Send(pending_.front());
        pending_.pop_front();
    } else if (MailState == ImapStep::LoginSent) {
        HandleLoginChallenge(response);
    } else if (!commands_.Empty() && commands_.Newest().step == ImapStep::Idling &&
               !idleAccepted_ && !doneSent_) {
        idleAccepted_ = true;
        if (doneWanted_)
            SendDone();
    }
}

void ImapDialogue::SendCommand(ImapStep step, const std::vector<std::string>& pieces,
                               const std::string& logged)
{
    // The oldest command not answered yet names the step.
    if (commands_.Empty())
        MailState = step;
    const auto segments = commands_.Add(step, pieces, Has("LITERAL+"));
    log_("IMAP OUT: " + commands_.Newest().tag + " " + logged);
    lastLogged_ = logged;
    // Only the first segment is sent now; the rest wait for continuation requests. With LITERAL+
    // there is only one segment.
    transport_->Send(segments.front());
    pending_.assign(segments.begin() + 1, segments.end());
}

void ImapDialogue::AfterGreeting()
{
    if (options_.useStartTls && !tlsDone_) {
        SendCommand(ImapStep::StartTlsSent, {"STARTTLS"}, "STARTTLS");
        return;
    }
    // After CAPABILITY is answered, MailState stays CapabilitySent because the queue is empty, so
    // an empty capability list still leads on to Login rather than to another CAPABILITY.
    if (Capabilities.empty() && MailState != ImapStep::CapabilitySent) {
        SendCommand(ImapStep::CapabilitySent, {"CAPABILITY"}, "CAPABILITY");
        return;
    }
    Login();
    // A plain LOGIN that went out whole is answered before what follows it is read: the folder
    // and its search go with it. A login that needs the server's word between its parts (a
    // literal, a SASL exchange) is waited for.
    if (!Ended() && MailState == ImapStep::LoginSent && pending_.empty() &&
        lastLogged_.starts_with("LOGIN ") && options_.task == nullptr)
        OpenFolder();
}

void ImapDialogue::TlsEstablished()
{
    if (MailState != ImapStep::TlsHandshake)
        return;
    tlsDone_ = true;
    // Resetting the parser drops whatever it had buffered from before the handshake.
    parser_.Reset();
    // What the server announced before the handshake is not to be trusted (RFC 3501 6.2.1).
    Capabilities.clear();
    SendCommand(ImapStep::CapabilitySent, {"CAPABILITY"}, "CAPABILITY");
}

void ImapDialogue::AfterCheck()
{
    if (options_.idle && Has("IDLE") && !logoutWanted_) {
        WatchOtherFolders();
        StartIdle();
        // A check asked for after this one's search: from IDLE as soon as it is accepted.
        if (checkWanted_) {
            afterIdle_ = AfterIdle::Check;
            SendDone();
        }
        return;
    }
    Logout();
}

void ImapDialogue::RunTask()
{
    const auto commands = options_.task->Next(Capabilities);
    if (commands.empty()) {
        // A task that has nothing more to send ends the session with LOGOUT.
        Logout();
        return;
    }
    for (const auto& command : commands) {
        SendCommand(command.step, {command.text}, command.text);
        commands_.Newest().task = true;
        ++taskCommandsOut_;
    }
}

void ImapDialogue::StartIdle()
{
    // Every IDLE starts with cleared acceptance flags and ends in LOGOUT unless something sets
    // afterIdle_ otherwise.
    idleAccepted_ = doneWanted_ = doneSent_ = false;
    afterIdle_ = AfterIdle::Logout;
    newsLines_ = 0;
    SendCommand(ImapStep::Idling, {"IDLE"}, "IDLE");
}

void ImapDialogue::Done()
{
    if (Ended())
        return;
    // With a check under way or wanted, logout is only noted, and it happens once that check ends.
    if (checking_ || checkWanted_ || afterIdle_ == AfterIdle::Check) {
        logoutWanted_ = true; // after the check under way
        return;
    }
    if (MailState != ImapStep::Idling)
        return;
    afterIdle_ = AfterIdle::Logout; // a heartbeat under way ends in LOGOUT now
    SendDone();
}

void ImapDialogue::SendDone()
{
    if (doneSent_)
        return;
    // DONE is never sent before the continuation request; a DONE sent early is held until then.
    if (!idleAccepted_) {
        doneWanted_ = true; // DONE may only follow the server's continuation request
        return;
    }
    doneSent_ = true;
    log_("IMAP OUT: DONE");
    transport_->Send("DONE\r\n");
    // The search follows DONE without waiting for IDLE's tagged OK, which is why the Check case of
    // Answered does nothing.
    if (afterIdle_ == AfterIdle::Check)
        Search(); // IDLE has ended for the server once it reads DONE
}

void ImapDialogue::ConnectionClosed()
{
    if (!Ended())
        Fail(MailFailure::ClosedByServer);
}

void ImapDialogue::Fail(MailFailure cause)
{
    // Only the first failure is recorded; later calls leave the cause as it is.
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
    options.token = request.token;
    options.otherFolders = request.otherFolders;
    Start(request.user, request.password, request.folder, messages, options);
}

PollFindings ImapDialogue::Findings() const
{
    // Success needs a completed check with no failure, and either idle mode or a finished session.
    auto findings = check_.Findings(checkComplete_ && !MailFailed &&
                                        (options_.idle || MailState == ImapStep::Finished),
                                    UidValidity);
    // A close counts as silent when the server sent no BYE or refusal text.
    findings.droppedSilently = Failure == MailFailure::ClosedByServer && NegativeReply.empty();
    findings.folderStatuses = statuses_;
    findings.failure = Failure;
    return findings;
}

Text ImapDialogue::Report(const std::string& entryName, bool timedOut, std::string& errorDetail,
                          const Text& tlsFailure) const
{
    // errorDetail is filled in only when the caller left it empty, and then with the escaped
    // Detail.
    if (errorDetail.empty())
        errorDetail = EscapeLogText(Detail);
    return ComposeMailErrorReport(entryName, MailState, timedOut, errorDetail, tlsFailure, Failure,
                                  NegativeReply);
}

} // namespace vorlane
