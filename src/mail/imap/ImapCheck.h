#pragma once

#include "mail/MailDialogue.h"
#include "mail/MailMessage.h"
#include "mail/imap/ImapFolderState.h"
#include "mail/imap/ImapResponse.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorlane {

class HeaderCache;

// One check of an examined folder, whatever connection it runs in: the unseen messages found by
// a search, their sizes, and the sender and subject of the newest of them that are not known
// yet, as header records. It plans the commands and takes their answers; the dialogue sends them
// and decides when. Only what was asked for is kept: a server cannot fill the memory with other
// messages.
class ImapCheck
{
public:
    static constexpr int kMaxHeaderRecords = 5000;
    // UIDs asked for in one UID FETCH, so that no command line grows long.
    static constexpr std::size_t kFetchBatch = 500;
    // The unseen messages a check takes at most (a search's line holds about as many).
    static constexpr std::size_t kMaxUnseen = 262144;

    // The id under which the header cache keeps a message's headers: a UID means the same
    // message only within one UIDVALIDITY.
    static std::string CacheId(std::uint32_t uidValidity, std::uint32_t uid);

    // What the check fetches and where its records go. Headers known from earlier polls, by
    // their cache id, are not fetched again.
    struct Plan
    {
        bool fetchHeaders = true;
        const HeaderCache* cache = nullptr;
        MailMessageList* messages = nullptr;
    };

    // A new check; what an earlier one found is forgotten, but for its results below and the
    // records, which Complete replaces.
    void Begin(const Plan& plan);
    // A check that asks only for what changed since an earlier one found base (RFC 7162): the
    // changes come as FETCH and VANISHED responses (TakeChange), not as a search.
    void BeginDelta(const Plan& plan, const ImapFolderState& base);
    bool Delta() const { return delta_; }
    // An untagged FETCH or VANISHED of the changes: a message's flags (seen or not: it leaves or
    // joins the unseen ones, a new message included), or messages that went. False when it would
    // take more than kMaxUnseen messages.
    bool TakeChange(const ImapResponse& response);
    // Another plan for a check that has not planned its fetches yet.
    void Replan(const Plan& plan) { plan_ = plan; }

    // The search: plain (UID SEARCH UNSEEN), or with the result saved on the server (SEARCHRES,
    // RFC 5182) so that the sizes' fetch can go out with it: the UIDs then come with the sizes.
    std::vector<std::string> SearchCommands(bool saveResult);
    // An untagged SEARCH of the check's search; false (with why) when it holds no UIDs.
    bool TakeSearch(const ImapResponse& response, std::string& why);
    // The search (and with a saved result, its fetch) has been answered.
    void SearchAnswered() { searchAnswered_ = true; }
    bool Searched() const { return searchAnswered_; }

    // The fetches that follow the search: the sizes of the unseen messages unless they came
    // with the saved result, then the headers not known yet, in batches.
    std::vector<std::string> FetchCommands(std::uint32_t uidValidity);
    // An untagged FETCH; savedResult: of the fetch of the saved search result, whose UIDs are
    // the unseen messages. False when it would take more than kMaxUnseen messages.
    bool TakeFetch(const ImapResponse& response, bool savedResult);
    // Every fetch has been answered: the results below and the records are made.
    void Complete(std::uint32_t uidValidity);
    // The results as a poll's findings; whether the check succeeded is the dialogue's to say.
    // Without UIDVALIDITY every unseen message counts as new.
    PollFindings Findings(bool succeeded, std::uint32_t uidValidity) const;

    // The unseen messages in UID order, their sizes together, and the cache id of each header
    // record in the records' order (empty without UIDVALIDITY).
    std::vector<std::uint32_t> unseenUids;
    std::int64_t unseenSize = 0;
    std::vector<std::string> recordIds;
    // The unseen messages' sizes, and the highest modification sequence the changes told of.
    std::map<std::uint32_t, std::int64_t> unseenSizes;
    std::uint64_t modSeqSeen = 0;

private:
    Plan plan_;
    // Decided when the search goes out: capabilities learnt after it (from the login's answer)
    // do not change how it was asked.
    bool savedResult_ = false;
    bool searchAnswered_ = false;
    bool delta_ = false;
    std::set<std::uint32_t> unseen_;
    std::set<std::uint32_t> headersAsked_;
    std::vector<std::uint32_t> headerUids_; // the records' UIDs, oldest first
    std::map<std::uint32_t, std::int64_t> sizes_;
    std::map<std::uint32_t, TMailMessage> headers_;
};

} // namespace vorlane
