/*
 * Keeps one IMAP connection open in IDLE. Start opens the socket and hands the login, check and
 * IDLE to the dialogue; socket callbacks feed it data and re-arm one deadline timer; AfterDialogue
 * decides what follows each end of a connection. Four single-shot timers share the work: deadline_
 * for step, silence and DONE time-outs, renewal_ for the periodic DONE and reopen, retry_ for
 * pauses after failures, and news_ for coalescing news. A poll reuses the connection through
 * BeginCheck, and its result reaches it through TakeCheck and checkEnded, queued to the event
 * loop.
 */
#include "app/ImapWatch.h"

#include "net/EntrySocket.h"
#include "net/SocketErrors.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vorlane {

namespace {

// What one read hands to the dialogue at a time.
constexpr qint64 kReadSlice = 64 * 1024;

// "20 s", or "300 ms" for what is shorter than a second.
std::string Duration(std::chrono::milliseconds time)
{
    // Whole seconds only when the value is exact: 20000 ms gives "20 s", while 1500 ms gives "1500
    // ms".
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s"
                                    : std::to_string(time.count()) + " ms";
}

} // namespace

std::chrono::seconds ImapWatch::RetryPause(int failures)
{
    // Doubles from kFirstRetry once per failure after the first, and stops as soon as the bound is
    // reached. One failure gives 5 s and three give 20 s; nine reach 1280 s, which is cut to 900
    // s. Zero or negative counts give 5 s.
    auto pause = kFirstRetry;
    for (int i = 1; i < failures && pause < kLongestRetry; ++i)
        pause *= 2;
    return std::min(pause, kLongestRetry);
}

std::chrono::seconds ImapWatch::PauseAfterDrop(int failures)
{
    // One failure gives no pause, two give 5 s, three give 10 s: this is RetryPause shifted by one
    // failure.
    return failures <= 1 ? std::chrono::seconds(0) : RetryPause(failures - 1);
}

ImapWatch::ImapWatch(TMailServer entry, int port,
                     std::function<std::optional<Credential>()> credential,
                     std::function<void(const std::string&)> log, QObject* parent,
                     std::function<void()> tokenRefused)
    : QObject(parent), entry_(std::move(entry)), port_(port), credential_(std::move(credential)),
      tokenRefused_(std::move(tokenRefused)), log_(std::move(log)),
      dialogue_(*this, [this](const std::string& text) { Log(text); })
{
    socket_.SetHandler(*this);
    renewal_.setSingleShot(true);
    connect(&renewal_, &QTimer::timeout, this, &ImapWatch::Renew);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &ImapWatch::Start);
    news_.setSingleShot(true);
    connect(&news_, &QTimer::timeout, this, &ImapWatch::NewsQuiet);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ImapWatch::DeadlinePassed);
}

void ImapWatch::SetLinkTimings(std::chrono::milliseconds heartbeat, std::chrono::milliseconds step)
{
    heartbeatTime_ = heartbeat;
    stepTime_ = step;
}

void ImapWatch::SetTimings(std::chrono::milliseconds renewal, std::chrono::milliseconds doneAnswer)
{
    renewalTime_ = renewal;
    doneAnswerTime_ = doneAnswer;
}

ImapWatch::~ImapWatch()
{
    Stop();
}

void ImapWatch::Start()
{
    // An open socket, or a server known to lack IDLE, makes Start do nothing; this also covers a
    // retry timer or a queued Start that fires late.
    if (socket_.Active() || idleUnavailable_)
        return;
    running_ = true;
    // Reset here, so AfterDialogue deals with this connection's end exactly once.
    ended_ = false;
    idled_ = false;
    renewing_ = false;
    retry_.stop();
    // Asked anew for each connection, so a refreshed token is used. Without a credential, the end
    // is handled like a failure, which schedules a retry.
    const auto credential = credential_();
    if (!credential) {
        Log("IMAP watch [" + entry_.Name + "]: no password for the connection.");
        AfterDialogue();
        return;
    }
    AimSocketAtEntry(socket_, entry_, port_);
    // The previous connection's check state goes; folderState_ stays so that ResumeFrom asks only
    // for what changed.
    messages_.clear();
    checksTaken_ = 0;
    finishing_ = false;
    fresh_.invalidate();
    // Without a plan, the opening's check fetches no headers and uses no cache.
    const auto plan = plan_ ? plan_() : ImapCheck::Plan{false, nullptr, nullptr};
    ImapOptions options;
    options.useStartTls = entry_.Security == kSecuritySTLS;
    options.fetchHeaders = plan.fetchHeaders;
    options.cache = plan.cache;
    options.idle = true;
    // The entry's other folders are served by this connection too: their status with every
    // check, and their news where the server has NOTIFY.
    options.otherFolders = WatchedFolders(entry_);
    std::erase(options.otherFolders, entry_.Folder);
    // The server's news makes what an earlier check found old.
    options.mailboxChanged = [this](const std::string&, std::uint32_t) {
        fresh_.invalidate();
        TellNews();
    };
    options.messagesChanged = [this] {
        fresh_.invalidate();
        TellNews();
    };
    // The token sign-in names the entry's own port, or the fallback port when the entry's port is
    // 0.
    if (credential->accessToken)
        options.token =
            TokenSignIn{std::nullopt, entry_.Host, entry_.Port != 0 ? entry_.Port : port_};
    // Cleared so that Dropped judges only this connection's error.
    socketError_ = 0;
    dialogue_.Start(entry_.UserName, credential->secret, entry_.Folder, messages_, options);
    if (folderState_)
        dialogue_.ResumeFrom(*folderState_);
    answersSeen_ = 0;
    // The step deadline covers the time until connect; from then on ArmDeadline follows each step.
    awaiting_ = Awaiting::Step;
    deadline_.start(stepTime_);
    // A failure to open fails the dialogue, so AfterDialogue treats this as a failed attempt with
    // the usual pause.
    if (const auto failure = socket_.Open()) {
        Log("IMAP watch [" + entry_.Name + "]: " + failure->text);
        dialogue_.Fail(MailFailure::CannotOpen);
        AfterDialogue();
    }
}

ImapWatch::CheckStart ImapWatch::BeginCheck(const ImapCheck::Plan& plan)
{
    // Refused while no connection is usable, or while it is ending or renewing; the poll then
    // opens its own connection.
    if (!running_ || !socket_.Active() || finishing_ || renewing_ || dialogue_.Ended())
        return CheckStart::Unavailable;
    // Unasked findings serve a poll only if all of these hold: they are under kFreshFindings old,
    // no news is waiting to be told, and they carry headers whenever the poll wants headers, which
    // is when the watch's own plan fetched them.
    if (fresh_.isValid() && !fresh_.hasExpired(kFreshFindings.count() * 1000) &&
        !news_.isActive() && (!plan.fetchHeaders || (plan_ && plan_().fetchHeaders))) {
        fresh_.invalidate(); // served once: the next poll asks the server
        return CheckStart::Ready;
    }
    fresh_.invalidate();
    checkWaiting_ = true;
    dialogue_.Check(plan.fetchHeaders, plan.cache, messages_);
    ArmDeadline();
    return CheckStart::Started;
}

void ImapWatch::AbandonCheck()
{
    if (checkWaiting_)
        GiveUp("no answer to the check in time");
}

void ImapWatch::TakeCheck()
{
    // ChecksDone only grows; an unchanged count means that no check ended in this read.
    if (dialogue_.ChecksDone() == checksTaken_)
        return;
    checksTaken_ = dialogue_.ChecksDone();
    findings_ = dialogue_.Findings();
    folderState_ = dialogue_.FolderState();
    // Copied so that later checks writing into messages_ leave the records a poll reads untouched.
    records_ = messages_;
    if (checkWaiting_) {
        EndCheck(true);
        return;
    }
    // Nobody asked: the opening's check after the connection came back. Its news brings the
    // poll that takes these findings.
    fresh_.start();
}

void ImapWatch::EndCheck(bool succeeded)
{
    // Only the first call after a check began emits; later calls do nothing, such as Stop's and
    // AfterDialogue's for the same end.
    if (!std::exchange(checkWaiting_, false))
        return;
    // Queued, so the poll's slot never runs inside the socket callback that ended the check.
    QTimer::singleShot(0, this, [this, succeeded] { emit checkEnded(succeeded); });
}

void ImapWatch::TellNews()
{
    // The first news of a burst starts newsSince_; later news only restarts news_.
    if (!news_.isActive())
        newsSince_.start();
    // Each piece of news restarts the 50 ms quiet time, but after 2 s of continuous news the
    // signal goes at once. For example, news every 30 ms for 3 s is told about 2 s in, and again
    // 50 ms after the last piece.
    news_.start(newsSince_.hasExpired(kNewsAtMostEvery.count() * 1000)
                    ? std::chrono::milliseconds(0)
                    : kNewsQuiet);
}

void ImapWatch::NewsQuiet()
{
    newsSince_.invalidate();
    emit newsArrived();
}

bool ImapWatch::Dropped(int socketError) const
{
    // Only an established IDLE counts, and a renewal's planned end never does.
    if (!idled_ || renewing_)
        return false;
    // A socket error counts only if it is a reset or an abort; without an error, a close by the
    // server counts.
    if (socketError != 0)
        return socketError == WSAECONNRESET || socketError == WSAECONNABORTED ||
               socketError == WSAENETRESET;
    return dialogue_.Failure == MailFailure::ClosedByServer;
}

void ImapWatch::Stop()
{
    running_ = false;
    // Cleared, so that a later Start does not announce news on reaching IDLE.
    reconnecting_ = false;
    EndCheck(false);
    news_.stop();
    retry_.stop();
    renewal_.stop();
    deadline_.stop();
    socket_.Close();
}

void ImapWatch::ArmDeadline()
{
    if (dialogue_.Ended()) {
        deadline_.stop();
    } else if (dialogue_.AwaitingDoneAnswer()) {
        // From DONE on, not from the last news: a server that talks but never answers is dead
        // to the watch as well.
        if (awaiting_ != Awaiting::DoneAnswer) {
            awaiting_ = Awaiting::DoneAnswer;
            deadline_.start(DoneAnswerTime());
        }
    } else if (dialogue_.Idling()) {
        // Every read in IDLE restarts the silence time, so the heartbeat speaks only after
        // heartbeatTime_ with no data at all.
        awaiting_ = Awaiting::Silence;
        deadline_.start(heartbeatTime_);
    } else if (awaiting_ != Awaiting::Step || dialogue_.Answered() != answersSeen_ ||
               !deadline_.isActive()) {
        awaiting_ = Awaiting::Step;
        answersSeen_ = dialogue_.Answered();
        deadline_.start(stepTime_);
    }
}

std::chrono::milliseconds ImapWatch::DoneAnswerTime() const
{
    // A heartbeat shorter than doneAnswerTime_ caps it: a 10 s heartbeat against 20 s gives 10 s.
    return std::min(doneAnswerTime_, heartbeatTime_);
}

void ImapWatch::DeadlinePassed()
{
    switch (awaiting_) {
    case Awaiting::Silence:
        // Silence ran out. After the heartbeat, ArmDeadline finds the dialogue awaiting the answer
        // to DONE and starts that time.
        dialogue_.Heartbeat();
        ArmDeadline();
        break;
    case Awaiting::DoneAnswer:
        // A server that never ends IDLE: the connection goes, and is opened again later.
        GiveUp(renewing_ ? "the server did not end IDLE"
                         : "no answer to DONE within " + Duration(DoneAnswerTime()) +
                               "; the link is taken for dead");
        break;
    case Awaiting::Step:
        GiveUp("no answer within " + Duration(stepTime_));
        break;
    }
}

void ImapWatch::GiveUp(const std::string& why)
{
    Log("IMAP watch [" + entry_.Name + "]: " + why + "; the connection is closed.");
    // Marked as a failure, so AfterDialogue schedules a retry rather than a renewal's immediate
    // reopen.
    dialogue_.Fail(MailFailure::Refused);
    AfterDialogue();
}

void ImapWatch::Finish()
{
    running_ = false;
    // Keeps BeginCheck from using the connection while it ends.
    finishing_ = true;
    retry_.stop();
    renewal_.stop();
    news_.stop();
    // Outside IDLE there is nothing to end with DONE, so the connection is closed at once.
    if (!dialogue_.Idling()) {
        Stop();
        return;
    }
    dialogue_.Done(); // LOGOUT follows its answer; the connection then ends
    ArmDeadline();
}

void ImapWatch::Renew()
{
    // Ended with DONE and LOGOUT, and opened again at once.
    renewing_ = true;
    // The renewal's DONE gets the DoneAnswer deadline. A clean end then leads through
    // AfterDialogue to an immediate Start.
    dialogue_.Done();
    ArmDeadline();
}

void ImapWatch::AfterDialogue()
{
    if (std::exchange(ended_, true))
        return; // an error and the disconnect after it end one connection
    renewal_.stop();
    deadline_.stop();
    socket_.Close();
    EndCheck(false);
    // A stopped or finishing watch ends here with no new attempt.
    if (!running_)
        return;
    if (dialogue_.Failure == MailFailure::TokenRefused && tokenRefused_)
        tokenRefused_(); // the next connection signs in with a fresh token
    // A renewal that ended without failure reopens at once, and no failure is counted.
    if (renewing_ && !dialogue_.MailFailed) {
        QTimer::singleShot(0, this, &ImapWatch::Start);
        return;
    }
    // A login and check that finished without ever reaching IDLE mean the server lacks it. The
    // watch then stops for good, and Start refuses from now on.
    if (!dialogue_.MailFailed && dialogue_.MailState == ImapStep::Finished && !idled_) {
        Log("IMAP watch [" + entry_.Name +
            "]: the server does not offer IDLE; new mail is found at the entry's interval.");
        running_ = false;
        idleUnavailable_ = true;
        emit idleUnavailable();
        return;
    }
    // The first failure of a run decides whether the whole run uses the drop pauses; failures_ is
    // reset only once IDLE is reached again.
    if (failures_++ == 0)
        runBeganWithDrop_ = Dropped(socketError_);
    reconnecting_ = true;
    // For example, a dropped link reopens at once; if that attempt fails, failures_ is 2 and the
    // wait is 5 s. A run that began any other way waits 5 s after its first failure.
    const auto pause = runBeganWithDrop_ ? PauseAfterDrop(failures_) : RetryPause(failures_);
    if (pause.count() == 0) {
        Log("IMAP watch [" + entry_.Name + "]: the connection ended; opening it again now.");
        QTimer::singleShot(0, this, &ImapWatch::Start);
        return;
    }
    Log("IMAP watch [" + entry_.Name + "]: the connection ended; trying again in " +
        std::to_string(pause.count()) + " s.");
    retry_.start(pause);
}

void ImapWatch::ClientSocketConnect()
{
    dialogue_.MailState = ImapStep::Connected;
    deadline_.stop(); // the greeting is a step of its own
    ArmDeadline();
}

void ImapWatch::ClientSocketRead()
{
    // Reads in 64 KiB slices until the socket is drained or closed, or the dialogue has ended;
    // data after the end is left unread.
    while (socket_.Active() && socket_.ReceiveLength() > 0 && !dialogue_.Ended())
        dialogue_.SplitReceived(socket_.ReceiveText(kReadSlice));
    TakeCheck();
    // The first arrival in IDLE on this connection ends the failure run and starts the renewal
    // timer.
    if (dialogue_.Idling() && !idled_) {
        idled_ = true;
        failures_ = 0;
        renewal_.start(renewalTime_);
        Log("IMAP watch [" + entry_.Name + "]: waiting for news of " + entry_.Folder + ".");
        // Mail may have come while the connection was gone: the poll that follows finds it.
        if (std::exchange(reconnecting_, false))
            TellNews();
    }
    if (dialogue_.Ended())
        AfterDialogue();
    else
        ArmDeadline();
}

void ImapWatch::ClientSocketError(int errorCode)
{
    // Told in the log and tried again later; never a report of its own.
    Log("IMAP watch [" + entry_.Name + "]: " + SocketErrorLogLine(errorCode));
    socketError_ = errorCode;
    // A dialogue that has already ended keeps its own failure. AfterDialogue's guard makes a
    // disconnect that follows do nothing.
    if (!dialogue_.Ended())
        dialogue_.Fail(MailFailure::Refused);
    AfterDialogue();
}

void ImapWatch::ClientSocketDisconnect()
{
    // A close before the dialogue ended is recorded as a close by the server, which Dropped reads.
    if (!dialogue_.Ended())
        dialogue_.ConnectionClosed();
    AfterDialogue();
}

void ImapWatch::ClientSocketEncrypted()
{
    dialogue_.TlsEstablished();
    // The deadline is re-armed for the dialogue's state after the TLS upgrade.
    ArmDeadline();
}

void ImapWatch::Send(const std::string& text)
{
    // The dialogue's transport calls go straight to the watch's one socket.
    socket_.SendText(text);
}

void ImapWatch::Close()
{
    socket_.Close();
}

void ImapWatch::StartTls()
{
    socket_.StartTls();
}

void ImapWatch::Log(const std::string& text) const
{
    if (log_)
        log_(text);
}

} // namespace vorlane
