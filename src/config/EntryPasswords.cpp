/*
 * Decides for each mailbox row whether its password goes into the keyring or stays scrambled in
 * the settings file, and keeps the keyring in step with what the file stores. The constructor
 * marks rows whose kept password already sits under their current user name and host.
 * StoreInKeyring writes or moves the rest before the file is written, and WriteTo then puts each
 * row's password value into its subkey. NoteReplaced gathers the keyring keys of subkeys being
 * overwritten, and RemoveUnused drops those that no stored row still uses. The rows vector is held
 * by reference, so it must outlive the object and stay unchanged across these calls.
 */
#include "config/EntryPasswords.h"

#include "config/EntryValues.h"
#include "config/PasswordScrambler.h"
#include "config/RegistryError.h"
#include "config/RegistryValue.h"
#include "config/SettingsStore.h"

#include <algorithm>

namespace vorlane {

namespace {

// The key a row's password is kept under: its current user name and host, so a changed user name
// or host gives a different key.
PasswordKey KeyOf(const MailboxEntry& row)
{
    return {row.UserName, row.Host};
}

} // namespace

// Rows with no kept password, or one kept under an older user name or host, start as not in the
// keyring and are left to StoreInKeyring.
EntryPasswords::EntryPasswords(PasswordStore* keyring, const std::vector<MailboxEntry>& rows)
    : keyring_(keyring), rows_(rows), inKeyring_(rows.size(), false)
{
    // A kept password that stays under its key needs nothing from the keyring, whether it
    // answers now or not: a poll tells when it cannot be had.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        inKeyring_[i] = rows_[i].KeptUnder && *rows_[i].KeptUnder == KeyOf(rows_[i]);
}

void EntryPasswords::StoreInKeyring()
{
    // A kept password under its current key can stay, but one under an old key could not be moved
    // without a keyring, so the store stops before anything reaches the file.
    if (keyring_ == nullptr) {
        for (const auto& row : rows_)
            if (row.KeptUnder && *row.KeptUnder != KeyOf(row))
                throw RegistryError(Tr("EntryPasswords", "The password of '%1' is kept in the "
                                                         "keyring under its old user name and "
                                                         "server. Type it again.")
                                        .Arg(row.Name));
        return;
    }
    // Cleared at the first Unavailable answer; after that no further row is offered to the
    // keyring.
    bool answers = true;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto& row = rows_[i];
        if (inKeyring_[i])
            continue;
        std::string password = row.Password;
        if (row.KeptUnder) {
            // The user name or the host changed: the password moves to the new key.
            const auto kept = keyring_->Read(*row.KeptUnder, kInteractiveKeyringLimit);
            if (kept.Status != KeyringStatus::Done)
                throw RegistryError(Tr("EntryPasswords", "The password of '%1' could not be taken "
                                                         "from the keyring to its new user name "
                                                         "and server. Type it again.\r\n%2")
                                        .Arg(row.Name)
                                        .Arg(KeyringFailureSentence(kept)));
            password = kept.Password;
        }
        // An empty password is never written to the keyring; such a row, like each row after an
        // Unavailable answer, keeps inKeyring_ false and is written scrambled by WriteTo.
        if (password.empty() || !answers)
            continue;
        const auto written = keyring_->Write(KeyOf(row), password, kInteractiveKeyringLimit);
        if (written.Status == KeyringStatus::Done) {
            inKeyring_[i] = true;
        } else if (written.Status == KeyringStatus::Unavailable) {
            answers = false; // the file keeps it scrambled, and the ones after it too
        } else {
            throw RegistryError(Tr("EntryPasswords", "The keyring did not store the password of "
                                                     "'%1'; nothing was stored.\r\n%2")
                                    .Arg(row.Name)
                                    .Arg(KeyringFailureSentence(written)));
        }
        // Only a kept password that really moved leaves its old key for RemoveUnused; a password
        // that stayed out of the keyring leaves its old key in place.
        if (row.KeptUnder && inKeyring_[i])
            replaced_.push_back(*row.KeptUnder);
    }
}

void EntryPasswords::WriteTo(RegistryKey& entry, std::size_t row) const
{
    if (inKeyring_[row])
        entry.SetValue(kPasswordInKeyringValue, BooleanValue(true));
    else
        entry.SetValue(kPasswordValue, StringValue(ScramblePassword(rows_[row].Password)));
}

void EntryPasswords::NoteReplaced(const RegistryKey& entry)
{
    const auto stored = ReadMailboxEntry(entry, {}, {});
    if (stored.KeptUnder)
        replaced_.push_back(*stored.KeptUnder);
    if (stored.SignIn.Method == SignInMethod::Browser)
        signInsReplaced_.push_back({stored.UserName, stored.Host, SecretKind::RefreshToken});
}

void EntryPasswords::RemoveUnused()
{
    if (keyring_ == nullptr)
        return;
    for (auto key = replaced_.begin(); key != replaced_.end(); ++key) {
        // A key noted twice is handled only at its first place in replaced_, so it is removed
        // once.
        bool used = std::find(replaced_.begin(), key, *key) != key;
        for (std::size_t i = 0; i < rows_.size() && !used; ++i)
            used = inKeyring_[i] && KeyOf(rows_[i]) == *key;
        if (!used)
            keyring_->Remove(*key, kInteractiveKeyringLimit); // what stays is only untidy
    }
    // A browser sign-in stays while an entry of its user and host still signs in so.
    for (const auto& key : signInsReplaced_) {
        const bool used = std::any_of(rows_.begin(), rows_.end(), [&](const MailboxEntry& row) {
            return row.SignIn.Method == SignInMethod::Browser &&
                   KeyOf(row) == PasswordKey{key.UserName, key.Host};
        });
        if (!used)
            keyring_->Remove(key, kInteractiveKeyringLimit);
    }
}

} // namespace vorlane
