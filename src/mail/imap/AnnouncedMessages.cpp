/*
 * Turns the unseen ids a poll reported into records of the IMAP UIDs that a later "Mark as read"
 * may act on. The per-list overload splits each "validity.uid" id, requires a single UIDVALIDITY
 * across the list, then sorts and deduplicates the UIDs. The PollResult overload calls it once for
 * the entry's own list, or once per folder. If any folder's list cannot be read, it gives up on
 * the whole poll.
 */
#include "mail/imap/AnnouncedMessages.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace vorlane {

namespace {

// A decimal number of 1 to 2^32-1 without sign or leading zeros, as IMAP writes UIDs.
std::optional<std::uint32_t> PositiveNumber(std::string_view digits)
{
    std::uint32_t number = 0;
    // Rejects the empty string, "0" and forms such as "07", all of which from_chars would
    // otherwise accept.
    if (digits.empty() || digits.front() == '0')
        return std::nullopt;
    // A value above 2^32-1 (e.g. "4294967296") fails with an out-of-range error, and a trailing
    // non-digit ("12x") leaves end short of the string's end; both give nullopt.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

} // namespace

std::optional<AnnouncedMessages> AnnouncedImapMessages(const TMailServer& entry,
                                                       const std::vector<std::string>& ids)
{
    if (entry.Protocol != MailProtocol::Imap || ids.empty())
        return std::nullopt;
    // uidValidity starts at 0, a value PositiveNumber never returns, so 0 means that no id has
    // been read yet.
    AnnouncedMessages announced{
        entry.Name, MailboxIdentity::Of(entry), FolderOrInbox(entry.Folder), 0, {}};
    announced.uids.reserve(ids.size());
    for (const std::string_view id : ids) {
        // Only the first dot splits: "5.7.9" leaves "7.9" as the UID part, which fails the end
        // check.
        const auto dot = id.find('.');
        if (dot == id.npos)
            return std::nullopt;
        const auto validity = PositiveNumber(id.substr(0, dot));
        const auto uid = PositiveNumber(id.substr(dot + 1));
        // Ids "3.10" and "4.11" fail here, because the second validity (4) differs from the first
        // one kept (3).
        if (!validity || !uid || (announced.uidValidity != 0 && *validity != announced.uidValidity))
            return std::nullopt;
        announced.uidValidity = *validity;
        announced.uids.push_back(*uid);
    }
    // Sort plus unique keeps each UID once in ascending order: "3.9", "3.2", "3.9" give {2, 9}.
    std::sort(announced.uids.begin(), announced.uids.end());
    announced.uids.erase(std::unique(announced.uids.begin(), announced.uids.end()),
                         announced.uids.end());
    return announced;
}

std::vector<AnnouncedMessages> AnnouncedImapMessages(const TMailServer& entry,
                                                     const PollResult& result)
{
    std::vector<AnnouncedMessages> announced;
    // An empty per-folder map means the poll covered only the entry's own folder.
    if (result.unseenByFolder.empty()) {
        if (auto one = AnnouncedImapMessages(entry, result.unseenIds))
            announced.push_back(std::move(*one));
        return announced;
    }
    for (const auto& [folder, ids] : result.unseenByFolder) {
        auto one = AnnouncedImapMessages(InFolder(entry, folder), ids);
        // One folder that cannot be marked empties the whole result rather than leaving it
        // partial.
        if (!one)
            return {};
        announced.push_back(std::move(*one));
    }
    return announced;
}

} // namespace vorlane
