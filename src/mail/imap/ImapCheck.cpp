/*
 * Runs a single check of an IMAP folder as a state object that the dialogue drives step by step.
 * Begin or BeginDelta resets it. The unseen set is then filled either by a search (SearchCommands,
 * TakeSearch) or by change responses (TakeChange). FetchCommands must come after that: it
 * snapshots the set into unseenUids, chooses the header UIDs, and plans the size and header
 * fetches whose answers TakeFetch keeps. Complete then builds the sizes and records, and Findings
 * reports them. A size is kept only for a UID in the unseen set, and a header only for a UID that
 * was asked for.
 */
#include "mail/imap/ImapCheck.h"

#include "mail/HeaderCache.h"
#include "mail/HeaderLineReader.h"
#include "mail/imap/ImapSyntax.h"
#include "util/AsciiCase.h"

#include <algorithm>

namespace vorlane {

namespace {

constexpr const char* kSizeItems = " (RFC822.SIZE)";
constexpr const char* kHeaderItems = " (FLAGS BODY.PEEK[HEADER.FIELDS (FROM SUBJECT DATE)])";

// The UIDs in batches of at most kFetchBatch, each as one UID FETCH of these items.
void AddBatches(std::vector<std::string>& commands, const std::vector<std::uint32_t>& uids,
                const char* items)
{
    // With 1200 UIDs and batches of 500, this yields three commands, for positions [0,500),
    // [500,1000) and [1000,1200).
    for (std::size_t at = 0; at < uids.size(); at += ImapCheck::kFetchBatch) {
        const auto end = std::min(at + ImapCheck::kFetchBatch, uids.size());
        commands.push_back("UID FETCH " +
                           UidSet({uids.begin() + static_cast<std::ptrdiff_t>(at),
                                   uids.begin() + static_cast<std::ptrdiff_t>(end)}) +
                           items);
    }
}

} // namespace

std::string ImapCheck::CacheId(std::uint32_t uidValidity, std::uint32_t uid)
{
    // CacheId(7, 42) gives "7.42", the form AnnouncedImapMessages parses back.
    return std::to_string(uidValidity) + "." + std::to_string(uid);
}

void ImapCheck::Begin(const Plan& plan)
{
    *this = ImapCheck();
    plan_ = plan;
}

void ImapCheck::BeginDelta(const Plan& plan, const ImapFolderState& base)
{
    Begin(plan);
    delta_ = true;
    modSeqSeen = base.modSeq;
    // Seeding the unseen set and sizes from base means the change responses only need to add or
    // remove messages.
    for (const auto& [uid, size] : base.unseen) {
        unseen_.insert(uid);
        sizes_[uid] = size;
    }
}

bool ImapCheck::TakeChange(const ImapResponse& response)
{
    if (response.name == "VANISHED") {
        // "* VANISHED (EARLIER) 41,43:116": the set is the last value, a number or an atom.
        if (response.values.empty())
            return true;
        for (const auto& [first, last] :
             UidRanges(response.values.back().text).value_or(UidRangeList{})) {
            // The bounds make the erased range inclusive: "43:116" removes UIDs 43 through 116. A
            // set that cannot be parsed yields an empty range list, so nothing is removed.
            unseen_.erase(unseen_.lower_bound(first), unseen_.upper_bound(last));
            sizes_.erase(sizes_.lower_bound(first), sizes_.upper_bound(last));
        }
        return true;
    }
    // Anything but a FETCH with a single list value is ignored without failing.
    if (response.values.size() != 1 || !response.values[0].IsList())
        return true;
    const auto& items = response.values[0].items;
    std::uint32_t uid = 0;
    const ImapValue* flags = nullptr;
    // Items alternate name and value; the condition i + 1 < size skips a trailing name that has no
    // value.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        const auto name = AsciiUpper(items[i].text);
        if (name == "UID")
            uid = Uid(items[i + 1]);
        else if (name == "FLAGS" && items[i + 1].IsList())
            flags = &items[i + 1];
        else if (name == "MODSEQ" && items[i + 1].IsList() && items[i + 1].items.size() == 1 &&
                 items[i + 1].items[0].IsNumber())
            modSeqSeen = std::max(modSeqSeen, items[i + 1].items[0].number);
    }
    // A FETCH without a UID or without FLAGS says nothing about whether the message is seen.
    if (uid == 0 || flags == nullptr)
        return true;
    const bool seen =
        std::any_of(flags->items.begin(), flags->items.end(),
                    [](const ImapValue& flag) { return AsciiUpper(flag.text) == "\\SEEN"; });
    if (seen) {
        unseen_.erase(uid);
        sizes_.erase(uid);
        return true;
    }
    // Only a UID not yet in the set can hit the cap; one already present never fails. Its size is
    // not known yet, so FetchCommands will ask for it.
    if (unseen_.count(uid) == 0 && unseen_.size() >= kMaxUnseen)
        return false;
    unseen_.insert(uid);
    return true;
}

std::vector<std::string> ImapCheck::SearchCommands(bool saveResult)
{
    // The choice is kept so that FetchCommands skips the size fetch that the saved result already
    // covers.
    savedResult_ = saveResult;
    if (!saveResult)
        return {"UID SEARCH UNSEEN"};
    // "$" names the saved result; its FETCH brings each UID with its size, which TakeFetch takes
    // with savedResult set.
    return {"UID SEARCH RETURN (SAVE) UNSEEN", "UID FETCH $ (UID RFC822.SIZE)"};
}

bool ImapCheck::TakeSearch(const ImapResponse& response, std::string& why)
{
    for (const auto& value : response.values) {
        const auto uid = Uid(value);
        // Any value that Uid turns into 0 fails the whole search. A SEARCH with no values is
        // accepted and adds nothing.
        if (uid == 0) {
            why = "a search result that is no UID";
            return false;
        }
        unseen_.insert(uid);
    }
    return true;
}

std::vector<std::string> ImapCheck::FetchCommands(std::uint32_t uidValidity)
{
    // unseenUids comes out ascending because unseen_ is an ordered set.
    unseenUids.assign(unseen_.begin(), unseen_.end());
    // Sizes known already (a saved result brought them, or an earlier check) are not asked again.
    std::vector<std::uint32_t> sizeUnknown;
    for (const auto uid : unseenUids)
        if (sizes_.count(uid) == 0)
            sizeUnknown.push_back(uid);
    std::vector<std::string> commands;
    if (!savedResult_)
        AddBatches(commands, sizeUnknown, kSizeItems);
    if (plan_.fetchHeaders) {
        // Only the newest records are kept: with 6000 unseen UIDs, those at positions 1000 to 5999
        // are chosen. Without fetchHeaders, headerUids_ stays empty from Begin, so no header fetch
        // is planned.
        const auto first = unseenUids.size() > static_cast<std::size_t>(kMaxHeaderRecords)
                               ? unseenUids.end() - kMaxHeaderRecords
                               : unseenUids.begin();
        headerUids_.assign(first, unseenUids.end());
    }
    std::vector<std::uint32_t> unknown;
    for (const auto uid : headerUids_) {
        // The cache is consulted only with a nonzero UIDVALIDITY, since a cache id means nothing
        // without it.
        const TMailMessage* cached = plan_.cache != nullptr && uidValidity != 0
                                         ? plan_.cache->Find(CacheId(uidValidity, uid))
                                         : nullptr;
        if (cached != nullptr)
            headers_[uid] = *cached;
        else
            unknown.push_back(uid);
    }
    // headersAsked_ limits which header answers TakeFetch keeps to the ones planned here.
    headersAsked_ = {unknown.begin(), unknown.end()};
    AddBatches(commands, unknown, kHeaderItems);
    return commands;
}

bool ImapCheck::TakeFetch(const ImapResponse& response, bool savedResult)
{
    if (response.values.size() != 1 || !response.values[0].IsList())
        return true;
    const auto& items = response.values[0].items;
    std::uint32_t uid = 0;
    const ImapValue* header = nullptr;
    const ImapValue* size = nullptr;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        const auto name = AsciiUpper(items[i].text);
        if (name == "UID")
            uid = Uid(items[i + 1]);
        else if (name.starts_with("BODY[HEADER.FIELDS") && items[i + 1].IsNString())
            header = &items[i + 1];
        else if (name == "RFC822.SIZE" && items[i + 1].IsNumber())
            size = &items[i + 1];
    }
    if (uid == 0)
        return true;
    // On the saved result's fetch, a FETCH that carries a size adds its UID to the unseen set, up
    // to the cap.
    if (savedResult && size != nullptr && unseen_.count(uid) == 0) {
        // The saved result's messages are the unseen ones, and only they are fetched.
        if (unseen_.size() >= kMaxUnseen)
            return false;
        unseen_.insert(uid);
    }
    // A size is kept only for a UID already in the unseen set, so unsolicited FETCH responses
    // leave no trace.
    if (size != nullptr && unseen_.count(uid) > 0)
        sizes_[uid] = static_cast<std::int64_t>(size->number);
    if (header != nullptr && headersAsked_.count(uid) > 0)
        headers_[uid] = HeaderLineReader::ReadBlock(header->text);
    return true;
}

void ImapCheck::Complete(std::uint32_t uidValidity)
{
    // sizes_ is cleared after the move so that it is left empty rather than in a moved-from state.
    unseenSizes = std::move(sizes_);
    sizes_.clear();
    unseenSize = 0;
    for (const auto& [uid, size] : unseenSizes)
        unseenSize += size;
    // The records of the last check that ended stay until this one ends: they match the ids
    // the dialogue keeps.
    recordIds.clear();
    if (plan_.messages != nullptr)
        plan_.messages->clear();
    // There is one record per chosen UID, oldest first. A header that was never answered gives an
    // empty message, so the records and recordIds stay the same length.
    for (const auto uid : headerUids_) {
        const auto found = headers_.find(uid);
        if (plan_.messages != nullptr)
            plan_.messages->emplace_back(std::to_string(uid),
                                         found != headers_.end() ? found->second : TMailMessage{});
        // Without UIDVALIDITY each record id is empty.
        recordIds.push_back(uidValidity != 0 ? CacheId(uidValidity, uid) : std::string());
    }
    headers_.clear();
    headersAsked_.clear();
}

PollFindings ImapCheck::Findings(bool succeeded, std::uint32_t uidValidity) const
{
    PollFindings findings;
    findings.succeeded = succeeded;
    findings.count = static_cast<int>(unseenUids.size());
    findings.size = unseenSize;
    findings.recordIds = recordIds;
    findings.completeRecords = recordIds.size();
    // A listing needs both success and a known UIDVALIDITY. Success without UIDVALIDITY counts
    // every unseen message as new, and a failed check fills in neither.
    if (succeeded && uidValidity != 0) {
        // The unseen messages are the listing: those no earlier poll found are new.
        findings.listed.emplace();
        for (const auto uid : unseenUids)
            findings.listed->push_back(CacheId(uidValidity, uid));
    } else if (succeeded) {
        findings.newWithoutListing = findings.count;
    }
    return findings;
}

} // namespace vorlane
