/*
 * Reads a mail server entry from its registry subkey into a MailboxEntry and writes one back.
 * Reading goes value by value through ReadPresent and TextValue, so a value that is absent or of
 * the wrong kind leaves the entry's default and, when a problem callback is given, reports the
 * error instead of stopping the read. Writing sets the values the Windows program writes first,
 * lets the caller's callback write the password's place, and then adds only the values that differ
 * from a plain POP3 entry. Sign-in values are written only for the method that uses them and
 * deleted otherwise.
 */
#include "config/EntryValues.h"

#include "config/PasswordScrambler.h"
#include "config/RegistryError.h"
#include "config/RegistryValue.h"

#include <algorithm>

namespace vorlane {

namespace {

// The string the value holds; empty when absent or of another kind (told to problem).
std::string TextValue(const RegistryKey& entry, std::string_view name, const ValueProblem& problem)
{
    // An absent value is not a problem and is not reported.
    const auto* value = entry.FindValue(name);
    if (value == nullptr)
        return {};
    try {
        return ReadString(*value, name);
    } catch (const RegistryError& error) {
        if (problem)
            problem(error);
        return {};
    }
}

// The stored folder names the entry can keep; the others are told.
std::vector<std::string> ReadFolders(const RegistryKey& entry, const ValueProblem& problem)
{
    const auto stored = ReadPresent(entry, kFoldersValue, ReadMultiString, problem);
    if (!stored)
        return {};
    std::vector<std::string> folders;
    std::size_t leftOut = 0;
    for (const auto& name : *stored) {
        // A name is kept only while fewer than kMaxWatchedFolders are kept, when
        // FolderNameStorable accepts it, and when it is not already kept; for example INBOX,
        // INBOX, Sent keeps INBOX and Sent and counts one left out.
        const bool kept = folders.size() < kMaxWatchedFolders && FolderNameStorable(name) &&
                          std::find(folders.begin(), folders.end(), name) == folders.end();
        if (kept)
            folders.push_back(name);
        else
            ++leftOut;
    }
    // FindValue cannot return null here, because stored is only set when the Folders value is
    // present.
    if (leftOut > 0 && problem)
        problem(RegistryError(std::string(kFoldersValue) + ": " + std::to_string(leftOut) +
                                  " names left out (at most " + std::to_string(kMaxWatchedFolders) +
                                  " folders of up to " + std::to_string(kMaxFolderNameLength) +
                                  " bytes, each once)",
                              entry.FindValue(kFoldersValue)->line));
    return folders;
}

} // namespace

SignInSettings ReadSignInSettings(const RegistryKey& entry, const ValueProblem& problem)
{
    SignInSettings settings;
    // Reports a name that does not parse, with the line the value came from; the setting keeps its
    // default.
    const auto unknown = [&](std::string_view value, const std::string& name) {
        if (problem)
            problem(RegistryError(std::string(value) + " '" + name + "' is not known",
                                  entry.FindValue(value)->line));
    };
    // An empty text counts as absent, so the method keeps its default.
    if (const auto method = TextValue(entry, kSignInValue, problem); !method.empty()) {
        if (const auto parsed = ParseSignInMethod(method))
            settings.Method = *parsed;
        else
            unknown(kSignInValue, method);
    }
    if (const auto provider = TextValue(entry, kOAuthProviderValue, problem); !provider.empty()) {
        if (const auto parsed = ParseOAuthProvider(provider))
            settings.Provider = *parsed;
        else
            unknown(kOAuthProviderValue, provider);
    }
    settings.OnlineAccount = TextValue(entry, kOnlineAccountValue, problem);
    settings.ClientId = TextValue(entry, kOAuthClientIdValue, problem);
    settings.ClientSecret = TextValue(entry, kOAuthClientSecretValue, problem);
    settings.AuthorizeUrl = TextValue(entry, kOAuthAuthorizeUrlValue, problem);
    settings.TokenUrl = TextValue(entry, kOAuthTokenUrlValue, problem);
    settings.Scope = TextValue(entry, kOAuthScopeValue, problem);
    settings.TokenCommand = TextValue(entry, kTokenCommandValue, problem);
    return settings;
}

void WriteSignInSettings(RegistryKey& entry, const SignInSettings& signIn)
{
    // The binding names every member, so a member added to SignInSettings stops this from
    // compiling until it is handled here.
    const auto& [Method, OnlineAccount, Provider, ClientId, ClientSecret, AuthorizeUrl, TokenUrl,
                 Scope, TokenCommand] = signIn;
    const bool browser = Method == SignInMethod::Browser;
    // Each value keeps its text only for the method that uses it; for example a Command entry gets
    // SignIn and TokenCommand, with empty texts for all the others.
    const std::pair<std::string_view, std::string> values[] = {
        {kSignInValue,
         Method == SignInMethod::Password ? std::string() : std::string(SignInMethodName(Method))},
        {kOnlineAccountValue, Method == SignInMethod::Account ? OnlineAccount : std::string()},
        {kOAuthProviderValue, browser ? std::string(OAuthProviderName(Provider)) : std::string()},
        {kOAuthClientIdValue, browser ? ClientId : std::string()},
        {kOAuthClientSecretValue, browser ? ClientSecret : std::string()},
        {kOAuthAuthorizeUrlValue, browser ? AuthorizeUrl : std::string()},
        {kOAuthTokenUrlValue, browser ? TokenUrl : std::string()},
        {kOAuthScopeValue, browser ? Scope : std::string()},
        {kTokenCommandValue, Method == SignInMethod::Command ? TokenCommand : std::string()},
    };
    // An empty text deletes the value, so moving an entry away from a method also clears that
    // method's old values from the subkey.
    for (const auto& [name, text] : values) {
        if (text.empty())
            entry.DeleteValue(name);
        else
            entry.SetValue(name, StringValue(text));
    }
}

MailboxEntry ReadMailboxEntry(const RegistryKey& key, std::string name, const ValueProblem& problem,
                              const std::function<void(const std::string&)>& note)
{
    MailboxEntry entry;
    entry.Name = std::move(name);
    entry.UserName = ReadPresent(key, kUsernameValue, ReadString, problem).value_or("");
    entry.Host = ReadPresent(key, kServerValue, ReadString, problem).value_or("");
    // Interval keeps the MailboxEntry default when it is absent or unreadable.
    entry.Interval =
        ReadPresent(key, kIntervalValue, ReadInteger, problem).value_or(entry.Interval);
    // Every stored byte counts: the scrambled form of the byte 255 is a zero byte.
    const auto scrambled = ReadPresent(key, kPasswordValue, ReadStringData, problem);
    if (scrambled)
        entry.Password = UnscramblePassword(*scrambled);
    // PasswordInKeyring counts only when no Password value is present, and any nonzero integer
    // sets it; the key is the user name and host just read.
    if (!scrambled &&
        ReadPresent(key, kPasswordInKeyringValue, ReadInteger, problem).value_or(0) != 0)
        entry.KeptUnder = PasswordKey{entry.UserName, entry.Host};
    // Present but unreadable, a security is one the program does not know either.
    if (key.FindValue(kSecurityValue) != nullptr)
        entry.Security = KnownSecurity(
            ReadPresent(key, kSecurityValue, ReadInteger, problem).value_or(kSecuritySTLS));
    entry.Port = ReadPresent(key, kPortValue, ReadInteger, problem).value_or(0);
    entry.CertificateSha256 =
        ReadPresent(key, kCertificateSha256Value, ReadString, problem).value_or("");
    // An unknown protocol is told to note, not to problem, and leaves the entry's default
    // protocol.
    if (const auto protocol = ReadPresent(key, kProtocolValue, ReadString, problem)) {
        if (const auto known = ParseProtocol(*protocol))
            entry.Protocol = *known;
        else if (note)
            note("Protocol '" + *protocol +
                 "' is not known and is ignored: the entry is checked by POP3");
    }
    entry.SignIn = ReadSignInSettings(key, problem);
    // FolderOrInbox is given an empty name when Folder is absent.
    entry.Folder = FolderOrInbox(ReadPresent(key, kFolderValue, ReadString, problem).value_or(""));
    // An empty list leaves the watched folders at the entry's default.
    if (auto folders = ReadFolders(key, problem); !folders.empty())
        SetWatchedFolders(entry, std::move(folders));
    return entry;
}

void WriteMailboxEntry(RegistryKey& key, const MailboxEntry& entry,
                       const std::function<void(RegistryKey&)>& writePassword)
{
    key.SetValue(kUsernameValue, StringValue(entry.UserName));
    key.SetValue(kServerValue, StringValue(entry.Host));
    key.SetValue(kIntervalValue, IntegerValue(entry.Interval));
    // The password's place comes right after Interval, where the callback writes either Password
    // or PasswordInKeyring.
    writePassword(key);
    // Security, Port and CertificateSha256 are written only when they differ from none, zero and
    // empty.
    if (entry.Security != kSecurityNone)
        key.SetValue(kSecurityValue, IntegerValue(entry.Security));
    if (entry.Port != 0)
        key.SetValue(kPortValue, IntegerValue(entry.Port));
    if (!entry.CertificateSha256.empty())
        key.SetValue(kCertificateSha256Value, StringValue(entry.CertificateSha256));
    WriteSignInSettings(key, entry.SignIn);
    // A POP3 entry is stored as the Windows program stores it, without a protocol.
    if (entry.Protocol == MailProtocol::Imap) {
        key.SetValue(kProtocolValue, StringValue(std::string(ProtocolName(entry.Protocol))));
        key.SetValue(kFolderValue, StringValue(entry.Folder));
        // Folders is written only when non-empty, matching the reading side, where an absent
        // Folders means Folder alone.
        if (!entry.Folders.empty())
            key.SetValue(kFoldersValue, MultiStringValue(entry.Folders));
    }
}

} // namespace vorlane
