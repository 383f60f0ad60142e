/*
 * Writes values into the pieces of an IMAP command and writes UID lists as sequence sets.
 * AddAstring picks the lightest form that can carry a value: a bare atom, a quoted string with
 * escapes, or a separate literal piece.
 */
#include "mail/imap/ImapCommandText.h"

#include <algorithm>
#include <string_view>

namespace vorlane {

namespace {

// Characters an astring may hold without quotes: what no server takes for anything else.
bool IsPlainChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f)
        return false;
    // Space and control bytes are excluded above; the characters here have a meaning of their own
    // in IMAP syntax.
    return std::string_view("(){%*\"\\]").find(c) == std::string_view::npos;
}

} // namespace

void AddAstring(std::vector<std::string>& pieces, const std::string& value)
{
    // An empty value cannot be an atom; it passes the quotable test and is written as "".
    if (!value.empty() && std::all_of(value.begin(), value.end(), IsPlainChar)) {
        pieces.back() += value;
        return;
    }
    const bool quotable = std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte != 0 && byte != '\r' && byte != '\n' && byte < 0x80;
    });
    // A literal becomes its own piece and is followed by an empty text piece, so that the pieces
    // keep alternating and later text is appended after the literal.
    if (!quotable) {
        pieces.push_back(value);
        pieces.emplace_back();
        return;
    }
    auto& text = pieces.back();
    text += '"';
    // a"b is written as "a\"b".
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
    // Runs are found only between neighbours, so ascending input is expected: {2,3,4,9} gives
    // "2:4,9", and an empty list gives "".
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

} // namespace vorlane
