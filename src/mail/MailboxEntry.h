#pragma once

#include "mail/SignInSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// How a mailbox is reached: in plain text as POP3 always was, upgraded with STLS, or over TLS
// from the first byte.
enum MailSecurity
{
    kSecurityNone = 0,
    kSecuritySTLS = 1,
    kSecurityImplicitTls = 2,
};

// How the mailbox is spoken to. Stored as its name; an entry without one is POP3.
enum class MailProtocol
{
    Pop3,
    Imap,
};

// A stored security as the program takes it: one it does not know is STLS, which upgrades or
// fails but never sends a password in plain text.
int KnownSecurity(int stored);

// "POP3" or "IMAP", as stored.
std::string_view ProtocolName(MailProtocol protocol);
// A stored name, letter case aside; nothing for a name the program does not know.
std::optional<MailProtocol> ParseProtocol(std::string_view name);

// The port for a security setting when the entry names none: 995/110 for POP3, 993/143 for
// IMAP.
int DefaultMailPort(int security, MailProtocol protocol = MailProtocol::Pop3);

// What the keyring keeps for an entry: its password, or the refresh token of its sign-in in the
// browser (never written to the settings file).
enum class SecretKind
{
    Password,
    RefreshToken,
};

// What an entry's secret is kept under in the desktop's keyring: its user name and host, and
// which of its secrets it is.
struct PasswordKey
{
    std::string UserName;
    std::string Host;
    SecretKind Kind = SecretKind::Password;

    bool operator==(const PasswordKey&) const = default;
};

// The folder an IMAP entry watches when it names none (or blanks), and the interval of an entry
// that names none, in minutes.
inline constexpr std::string_view kDefaultImapFolder = "INBOX";
inline constexpr int kDefaultInterval = 10;
std::string FolderOrInbox(std::string folder);

// How many folders an IMAP entry watches at most, and how long a name it keeps may be: more
// would be a settings file, not a choice.
inline constexpr std::size_t kMaxWatchedFolders = 100;
inline constexpr std::size_t kMaxFolderNameLength = 1000;
// A name an entry can keep: not empty, within the length, without a zero byte (the settings
// file ends names with one).
bool FolderNameStorable(std::string_view name);

// One configured mailbox, as the settings file stores it, the settings dialog edits it and the
// controller polls it; a value that is absent has the default given here.
struct MailboxEntry
{
    std::string Name = {};
    std::string UserName = {};
    std::string Host = {}; // the mail server, stored as "Server"
    int Interval = kDefaultInterval;
    std::string Password = {}; // plain, in memory only
    int Security = kSecurityNone;
    int Port = 0; // 0: the usual port of the security setting and protocol
    MailProtocol Protocol = MailProtocol::Pop3;
    std::string Folder{kDefaultImapFolder}; // the IMAP folder watched
    // The IMAP folders watched, as the server spells them (modified UTF-7); empty: Folder
    // alone. Folder stays the first of them, for programs that know only the one.
    std::vector<std::string> Folders = {};
    // The server certificate the user chose to trust (SHA-256 of it, as stored): exactly that
    // one is accepted, and no other. Empty: the usual verification.
    std::string CertificateSha256 = {};
    // The password is not in Password but in the desktop's keyring, under this key: the user
    // name and host it was stored with (an entry edited since takes it along when stored).
    std::optional<PasswordKey> KeptUnder = {};
    // How it signs in: its password, unless this says otherwise.
    SignInSettings SignIn = {};

    bool PasswordInKeyring() const { return KeptUnder.has_value(); }
    bool operator==(const MailboxEntry&) const = default;
};

// The folders the entry watches: its list, or its one folder.
std::vector<std::string> WatchedFolders(const MailboxEntry& entry);
// Makes these the folders the entry watches (none: INBOX), the first also its Folder; one folder
// alone is kept as Folder only, as before there were lists.
void SetWatchedFolders(MailboxEntry& entry, std::vector<std::string> folders);

} // namespace vorlane
