#include "config/PasswordStore.h"

namespace vorlane {

PasswordStore::~PasswordStore() = default;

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

Text KeyringFailureSentence(const KeyringResult& result)
{
    Text sentence;
    switch (result.Status) {
    case KeyringStatus::Done:
        return {};
    case KeyringStatus::NotFound:
        sentence = Tr("PasswordStore", "The keyring holds no password for this entry. Enter the "
                                       "password again in the settings.");
        break;
    case KeyringStatus::Refused:
        sentence = Tr("PasswordStore", "The keyring that keeps the password of this entry stayed "
                                       "locked. Check again and unlock it when the desktop asks.");
        break;
    case KeyringStatus::Unavailable:
        sentence = Tr("PasswordStore", "The password of this entry is kept in the desktop's "
                                       "keyring, and no keyring answers now.");
        break;
    case KeyringStatus::TimedOut:
        sentence = Tr("PasswordStore", "The keyring did not give the password of this entry in "
                                       "time.");
        break;
    }
    if (!result.Detail.empty())
        sentence += "\r\n" + Tr("MailErrorReport", "Detailed error message: %1").Arg(result.Detail);
    return sentence;
}

Text KeyringTimeOutPhrase()
{
    return Tr("PasswordStore", "reading the password from the keyring.");
}

} // namespace vorlane
