#pragma once

#include "auth/TokenFetch.h"
#include "auth/TokenReply.h"
#include "config/PasswordStore.h"
#include "mail/SignInSettings.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vorlane {

class TokenFetch;

// What a poll's report says when getting the access token took its whole time.
Text SignInTimeOutPhrase();

// What an entry signs in with, from AccessTokens: an access token, a password (an online
// account that keeps one), or nothing and why.
struct SignInSecret
{
    enum class Kind
    {
        None,
        AccessToken,
        Password,
    };

    Kind Type = Kind::None;
    std::string Value;
    // Why there is none, in plain words for the entry's report; never a secret.
    std::string Sentence;
    // Only the user can mend it: the provider refused the refresh token, the entry was never
    // signed in, the online account wants the user to sign in again there.
    bool SignInNeeded = false;
    bool TimedOut = false;

    bool Usable() const { return Type != Kind::None; }
};

// The one place that hands out entries' access tokens, for the poll and the IDLE watch alike:
// from the browser sign-in's refresh token (kept in the desktop's keyring, never in the
// settings file), from a token command, or from the desktop's online accounts. An access token
// lives in memory only and is refreshed shortly before it expires; an entry's poll and its
// IDLE watch share it, and a request that arrives while another fetches the entry's token waits
// for the same one. A refresh the provider refuses (invalid_grant) is told once through
// signInNeeded; the entry then gets no token, and the provider no request, until the user signs
// in again (SignedIn).
class AccessTokens : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // A token is refreshed once less than this (or a quarter of its life) is left of it.
    static constexpr std::chrono::seconds kRefreshMargin{60};
    // How long a token lives whose provider does not say.
    static constexpr std::chrono::seconds kAssumedLifetime{3600};

    // keyring: where refresh tokens live (null: nowhere, so no browser sign-in lasts).
    explicit AccessTokens(PasswordStore* keyring,
                          QDBusConnection bus = QDBusConnection::sessionBus(),
                          QObject* parent = nullptr);

    // What the entry (its user name and host) signs in with under these settings, within the
    // time given; handles events while it waits, like the keyring's requests.
    SignInSecret SecretFor(const PasswordKey& entry, const SignInSettings& settings,
                           std::chrono::milliseconds timeLimit);
    // The server refused the token SecretFor gave: the next SecretFor fetches a fresh one. The
    // poll calls this before its one more try.
    void Refused(const PasswordKey& entry);
    // A browser sign-in of the entry succeeded: its refresh token goes into the keyring, its
    // access token into memory, and the entry is signed in again. Empty, or why the keyring
    // could not keep it (the entry then works only until the program ends).
    std::string SignedIn(const PasswordKey& entry, const TokenReply& reply,
                         std::chrono::milliseconds keyringLimit);
    // The entry is gone or signs in otherwise now: its tokens go, from memory and the keyring.
    void Forget(const PasswordKey& entry, std::chrono::milliseconds keyringLimit);
    // The entry waits for the user to sign in again.
    bool NeedsSignIn(const PasswordKey& entry) const;
    // Whether the keyring holds the entry's browser sign-in (its refresh token) and no refusal
    // has been heard since; nothing when the keyring did not answer in time.
    std::optional<bool> SignedInBefore(const PasswordKey& entry,
                                       std::chrono::milliseconds keyringLimit);
    // Another start of the program signed an entry in: what is held in memory goes, and the
    // next request reads the keyring again.
    void ForgetHeld();

    // For tests: the time that tokens expire by.
    void SetClock(Clock clock) { now_ = std::move(clock); }

signals:
    // Once per refusal: the user must sign in to the entry (user@host) again; the sentence
    // says why.
    void signInNeeded(const QString& user, const QString& host, const QString& sentence);

private:
    struct EntryTokens
    {
        std::string AccessToken;
        std::chrono::steady_clock::time_point Expires;
        std::chrono::seconds Lifetime{0};
        bool WaitsForSignIn = false;
        bool Told = false;
        std::string SignInSentence;
        QPointer<TokenFetch> Running; // the request in progress, which later ones wait for
    };

    // Starts the request of the entry's source; a request that cannot even start answers
    // at once.
    TokenFetch* StartFetch(const PasswordKey& entry, const SignInSettings& settings,
                           std::chrono::milliseconds timeLimit);
    void Fetched(const PasswordKey& entry, SignInMethod method, const TokenReply& reply);
    // Tells once that the user must sign in again; with wait, the entry gets nothing until then.
    void NeedSignIn(const PasswordKey& entry, const std::string& sentence, bool wait);
    bool Fresh(const EntryTokens& tokens) const;
    static std::string KeyOf(const PasswordKey& entry);

    PasswordStore* keyring_;
    QDBusConnection bus_;
    Clock now_;
    std::map<std::string, EntryTokens> entries_;
};

} // namespace vorlane
