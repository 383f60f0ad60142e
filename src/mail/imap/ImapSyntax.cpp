#include "mail/imap/ImapSyntax.h"

#include "util/AsciiCase.h"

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
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const auto number = std::stoull(std::string(digits));
    return number <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(number)
                                                               : 0;
}

std::set<std::string> CapabilityWords(std::string_view words)
{
    std::set<std::string> capabilities;
    while (!words.empty()) {
        const auto blank = words.find(' ');
        if (blank != 0)
            capabilities.insert(AsciiUpper(words.substr(0, blank)));
        words.remove_prefix(blank == std::string_view::npos ? words.size() : blank + 1);
    }
    return capabilities;
}

} // namespace vorlane
