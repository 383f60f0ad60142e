/*
 * Loads the settings and mail server entries from a parsed registry tree, writes them back through
 * RegistryStore::Modify, and words the messages shown when stored values or the file cannot be
 * used. LoadSettings reads the settings key and one TMailServer per subkey, reporting through
 * optional hooks. WriteSettings checks entry names, puts passwords into the keyring, then rewrites
 * values and subkeys inside one Modify call, and removes unused keyring passwords only once Modify
 * has returned.
 */
#include "config/SettingsStore.h"

#include "config/EntryPasswords.h"
#include "config/EntryValues.h"
#include "config/RegistryError.h"
#include "config/SettingsTable.h"
#include "mail/CertificateTrust.h"
#include "util/AsciiCase.h"

#include <algorithm>

namespace vorlane {

namespace {

// Hooks are optional: without logMessage, logging does nothing.
void Log(const LoadSettingsHooks& hooks, const std::string& text)
{
    if (hooks.logMessage)
        hooks.logMessage(text);
}

TMailServer LoadMailServer(const RegistryKey& key, const std::string& name,
                           const LoadSettingsHooks& hooks)
{
    // Every log line of an entry starts with its subkey name, as in "Mailserver [Work]: Username
    // ...".
    const std::string prefix = "Mailserver [" + name + "]: ";
    TMailServer server(
        ReadMailboxEntry(key, name, hooks.valueProblem,
                         [&](const std::string& text) { Log(hooks, prefix + text); }));
    Log(hooks, prefix + "Username " + server.UserName);
    Log(hooks, prefix + "Hostname " + server.Host);
    Log(hooks, prefix + "Interval " + std::to_string(server.Interval) + " min");
    // The password itself never reaches the log, only where it is kept or whether it is set.
    Log(hooks, prefix + (server.PasswordInKeyring() ? "Password ******** (in the keyring)"
                         : server.Password.empty()  ? "Password [not set]"
                                                    : "Password ********"));
    if (!server.CertificateSha256.empty()) {
        // A fingerprint that parses is replaced by the parsed form; one that does not is cleared
        // instead of failing the load.
        if (const auto sha256 = ParseCertificateSha256(server.CertificateSha256)) {
            server.CertificateSha256 = *sha256;
        } else {
            server.CertificateSha256.clear();
            Log(hooks, prefix + "CertificateSha256 is not 64 hex digits and is ignored: the "
                                "certificate is verified as usual");
        }
    }
    // Out-of-range ports become 0, the same as no port, so the log below shows DefaultMailPort for
    // the security and protocol.
    if (server.Port < 1 || server.Port > 65535)
        server.Port = 0;
    if (server.Protocol == MailProtocol::Imap)
        Log(hooks, prefix + "Protocol IMAP, folder " + server.Folder);
    // Security and port are logged only when the entry differs from plain POP3 without a stored
    // port.
    if (server.Security != kSecurityNone || key.FindValue(kPortValue) != nullptr ||
        server.Protocol != MailProtocol::Pop3)
        Log(hooks, prefix + "Security " + std::to_string(server.Security) + ", port " +
                       std::to_string(server.Port != 0
                                          ? server.Port
                                          : DefaultMailPort(server.Security, server.Protocol)));
    return server;
}

void CheckNames(const std::vector<MailboxEntry>& entries)
{
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry->Name.empty())
            throw RegistryError(Tr("SettingsStore", "A mail server entry needs a name"));
        if (!IsValidKeyName(entry->Name))
            throw RegistryError(
                Tr("SettingsStore", "Invalid mail server name '%1'").Arg(entry->Name));
        const auto same = [&](const MailboxEntry& other) {
            return EqualsIgnoringCase(other.Name, entry->Name);
        };
        // Each name is compared, ignoring case, only with the entries before it, so of "Inbox" and
        // "INBOX" the second is reported.
        if (std::any_of(entries.begin(), entry, same))
            throw RegistryError(
                Tr("SettingsStore", "Two mail server entries are named '%1'").Arg(entry->Name));
    }
}

} // namespace

RegFileOptions SettingsFileOptions()
{
    return {{std::string(kPasswordValue)}};
}

RegistryStore UserRegistryStore()
{
    return RegistryStore(RegistryStore::DefaultPath(), SettingsFileOptions());
}

bool LoadSettings(const RegistryKey& root, Settings& s, std::vector<TMailServer>& mailServers,
                  const LoadSettingsHooks& hooks)
{
    mailServers.clear();
    const auto* key = root.OpenKey(kSettingsKey);
    // Without the settings key, s is left as it was, mailServers stays empty and the result is
    // false.
    if (key == nullptr)
        return false;

    const StoredSettings stored(*key, hooks.valueProblem);
    stored.ApplyTo(s);
    // Without a time server there is nothing to synchronize with; the old name stays in memory.
    if (!stored.Has(&Settings::TimeServer))
        s.SyncronizeTime = false;
    if (s.SyncronizeTime)
        Log(hooks, "Timeserver: " + s.TimeServer);
    if (hooks.connectionTimeoutLoaded)
        hooks.connectionTimeoutLoaded(s.ConnectionTimeout);

    // Each subkey of the settings key is one mail server, in the order SubkeyNames gives.
    for (const auto& name : key->SubkeyNames())
        if (const auto* entry = key->OpenKey(name))
            mailServers.push_back(LoadMailServer(*entry, name, hooks));
    return true;
}

std::string DescribeSettingsProblem(const RegistryError& error, const std::filesystem::path& file)
{
    std::string place = file.string();
    if (error.Line() > 0)
        place += ", line " + std::to_string(error.Line());
    return std::string(error.what()) + " (" + place + ")";
}

Text UnreadableValuesMessage(const std::vector<std::string>& problems)
{
    std::string lines;
    for (const auto& problem : problems)
        lines += (lines.empty() ? "" : "\r\n") + problem;
    return Tr("SettingsStore", "Vorlane cannot use some of its stored settings:\r\n%1\r\nThey "
                               "keep their defaults until you store new ones with OK in the "
                               "settings.")
        .Arg(lines);
}

Text UnreadableFileMessage(const RegistryError& error)
{
    return Tr("SettingsStore", "Vorlane cannot read its settings file:\r\n%1\r\nVorlane goes on "
                               "without its settings and leaves the file as it is. Open the "
                               "settings to enter them anew.")
        .Arg(error.Message());
}

std::optional<std::filesystem::path>
WriteSettings(RegistryStore& store, const Settings& v, const std::vector<MailboxEntry>& rows,
              const std::optional<std::vector<std::string>>& shownEntries,
              RegistryStore::DamagedFile damaged, PasswordStore* keyring)
{
    // Runs before the keyring or the file is touched, so a bad name changes nothing.
    CheckNames(rows);
    EntryPasswords passwords(keyring, rows);
    passwords.StoreInKeyring();
    const auto write = [&](RegistryKey& root) {
        auto& key = root.CreateKey("Software\\Mirvo\\Vorlane");
        WriteSettingsValues(key, v);

        for (const auto& name : key.SubkeyNames()) {
            const auto named = [&](const std::string& other) {
                return EqualsIgnoringCase(other, name);
            };
            // With no shownEntries every existing subkey is deleted; otherwise only those listed
            // there or named like a row, ignoring case, and other subkeys survive.
            if (!shownEntries || std::any_of(shownEntries->begin(), shownEntries->end(), named) ||
                std::any_of(rows.begin(), rows.end(),
                            [&](const MailboxEntry& row) { return named(row.Name); })) {
                // The old subkey goes to NoteReplaced while it can still be read, before DeleteKey
                // removes it.
                if (const auto* old = key.OpenKey(name))
                    passwords.NoteReplaced(*old);
                key.DeleteKey(name);
            }
        }
        // Rows are written after all deletions, in row order, and row i's passwords are written by
        // index into its subkey.
        for (std::size_t i = 0; i < rows.size(); ++i)
            WriteMailboxEntry(key.CreateKey(rows[i].Name), rows[i],
                              [&](RegistryKey& entry) { passwords.WriteTo(entry, i); });
    };
    // A returned path names where a damaged file was set aside; if Modify throws, RemoveUnused is
    // not reached.
    auto setAside = store.Modify(write, damaged);
    passwords.RemoveUnused();
    return setAside;
}

bool StoreTrustedCertificate(RegistryStore& store, const std::string& entryName,
                             const std::string& sha256)
{
    bool found = false;
    store.Modify([&](RegistryKey& root) {
        // Only an existing entry gets the fingerprint; a missing one leaves the tree unchanged and
        // false is returned.
        if (auto* entry = root.OpenKey(std::string(kSettingsKey) + "\\" + entryName)) {
            entry->SetValue(kCertificateSha256Value, StringValue(sha256));
            found = true;
        }
    });
    return found;
}

} // namespace vorlane
