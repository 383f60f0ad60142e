/*
 * Plans the TOP requests of one poll and routes each reply to its record. Begin resets all state
 * and binds the record list and cache. Each call to Next appends one record per message in order,
 * filling cached ones at once and queuing the rest within the byte window. ReadHeaderLine fills
 * the record of the oldest queued request, and ReplyEnded retires that request, which frees window
 * room for the next call to Next.
 */
#include "mail/pop3/Pop3HeaderRequests.h"

#include "mail/HeaderCache.h"

namespace vorlane {

std::string Pop3HeaderRequests::Request(int number)
{
    return "TOP " + std::to_string(number) + " 0";
}

void Pop3HeaderRequests::Begin(int first, int last, std::size_t windowBytes,
                               std::vector<std::string> ids, const HeaderCache* cache,
                               MailMessageList& records)
{
    first_ = first;
    last_ = last;
    // Every field and the reader are reset, so a poll never inherits requests or a half-read
    // header from the one before; records is kept by pointer and must outlive the poll.
    next_ = first;
    currentNumber_ = 0;
    windowBytes_ = windowBytes;
    inFlightBytes_ = 0;
    ids_ = std::move(ids);
    recordIds_.clear();
    cache_ = cache;
    records_ = &records;
    inFlight_.clear();
    reader_.Reset();
}

const std::string& Pop3HeaderRequests::IdOf(int number) const
{
    static const std::string none;
    // A number below first_ wraps to a huge index and, like a number past the ids or an empty
    // list, yields the empty id.
    const auto index = static_cast<std::size_t>(number - first_);
    return index < ids_.size() ? ids_[index] : none;
}

std::vector<int> Pop3HeaderRequests::Next()
{
    std::vector<int> requests;
    while (next_ <= last_) {
        const int number = static_cast<int>(next_);
        const std::size_t bytes = Request(number).size() + 2; // CR LF
        // The first request always goes out. "TOP 7 0" plus CR LF is 9 bytes, so with a window of
        // 20 two requests fit (18 bytes) and a third (27) waits. With a window of 0 only one is
        // ever outstanding.
        if (!inFlight_.empty() && inFlightBytes_ + bytes > windowBytes_)
            break;
        ++next_;
        const auto& id = IdOf(number);
        const TMailMessage* cached = cache_ != nullptr && !id.empty() ? cache_->Find(id) : nullptr;
        records_->emplace_back(std::to_string(number),
                               cached != nullptr ? *cached : TMailMessage{});
        recordIds_.push_back(id);
        if (cached != nullptr)
            continue;
        inFlight_.push_back({records_->size() - 1, number, bytes});
        inFlightBytes_ += bytes;
        requests.push_back(number);
        if (inFlight_.size() == 1)
            currentNumber_ = number;
    }
    return requests;
}

void Pop3HeaderRequests::ReadHeaderLine(std::string_view line)
{
    if (inFlight_.empty())
        return;
    reader_.Read((*records_)[inFlight_.front().record].second, line);
}

void Pop3HeaderRequests::ReplyEnded()
{
    reader_.Reset();
    if (inFlight_.empty())
        return;
    inFlightBytes_ -= inFlight_.front().bytes;
    inFlight_.pop_front();
    if (!inFlight_.empty())
        currentNumber_ = inFlight_.front().number;
}

std::size_t Pop3HeaderRequests::CompleteRecords() const
{
    if (records_ == nullptr)
        return 0;
    // A cached record appended after the oldest unanswered request counts as incomplete until that
    // reply ends, because the count stops at the first record still awaiting one.
    return inFlight_.empty() ? records_->size() : inFlight_.front().record;
}

} // namespace vorlane
