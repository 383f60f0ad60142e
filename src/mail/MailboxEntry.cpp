#include "mail/MailboxEntry.h"

#include "util/AsciiCase.h"

#include <utility>

namespace vorlane {

std::string FolderOrInbox(std::string folder)
{
    return folder.empty() ? std::string(kDefaultImapFolder) : std::move(folder);
}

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
