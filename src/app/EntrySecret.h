#pragma once

#include "mail/MailServer.h"
#include "util/Text.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vorlane {

class AccessTokens;
class PasswordStore;

// What an entry signs in with, fetched for one conversation: its password (from the keyring
// where it is kept there) or an access token (or an online account's password).
struct EntrySecret
{
    std::optional<std::string> value; // none: it cannot be had, failure says why
    bool accessToken = false;
    bool signInNeeded = false; // none until the user signs in again
    bool timedOut = false;     // the keyring or the sign-in took all the time it had
    Text failure;
    Text timeOutPhrase; // what the report of a time-out says of the wait
};

// keyring: where entries marked so keep their passwords; tokens: the access tokens of entries
// that do not sign in with a password. Either null: none there. What could not be had is
// logged (a line each time), never the secret.
EntrySecret FetchEntrySecret(const TMailServer& entry, PasswordStore* keyring, AccessTokens* tokens,
                             std::chrono::milliseconds timeLimit,
                             const std::function<void(const std::string&)>& log);

} // namespace vorlane
