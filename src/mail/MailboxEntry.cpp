/*
 * Helpers for a mailbox entry's stored settings. They default blank folder names to INBOX and keep
 * the list of watched folders in step with the single Folder field. They also read stored security
 * values and protocol names, and give the default port.
 */
#include "mail/MailboxEntry.h"

#include "util/AsciiCase.h"

#include <utility>

namespace vorlane {

std::string FolderOrInbox(std::string folder)
{
    return folder.empty() ? std::string(kDefaultImapFolder) : std::move(folder);
}

bool FolderNameStorable(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxFolderNameLength &&
           name.find('\0') == std::string_view::npos;
}

std::vector<std::string> WatchedFolders(const MailboxEntry& entry)
{
    if (!entry.Folders.empty())
        return entry.Folders;
    return {FolderOrInbox(entry.Folder)};
}

// Folder always becomes the first name, or INBOX. For example, {"A","B"} gives Folder "A" and
// Folders {"A","B"}; {"A"} gives Folder "A" and an empty list; {} gives Folder "INBOX" and an
// empty list.
void SetWatchedFolders(MailboxEntry& entry, std::vector<std::string> folders)
{
    entry.Folder = FolderOrInbox(folders.empty() ? std::string() : folders.front());
    if (folders.size() <= 1)
        folders.clear();
    entry.Folders = std::move(folders);
}

// Any stored value other than 0 or 2 is read as STLS; for example, 7 gives 1.
int KnownSecurity(int stored)
{
    return stored == kSecurityNone || stored == kSecurityImplicitTls ? stored : kSecuritySTLS;
}

std::string_view ProtocolName(MailProtocol protocol)
{
    return protocol == MailProtocol::Imap ? "IMAP" : "POP3";
}

std::optional<MailProtocol> ParseProtocol(std::string_view name)
{
    // The comparison ignores letter case, so "imap" and "Pop3" are both accepted.
    for (const auto protocol : {MailProtocol::Pop3, MailProtocol::Imap})
        if (EqualsIgnoringCase(name, ProtocolName(protocol)))
            return protocol;
    return std::nullopt;
}

int DefaultMailPort(int security, MailProtocol protocol)
{
    if (protocol == MailProtocol::Imap)
        return security == kSecurityImplicitTls ? 993 : 143;
    return security == kSecurityImplicitTls ? 995 : 110;
}

} // namespace vorlane
