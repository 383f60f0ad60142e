#include "mail/imap/ImapSyntax.h"

#include "util/AsciiCase.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace vorlane {

namespace {

// Characters an astring may hold without quotes: what no server takes for anything else.
bool IsPlainChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f)
        return false;
    return std::string_view("(){%*\"\\]").find(c) == std::string_view::npos;
}

} // namespace

void AddAstring(std::vector<std::string>& pieces, const std::string& value)
{
    if (!value.empty() && std::all_of(value.begin(), value.end(), IsPlainChar)) {
        pieces.back() += value;
        return;
    }
    const bool quotable = std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte != 0 && byte != '\r' && byte != '\n' && byte < 0x80;
    });
    if (!quotable) {
        pieces.push_back(value);
        pieces.emplace_back();
        return;
    }
    auto& text = pieces.back();
    text += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    text += '"';
}

std::string UidSet(const std::vector<std::uint32_t>& uids)
{
    std::string set;
    for (std::size_t i = 0; i < uids.size();) {
        std::size_t j = i;
        while (j + 1 < uids.size() && uids[j + 1] == uids[j] + 1)
            ++j;
        if (!set.empty())
            set += ',';
        set += std::to_string(uids[i]);
        if (j > i)
            set += ':' + std::to_string(uids[j]);
        i = j + 1;
    }
    return set;
}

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
