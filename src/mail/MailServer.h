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
    // fail. The counter runs on while Failed is set. An entry whose polls failed because of the
    // network is due again after RetryMinutes instead.
    bool IsDue();
    // Makes the next IsDue due and puts a failed entry back on its schedule.
    void ResetSchedule();
    // Makes the next IsDue due, unless the entry waits for the user (the server refused it).
    void MakeDue();

    // The outcome of a poll for the schedule. A failure that the network caused (no answer, a
    // reset, nothing listening, no route, no such name) is retried after a pause that doubles
    // from one minute up to the entry's interval; one that the server caused (a refused login,
    // a negative reply) takes the entry off its schedule until the user acts.
    void PollSucceeded();
    void NetworkFailed();
    void ServerRefused();
    bool Retrying() const { return Failed && NetworkFailures > 0; }
    bool WaitsForUser() const { return Failed && NetworkFailures == 0; }
    // The pause before the next attempt while Retrying.
    int RetryMinutes() const;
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
    int NetworkFailures = 0; // failures in a row that the network caused
    bool IsAddress;          // Host is a dotted address that needs no name lookup
};

// The entry as it reaches one of the folders it watches, a mailbox of its own (blank: the entry
// as it is).
TMailServer InFolder(const TMailServer& entry, const std::string& folder);

} // namespace vorlane
