#pragma once

#include "config/Settings.h"
#include "mail/MailServer.h"
#include "mail/imap/ImapDialogue.h"
#include "net/ClientSocket.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vorlane {

// Keeps one connection to an IMAP entry's folder open between its polls, waiting in IDLE
// (RFC 2177), and tells as soon as the server reports a new message (EXISTS or RECENT) or a
// change of the messages (flags, expunges: mail read elsewhere): the poll that follows
// announces or recounts it. A burst of news is told once. The connection is renewed before the
// 29 minutes after which a server may drop it. One that the server or the network drops
// (reset, BYE, close) is opened again at once, and its reopening tells of news, since mail may
// have come meanwhile; after further failures in a row the pause doubles up to a bound. A
// server without IDLE is left alone: the entry's interval applies. Read-only like every poll:
// the folder is examined, never selected.
//
// The connection is the entry's only one: every opening checks the folder in the same writes
// as the login (the mail of a gap is found so), and a poll of the entry runs in it (BeginCheck:
// DONE and NOOP, the search and the fetches, IDLE again) rather than logging in a second time.
// Every check asks for the status of the entry's other folders as well, and where the server
// has NOTIFY their news is heard in IDLE too.
//
// A link can die without closing anything (a suspend, Wi-Fi gone). So every step has a
// time-out, and a watch that has heard nothing in IDLE for the heartbeat's time ends IDLE with
// DONE: the server's answer within kDoneAnswer shows the link alive and IDLE begins again; no
// answer means it is dead, and the connection is opened again after the usual pause. Servers
// send keepalives in IDLE (Dovecot every 2 minutes), so on a live link the heartbeat seldom
// needs to speak.
class ImapWatch : public QObject, private ClientSocketHandler, private ImapTransport
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes kRenewal{25};
    // How long the server may take to end IDLE after DONE (at most the heartbeat's time).
    static constexpr std::chrono::seconds kDoneAnswer{20};
    // Silence in IDLE before DONE asks whether the link is alive (the IdleHeartbeat setting),
    // and the time every other step may take (the ConnectionTimeout setting).
    static constexpr std::chrono::seconds kHeartbeat{kDefaultIdleHeartbeat};
    static constexpr std::chrono::seconds kStepTimeout{60};
    static constexpr std::chrono::seconds kFirstRetry{5};
    static constexpr std::chrono::seconds kLongestRetry{15 * 60};
    // News is told once the server has been quiet this long, or this long after the first news
    // of a burst that goes on: a flood of news costs one poll every few seconds at most.
    static constexpr std::chrono::milliseconds kNewsQuiet{50};
    static constexpr std::chrono::seconds kNewsAtMostEvery{2};
    // How long the findings of a check that no poll asked for (the one of an opening) serve the
    // poll that its news brings.
    static constexpr std::chrono::seconds kFreshFindings{5};

    // A poll's check in this connection: under way (checkEnded follows), its findings ready at
    // once, or not possible here (no connection, a pause before the next attempt, a server
    // without IDLE, an end under way): the poll then opens a connection of its own.
    enum class CheckStart
    {
        Unavailable,
        Started,
        Ready,
    };
    // What the connection's checks fetch: headers or not, and which ones are known.
    using PlanOf = std::function<ImapCheck::Plan()>;

    // The pause before the next attempt after this many failures in a row.
    static std::chrono::seconds RetryPause(int failures);
    // The same for a run of failures that began with a connection that dropped: the first
    // attempt goes at once, the pauses begin with the second.
    static std::chrono::seconds PauseAfterDrop(int failures);

    using Credential = MailCredential;

    // credential: what the entry signs in with, for each connection; none when it cannot be had
    // (then the watch waits as after a failure). port: the port when the entry names none.
    // tokenRefused: the server refused the access token (the next credential is a fresh one).
    ImapWatch(TMailServer entry, int port, std::function<std::optional<Credential>()> credential,
              std::function<void(const std::string&)> log, QObject* parent = nullptr,
              std::function<void()> tokenRefused = {});
    ~ImapWatch() override;

    const std::string& EntryName() const { return entry_.Name; }
    // The folder it watches: the entry's first.
    const std::string& FolderName() const { return entry_.Folder; }
    // Other times than kRenewal and kDoneAnswer (tests).
    void SetTimings(std::chrono::milliseconds renewal, std::chrono::milliseconds doneAnswer);
    // Other times than kHeartbeat and kStepTimeout.
    void SetLinkTimings(std::chrono::milliseconds heartbeat, std::chrono::milliseconds step);
    // Opens the connection (again); nothing while it is open, nor for a server without IDLE.
    void Start();
    // Closes the connection and forgets any planned attempt.
    void Stop();
    // Ends the connection cleanly (DONE and LOGOUT where it idles) and opens none again.
    void Finish();
    bool Connected() const { return socket_.Active(); }
    bool Running() const { return running_; }
    // Waiting in IDLE for news of the folder.
    bool Idling() const { return socket_.Active() && dialogue_.Idling(); }

    // What the opening's check fetches (without: no headers).
    void SetPlan(PlanOf plan) { plan_ = std::move(plan); }
    CheckStart BeginCheck(const ImapCheck::Plan& plan);
    // The poll waiting for a check has given up on it: the link is taken for dead.
    void AbandonCheck();
    // What the last check found, and its header records.
    const PollFindings& Findings() const { return findings_; }
    const MailMessageList& Records() const { return records_; }

signals:
    // The server reported a new message or a change of the messages, or the connection is back
    // after it dropped; once for a burst of news.
    void newsArrived();
    // The server announced no IDLE: this watch has stopped for good.
    void idleUnavailable();
    // The check a poll waits for has ended; its findings are there when it succeeded.
    void checkEnded(bool succeeded);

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
    // After every read: a check that ended is kept, for the poll that waits or the next one.
    void TakeCheck();
    // The poll that waits for a check learns that it ended, from the event loop.
    void EndCheck(bool succeeded);
    // From the event loop, never from inside the dialogue's reading; once for a burst.
    void TellNews();
    void NewsQuiet();
    // The connection dropped from IDLE (reset, BYE, close), not by a time-out or a refusal.
    bool Dropped(int socketError) const;
    // What comes after the dialogue ended: a renewal, a pause before the next attempt, or the
    // end of the watch for a server without IDLE.
    void AfterDialogue();
    void Renew();
    // The time-out of what the watch waits for now: a step's answer, the end of the silence in
    // IDLE, or the answer to DONE. Progress of the dialogue starts a step's time anew.
    void ArmDeadline();
    void DeadlinePassed();
    // The connection is given up as dead (no answer in time); it is opened again later.
    void GiveUp(const std::string& why);
    // The answer to DONE may take kDoneAnswer, but never longer than the heartbeat's silence.
    std::chrono::milliseconds DoneAnswerTime() const;

    TMailServer entry_;
    int port_;
    std::function<std::optional<Credential>()> credential_;
    std::function<void()> tokenRefused_;
    std::function<void(const std::string&)> log_;
    ClientSocket socket_;
    ImapDialogue dialogue_;
    MailMessageList messages_;
    QTimer renewal_;
    std::chrono::milliseconds renewalTime_ = kRenewal;
    std::chrono::milliseconds doneAnswerTime_ = kDoneAnswer;
    std::chrono::milliseconds heartbeatTime_ = kHeartbeat;
    std::chrono::milliseconds stepTime_ = kStepTimeout;
    enum class Awaiting
    {
        Step,
        Silence,
        DoneAnswer,
    };
    QTimer deadline_;
    Awaiting awaiting_ = Awaiting::Step;
    int answersSeen_ = 0; // with the state, what tells a step's progress
    QTimer retry_;
    int failures_ = 0;
    bool runBeganWithDrop_ = false; // the failures in a row began with a dropped connection
    QTimer news_;
    QElapsedTimer newsSince_;   // since the first news not told yet
    bool reconnecting_ = false; // tells of news once the connection is back in IDLE
    int socketError_ = 0;
    PlanOf plan_;
    int checksTaken_ = 0;
    bool checkWaiting_ = false; // a poll waits for a check in this connection
    bool finishing_ = false;
    PollFindings findings_;
    MailMessageList records_;
    // What the last check found: a connection opened again asks only for what changed since.
    std::optional<ImapFolderState> folderState_;
    QElapsedTimer fresh_; // since unasked findings came; invalid when there are none
    bool running_ = false;
    bool renewing_ = false;
    bool ended_ = false; // the connection's end has been dealt with
    bool idled_ = false;
    bool idleUnavailable_ = false;
};

} // namespace vorlane
