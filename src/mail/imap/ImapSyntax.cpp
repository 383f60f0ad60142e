/*
 * Turns values and digit strings from server responses into UIDs, 32-bit numbers, UID range lists
 * and STATUS data, with 0 or an empty result for anything that does not fit. UidRanges builds each
 * range from Number32, so a zero UID is refused along with malformed items.
 */
#include "mail/imap/ImapSyntax.h"

#include "util/AsciiCase.h"
#include "util/WholeNumber.h"

#include <algorithm>
#include <limits>
#include <string>

namespace vorlane {

std::uint32_t Uid(const ImapValue& value)
{
    if (!value.IsNumber() || value.number == 0 ||
        value.number > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return static_cast<std::uint32_t>(value.number);
}

std::uint32_t Number32(std::string_view digits)
{
    // At most ten digits keeps stoull from throwing, but a ten-digit value such as 4294967296
    // still gets through here and is turned into 0 below.
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const auto number = std::stoull(std::string(digits));
    return number <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(number)
                                                               : 0;
}

std::uint64_t Number64(std::string_view digits)
{
    return static_cast<std::uint64_t>(ParseSize(digits).value_or(0));
}

std::optional<UidRangeList> UidRanges(std::string_view set)
{
    UidRangeList ranges;
    while (true) {
        const auto comma = set.find(',');
        const auto item = set.substr(0, comma);
        const auto colon = item.find(':');
        const auto first = Number32(item.substr(0, colon));
        const auto last =
            colon == std::string_view::npos ? first : Number32(item.substr(colon + 1));
        // An empty item, "*", a zero or a trailing comma all give 0 here, so "5," and "" yield
        // nothing.
        if (first == 0 || last == 0)
            return std::nullopt;
        // One pair per item: "43:116" gives (43,116), "7:3" gives (3,7), and a lone "41" gives
        // (41,41).
        ranges.emplace_back(std::min(first, last), std::max(first, last));
        if (comma == std::string_view::npos)
            return ranges;
        set.remove_prefix(comma + 1);
    }
}

bool ReadStatus(const std::vector<ImapValue>& values, std::string& folder, FolderStatus& status)
{
    if (values.size() != 2 || values[0].IsList() || !values[1].IsList())
        return false;
    folder = values[0].text; // a name of digits alone is read as a number, its digits kept
    const auto& items = values[1].items;
    constexpr auto max32 = std::numeric_limits<std::uint32_t>::max();
    // Items come in name-value pairs, and the loop skips an odd last item, a name that is no atom
    // and a value that is no number.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (!items[i].IsAtom() || !items[i + 1].IsNumber())
            continue;
        const auto name = AsciiUpper(items[i].text);
        const auto number = items[i + 1].number;
        // HIGHESTMODSEQ is tested before the 32-bit limit, so a modification sequence of any size
        // is kept, while a larger value under any other name is dropped.
        if (name == "HIGHESTMODSEQ")
            status.modSeq = number;
        else if (number > max32)
            continue;
        else if (name == "UIDVALIDITY")
            status.uidValidity = static_cast<std::uint32_t>(number);
        else if (name == "UIDNEXT")
            status.uidNext = static_cast<std::uint32_t>(number);
        else if (name == "UNSEEN")
            status.unseen = static_cast<std::uint32_t>(number);
    }
    return true;
}

} // namespace vorlane
