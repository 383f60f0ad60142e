#pragma once

#include "mail/MailServer.h"
#include "mail/MailboxIdentity.h"
#include "mail/PollResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

// The IMAP messages one entry's part of a new-mail notification announced: what "Mark as read"
// marks, and nothing else. Never shown; at most the messages of one pass.
struct AnnouncedMessages
{
    std::string entryName;
    // The mailbox at the time: an entry that names another one since is not marked.
    MailboxIdentity mailbox;
    std::string folder; // as sent to the server (INBOX for an entry that names none)
    std::uint32_t uidValidity = 0;
    std::vector<std::uint32_t> uids; // ascending, each once

    bool operator==(const AnnouncedMessages&) const = default;
};

// The entry's new messages from the unseen ids its poll listed, each "UIDVALIDITY.UID" as the
// header cache keeps them (ImapCheck::CacheId). Nothing for a POP3 entry, for no ids, and for
// ids that are not all of that form within one UIDVALIDITY: then nothing can be marked safely.
std::optional<AnnouncedMessages> AnnouncedImapMessages(const TMailServer& entry,
                                                       const std::vector<std::string>& ids);
// The same for what the entry's poll found new, one record a folder; nothing unless every
// folder's messages can be marked.
std::vector<AnnouncedMessages> AnnouncedImapMessages(const TMailServer& entry,
                                                     const PollResult& result);

} // namespace vorlane
