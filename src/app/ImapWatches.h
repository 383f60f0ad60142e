#pragma once

#include "app/ImapWatch.h"
#include "mail/MailServer.h"
#include "mail/imap/ImapCheck.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

class ImapWatch;
class AccessTokens;
class PasswordStore;

// One ImapWatch for every IMAP entry, made anew whenever the entries change, paused while the
// connection gate holds work back.
class ImapWatches : public QObject
{
    Q_OBJECT

public:
    // tokens: the access tokens of entries that do not sign in with a password; null: none.
    ImapWatches(PasswordStore* keyring, std::function<void(const std::string&)> log,
                QObject* parent = nullptr, AccessTokens* tokens = nullptr);
    ~ImapWatches() override;

    // What the watches' checks fetch, asked for each entry when its connection opens.
    using PlanOf = std::function<ImapCheck::Plan(const TMailServer& entry)>;
    void SetPlan(PlanOf plan) { plan_ = std::move(plan); }
    // The watch of the named entry, for a poll to run in its connection; none without one.
    ImapWatch* SessionOf(const std::string& entryName) const;
    // The heartbeat and the time-out of every other step, for the watches made from now on.
    void SetLinkTimings(std::chrono::milliseconds heartbeat, std::chrono::milliseconds step);
    // Watches exactly the IMAP entries among these (all closed first); running unless paused.
    void Watch(const std::vector<TMailServer>& entries);
    // Every connection is closed and opened again at once (the network changed under them),
    // unless paused.
    void Reopen();
    // Closes every connection (the gate holds work back), and opens them again. The watches
    // begin paused: the first tick resumes them when the gate lets work through.
    void Pause();
    void Resume();
    bool Paused() const { return paused_; }
    // Ends every connection cleanly (DONE, LOGOUT) before a suspend, then calls done; one that
    // takes longer than kCloseMilliseconds is closed as it is. The watches stay paused.
    void Close(const std::function<void()>& done);
    static constexpr int kCloseMilliseconds = 1000;
    // How long a connection's opening may wait for the entry's password from the keyring, and
    // for an access token (a refresh may take a round trip to the provider).
    static constexpr std::chrono::seconds kKeyringTime{5};
    static constexpr std::chrono::seconds kTokenTime{30};
    // The watch of the named entry is waiting in IDLE.
    bool Idling(const std::string& entryName) const;

signals:
    // The server of this entry reported a new message.
    void newsArrived(const std::string& entryName);

private:
    std::optional<ImapWatch::Credential> CredentialOf(const TMailServer& entry) const;

    PasswordStore* keyring_;
    AccessTokens* tokens_;
    std::function<void(const std::string&)> log_;
    std::vector<std::unique_ptr<ImapWatch>> watches_;
    PlanOf plan_;
    std::chrono::milliseconds heartbeat_;
    std::chrono::milliseconds step_;
    // Until the first tick says whether the connection gate lets work through.
    bool paused_ = true;
};

} // namespace vorlane
