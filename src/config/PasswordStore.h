#pragma once

#include "mail/MailboxEntry.h"
#include "util/Text.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace vorlane {

// How a keyring request ended.
enum class KeyringStatus
{
    Done,        // stored, found or removed
    NotFound,    // nothing is kept under that key
    Refused,     // the keyring stayed locked (the user declined to unlock it) or denied access
    Unavailable, // no keyring answers: no Secret Service on the session bus
    TimedOut,    // no answer within the time given
};

struct KeyringResult
{
    KeyringStatus Status = KeyringStatus::Unavailable;
    std::string Password; // what Read found
    std::string Detail;   // the keyring's own words when it failed
};

// How long a request made from a dialog may take: unlocking the keyring asks the user.
inline constexpr std::chrono::milliseconds kInteractiveKeyringLimit{120000};

// The desktop's keyring, where entry passwords live when one answers. Each request waits for
// its answer at most timeLimit (a locked keyring first asks the user, through the desktop's own
// prompt, to unlock it). Without a keyring the settings file keeps the scrambled password.
class PasswordStore
{
public:
    virtual ~PasswordStore();

    virtual KeyringResult Read(const PasswordKey& key, std::chrono::milliseconds timeLimit) = 0;
    virtual KeyringResult Write(const PasswordKey& key, const std::string& password,
                                std::chrono::milliseconds timeLimit) = 0;
    virtual KeyringResult Remove(const PasswordKey& key, std::chrono::milliseconds timeLimit) = 0;
    // Read, answered through `done` instead of waiting: for a request that others wait for in
    // turn, which must not hang on a nested wait of its own. Here: Read, answered at once.
    virtual void ReadLater(const PasswordKey& key, std::chrono::milliseconds timeLimit,
                           std::function<void(const KeyringResult& result)> done);

    // Whether a keyring answers at all: asked for a key that is never written, it tells that it
    // holds nothing there. Never unlocks anything.
    bool Answers(std::chrono::milliseconds timeLimit);
    // Whether the first password written makes the desktop create its keyring, asking the user
    // for the new keyring's password: the keyring answers but has no default one yet. Creates
    // and unlocks nothing. Default: no.
    virtual bool NeedsNewKeyring(std::chrono::milliseconds timeLimit);
};

// No keyring at all: every request is Unavailable, so passwords stay in the file.
class NoKeyring : public PasswordStore
{
public:
    KeyringResult Read(const PasswordKey& key, std::chrono::milliseconds timeLimit) override;
    KeyringResult Write(const PasswordKey& key, const std::string& password,
                        std::chrono::milliseconds timeLimit) override;
    KeyringResult Remove(const PasswordKey& key, std::chrono::milliseconds timeLimit) override;
};

// The sentence of a poll's report when the password (or the sign-in's refresh token) could not be
// had from the keyring, and what its time-out says.
Text KeyringFailureSentence(const KeyringResult& result, SecretKind kind = SecretKind::Password);
Text KeyringTimeOutPhrase();

} // namespace vorlane
