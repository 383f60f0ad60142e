#pragma once

#include "mail/MailboxEntry.h"

#include <string>

namespace vorlane::test {

// An IMAP entry of joe (password "secret") at this port of 127.0.0.1, checked every ten minutes:
// the user the tests' Dovecot and scripted servers know.
inline MailboxEntry ImapEntry(const std::string& name, int port)
{
    MailboxEntry entry{name, "joe", "127.0.0.1", 10, "secret"};
    entry.Protocol = MailProtocol::Imap;
    entry.Port = port;
    return entry;
}

} // namespace vorlane::test
