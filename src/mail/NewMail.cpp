/*
 * Stores a poll's counts in its mail entry, decides from them whether new mail is announced and
 * with what number, and words that number for the user. TakePollResult writes the counts first,
 * because DecideNewMail's fallback rule reads them back from the entry through HasNewMail.
 */
#include "mail/NewMail.h"

namespace vorlane {

NewMailDecision DecideNewMail(const TMailServer& entry, bool unseenOnly, std::optional<int> unseen)
{
    // An IMAP folder tells which messages are unseen: only those never found before are new.
    if ((unseenOnly || entry.Protocol == MailProtocol::Imap) && unseen)
        return {*unseen > 0, *unseen};
    return {entry.HasNewMail() && entry.MessageCount > 0, entry.MessageCount};
}

NewMailDecision TakePollResult(TMailServer& entry, const PollResult& result, bool unseenOnly)
{
    const bool busy = result.outcome == PollResult::Outcome::Busy;
    // A busy poll still calls both setters, but with the entry's own values, so nothing changes,
    // while the unseen figure is passed on as it came.
    entry.SetMessageCount(busy ? entry.MessageCount : result.count);
    entry.SetMailboxSize(busy ? entry.MailboxSize : result.size);
    return DecideNewMail(entry, unseenOnly, result.unseen);
}

Text NewMailText(int count, const std::string& entryName)
{
    return count == 1 ? Tr("NewMail", "A new mail message has arrived at '%1'").Arg(entryName)
                      : Tr("NewMail", "%1 new mail messages have arrived at '%2'")
                            .Arg(count)
                            .Arg(entryName);
}

} // namespace vorlane
