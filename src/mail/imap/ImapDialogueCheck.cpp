// The check of the IMAP dialogue: the folder opened (with the changes since an earlier check
// where the server offers QRESYNC), the unseen messages searched, their sizes and headers fetched,
// and the checks asked for from IDLE.
#include "mail/MailboxEntry.h"
#include "mail/imap/ImapDialogue.h"
#include "mail/imap/ImapSyntax.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vorlane {

void ImapDialogue::OpenFolder()
{
    folderRequested_ = true;
    // A server that does not know QRESYNC ignores it (RFC 5161); one that knows it tells the
    // folder's modification sequence, from which the next check asks only for the changes.
    if (Has("ENABLE") && !std::exchange(enableSent_, true)) {
        SendCommand(ImapStep::LoginSent, {"ENABLE QRESYNC"}, "ENABLE QRESYNC");
        commands_.Newest().optional = true;
    }
    const bool resume = checkWanted_ && enableSent_ && resume_ && resume_->Usable();
    // Before a check that may end with the folder's opening: their answers come first.
    if (resume)
        AskOtherFoldersStatus();
    std::vector<std::string> pieces{"EXAMINE "};
    AddAstring(pieces, folder_);
    std::string logged = "EXAMINE " + folder_;
    if (resume) {
        const auto changes = " (QRESYNC (" + std::to_string(resume_->uidValidity) + " " +
                             std::to_string(resume_->modSeq) + "))";
        pieces.back() += changes;
        logged += changes;
    }
    SendCommand(ImapStep::ExamineSent, pieces, logged);
    if (resume) {
        commands_.Newest().resumes = true;
        checkWanted_ = false;
        checking_ = true;
        checkComplete_ = false;
        check_.BeginDelta(plan_, *resume_);
        return;
    }
    // A folder name sent as a literal waits for the server's word: the search then waits too.
    if (checkWanted_ && pending_.empty())
        Search();
}

void ImapDialogue::ResumedFolderOpen()
{
    if (qresync_ && examineModSeq_ != 0 && UidValidity == resume_->uidValidity) {
        check_.SearchAnswered();
        Fetch();
        return;
    }
    log_("IMAP: the folder has changed as a whole since the last check; it is searched anew.");
    checking_ = false;
    checkWanted_ = true;
    Search();
}

void ImapDialogue::Search()
{
    checkWanted_ = false;
    checking_ = true;
    checkComplete_ = false;
    check_.Begin(plan_);
    // A search sees the folder as the session last heard of it, and Dovecot runs commands that
    // came together on one view: a repeat check's NOOP, answered first, brings in mail
    // delivered a moment ago.
    if (checksDone_ > 0 && !std::exchange(synced_, true)) {
        SendCommand(ImapStep::SearchSent, {"NOOP"}, "NOOP");
        commands_.Newest().sync = true;
        return;
    }
    synced_ = false;
    AskOtherFoldersStatus();
    if (qresync_ && folderState_ && folderState_->uidValidity == UidValidity) {
        // Only what changed since the last check: flags, new messages, and those that went.
        check_.BeginDelta(plan_, *folderState_);
        const auto command = "UID FETCH 1:* (UID FLAGS) (CHANGEDSINCE " +
                             std::to_string(folderState_->modSeq) + " VANISHED)";
        SendCommand(ImapStep::SearchSent, {command}, command);
        return;
    }
    const bool saveResult = Has("SEARCHRES");
    const auto commands = check_.SearchCommands(saveResult);
    SendCommand(ImapStep::SearchSent, {commands.front()}, commands.front());
    if (saveResult) {
        SendCommand(ImapStep::FetchSent, {commands.back()}, commands.back());
        commands_.Newest().savedResult = true;
    }
}

void ImapDialogue::Fetch()
{
    const auto commands = check_.FetchCommands(UidValidity);
    for (const auto& command : commands)
        SendCommand(ImapStep::FetchSent, {command}, command);
    if (commands.empty())
        CompleteCheck();
    AfterCheck();
}

void ImapDialogue::CompleteCheck()
{
    check_.Complete(UidValidity);
    UnseenUids = check_.unseenUids;
    UnseenSize = check_.unseenSize;
    recordIds_ = check_.recordIds;
    // The findings are complete up to the folder's state when it was opened, or up to the last
    // change a check of changes told of: asking from there again misses nothing.
    const auto modSeq = std::max(examineModSeq_, check_.modSeqSeen);
    if (qresync_ && UidValidity != 0 && modSeq != 0) {
        ImapFolderState state{UidValidity, modSeq, {}};
        for (const auto uid : UnseenUids) {
            const auto size = check_.unseenSizes.find(uid);
            state.unseen[uid] = size != check_.unseenSizes.end() ? size->second : 0;
        }
        folderState_ = std::move(state);
    } else {
        folderState_.reset();
    }
    checking_ = false;
    checkComplete_ = true;
    statusAsked_ = false;
    ++checksDone_;
}

void ImapDialogue::Check(bool fetchHeaders, const HeaderCache* cache, MailMessageList& messages)
{
    plan_ = {fetchHeaders, cache, &messages};
    if (Ended() || !options_.idle || logoutWanted_)
        return;
    if (checking_ && !check_.Searched()) {
        check_.Replan(plan_); // the check under way finds all there is
        return;
    }
    if (std::exchange(checkWanted_, true))
        return; // one waits already
    if (!folderOpen_)
        return; // the folder's opening sends it
    const bool idleOut = !commands_.Empty() && commands_.Newest().step == ImapStep::Idling;
    if (idleOut && afterIdle_ == AfterIdle::IdleAgain && doneSent_) {
        afterIdle_ = AfterIdle::Check; // a heartbeat's DONE went out already
        Search();
    } else if (idleOut && !doneSent_) {
        afterIdle_ = AfterIdle::Check;
        SendDone();
    } else if (commands_.Empty()) {
        Search();
    }
    // Otherwise the check under way ends in IDLE, which this one then ends.
}

void ImapDialogue::WatchOtherFolders()
{
    if (!Has("NOTIFY") || options_.otherFolders.empty() || std::exchange(notifySent_, true))
        return;
    // The folder open and the others, for the same events; a server that refuses leaves the
    // others to the entry's interval.
    std::vector<std::string> pieces{
        "NOTIFY SET (selected (MessageNew MessageExpunge FlagChange)) (mailboxes ("};
    std::string logged = pieces.front();
    for (std::size_t i = 0; i < options_.otherFolders.size(); ++i) {
        if (i > 0)
            pieces.back() += ' ';
        AddAstring(pieces, options_.otherFolders[i]);
        logged += (i > 0 ? " " : "") + options_.otherFolders[i];
    }
    // A name that needs a literal would have to wait for the server's word: IDLE follows at once.
    if (pieces.size() > 1 && !Has("LITERAL+"))
        return;
    const std::string events = ") (MessageNew MessageExpunge FlagChange))";
    pieces.back() += events;
    SendCommand(ImapStep::TaskSent, pieces, logged + events);
    commands_.Newest().optional = true;
}

void ImapDialogue::AskOtherFoldersStatus()
{
    if (options_.otherFolders.empty() || std::exchange(statusAsked_, true))
        return;
    statuses_.clear();
    // Where the server keeps modification sequences, a flag changed anywhere shows in the
    // folder's HIGHESTMODSEQ.
    const std::string items = Has("CONDSTORE") || Has("QRESYNC")
                                  ? " (UIDVALIDITY UIDNEXT UNSEEN HIGHESTMODSEQ)"
                                  : " (UIDVALIDITY UIDNEXT UNSEEN)";
    for (const auto& folder : options_.otherFolders) {
        std::vector<std::string> pieces{"STATUS "};
        AddAstring(pieces, folder);
        // A name that needs a literal would make the commands behind it wait for the server's
        // word: that folder is checked on its own instead.
        if (pieces.size() > 1 && !Has("LITERAL+"))
            continue;
        pieces.back() += items;
        SendCommand(ImapStep::TaskSent, pieces, "STATUS " + folder + items);
        commands_.Newest().optional = true; // a folder gone is found by its own check
        commands_.Newest().status = true;
        ++statusOut_;
    }
}

void ImapDialogue::TakeStatus(const ImapResponse& response)
{
    std::string folder;
    FolderStatus status;
    if (!ReadStatus(response.values, folder, status))
        return;
    const auto asked = std::find_if(
        options_.otherFolders.begin(), options_.otherFolders.end(), [&](const std::string& name) {
            return name == folder || (EqualsIgnoringCase(name, kDefaultImapFolder) &&
                                      EqualsIgnoringCase(folder, kDefaultImapFolder));
        });
    if (asked == options_.otherFolders.end())
        return; // of no folder this entry watches
    if (statusOut_ > 0) {
        auto& known = statuses_[*asked];
        // What a notice leaves out stays as the answer told it.
        known.uidValidity = status.uidValidity != 0 ? status.uidValidity : known.uidValidity;
        known.uidNext = status.uidNext ? status.uidNext : known.uidNext;
        known.unseen = status.unseen ? status.unseen : known.unseen;
        known.modSeq = status.modSeq != 0 ? status.modSeq : known.modSeq;
        return;
    }
    // News of another watched folder (NOTIFY).
    if (options_.idle && options_.messagesChanged)
        options_.messagesChanged();
}

} // namespace vorlane
