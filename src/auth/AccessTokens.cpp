/*
 * Hands out each entry's sign-in secret and keeps, per "user@host", the cached access token, the
 * flags that stop requests after a refusal, and the one fetch under way. SecretFor answers browser
 * entries from the cache while their token is fresh. Otherwise it joins the running TokenFetch, or
 * StartFetch creates one that reads the keyring and refreshes, runs a token command, or asks the
 * online accounts. Each fetch's answer goes to Fetched, which updates the cache, schedules keyring
 * writes or removals, and raises signInNeeded once through NeedSignIn. SignedIn, Forget and
 * ForgetHeld reset the cache from outside.
 */
#include "auth/AccessTokens.h"

#include "auth/OAuthEndpoints.h"
#include "auth/OnlineAccounts.h"
#include "auth/TokenCommand.h"
#include "auth/TokenEndpoint.h"
#include "auth/TokenFetch.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>

namespace vorlane {

namespace {

// How long the keyring may take to keep or drop a refresh token that arrived meanwhile.
constexpr std::chrono::milliseconds kKeyringLimit = std::chrono::seconds(20);

// Every keyring read, write and removal of a refresh token goes through this, so they all name the
// same secret: the entry's user and host with the refresh-token kind.
PasswordKey RefreshTokenKey(const PasswordKey& entry)
{
    return {entry.UserName, entry.Host, SecretKind::RefreshToken};
}

std::string KeyringSentence(const KeyringResult& result)
{
    return KeyringFailureSentence(result, SecretKind::RefreshToken).English();
}

// Time left before the deadline, never negative: once it has passed, the next stage gets 0 ms
// rather than a negative limit.
std::chrono::milliseconds Remaining(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

// A secret of kind None: Usable() is false, and only the sentence and the sign-in flag say why.
SignInSecret Failure(std::string sentence, bool signInNeeded = false)
{
    SignInSecret secret;
    secret.Sentence = std::move(sentence);
    secret.SignInNeeded = signInNeeded;
    return secret;
}

} // namespace

Text SignInTimeOutPhrase()
{
    return Tr("AccessTokens", "getting the access token.");
}

// now_ defaults to the steady clock; SetClock replaces it so that expiry can be tested without
// waiting.
AccessTokens::AccessTokens(PasswordStore* keyring, QDBusConnection bus, QObject* parent)
    : QObject(parent), keyring_(keyring), bus_(std::move(bus)),
      now_([] { return std::chrono::steady_clock::now(); })
{}

std::string AccessTokens::KeyOf(const PasswordKey& entry)
{
    return entry.UserName + "@" + entry.Host;
}

// A token counts as fresh while more than the margin is left, the margin being the smaller of
// kRefreshMargin and a quarter of its lifetime. A 3600 s token gets 60 s (its quarter is 900 s),
// but a 120 s token gets only 30 s, so short-lived tokens are not refreshed almost at once.
bool AccessTokens::Fresh(const EntryTokens& tokens) const
{
    if (tokens.AccessToken.empty())
        return false;
    const auto margin =
        std::min<std::chrono::steady_clock::duration>(kRefreshMargin, tokens.Lifetime / 4);
    return tokens.Expires - now_() > margin;
}

SignInSecret AccessTokens::SecretFor(const PasswordKey& entry, const SignInSettings& settings,
                                     std::chrono::milliseconds timeLimit)
{
    // Password entries have no token source; this check comes before entries_ is touched, so they
    // get no map entry.
    if (settings.Method == SignInMethod::Password)
        return Failure("This entry signs in with its password.");
    const QDeadlineTimer deadline(timeLimit);
    const auto key = KeyOf(entry);
    {
        // operator[] creates the entry on first use, so every later step can take it for granted.
        auto& tokens = entries_[key];
        // Only browser sign-ins are served from the cache and blocked after a refusal; command and
        // online-account entries fetch again on each call, though they still share a running
        // fetch.
        if (settings.Method == SignInMethod::Browser) {
            // After a refusal the provider is not asked again: the sentence noted by NeedSignIn
            // comes back until SignedIn clears the flag.
            if (tokens.WaitsForSignIn)
                return Failure(tokens.SignInSentence, true);
            if (Fresh(tokens)) {
                SignInSecret secret;
                secret.Type = SignInSecret::Kind::AccessToken;
                secret.Value = tokens.AccessToken;
                return secret;
            }
        }
    }
    // A fetch that an earlier caller started is joined instead of duplicated; the QPointer turns
    // null once that fetch is deleted, and Fetched clears Running once it has answered.
    QPointer<TokenFetch> fetch = entries_[key].Running;
    if (!fetch)
        fetch = StartFetch(entry, settings, timeLimit);
    // The wait gets only what is left of timeLimit; a null fetch or a missing reply both count as
    // no answer in time.
    const auto reply = fetch ? fetch->Wait(Remaining(deadline)) : std::nullopt;
    if (!reply) {
        // Whole seconds, rounded down: a 2500 ms limit reads "2 seconds".
        auto secret = Failure("No sign-in came for this entry within " +
                              std::to_string(timeLimit.count() / 1000) + " seconds.");
        secret.TimedOut = true;
        return secret;
    }
    // A failed reply maps onto the flags: SignInNeeded only for the source's sign-in refusal,
    // TimedOut only for its own timeout; other failures set neither.
    if (!reply->Granted()) {
        auto secret = Failure(reply->Sentence, reply->Result == TokenReply::Outcome::SignInNeeded);
        secret.TimedOut = reply->Result == TokenReply::Outcome::TimedOut;
        return secret;
    }
    SignInSecret secret;
    // An online account may hand over a password instead of a token; the reply says which.
    secret.Type =
        reply->IsPassword ? SignInSecret::Kind::Password : SignInSecret::Kind::AccessToken;
    secret.Value = reply->AccessToken;
    return secret;
}

// Each case either answers the fetch at once or hands it to a source whose finished signal answers
// it; either way Fetched runs, possibly before this returns, which is why the connection to
// Fetched is made before the switch.
TokenFetch* AccessTokens::StartFetch(const PasswordKey& entry, const SignInSettings& settings,
                                     std::chrono::milliseconds timeLimit)
{
    using Outcome = TokenReply::Outcome;
    // Known before anything waits (the keyring may), so that whoever asks meanwhile waits for
    // this request instead of starting another.
    auto* fetch = new TokenFetch(this);
    entries_[KeyOf(entry)].Running = fetch;
    // Kept first, told to the waiters after.
    connect(fetch, &TokenFetch::answered, this,
            [this, entry, method = settings.Method](const TokenReply& reply) {
                Fetched(entry, method, reply);
            });
    // Taken here so that the keyring read and the refresh after it share one budget instead of
    // each getting the full limit.
    const QDeadlineTimer deadline(timeLimit);
    switch (settings.Method) {
    case SignInMethod::Browser: {
        const auto endpoints = EndpointsFor(settings);
        // Checked before the keyring is touched: without a client or endpoints no refresh could be
        // sent anyway.
        if (const auto missing = endpoints.Missing(); !missing.empty()) {
            fetch->Answer(TokenReply::Failure(Outcome::Failed, missing));
            break;
        }
        if (keyring_ == nullptr) {
            fetch->Answer(TokenReply::Failure(Outcome::Failed,
                                              "No keyring keeps the sign-in of this entry."));
            break;
        }
        // Answered later: no nested wait below those who wait for this request.
        QPointer<TokenFetch> alive(fetch);
        keyring_->ReadLater(
            RefreshTokenKey(entry), timeLimit,
            [alive, endpoints, deadline](const KeyringResult& found) {
                // The keyring answers later; if the fetch was deleted meanwhile, there is no one
                // to tell.
                if (!alive)
                    return;
                // A missing refresh token means the entry has no stored sign-in, so the user must
                // sign in; a keyring timeout stays a timeout, and anything else is a plain
                // failure.
                if (found.Status != KeyringStatus::Done) {
                    alive->Answer(TokenReply::Failure(
                        found.Status == KeyringStatus::NotFound   ? Outcome::SignInNeeded
                        : found.Status == KeyringStatus::TimedOut ? Outcome::TimedOut
                                                                  : Outcome::Failed,
                        KeyringSentence(found)));
                    return;
                }
                // Parented to the fetch, so it goes with it; its finished answer becomes the
                // fetch's answer.
                auto* source = new TokenEndpoint(alive);
                connect(source, &TokenEndpoint::finished, alive, &TokenFetch::Answer);
                // The refresh gets what is left after the keyring read: with a 30 s limit and an 8
                // s read, 22 s.
                source->Refresh(endpoints, found.Password, Remaining(deadline));
            });
        break;
    }
    case SignInMethod::Command: {
        // As with the refresh, the source is owned by the fetch and answers it through finished.
        auto* source = new TokenCommand(fetch);
        connect(source, &TokenCommand::finished, fetch, &TokenFetch::Answer);
        source->Run(settings.TokenCommand, timeLimit);
        break;
    }
    case SignInMethod::Account: {
        // Without a chosen account there is nothing to ask over D-Bus, so the fetch fails at once.
        if (settings.OnlineAccount.empty()) {
            fetch->Answer(TokenReply::Failure(Outcome::Failed,
                                              "No online account is chosen for this entry."));
            break;
        }
        auto* source = new OnlineAccounts(bus_, fetch);
        connect(source, &OnlineAccounts::finished, fetch, &TokenFetch::Answer);
        source->RequestSecret(settings.OnlineAccount, timeLimit);
        break;
    }
    // SecretFor returns before starting a fetch for this method; the case still answers, so no
    // fetch is left without an answer.
    case SignInMethod::Password:
        fetch->Answer(
            TokenReply::Failure(Outcome::Failed, "This entry signs in with its password."));
        break;
    }
    return fetch;
}

void AccessTokens::Fetched(const PasswordKey& entry, SignInMethod method, const TokenReply& reply)
{
    auto& tokens = entries_[KeyOf(entry)];
    tokens.Running = nullptr; // answered: whoever asks from now on starts anew
    // Failures other than a sign-in refusal, such as a timeout, leave the entry as it was; with
    // Running cleared, the next SecretFor simply tries again.
    if (method == SignInMethod::Browser) {
        if (reply.Granted()) {
            tokens.AccessToken = reply.AccessToken;
            // A reply without a lifetime (0 or less) is taken to live kAssumedLifetime, 3600 s;
            // Expires counts from when the answer arrived.
            tokens.Lifetime = reply.ExpiresIn.count() > 0 ? reply.ExpiresIn : kAssumedLifetime;
            tokens.Expires = now_() + tokens.Lifetime;
            // A provider that turns refresh tokens over gave a new one: the old is used up.
            // Kept once the waiters have their token.
            if (!reply.RefreshToken.empty() && keyring_ != nullptr)
                QTimer::singleShot(0, this, [this, entry, refresh = reply.RefreshToken] {
                    keyring_->Write(RefreshTokenKey(entry), refresh, kKeyringLimit);
                });
        } else if (reply.Result == TokenReply::Outcome::SignInNeeded) {
            // No use in keeping what the provider refuses, nor in asking it again.
            tokens.AccessToken.clear();
            // Only invalid_grant means the stored refresh token itself was refused; other sign-in
            // refusals leave it in the keyring.
            if (keyring_ != nullptr && reply.Error == "invalid_grant")
                QTimer::singleShot(0, this, [this, entry] {
                    keyring_->Remove(RefreshTokenKey(entry), kKeyringLimit);
                });
            // With wait set, SecretFor returns this sentence from now on without asking the
            // provider.
            NeedSignIn(entry, reply.Sentence, true);
        }
        return;
    }
    // The online accounts may be mended in the desktop's settings: the next poll asks again,
    // and a new refusal is told once more only after a success.
    if (reply.Granted())
        tokens.Told = false;
    else if (reply.Result == TokenReply::Outcome::SignInNeeded)
        NeedSignIn(entry, reply.Sentence, false);
}

// The flag and sentence are updated on every refusal, but the signal is emitted only while Told is
// false; Told returns to false through SignedIn, a granted fetch of another method, or the entry
// being erased.
void AccessTokens::NeedSignIn(const PasswordKey& entry, const std::string& sentence, bool wait)
{
    auto& tokens = entries_[KeyOf(entry)];
    tokens.WaitsForSignIn = wait;
    tokens.SignInSentence = sentence;
    if (tokens.Told)
        return;
    tokens.Told = true;
    emit signInNeeded(QString::fromStdString(entry.UserName), QString::fromStdString(entry.Host),
                      QString::fromStdString(sentence));
}

// Creates no entry: with nothing cached there is nothing to drop.
void AccessTokens::Refused(const PasswordKey& entry)
{
    const auto found = entries_.find(KeyOf(entry));
    if (found != entries_.end())
        found->second.AccessToken.clear();
}

// The in-memory token is set even when the keyring cannot keep the refresh token, so the entry
// works until the program ends; the returned sentence only explains what will not last.
std::string AccessTokens::SignedIn(const PasswordKey& entry, const TokenReply& reply,
                                   std::chrono::milliseconds keyringLimit)
{
    // A failed sign-in changes nothing kept: an entry that waited for a sign-in keeps waiting.
    if (!reply.Granted())
        return reply.Sentence;
    auto& tokens = entries_[KeyOf(entry)];
    tokens.AccessToken = reply.AccessToken;
    tokens.Lifetime = reply.ExpiresIn.count() > 0 ? reply.ExpiresIn : kAssumedLifetime;
    tokens.Expires = now_() + tokens.Lifetime;
    // Clears the refusal: SecretFor hands out tokens again, and a later refusal is told anew.
    tokens.WaitsForSignIn = false;
    tokens.Told = false;
    tokens.SignInSentence.clear();
    if (reply.RefreshToken.empty())
        return "The provider gave no refresh token: the mailbox must be signed in again once "
               "this sign-in expires.";
    if (keyring_ == nullptr)
        return "No keyring keeps the sign-in: it lasts until the program ends.";
    // Written synchronously within keyringLimit, unlike the delayed write in Fetched, so the
    // caller learns whether it was kept.
    const auto stored = keyring_->Write(RefreshTokenKey(entry), reply.RefreshToken, keyringLimit);
    if (stored.Status == KeyringStatus::Done)
        return {};
    return "The keyring did not keep the sign-in, so it lasts until the program ends. " +
           KeyringSentence(stored);
}

void AccessTokens::Forget(const PasswordKey& entry, std::chrono::milliseconds keyringLimit)
{
    // Memory is erased first; the keyring removal runs even when nothing was cached.
    entries_.erase(KeyOf(entry));
    if (keyring_ != nullptr)
        keyring_->Remove(RefreshTokenKey(entry), keyringLimit);
}

bool AccessTokens::NeedsSignIn(const PasswordKey& entry) const
{
    const auto found = entries_.find(KeyOf(entry));
    return found != entries_.end() && found->second.WaitsForSignIn;
}

std::optional<bool> AccessTokens::SignedInBefore(const PasswordKey& entry,
                                                 std::chrono::milliseconds keyringLimit)
{
    // A refusal heard in this run outranks the keyring, which may still hold the refused token.
    if (NeedsSignIn(entry))
        return false;
    // Without a keyring, only a fresh access token in memory counts as signed in.
    if (keyring_ == nullptr) {
        const auto held = entries_.find(KeyOf(entry));
        return held != entries_.end() && Fresh(held->second);
    }
    const auto found = keyring_->Read(RefreshTokenKey(entry), keyringLimit);
    // Done and NotFound answer the question; a timeout or any other keyring failure leaves it
    // open.
    if (found.Status == KeyringStatus::Done)
        return true;
    if (found.Status == KeyringStatus::NotFound)
        return false;
    return std::nullopt;
}

// Also drops WaitsForSignIn and Told, so the next SecretFor reads the keyring again rather than
// repeating an old refusal.
void AccessTokens::ForgetHeld()
{
    // A fetch under way keeps its entry: its waiters get its answer.
    std::erase_if(entries_, [](const auto& held) { return !held.second.Running; });
}

} // namespace vorlane
