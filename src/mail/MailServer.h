#pragma once

#include "mail/MailboxEntry.h"

#include <cstdint>
#include <string>

namespace vorlane {

// One configured mailbox with its minute schedule and the result of its last successful poll.
struct TMailServer : MailboxEntry
{
    explicit TMailServer(MailboxEntry entry);
    TMailServer(std::string name, std::string userName, std::string password, std::string host,
                int interval);

    // Counts one minute; due when the counter reaches the interval and the last poll did not
    // fail. The counter runs on while Failed is set.
    bool IsDue();
    // Makes the next IsDue due and puts a failed entry back on its schedule.
    void ResetSchedule();
    void SetMessageCount(int count);
    // A change of 34 octets or less does not count as a change.
    void SetMailboxSize(std::int64_t size);
    bool HasNewMail() const { return CountChanged || SizeChanged; }

    int MinuteCounter;
    int MessageCount = 0;
    std::int64_t MailboxSize = 0;
    bool SizeChanged = false;
    bool CountChanged = false;
    bool Failed = false;
    bool IsAddress; // Host is a dotted address that needs no name lookup
};

} // namespace vorlane
