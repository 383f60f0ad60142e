/*
 * Folds case for the bytes a to z only, and the comparison and the word sets are both built on
 * that one upper-casing, so names that differ in any other byte (accented letters, UTF-8 bytes)
 * stay distinct.
 */
#include "util/AsciiCase.h"

#include <algorithm>

namespace vorlane {

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiUpper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return AsciiUpper(c); });
    return result;
}

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 sort above ASCII: "abc" against "ABD" meets C
        // and D at index 2 and gives -1.
        const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Equal up to the shorter length: the shorter sorts first, so "AB" comes before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

std::set<std::string> UpperCaseWords(std::string_view words)
{
    std::set<std::string> names;
    while (!words.empty()) {
        const auto blank = words.find(' ');
        // A blank at position 0 is an empty word from a leading or doubled blank and is skipped:
        // "auth  plain" gives AUTH and PLAIN.
        if (blank != 0)
            names.insert(AsciiUpper(words.substr(0, blank)));
        words.remove_prefix(blank == std::string_view::npos ? words.size() : blank + 1);
    }
    return names;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace vorlane
