/*
 * Polls one mail entry over POP3 or IMAP and turns the dialogue's findings into a PollResult. Poll
 * breaks an IMAP entry with several watched folders into one check per folder and merges the
 * results; a folder whose STATUS from the first folder's check shows no change reuses its
 * remembered result. PollFolder first tries an ImapWatch's open connection; otherwise it aims the
 * socket, fetches the secret, and lets the dialogue run while NetworkWait waits for it to end,
 * with one retry for a refused token. The socket callbacks forward to whichever dialogue_ is
 * current. caches_, folderStates_ and folderChecks_ are keyed by mailbox file stem and last across
 * polls, and statuses_ carries the folder statuses from Conclude back to Poll.
 */
#include "app/MailPoll.h"

#include "app/ActivityLog.h"
#include "app/EntrySecret.h"
#include "app/ImapWatch.h"
#include "app/NetworkWait.h"
#include "auth/AccessTokens.h"
#include "config/PasswordStore.h"
#include "desktop/TrayStatus.h"
#include "mail/MailErrorReport.h"
#include "mail/imap/ModifiedUtf7.h"
#include "net/EntrySocket.h"
#include "net/PeerCertificate.h"
#include "net/SocketErrors.h"
#include "util/ErrorReport.h"
#include "util/Log.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string_view>

namespace vorlane {

// Both dialogues converse through this object and send each dialogue line to LogDialogueLine,
// which keeps the log within its budget.
MailPoll::MailPoll(ClientSocket& socket, NetworkWait& wait, const ActivityLog& log,
                   TrayStatus& tray, int plainPort, PasswordStore* keyring,
                   std::filesystem::path cacheFolder, AccessTokens* tokens)
    : Conversation(socket, wait, log), plainPort_(plainPort), keyring_(keyring), tokens_(tokens),
      tray_(tray), pop3_(*this, [this](const std::string& text) { LogDialogueLine(text); }),
      imap_(*this, [this](const std::string& text) { LogDialogueLine(text); }),
      caches_(std::move(cacheFolder))
{}

PollResult MailPoll::Poll(const TMailServer& entry, bool displayHeaders, bool unseenOnly)
{
    const auto folders =
        entry.Protocol == MailProtocol::Imap ? WatchedFolders(entry) : std::vector<std::string>{};
    // POP3 entries, and IMAP entries with no watched folder or just one, take a single PollFolder.
    if (folders.size() <= 1)
        return PollFolder(entry, displayHeaders, unseenOnly);
    // Each folder as a mailbox of its own (its header cache, its state for the next check);
    // together they are the entry's mail, each message named with its folder.
    PollResult total;
    // The merge starts as a success with zero unseen. The first folder that fails returns its own
    // result, and the other folders' results are dropped.
    total.outcome = PollResult::Outcome::Succeeded;
    total.unseen = 0;
    // The first folder's check asks the server for the others' status: those that did not
    // change since their last check need no connection.
    std::map<std::string, FolderStatus> statuses;
    for (const auto& folder : folders) {
        // The first folder is found by address, so a duplicate folder name later in the list is
        // not taken for the first.
        const bool first = &folder == &folders.front();
        auto result =
            first ? PollFolder(InFolder(entry, folder), displayHeaders, unseenOnly,
                               {folders.begin() + 1, folders.end()})
                  : PollOtherFolder(InFolder(entry, folder),
                                    statuses.contains(folder) ? std::optional(statuses.at(folder))
                                                              : std::nullopt,
                                    displayHeaders, unseenOnly);
        // The first check's Conclude stored the other folders' statuses in statuses_. They are
        // taken at once, before later checks' Conclude calls overwrite it.
        if (first)
            statuses = std::exchange(statuses_, {});
        if (!result.Succeeded())
            return result;
        total.count += result.count;
        total.size += result.size;
        // An unknown unseen count in any folder makes the total unknown for good. For example, 2
        // followed by an unknown count gives an unknown total, and a later 3 does not bring a
        // number back.
        if (total.unseen && result.unseen)
            *total.unseen += *result.unseen;
        else
            total.unseen.reset();
        const auto shown = FolderNameShown(folder);
        for (auto& header : result.headers) {
            header.second.Folder = shown;
            total.headers.push_back(std::move(header));
        }
        // What a notification marks read, folder by folder.
        if (!result.unseenIds.empty())
            total.unseenByFolder.emplace_back(folder, std::move(result.unseenIds));
    }
    // Only the newest kMaxHeaderRecords headers are kept; the oldest are erased from the front.
    const auto kept = static_cast<std::size_t>(ImapCheck::kMaxHeaderRecords);
    if (total.headers.size() > kept)
        total.headers.erase(total.headers.begin(),
                            total.headers.end() - static_cast<std::ptrdiff_t>(kept));
    return total;
}

PollResult MailPoll::PollOtherFolder(const TMailServer& entry,
                                     const std::optional<FolderStatus>& status, bool displayHeaders,
                                     bool unseenOnly)
{
    const auto stem = MailboxIdentity::Of(entry).FileStem();
    // The remembered result is reused only when all of these hold: the status is complete, an
    // earlier check of the folder is known, the server says the folder is unchanged, and headers
    // are wanted the same way as before.
    const bool told = status && status->Complete();
    if (const auto known = folderChecks_.find(stem);
        told && known != folderChecks_.end() && status->Unchanged(known->second.status) &&
        known->second.displayHeaders == displayHeaders) {
        log_.LogMessage("IMAP: " + FolderNameShown(entry.Folder) +
                        " has not changed since its last check.");
        known->second.status = *status; // what it tells now may be more (a modification sequence)
        auto result = known->second.result;
        result.unseen = 0; // what it holds was found before
        // Nothing found earlier is new now, so there is nothing to mark read.
        result.unseenIds.clear();
        return result;
    }
    auto result = PollFolder(entry, displayHeaders, unseenOnly);
    // The status from before the check: what came during it makes the next status differ.
    if (told && result.outcome == PollResult::Outcome::Succeeded)
        folderChecks_[stem] = {*status, displayHeaders, result};
    else
        folderChecks_.erase(stem);
    return result;
}

PollResult MailPoll::PollFolder(const TMailServer& entry, bool displayHeaders, bool unseenOnly,
                                const std::vector<std::string>& otherFolders)
{
    const bool imap = entry.Protocol == MailProtocol::Imap;
    // The watch's connection has the entry's first folder open.
    if (ImapWatch* watch = imap && sessionOf_ ? sessionOf_(entry) : nullptr;
        watch != nullptr && watch->FolderName() == entry.Folder)
        if (auto result = PollInSession(*watch, entry, displayHeaders))
            return std::move(*result);
    // Set before the socket opens, because every socket callback below forwards to dialogue_.
    dialogue_ = imap ? static_cast<MailDialogue*>(&imap_) : &pop3_;
    // Implicit TLS and IMAP use the protocol's default port; plain or STLS POP3 uses the
    // plainPort_ given to the constructor.
    const int defaultPort = entry.Security == kSecurityImplicitTls || imap
                                ? DefaultMailPort(entry.Security, entry.Protocol)
                                : plainPort_;
    tray_.ShowCheckingStatus(entry.Host);
    // Each poll starts a fresh log budget for its dialogue.
    dialogueLogBytes_ = 0;
    const auto mailbox = MailboxIdentity::Of(entry);
    PollRequest request;
    request.user = entry.UserName;
    request.folder = entry.Folder;
    request.upgradeToTls = entry.Security == kSecuritySTLS;
    request.displayHeaders = displayHeaders;
    // Without headers or the unseen-only rule a POP3 poll would use nothing the server has.
    request.askCapabilities = displayHeaders || unseenOnly;
    request.cache = &caches_.For(mailbox);
    request.otherFolders = otherFolders;
    bool conversed = false;
    // A token the server refuses is refreshed and tried once more, with a time-out of its own
    // (a server may delay the next login after a refusal).
    for (int attempt = 0; attempt < 2; ++attempt) {
        AimSocketAtEntry(socket_, entry, defaultPort);
        // Per-attempt state is reset so that a refused first attempt does not colour the second
        // attempt's report.
        secretFailure_ = {};
        socketError_ = 0;
        messages_.clear();
        wait_.Begin(*this);
        // The password or token lives in memory only for the poll that needs it.
        const auto secret = Secret(entry);
        request.password = secret.value_or("");
        // A token is used only when the entry does not sign in with a password and the secret came
        // back as an access token; an entry port of 0 means the default port.
        request.token = entry.SignIn.Method != SignInMethod::Password && tokenSignIn_
                            ? std::optional(TokenSignIn{std::nullopt, entry.Host,
                                                        entry.Port != 0 ? entry.Port : defaultPort})
                            : std::nullopt;
        dialogue_->Begin(request, messages_);
        // An IMAP dialogue resumes from the folder state that the last successful poll of this
        // mailbox left behind.
        if (const auto known = folderStates_.find(mailbox.FileStem());
            imap && known != folderStates_.end())
            imap_.ResumeFrom(known->second);
        conversed = false;
        // Without a secret the socket is never opened and the poll fails as CannotOpen.
        if (secret)
            conversed = Converse(entry);
        else
            dialogue_->Fail(MailFailure::CannotOpen);
        // The wait ends and the socket closes before any retry, so the second attempt reopens from
        // scratch.
        wait_.End();
        socket_.Close();
        if (attempt > 0 || !request.token ||
            dialogue_->Findings().failure != MailFailure::TokenRefused)
            break;
        log_.LogMessage("Sign-in [" + entry.Name +
                        "]: the server refused the access token; asking for a fresh one.");
        // As the log line says, the refused token is reported so that the next Secret call asks
        // for a fresh one.
        tokens_->Refused({entry.UserName, entry.Host});
    }

    // Folder state changes only after a successful IMAP dialogue. If that dialogue reports no
    // state, the stored state is erased.
    if (imap && dialogue_->Findings().succeeded) {
        if (const auto& state = imap_.FolderState())
            folderStates_[mailbox.FileStem()] = *state;
        else
            folderStates_.erase(mailbox.FileStem());
    }
    // A POP3 poll that did not ask for capabilities has no listing worth remembering in the header
    // cache.
    return Conclude(entry, dialogue_->Findings(), conversed && (imap || request.askCapabilities));
}

std::optional<PollResult> MailPoll::PollInSession(ImapWatch& watch, const TMailServer& entry,
                                                  bool displayHeaders)
{
    const auto mailbox = MailboxIdentity::Of(entry);
    // Unavailable falls back to a connection of the poll's own, Ready means the check has already
    // succeeded, and any other start waits for checkEnded.
    const auto start = watch.BeginCheck({displayHeaders, &caches_.For(mailbox), nullptr});
    if (start == ImapWatch::CheckStart::Unavailable)
        return std::nullopt;
    tray_.ShowCheckingStatus(entry.Host);
    log_.LogMessage("IMAP: the check runs in the watch's open connection.");
    bool ended = start == ImapWatch::CheckStart::Ready;
    bool succeeded = ended;
    wait_.Begin(*this);
    // The lambda writes to locals by reference, so it must be disconnected before this function
    // returns.
    const auto connection = QObject::connect(&watch, &ImapWatch::checkEnded, &watch, [&](bool ok) {
        ended = true;
        succeeded = ok;
        wait_.RetestWait();
    });
    // Waits until the check ends, the poll times out, or the wait stops running.
    wait_.WaitWhile([&] { return !ended && !wait_.TimedOut() && wait_.Running(); });
    QObject::disconnect(connection);
    // Read before wait_.End().
    const bool timedOut = wait_.TimedOut();
    wait_.End();
    if (!succeeded) {
        // The connection failed under the check, or went silent: the poll opens its own, and
        // its report is the one told.
        if (timedOut)
            watch.AbandonCheck();
        return std::nullopt;
    }
    // The watch's records go into messages_, so Conclude treats them like the records of a poll
    // made over the poll's own connection.
    messages_ = watch.Records();
    return Conclude(entry, watch.Findings(), true);
}

PollResult MailPoll::Conclude(const TMailServer& entry, const PollFindings& findings, bool remember)
{
    const auto mailbox = MailboxIdentity::Of(entry);
    // Every Conclude replaces statuses_, leaving it empty when the findings list no folder
    // statuses.
    statuses_ = findings.folderStatuses;
    PollResult result;
    // The unseen count comes from the header cache's listing when there is one; otherwise it comes
    // from newWithoutListing.
    if (remember)
        if (auto unseen = RememberMailbox(mailbox, findings)) {
            result.unseen = static_cast<int>(unseen->size());
            result.unseenIds = std::move(*unseen);
        }
    if (!result.unseen)
        result.unseen = findings.newWithoutListing;
    result.headers = std::move(messages_);
    messages_.clear();
    // A busy server gives neither a failure nor a count, and nothing is marked for reading.
    if (findings.busy) {
        result.outcome = PollResult::Outcome::Busy;
        result.unseen.reset();
        result.unseenIds.clear();
        return result;
    }
    if (!findings.succeeded) {
        result.outcome = PollResult::Outcome::Failed;
        // A keyring that did not answer is no failure of the network.
        result.network =
            secretFailure_.Empty() &&
            (wait_.TimedOut() || IsNetworkError(socketError_) || findings.droppedSilently);
        result.report = ReportFailure(entry);
        result.signInNeeded = signInNeeded_;
        // A certificate is attached only when the socket holds a non-null untrusted one, which is
        // what lets MailPass offer to trust it.
        if (const auto& certificate = socket_.UntrustedCertificate();
            certificate && !certificate->isNull())
            result.untrustedCertificate = CertificateFactsOf(*certificate);
        return result;
    }
    result.outcome = PollResult::Outcome::Succeeded;
    result.count = findings.count;
    result.size = findings.size;
    return result;
}

bool MailPoll::Converse(const TMailServer& entry)
{
    // True means the socket opened and the dialogue ran, whether it ended in success or not.
    if (const auto failure = socket_.Open()) {
        OpenFailed(entry, *failure);
        return false;
    }
    wait_.WaitWhile([this] { return !dialogue_->Ended() && !wait_.TimedOut() && wait_.Running(); });
    return true;
}

void MailPoll::OpenFailed(const TMailServer& entry, const SocketFailure& failure)
{
    // An entry that cannot even be opened (no host) fails like any other poll, so it cannot
    // keep the entries after it from being polled; its report says why.
    ErrorDetail = SocketErrorSentence(failure.number);
    if (ErrorDetail.empty())
        ErrorDetail = entry.Host.empty() ? VORLANE_TR_NOOP("MailErrorReport",
                                                           "no mail server is set for this entry")
                                         : EscapeLogText(failure.text);
    dialogue_->Fail(MailFailure::CannotOpen);
}

std::optional<std::string> MailPoll::Secret(const TMailServer& entry)
{
    // The keyring and token lookup may use only the time that the poll has left.
    auto secret = FetchEntrySecret(entry, keyring_, tokens_, wait_.RemainingTime(),
                                   [this](const std::string& line) { log_.LogMessage(line); });
    tokenSignIn_ = secret.accessToken;
    signInNeeded_ = secret.signInNeeded;
    if (secret.value)
        return std::move(secret.value);
    // Forcing the poll's timer makes ReportFailure see a timed-out poll when the keyring or
    // sign-in used up the time.
    if (secret.timedOut && !wait_.TimedOut())
        wait_.ProtocolTimerTimer(); // the keyring or the sign-in took the poll's whole time
    secretFailure_ = std::move(secret.failure);
    secretTimeOutPhrase_ = std::move(secret.timeOutPhrase);
    return std::nullopt;
}

std::optional<std::vector<std::string>> MailPoll::RememberMailbox(const MailboxIdentity& mailbox,
                                                                  const PollFindings& findings)
{
    auto& cache = caches_.For(mailbox);
    // Records pair with ids by index, so only the prefix present in all three lists is cached, and
    // records with an empty id are skipped.
    const auto whole =
        std::min({findings.completeRecords, messages_.size(), findings.recordIds.size()});
    for (std::size_t i = 0; i < whole; ++i)
        if (!findings.recordIds[i].empty())
            cache.Add(findings.recordIds[i], messages_[i].second);
    std::optional<std::vector<std::string>> unseen;
    // NotSeen must run before Listed. Otherwise the cache would already hold the current listing
    // and report nothing unseen.
    if (findings.listed) {
        unseen = cache.NotSeen(*findings.listed);
        cache.Listed(*findings.listed);
    }
    // A cache that cannot be saved is only logged; the poll's result stands.
    const auto failure = caches_.Save(mailbox);
    if (!failure.empty())
        log_.LogMessage("Header cache: " + failure);
    return unseen;
}

void MailPoll::KeepHeaderCaches(const std::vector<TMailServer>& entries)
{
    // Keeps the cache of each entry's own mailbox plus one for each of its watched IMAP folders.
    // The folder memories of mailboxes no longer kept are pruned with them.
    std::vector<MailboxIdentity> mailboxes;
    for (const auto& entry : entries) {
        mailboxes.push_back(MailboxIdentity::Of(entry));
        if (entry.Protocol == MailProtocol::Imap)
            for (const auto& folder : WatchedFolders(entry))
                mailboxes.push_back(MailboxIdentity::Of(InFolder(entry, folder)));
    }
    caches_.KeepOnly(mailboxes);
    std::set<std::string> kept;
    for (const auto& mailbox : mailboxes)
        kept.insert(mailbox.FileStem());
    std::erase_if(folderStates_, [&](const auto& known) { return !kept.contains(known.first); });
    std::erase_if(folderChecks_, [&](const auto& known) { return !kept.contains(known.first); });
}

Text MailPoll::ReportFailure(const TMailServer& entry)
{
    // A secret failure has its own report; otherwise the dialogue composes the report from the
    // timeout, the socket detail and any TLS failure.
    const auto report =
        secretFailure_.Empty()
            ? dialogue_->Report(entry.Name, wait_.TimedOut(), ErrorDetail, socket_.TlsFailure())
            : ComposeErrorReport("'" + entry.Name + "'", wait_.TimedOut(), secretTimeOutPhrase_,
                                 secretFailure_);
    log_.LogMessage("Mail error: " + report.English());
    return report;
}

void MailPoll::MarkFailed()
{
    dialogue_->Fail(MailFailure::Refused);
}

void MailPoll::Resolving()
{
    dialogue_->ConnectionProgress(ConnectionStep::Resolving);
}

void MailPoll::Connecting()
{
    dialogue_->ConnectionProgress(ConnectionStep::Connecting);
}

void MailPoll::Connected()
{
    dialogue_->ConnectionProgress(ConnectionStep::Connected);
}

void MailPoll::DataArrived()
{
    // Slice by slice, with the time-out tested in between: a server that never stops sending
    // keeps every timer waiting.
    while (socket_.Active() && socket_.ReceiveLength() > 0 && !dialogue_->Ended()) {
        // Reads at most kReadSlice at a time, so the deadline is tested between slices.
        dialogue_->Receive(socket_.ReceiveText(kReadSlice));
        if (wait_.DeadlinePassed()) {
            wait_.ProtocolTimerTimer();
            break;
        }
    }
}

void MailPoll::Closed()
{
    dialogue_->ConnectionClosed();
}

void MailPoll::Encrypted()
{
    dialogue_->TlsEstablished();
}

void MailPoll::Send(const std::string& text)
{
    // The socket buffers what it is given and writes as the connection takes it: a long write of
    // pipelined requests never blocks, and replies are read (DataArrived) while it goes out.
    socket_.SendText(text);
}

void MailPoll::Close()
{
    socket_.Close();
}

void MailPoll::StartTls()
{
    socket_.StartTls();
}

void MailPoll::LogDialogueLine(const std::string& text)
{
    if (dialogueLogBytes_ >= kMaxDialogueLogBytes)
        return;
    // Each line counts its own size plus the 15 characters of a timestamped log line, so a 40-byte
    // line uses 55. The line that reaches the limit is replaced by a notice, and nothing after it
    // is logged.
    dialogueLogBytes_ += text.size() + std::string_view("hh:mm:ss.mmm \r\n").size();
    if (dialogueLogBytes_ < kMaxDialogueLogBytes)
        log_.LogMessage(text);
    else
        log_.LogMessage(std::string(dialogue_->Protocol()) +
                        ": the rest of this dialogue is left out of the log: it is too long.");
}

} // namespace vorlane
