#include "config/PasswordStore.h"

namespace vorlane {

PasswordStore::~PasswordStore() = default;

void PasswordStore::ReadLater(const PasswordKey& key, std::chrono::milliseconds timeLimit,
                              std::function<void(const KeyringResult& result)> done)
{
    done(Read(key, timeLimit));
}

bool PasswordStore::Answers(std::chrono::milliseconds timeLimit)
{
    // A user name no entry can have: it holds a line break, which the dialog cannot take.
    const auto status = Read({"\n", "vorlane.invalid"}, timeLimit).Status;
    return status == KeyringStatus::NotFound || status == KeyringStatus::Done;
}

bool PasswordStore::NeedsNewKeyring(std::chrono::milliseconds)
{
    return false;
}

KeyringResult NoKeyring::Read(const PasswordKey&, std::chrono::milliseconds)
{
    return {};
}

KeyringResult NoKeyring::Write(const PasswordKey&, const std::string&, std::chrono::milliseconds)
{
    return {};
}

KeyringResult NoKeyring::Remove(const PasswordKey&, std::chrono::milliseconds)
{
    return {};
}

std::string KeyringFailureSentence(const KeyringResult& result, SecretKind kind)
{
    const std::string what = kind == SecretKind::Password ? "password" : "sign-in";
    std::string sentence;
    switch (result.Status) {
    case KeyringStatus::Done:
        return {};
    case KeyringStatus::NotFound:
        sentence = kind == SecretKind::Password
                       ? "The keyring holds no password for this entry. Enter the password again "
                         "in the settings."
                       : "This mailbox has not been signed in yet, or its sign-in is gone from "
                         "the keyring. Sign in to it again in the entry's settings.";
        break;
    case KeyringStatus::Refused:
        sentence = "The keyring that keeps the " + what +
                   " of this entry stayed locked. Check again and unlock it when the desktop asks.";
        break;
    case KeyringStatus::Unavailable:
        sentence = "The " + what +
                   " of this entry is kept in the desktop's keyring, and no keyring answers now.";
        break;
    case KeyringStatus::TimedOut:
        sentence = "The keyring did not give the " + what + " of this entry in time.";
        break;
    }
    if (!result.Detail.empty())
        sentence += "\r\nDetailed error message: " + result.Detail;
    return sentence;
}

} // namespace vorlane
