/*
 * Finds what an entry signs in with. A password comes from the entry itself or from the keyring;
 * other sign-in methods get a secret from the access tokens. The result is an EntrySecret holding
 * either the value, or the failure sentence, the time-out flag and the time-out phrase.
 */
#include "app/EntrySecret.h"

#include "auth/AccessTokens.h"
#include "config/PasswordStore.h"

namespace vorlane {

namespace {

EntrySecret KeyringPassword(const TMailServer& entry, PasswordStore* keyring,
                            std::chrono::milliseconds timeLimit,
                            const std::function<void(const std::string&)>& log)
{
    EntrySecret secret;
    // A null keyring is never read; the default KeyringResult then decides the path below.
    const auto found =
        keyring != nullptr ? keyring->Read(*entry.KeptUnder, timeLimit) : KeyringResult{};
    if (found.Status == KeyringStatus::Done) {
        secret.value = found.Password;
        return secret;
    }
    // Every status other than Done ends here without a value; only TimedOut sets the flag.
    secret.timedOut = found.Status == KeyringStatus::TimedOut;
    log("Keyring: no password for " + entry.UserName + "@" + entry.Host);
    secret.failure = KeyringFailureSentence(found);
    secret.timeOutPhrase = KeyringTimeOutPhrase();
    return secret;
}

} // namespace

EntrySecret FetchEntrySecret(const TMailServer& entry, PasswordStore* keyring, AccessTokens* tokens,
                             std::chrono::milliseconds timeLimit,
                             const std::function<void(const std::string&)>& log)
{
    if (entry.SignIn.Method == SignInMethod::Password) {
        if (entry.PasswordInKeyring())
            return KeyringPassword(entry, keyring, timeLimit, log);
        // The password is kept in the entry itself: it is taken as it is, with no failure fields
        // set.
        EntrySecret secret;
        secret.value = entry.Password;
        return secret;
    }
    // Without a tokens object, the result is unusable, with a fixed sentence and both flags false,
    // so it takes the failure path below.
    const auto signIn =
        tokens != nullptr ? tokens->SecretFor({entry.UserName, entry.Host}, entry.SignIn, timeLimit)
                          : SignInSecret{SignInSecret::Kind::None,
                                         {},
                                         "Vorlane cannot sign in here without a password.",
                                         false,
                                         false};
    EntrySecret secret;
    if (!signIn.Usable()) {
        log("Sign-in [" + entry.Name + "]: no access token");
        secret.timedOut = signIn.TimedOut;
        secret.signInNeeded = signIn.SignInNeeded;
        secret.failure = signIn.Sentence;
        secret.timeOutPhrase = SignInTimeOutPhrase();
        return secret;
    }
    secret.value = signIn.Value;
    // Only the AccessToken kind sets the flag; any other usable kind leaves it false.
    secret.accessToken = signIn.Type == SignInSecret::Kind::AccessToken;
    return secret;
}

} // namespace vorlane
