#pragma once

#include <cstdint>
#include <optional>

namespace vorlane {

// What the server tells of a folder without opening it (IMAP STATUS): enough to know whether a
// check would find anything other than the last one did. The same status twice means no message
// came (UIDNEXT), none was read or went unread (UNSEEN, and HIGHESTMODSEQ where the server keeps
// one) and the folder is the same one (UIDVALIDITY).
struct FolderStatus
{
    std::uint32_t uidValidity = 0;
    std::optional<std::uint32_t> uidNext;
    std::optional<std::uint32_t> unseen;
    std::uint64_t modSeq = 0; // 0: not told

    // It tells new mail and mail read: without UIDNEXT or UNSEEN it says too little.
    bool Complete() const { return uidNext.has_value() && unseen.has_value(); }
    // Nothing a check would find has changed between the two; the modification sequences count
    // where both tell one (a server announces CONDSTORE only once logged in).
    bool Unchanged(const FolderStatus& since) const
    {
        return Complete() && uidValidity == since.uidValidity && uidNext == since.uidNext &&
               unseen == since.unseen &&
               (modSeq == 0 || since.modSeq == 0 || modSeq == since.modSeq);
    }
    bool operator==(const FolderStatus&) const = default;
};

} // namespace vorlane
