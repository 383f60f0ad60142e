/*
 * Holds the settings and entry dialogs' rules as functions and constants that touch no widget. The
 * functions parse typed numbers and ports, and map stored values to what a control shows and back.
 * They also check a new entry's name and convert the "|"-separated dial-up and file-filter texts.
 * The last one finds the browser sign-ins that no remaining entry uses. Several functions come in
 * pairs that undo each other: RasConnectionTicks and SelectedRasConnections, and PortShown and
 * PortStored.
 */
#include "ui/SettingsRules.h"

#include "config/RegistryKey.h"
#include "mail/MailServer.h"
#include "util/AsciiCase.h"
#include "util/Fields.h"
#include "util/Text.h"
#include "util/WholeNumber.h"

#include <algorithm>

namespace vorlane {

const std::array<const char*, 12> kDefaultTimeServers = {
    "time.nist.gov",       "time-a-g.nist.gov",   "time-b-g.nist.gov",   "time-c-g.nist.gov",
    "time-d-g.nist.gov",   "time-a-wwv.nist.gov", "time-b-wwv.nist.gov", "time-c-wwv.nist.gov",
    "time-d-wwv.nist.gov", "time-a-b.nist.gov",   "time-b-b.nist.gov",   "time-c-b.nist.gov",
};

// These texts are only marked for translation here; the dialog translates them under the
// "vorlane::TSettingsForm" context when it shows them.
const char* const kDuplicateEntryText = VORLANE_TR_NOOP(
    "vorlane::TSettingsForm",
    "An mailserver entry with this name already exists. Please click 'OK' to enter a different "
    "name, or click 'Cancel' to cancel the new entry.");
const char* const kEmptyEntryNameText = VORLANE_TR_NOOP(
    "vorlane::TSettingsForm",
    "A mailserver entry needs a name that is not only blanks. Please enter a name.");
const char* const kInvalidEntryNameText = VORLANE_TR_NOOP(
    "vorlane::TSettingsForm",
    "The name of a mailserver entry can not contain a backslash (\\). Please enter a different "
    "name.");
const char* const kNoTimeServerText = VORLANE_TR_NOOP(
    "vorlane::TSettingsForm", "The time synchronization function can not function if no "
                              "timeserver is entered. Please choose a timeserver.");

std::optional<std::int32_t> ParseNumberAboveZero(std::string_view text)
{
    const auto number = ParseWholeNumber(text);
    // Zero and negative numbers are refused like text that is not a number: "0" gives none, "15"
    // gives 15.
    if (!number || *number <= 0)
        return std::nullopt;
    return number;
}

std::int32_t AcceptedIntervalOnEntering(std::string_view text)
{
    // Only text that is not a whole number falls back to the default; a parsed 0 or a negative
    // number is kept as it is.
    return ParseWholeNumber(text).value_or(kDefaultInterval);
}

bool EntryComplete(std::string_view serverName, std::string_view userName,
                   std::string_view pop3Server)
{
    // No trimming here, so a name of blanks alone counts as filled in.
    return !serverName.empty() && !userName.empty() && !pop3Server.empty();
}

int AutoHideTimeIndex(std::int32_t stored)
{
    const auto found = std::find(kAutoHideTimes.begin(), kAutoHideTimes.end(), stored);
    // A stored 20 finds index 11; an unlisted 12 falls back to the position of 3, which is index
    // 2.
    const auto chosen = found != kAutoHideTimes.end()
                            ? found
                            : std::find(kAutoHideTimes.begin(), kAutoHideTimes.end(), 3);
    return static_cast<int>(chosen - kAutoHideTimes.begin());
}

bool TimeServerRuleBroken(bool synchronize, std::string_view timeServer)
{
    // Only a truly empty server breaks the rule; a server made of blanks passes.
    return synchronize && timeServer.empty();
}

std::string TrimBlanks(std::string_view text)
{
    // Every byte up to and including the space counts as blank, such as tab, CR, LF and NUL. The
    // unsigned cast keeps bytes from 0x80 upward, like UTF-8 letters, from being taken as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

EntryNameProblem CheckNewEntryName(std::string_view trimmedName,
                                   const std::vector<std::string>& existingNames)
{
    // The checks run in order, so an empty name reports Empty before the key-name check or the
    // search for duplicates runs.
    if (trimmedName.empty())
        return EntryNameProblem::Empty;
    if (!IsValidKeyName(trimmedName))
        return EntryNameProblem::Invalid;
    for (const auto& name : existingNames)
        if (EqualsIgnoringCase(name, trimmedName))
            return EntryNameProblem::Duplicate;
    return EntryNameProblem::None;
}

int IntervalShown(int stored)
{
    // A stored 0 or a negative interval shows as 1.
    return std::max(stored, 1);
}

int SecurityShown(std::optional<std::int32_t> stored)
{
    // An absent value shows as none; a present value goes through KnownSecurity.
    return stored ? KnownSecurity(*stored) : kSecurityNone;
}

const char* SecurityChoiceText(int security, MailProtocol protocol)
{
    switch (security) {
    case kSecurityNone:
        return VORLANE_TR_NOOP("vorlane::TMailServerSettingsForm", "None");
    case kSecurityImplicitTls:
        return VORLANE_TR_NOOP("vorlane::TMailServerSettingsForm", "SSL/TLS");
    default:
        // Any security other than none or implicit TLS is offered as the upgrade command, worded
        // for the protocol.
        return protocol == MailProtocol::Imap
                   ? VORLANE_TR_NOOP("vorlane::TMailServerSettingsForm", "STARTTLS")
                   : VORLANE_TR_NOOP("vorlane::TMailServerSettingsForm", "STARTTLS (STLS)");
    }
}

Text ConnectionColumnText(MailProtocol protocol, int security)
{
    // %1 takes the protocol's name and %2 the encryption in words, each translated under the
    // "MailServerList" context.
    return Tr("MailServerList", "%1, %2")
        .Arg(std::string(ProtocolName(protocol)))
        .Arg(security == kSecurityNone          ? Tr("MailServerList", "no encryption")
             : security == kSecurityImplicitTls ? Tr("MailServerList", "SSL/TLS")
                                                : Tr("MailServerList", "STARTTLS"));
}

const char* SecurityColumnText(int security)
{
    switch (security) {
    case kSecurityNone:
        return VORLANE_TR_NOOP("MailServerList", "None");
    case kSecurityImplicitTls:
        return VORLANE_TR_NOOP("MailServerList", "TLS");
    default:
        return VORLANE_TR_NOOP("MailServerList", "STLS");
    }
}

std::optional<int> ParsePort(std::string_view text)
{
    const auto number = ParseWholeNumber(text);
    // "0", "-5" and "70000" give none, as does text that is not a number.
    if (!number || *number < 1 || *number > 65535)
        return std::nullopt;
    return *number;
}

int PortShown(int security, std::int32_t storedPort, MailProtocol protocol)
{
    // A stored 0 or an out-of-range port means the default port for the security and protocol.
    return storedPort >= 1 && storedPort <= 65535 ? storedPort
                                                  : DefaultMailPort(security, protocol);
}

int PortStored(int security, int port, MailProtocol protocol)
{
    // A port equal to the default is stored as 0. Because PortShown maps an out-of-range port to
    // the default, such a port is stored as 0 as well.
    return PortShown(security, port, protocol) == DefaultMailPort(security, protocol) ? 0 : port;
}

bool PortFollowsSecurity(std::string_view portText, int previousSecurity,
                         MailProtocol previousProtocol)
{
    if (TrimBlanks(portText).empty())
        return true;
    // Text that is not a number gives an empty optional, which never equals the default, so a
    // field holding it keeps its text.
    return ParseWholeNumber(portText) == DefaultMailPort(previousSecurity, previousProtocol);
}

std::vector<bool> RasConnectionTicks(std::string_view rasConnection,
                                     const std::vector<std::string>& rows)
{
    std::vector<bool> ticked(rows.size(), false);
    // Fields are counted from 1. Each one is compared with every row, letter case aside, so one
    // field can tick several rows with the same name.
    const int fields = CountFields(rasConnection, '|');
    for (int k = 1; k <= fields; ++k) {
        const std::string field = ExtractField(rasConnection, k, '|');
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (EqualsIgnoringCase(rows[row], field))
                ticked[row] = true;
    }
    return ticked;
}

std::string SelectedRasConnections(const std::vector<std::string>& rows,
                                   const std::vector<bool>& ticked)
{
    std::string text;
    // Runs to the shorter of the two vectors. Rows {"A","B"} with both ticked give "|A|B", and no
    // ticks give an empty text.
    for (std::size_t row = 0; row < rows.size() && row < ticked.size(); ++row)
        if (ticked[row])
            text += "|" + rows[row];
    return text;
}

std::vector<std::string> NameFilters(std::string_view pairs)
{
    std::vector<std::string> filters;
    const int fields = CountFields(pairs, '|');
    // Takes the fields in pairs, description first: five fields make two filters, and the last
    // description, which has no pattern, is dropped.
    for (int k = 1; k + 1 <= fields; k += 2) {
        std::string pattern = ExtractField(pairs, k + 1, '|');
        if (pattern == "*.*")
            pattern = "*";
        filters.push_back(ExtractField(pairs, k, '|') + " (" + pattern + ")");
    }
    return filters;
}

std::vector<PasswordKey> SignInsNotKept(const std::vector<PasswordKey>& signedIn,
                                        const std::vector<MailboxEntry>& entries)
{
    std::vector<PasswordKey> notKept;
    for (const auto& key : signedIn) {
        // Kept only when some entry signs in by browser with the same trimmed user name and host
        // as the sign-in.
        const bool kept = std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
            // As the sign-in names them (blanks trimmed): never one an entry may sign in with.
            return entry.SignIn.Method == SignInMethod::Browser &&
                   TrimBlanks(entry.UserName) == key.UserName && TrimBlanks(entry.Host) == key.Host;
        });
        const PasswordKey signIn{key.UserName, key.Host};
        // Each user and host pair is added once, in the order it first appears in signedIn.
        if (!kept && std::find(notKept.begin(), notKept.end(), signIn) == notKept.end())
            notKept.push_back(signIn);
    }
    return notKept;
}

} // namespace vorlane
