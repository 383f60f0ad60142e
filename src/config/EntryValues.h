#pragma once

#include "config/RegistryKey.h"
#include "config/SettingsTable.h"
#include "mail/MailboxEntry.h"
#include "mail/SignInSettings.h"

#include <functional>
#include <string>
#include <string_view>

namespace vorlane {

// The values of a mail server entry's subkey. The first five are the ones the Windows program
// writes; the others are this program's own, written only where they differ from the plain POP3
// entry those five make.
inline constexpr std::string_view kUsernameValue = "Username";
inline constexpr std::string_view kServerValue = "Server";
inline constexpr std::string_view kIntervalValue = "Interval";
inline constexpr std::string_view kPasswordValue = "Password"; // scrambled
inline constexpr std::string_view kSecurityValue = "Security";
inline constexpr std::string_view kPortValue = "Port";
inline constexpr std::string_view kPasswordInKeyringValue = "PasswordInKeyring";
inline constexpr std::string_view kCertificateSha256Value = "CertificateSha256";
inline constexpr std::string_view kProtocolValue = "Protocol"; // "IMAP"; absent: POP3
inline constexpr std::string_view kFolderValue = "Folder";     // IMAP only
// IMAP only: the folders watched (REG_MULTI_SZ, the names as the server spells them); absent or
// empty: Folder alone.
inline constexpr std::string_view kFoldersValue = "Folders";

// The registry values of an entry's sign-in (REG_SZ each).
inline constexpr std::string_view kSignInValue = "SignIn";
inline constexpr std::string_view kOnlineAccountValue = "OnlineAccount";
inline constexpr std::string_view kOAuthProviderValue = "OAuthProvider";
inline constexpr std::string_view kOAuthClientIdValue = "OAuthClientId";
inline constexpr std::string_view kOAuthClientSecretValue = "OAuthClientSecret";
inline constexpr std::string_view kOAuthAuthorizeUrlValue = "OAuthAuthorizeUrl";
inline constexpr std::string_view kOAuthTokenUrlValue = "OAuthTokenUrl";
inline constexpr std::string_view kOAuthScopeValue = "OAuthScope";
inline constexpr std::string_view kTokenCommandValue = "TokenCommand";

// An entry's sign-in as stored: a value of the wrong kind, or a name not known, is told to
// problem and taken as absent (an unknown sign-in method as the password).
SignInSettings ReadSignInSettings(const RegistryKey& entry, const ValueProblem& problem = {});
// Sets the values this sign-in uses and removes the others: a password entry keeps none of them,
// and stays exactly as the Windows program writes it.
void WriteSignInSettings(RegistryKey& entry, const SignInSettings& signIn);

// The entry stored in this subkey: each readable value as it is stored, each absent one (or one
// of the wrong kind, which is told to problem) at the entry's default. The password is
// unscrambled, every byte kept; a password in the file wins over PasswordInKeyring (an older or
// imported file brought it, and the next save moves it into the keyring). A security that is
// present but not one the program knows, or cannot be read, is STLS: it never means plain text.
// A protocol the program does not know is POP3, and told to note. Of the folders, a name the
// entry cannot keep and those beyond the most it watches are left out, and told to problem.
MailboxEntry ReadMailboxEntry(const RegistryKey& key, std::string name, const ValueProblem& problem,
                              const std::function<void(const std::string&)>& note = {});

// Writes the entry's values into its (empty) subkey, in the order the Windows program writes
// them; writePassword writes the password's place (the keyring's mark or the scrambled password,
// as EntryPasswords decides).
void WriteMailboxEntry(RegistryKey& key, const MailboxEntry& entry,
                       const std::function<void(RegistryKey&)>& writePassword);

} // namespace vorlane
