/*
 * Runs one pass of checks over the mail server entries. PollDue or PollNamed empties the pass's
 * notification list, hands each chosen entry to PollEntry, and finishes with End. PollEntry takes
 * the MailPoll result and does one of three things: it schedules a retry for a network failure,
 * reports any other failure (which may offer to trust a certificate), or records the success,
 * notes how the waiting mail changed and announces new mail. The readElsewhere_ and otherChange_
 * flags and the newMail_ list gather across the pass, and only End uses them up, when it sets the
 * tray and shows the one desktop notification.
 */
#include "app/MailPass.h"

#include "app/ActivityLog.h"
#include "app/MailPoll.h"
#include "config/RegistryError.h"
#include "config/SettingsStore.h"
#include "desktop/Desktop.h"
#include "desktop/TrayStatus.h"
#include "mail/NewMail.h"
#include "mail/imap/AnnouncedMessages.h"
#include "ui/QtText.h"

#include <algorithm>
#include <utility>

namespace vorlane {

MailPass::MailPass(Services services, const Settings& settings)
    : services_(services), settings_(settings)
{}

void MailPass::PollDue(std::vector<TMailServer>& entries)
{
    // Starts the pass's notification list empty, so Announce fills it with this pass's mail only.
    newMail_.clear();
    // Walks the entries from last to first; the post-decrement test stops at index 0 without
    // wrapping and does nothing for an empty vector.
    for (std::size_t i = entries.size(); i-- > 0;) {
        auto& entry = entries[i];
        // IsDue comes first in the condition, so it is called for every entry even while
        // networkDown_ holds; swapping the operands would skip it then.
        if (entry.IsDue() && !networkDown_)
            PollEntry(entry);
    }
    End(entries);
}

void MailPass::PollNamed(std::vector<TMailServer>& entries, const std::vector<std::string>& names)
{
    // networkDown_ is not tested here. A name that matches several entries polls each of them, and
    // a name listed twice polls its entry twice.
    newMail_.clear();
    // Only the entries with news: the others keep their minutes.
    for (const auto& name : names)
        for (auto& entry : entries)
            if (entry.Name == name && !entry.WaitsForUser())
                PollEntry(entry);
    End(entries);
}

void MailPass::PollEntry(TMailServer& entry)
{
    services_.log.LogMessage("Checking " + entry.Host + " for new mail.");
    // headers_ ends up holding this poll's headers even when the poll fails, so LastHeaders always
    // reflects the latest poll.
    headers_.clear();
    auto result =
        services_.poll.Poll(entry, settings_.DisplayHeaders, settings_.AnnounceUnseenOnly);
    headers_ = std::move(result.headers);
    // Failure paths return before the entry's counters change. ServerRefused applies only when the
    // failure was not the network's and the user did not trust an offered certificate.
    if (!result.Succeeded()) {
        if (result.network)
            RetryLater(entry, result);
        else if (!ReportFailedPoll(entry, result))
            entry.ServerRefused();
        return;
    }
    entry.PollSucceeded();
    // Taken before TakePollResult updates MessageCount. For example, an IMAP entry that goes from
    // 5 unseen to 3 with nothing announced counts as mail read elsewhere.
    const int countBefore = entry.MessageCount;
    const auto news = TakePollResult(entry, result, settings_.AnnounceUnseenOnly);
    NoteChange(entry, countBefore, news.announce);
    if (news.announce)
        Announce(entry, news.count, result);
}

void MailPass::NoteChange(const TMailServer& entry, int countBefore, bool announced)
{
    // An IMAP folder counts its unseen messages: fewer of them, and nothing new, is mail read
    // elsewhere. A POP3 mailbox counts all its mail and keeps the old rule.
    const bool fell =
        entry.Protocol == MailProtocol::Imap && !announced && entry.MessageCount < countBefore;
    // For one entry, a fall wins over any other change. Across the pass, End shows "read
    // elsewhere" only when some entry fell and no entry changed in any other way.
    if (fell)
        readElsewhere_ = true;
    else if (announced || entry.SizeChanged)
        otherChange_ = true;
}

void MailPass::Announce(const TMailServer& entry, int count, const PollResult& result)
{
    auto& desktop = services_.desktop;
    services_.tray.NewMailArrived();
    if (settings_.SystemBeep)
        desktop.Beep();
    if (settings_.PlaySound)
        desktop.PlayWaveFile(settings_.WaveFile);
    if (settings_.DisplayMessage)
        desktop.ShowNewMailMessage(S(Translated(NewMailText(count, entry.Name))),
                                   settings_.DisplayHeaders ? &headers_ : nullptr,
                                   settings_.AutoHide, settings_.AutoHideTime);
    if (settings_.StartClient)
        StartMailClient(settings_.MailClient);
    if (settings_.DesktopNotification) {
        // The newest headers are all a notification shows.
        const auto shown = std::min(headers_.size(), NewMailNotice::kMaxLines);
        newMail_.push_back(
            {entry.Name, count,
             settings_.DisplayHeaders
                 ? MailMessageList(headers_.end() - static_cast<std::ptrdiff_t>(shown),
                                   headers_.end())
                 : MailMessageList{},
             AnnouncedImapMessages(entry, result)});
    }
}

void MailPass::StartMailClient(const std::string& commandLine)
{
    services_.log.LogMessage("Starting mail client: " + commandLine);
    services_.desktop.StartProcess(commandLine);
}

bool MailPass::ReportFailedPoll(TMailServer& entry, const PollResult& result)
{
    auto& desktop = services_.desktop;
    const auto& certificate = result.untrustedCertificate;
    // Returning false makes PollEntry call ServerRefused without showing a window here.
    if (result.signInNeeded)
        return false; // the user was told once, by a notice of its own
    const std::string report = S(Translated(result.report));
    if (!certificate) {
        desktop.ShowMessage(report);
        return false;
    }
    // If the user declines the certificate, the poll counts as an ordinary refusal.
    if (!desktop.OfferCertificateTrust(report, S(Translated(DescribeCertificate(*certificate)))))
        return false;
    // Storing writes to the registry and may throw RegistryError. The error is shown to the user,
    // and the certificate stays untrusted for the entry.
    try {
        if (!StoreTrustedCertificate(services_.store, entry.Name, certificate->Sha256))
            return false;
    } catch (const RegistryError& error) {
        desktop.ShowMessage(
            S(Translated(Tr("MailPass", "Vorlane could not store the trusted certificate: %1")
                             .Arg(error.Message()))));
        return false;
    }
    services_.log.LogMessage("Mailserver [" + entry.Name + "]: certificate trusted, SHA-256 " +
                             certificate->Sha256);
    // The entry keeps the fingerprint at once, so the next poll accepts the certificate without
    // reading the store again.
    entry.CertificateSha256 = certificate->Sha256;
    entry.ResetSchedule(); // polled at the next tick with the trusted certificate
    return true;
}

void MailPass::RetryLater(TMailServer& entry, const PollResult& result)
{
    entry.NetworkFailed();
    services_.log.LogMessage("Mailserver [" + entry.Name + "]: trying again in " +
                             std::to_string(entry.RetryMinutes()) + " min.");
    // NetworkFailed has just counted this failure, so 1 means the first failure of a run. Only
    // that one shows a window, and none is shown while the network is known to be down.
    if (entry.NetworkFailures == 1 && !networkDown_)
        services_.desktop.ShowMessage(S(Translated(result.report)));
}

void MailPass::End(const std::vector<TMailServer>& entries)
{
    std::int64_t totalSize = 0;
    int count = 0;
    const TMailServer* retried = nullptr;
    int retrying = 0;
    for (const auto& entry : entries) {
        // The post-increment counts every retrying entry while keeping only the first one found,
        // which the tray names.
        if (entry.Retrying() && retrying++ == 0)
            retried = &entry;
        // Many mailboxes wrap instead of overflowing; the count is what the tip can say.
        count = static_cast<int>(static_cast<unsigned>(count) +
                                 static_cast<unsigned>(entry.MessageCount));
        totalSize += entry.MailboxSize;
    }
    services_.tray.SetRetrying(retrying, retried != nullptr ? retried->Name : std::string(),
                               retried != nullptr ? retried->RetryMinutes() : 0);
    // Short-circuiting leaves otherChange_ untouched when readElsewhere_ was false, so the next
    // line clears it for that case too.
    if (std::exchange(readElsewhere_, false) && !std::exchange(otherChange_, false))
        services_.tray.MailReadElsewhere(totalSize);
    else
        services_.tray.SetTotalMailSize(totalSize);
    otherChange_ = false;
    services_.tray.UpdateTrayStatus(count);
    // std::exchange hands the list over and leaves newMail_ empty for the next pass.
    if (!newMail_.empty())
        services_.desktop.ShowNewMailNotification(
            std::exchange(newMail_, {}), static_cast<NoticeDetail>(settings_.NotificationDetail),
            !settings_.MailClient.empty());
}

} // namespace vorlane
