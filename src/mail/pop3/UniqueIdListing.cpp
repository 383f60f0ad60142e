/*
 * Collects UIDL lines into one slot per message of a fixed range; Result accepts the listing only
 * if no message was named twice and no id repeats.
 */
#include "mail/pop3/UniqueIdListing.h"

#include "util/WholeNumber.h"

#include <algorithm>
#include <unordered_set>

namespace vorlane {

bool IsValidUniqueId(std::string_view id)
{
    // Only bytes from 0x21 to 0x7e pass; a byte of 0x80 or above fails one of the two tests
    // whether char is signed or not.
    return !id.empty() && id.size() <= UniqueIdListing::kMaxIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}

void UniqueIdListing::Begin(int first, int last)
{
    first_ = first;
    ids_.assign(last >= first ? static_cast<std::size_t>(last - first + 1) : 0, std::string());
    contradictory_ = false;
}

void UniqueIdListing::Read(std::string_view line)
{
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos)
        return;
    const auto number = ParseCount(line.substr(0, blank));
    auto id = line.substr(blank + 1);
    // Trailing blanks and tabs are cut, so "3 abc \t" stores "abc".
    while (!id.empty() && (id.back() == ' ' || id.back() == '\t'))
        id.remove_suffix(1);
    if (!number || *number < first_ || !IsValidUniqueId(id))
        return;
    const auto index = static_cast<std::size_t>(*number - first_);
    if (index >= ids_.size())
        return;
    // A second line for the same number marks the listing contradictory, even when it repeats the
    // same id.
    if (!ids_[index].empty())
        contradictory_ = true;
    ids_[index] = id;
}

std::optional<std::vector<std::string>> UniqueIdListing::Result() const
{
    if (contradictory_)
        return std::nullopt;
    std::unordered_set<std::string_view> seen;
    for (const auto& id : ids_)
        if (!id.empty() && !seen.insert(id).second)
            return std::nullopt;
    return ids_;
}

} // namespace vorlane
