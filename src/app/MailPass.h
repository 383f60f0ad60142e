#pragma once

#include "config/Settings.h"
#include "mail/MailMessage.h"
#include "mail/MailServer.h"
#include "mail/NewMailNotice.h"
#include "mail/PollResult.h"

#include <string>
#include <vector>

namespace vorlane {

class ActivityLog;
class Desktop;
class MailPoll;
class RegistryStore;
class TrayStatus;

// One pass over the mail server entries: each entry to poll is polled, and its new mail
// announced (beep, sound, message window, mail program, in this order) or its failure reported,
// before the next; at the end the tray shows what waits over all entries, and the new mail of
// the pass comes as one desktop notification.
class MailPass
{
public:
    struct Services
    {
        MailPoll& poll;
        Desktop& desktop;
        TrayStatus& tray;
        RegistryStore& store; // where a certificate the user trusts is kept
        const ActivityLog& log;
    };

    MailPass(Services services, const Settings& settings);

    // The entries that are due, last first (every entry counts a minute); none while the
    // network is down.
    void PollDue(std::vector<TMailServer>& entries);
    // The named entries (their folders reported news) that do not wait for the user after a
    // failure, in that order.
    void PollNamed(std::vector<TMailServer>& entries, const std::vector<std::string>& names);
    // While the network is known to be down, nothing is polled but the named entries, and no
    // failure the network causes is shown in a window.
    void SetNetworkDown(bool down) { networkDown_ = down; }

    // The headers of the last poll.
    const MailMessageList& LastHeaders() const { return headers_; }
    void Clear() { headers_.clear(); }

    // "Starting mail client: ..." and the program started.
    void StartMailClient(const std::string& commandLine);

private:
    void PollEntry(TMailServer& entry);
    // The entry's new mail, when its poll found any (the result tells which messages, where
    // listed).
    void Announce(const TMailServer& entry, int count, const PollResult& result);
    // A failed poll's report; when the server's certificate was the reason, it offers to trust
    // that certificate for the entry. True when the user did: the entry stays on its schedule.
    bool ReportFailedPoll(TMailServer& entry, const PollResult& result);
    // A failure that the network caused: the entry is tried again after a pause, and the
    // report is shown once for a run of such failures.
    void RetryLater(TMailServer& entry, const PollResult& result);
    void End(const std::vector<TMailServer>& entries);
    // Notes what the poll changed of the waiting mail.
    void NoteChange(const TMailServer& entry, int countBefore, bool announced);

    Services services_;
    const Settings& settings_;
    MailMessageList headers_;
    std::vector<EntryWithNewMail> newMail_; // for the pass's desktop notification
    // What changed the waiting mail in this pass: IMAP entries whose unseen messages fell
    // (read elsewhere), or anything else (new mail, a POP3 mailbox that changed).
    bool readElsewhere_ = false;
    bool otherChange_ = false;
    bool networkDown_ = false;
};

} // namespace vorlane
