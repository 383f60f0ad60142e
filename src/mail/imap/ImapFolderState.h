#pragma once

#include <cstdint>
#include <map>

namespace vorlane {

// What a check of a folder found, kept so that the next check asks only for what changed since
// (CONDSTORE and QRESYNC, RFC 7162): the folder's UIDVALIDITY, the modification sequence the
// findings are complete up to, and the unseen messages with their sizes.
struct ImapFolderState
{
    std::uint32_t uidValidity = 0;
    std::uint64_t modSeq = 0;
    std::map<std::uint32_t, std::int64_t> unseen; // UID -> RFC822.SIZE

    bool Usable() const { return uidValidity != 0 && modSeq != 0; }
    bool operator==(const ImapFolderState&) const = default;
};

} // namespace vorlane
