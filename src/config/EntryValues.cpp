#include "config/EntryValues.h"

#include "config/PasswordScrambler.h"
#include "config/RegistryValue.h"

namespace vorlane {

MailboxEntry ReadMailboxEntry(const RegistryKey& key, std::string name, const ValueProblem& problem,
                              const std::function<void(const std::string&)>& note)
{
    MailboxEntry entry;
    entry.Name = std::move(name);
    entry.UserName = ReadPresent(key, kUsernameValue, ReadString, problem).value_or("");
    entry.Host = ReadPresent(key, kServerValue, ReadString, problem).value_or("");
    entry.Interval =
        ReadPresent(key, kIntervalValue, ReadInteger, problem).value_or(entry.Interval);
    // Every stored byte counts: the scrambled form of the byte 255 is a zero byte.
    const auto scrambled = ReadPresent(key, kPasswordValue, ReadStringData, problem);
    if (scrambled)
        entry.Password = UnscramblePassword(*scrambled);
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
    if (const auto protocol = ReadPresent(key, kProtocolValue, ReadString, problem)) {
        if (const auto known = ParseProtocol(*protocol))
            entry.Protocol = *known;
        else if (note)
            note("Protocol '" + *protocol +
                 "' is not known and is ignored: the entry is checked by POP3");
    }
    entry.Folder = FolderOrInbox(ReadPresent(key, kFolderValue, ReadString, problem).value_or(""));
    return entry;
}

void WriteMailboxEntry(RegistryKey& key, const MailboxEntry& entry,
                       const std::function<void(RegistryKey&)>& writePassword)
{
    key.SetValue(kUsernameValue, StringValue(entry.UserName));
    key.SetValue(kServerValue, StringValue(entry.Host));
    key.SetValue(kIntervalValue, IntegerValue(entry.Interval));
    writePassword(key);
    if (entry.Security != kSecurityNone)
        key.SetValue(kSecurityValue, IntegerValue(entry.Security));
    if (entry.Port != 0)
        key.SetValue(kPortValue, IntegerValue(entry.Port));
    if (!entry.CertificateSha256.empty())
        key.SetValue(kCertificateSha256Value, StringValue(entry.CertificateSha256));
    // A POP3 entry is stored as the Windows program stores it, without a protocol.
    if (entry.Protocol == MailProtocol::Imap) {
        key.SetValue(kProtocolValue, StringValue(std::string(ProtocolName(entry.Protocol))));
        key.SetValue(kFolderValue, StringValue(entry.Folder));
    }
}

} // namespace vorlane
