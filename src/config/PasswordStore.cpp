/*
 * Gives the keyring interface its shared defaults, the NoKeyring store that answers nothing, and
 * the user-facing sentences for failed keyring requests. ReadLater and Answers are built on the
 * virtual Read, and NeedsNewKeyring returns a fixed no, so a subclass only has to supply Read,
 * Write and Remove.
 */
#include "config/PasswordStore.h"

namespace vorlane {

PasswordStore::~PasswordStore() = default;

void PasswordStore::ReadLater(const PasswordKey& key, std::chrono::milliseconds timeLimit,
                              std::function<void(const KeyringResult& result)> done)
{
    // The base answers on the calling thread, so done has run before ReadLater returns.
    done(Read(key, timeLimit));
}

bool PasswordStore::Answers(std::chrono::milliseconds timeLimit)
{
    // A user name no entry can have: it holds a line break, which the dialog cannot take.
    const auto status = Read({"\n", "vorlane.invalid"}, timeLimit).Status;
    // NotFound is the expected answer for this key; Refused, Unavailable and TimedOut all count as
    // no keyring answering.
    return status == KeyringStatus::NotFound || status == KeyringStatus::Done;
}

bool PasswordStore::NeedsNewKeyring(std::chrono::milliseconds)
{
    return false;
}

KeyringResult NoKeyring::Read(const PasswordKey&, std::chrono::milliseconds)
{
    // A default KeyringResult has status Unavailable and empty texts, which is what every
    // NoKeyring request returns.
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

Text KeyringFailureSentence(const KeyringResult& result, SecretKind kind)
{
    const bool password = kind == SecretKind::Password;
    Text sentence;
    switch (result.Status) {
    case KeyringStatus::Done:
        // Done is no failure and gives an empty sentence.
        return {};
    case KeyringStatus::NotFound:
        sentence = password
                       ? Tr("PasswordStore", "The keyring holds no password for this entry. Enter "
                                             "the password again in the settings.")
                       : Tr("PasswordStore", "This mailbox has not been signed in yet, or its "
                                             "sign-in is gone from the keyring. Sign in to it "
                                             "again in the entry's settings.");
        break;
    case KeyringStatus::Refused:
        sentence = password ? Tr("PasswordStore", "The keyring that keeps the password of this "
                                                  "entry stayed locked. Check again and unlock it "
                                                  "when the desktop asks.")
                            : Tr("PasswordStore", "The keyring that keeps the sign-in of this "
                                                  "entry stayed locked. Check again and unlock it "
                                                  "when the desktop asks.");
        break;
    case KeyringStatus::Unavailable:
        sentence = password ? Tr("PasswordStore", "The password of this entry is kept in the "
                                                  "desktop's keyring, and no keyring answers now.")
                            : Tr("PasswordStore", "The sign-in of this entry is kept in the "
                                                  "desktop's keyring, and no keyring answers now.");
        break;
    case KeyringStatus::TimedOut:
        sentence = password ? Tr("PasswordStore", "The keyring did not give the password of this "
                                                  "entry in time.")
                            : Tr("PasswordStore", "The keyring did not give the sign-in of this "
                                                  "entry in time.");
        break;
    }
    // The keyring's own words, when it gave any, follow on a new line.
    if (!result.Detail.empty())
        sentence += "\r\n" + Tr("MailErrorReport", "Detailed error message: %1").Arg(result.Detail);
    return sentence;
}

Text KeyringTimeOutPhrase()
{
    return Tr("PasswordStore", "reading the password from the keyring.");
}

} // namespace vorlane
