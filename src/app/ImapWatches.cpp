/*
 * Keeps one ImapWatch for each IMAP entry and controls them together. Watch rebuilds the set;
 * Pause, Resume and Reopen stop and start all of them; Close ends them cleanly within a time
 * limit. Each watch asks for its credential through CredentialOf when it connects, and its news is
 * re-emitted with the entry's name. While paused_ is set, new watches are not started and Reopen
 * does nothing.
 */
#include "app/ImapWatches.h"

#include "app/EntrySecret.h"
#include "app/ImapWatch.h"
#include "auth/AccessTokens.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>

namespace vorlane {

ImapWatches::ImapWatches(PasswordStore* keyring, std::function<void(const std::string&)> log,
                         QObject* parent, AccessTokens* tokens)
    : QObject(parent), keyring_(keyring), tokens_(tokens), log_(std::move(log)),
      heartbeat_(ImapWatch::kHeartbeat), step_(ImapWatch::kStepTimeout)
{}

void ImapWatches::SetLinkTimings(std::chrono::milliseconds heartbeat,
                                 std::chrono::milliseconds step)
{
    heartbeat_ = heartbeat;
    step_ = step;
}

ImapWatches::~ImapWatches() = default;

void ImapWatches::Watch(const std::vector<TMailServer>& entries)
{
    // The old watches are destroyed first, and their destructors stop them before the new ones
    // open.
    watches_.clear();
    for (const auto& entry : entries) {
        // Other protocols get no watch, so SessionOf and Idling find none for them.
        if (entry.Protocol != MailProtocol::Imap)
            continue;
        // The fallback port comes from the entry's security. A refused token is reported under the
        // entry's user and host, so that the next credential is a fresh one.
        auto watch = std::make_unique<ImapWatch>(
            entry, DefaultMailPort(entry.Security, MailProtocol::Imap),
            [this, entry] { return CredentialOf(entry); }, log_, nullptr,
            [this, entry] {
                if (tokens_ != nullptr)
                    tokens_->Refused({entry.UserName, entry.Host});
            });
        watch->SetLinkTimings(heartbeat_, step_);
        if (plan_)
            watch->SetPlan([this, entry] { return plan_(entry); });
        const std::string name = entry.Name;
        connect(watch.get(), &ImapWatch::newsArrived, this,
                [this, name] { emit newsArrived(name); });
        // While paused, the watch is kept but not opened; Resume starts it.
        if (!paused_)
            watch->Start();
        watches_.push_back(std::move(watch));
    }
}

void ImapWatches::Pause()
{
    paused_ = true;
    for (auto& watch : watches_)
        watch->Stop();
}

void ImapWatches::Resume()
{
    // Only a change out of the paused state starts the watches; a repeated Resume does nothing.
    if (!std::exchange(paused_, false))
        return;
    for (auto& watch : watches_)
        watch->Start();
}

void ImapWatches::Reopen()
{
    if (paused_)
        return;
    // Stopping first lets Start open a fresh connection, since Start ignores an open socket.
    for (auto& watch : watches_) {
        watch->Stop();
        watch->Start();
    }
}

void ImapWatches::Close(const std::function<void()>& done)
{
    // Set so that Resume is what opens the watches again after they end.
    paused_ = true;
    auto* ending = new QTimer(this);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    for (auto& watch : watches_)
        watch->Finish();
    // Looked at every few milliseconds: the watches end within a round trip or two.
    connect(ending, &QTimer::timeout, this, [this, ending, waited, done] {
        const bool open = std::any_of(watches_.begin(), watches_.end(),
                                      [](const auto& watch) { return watch->Connected(); });
        // Waits while any socket is open, for at most kCloseMilliseconds. After that every watch
        // is stopped, the timer is released and done is called.
        if (open && !waited->hasExpired(kCloseMilliseconds))
            return;
        for (auto& watch : watches_)
            watch->Stop();
        ending->deleteLater();
        done();
    });
    ending->start(10);
}

ImapWatch* ImapWatches::SessionOf(const std::string& entryName) const
{
    // The first watch with that entry name, or null when there is none.
    const auto found = std::find_if(watches_.begin(), watches_.end(), [&](const auto& watch) {
        return watch->EntryName() == entryName;
    });
    return found != watches_.end() ? found->get() : nullptr;
}

bool ImapWatches::Idling(const std::string& entryName) const
{
    return std::any_of(watches_.begin(), watches_.end(), [&](const auto& watch) {
        return watch->EntryName() == entryName && watch->Idling();
    });
}

std::optional<ImapWatch::Credential> ImapWatches::CredentialOf(const TMailServer& entry) const
{
    auto secret = FetchEntrySecret(
        entry, keyring_, tokens_,
        entry.SignIn.Method == SignInMethod::Password ? kKeyringTime : kTokenTime, log_);
    if (!secret.value)
        return std::nullopt;
    return ImapWatch::Credential{std::move(*secret.value), secret.accessToken};
}

} // namespace vorlane
