/*
 * Parses decimal text into fixed-width integers and returns nothing rather than a partial or
 * wrapped value. A lenient parser takes blanks and a sign, while one digits-only template serves
 * both counts and sizes.
 */
#include "util/WholeNumber.h"

#include <algorithm>
#include <charconv>

namespace vorlane {

std::optional<std::int32_t> ParseWholeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // from_chars takes a minus but never a plus, so the plus is stripped here; "+-5" is refused
    // because stripping it would leave "-5", which looks valid.
    if (text.empty() || (plus && text.front() == '-'))
        return std::nullopt;
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Refuses overflow and trailing text: for "12x", from_chars stops at 'x', so end falls short
    // of the text's end.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

namespace {

template <typename Number> std::optional<Number> ParseDigits(std::string_view text)
{
    // Checking every character first also shuts out the leading '-' that from_chars would
    // otherwise accept.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    Number number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
        return std::nullopt; // too large
    return number;
}

} // namespace

std::optional<std::int32_t> ParseCount(std::string_view text)
{
    return ParseDigits<std::int32_t>(text);
}

std::optional<std::int64_t> ParseSize(std::string_view text)
{
    return ParseDigits<std::int64_t>(text);
}

} // namespace vorlane
