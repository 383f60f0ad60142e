#pragma once

#include "mail/CertificateTrust.h"
#include "mail/MailFailure.h"
#include "mail/MailMessage.h"
#include "util/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlane {

// What one poll of a mailbox came to: what it found, or why it failed.
struct PollResult
{
    enum class Outcome
    {
        Succeeded,
        Busy,   // the mailbox was in use: nothing new, the entry keeps what it had
        Failed, // report says why
    };

    Outcome outcome = Outcome::Failed;
    int count = 0; // messages waiting (an IMAP folder's unseen ones)
    std::int64_t size = 0;
    // How many of the counted messages no earlier poll found; nothing when the server did not
    // list them.
    std::optional<int> unseen;
    // Their unique ids, where the server listed them (an IMAP folder's "UIDVALIDITY.UID").
    std::vector<std::string> unseenIds;
    // IMAP, an entry that watches several folders: the ids by folder, for each folder they are
    // in (unseenIds is then empty).
    std::vector<std::pair<std::string, std::vector<std::string>>> unseenByFolder;
    MailMessageList headers;
    MailFailure failure = MailFailure::None;
    // The failure came from the network (no answer, a reset, nothing listening, no route, no
    // such name, a connection dropped without a word), not from what the server said.
    bool network = false;
    // The report for the user, in plain words with the server's own, for a failed poll.
    Text report;
    // The server's certificate when it could not be verified (or is not the one trusted):
    // what the report offers to trust.
    std::optional<CertificateFacts> untrustedCertificate;
    // Only the user can mend it: the entry must be signed in again (told once by its own notice).
    bool signInNeeded = false;

    bool Succeeded() const { return outcome != Outcome::Failed; }
};

} // namespace vorlane
