// The field routines, the number parsers and the text encodings on arbitrary bytes, against
// properties that hold for every input. The first byte is the field separator, the rest the text.
#include "Require.h"
#include "mail/imap/ModifiedUtf7.h"
#include "util/Fields.h"
#include "util/TextEncoding.h"
#include "util/WholeNumber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace vorlane;
using fuzz::Require;

// Used by ReadDigits to reject the whole string when any byte is not a decimal digit, so a sign or
// blank there gives no number.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits read one by one; nothing beyond the signed 32-bit range.
std::optional<std::int32_t> ReadDigits(std::string_view digits, bool negative)
{
    // An empty string and any string with a non-digit, such as "+5" or "5 ", give no number.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    // The negative range reaches one further than the positive: adding the bool makes the limit
    // 2147483647 for a positive number and 2147483648 for a negative one.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + negative;
    std::int64_t number = 0;
    for (const char c : digits) {
        // The limit is checked after every digit, so the 64-bit sum never exceeds ten times the
        // limit plus 9 and cannot overflow. Leading zeros are free: "0002147483647" still passes.
        number = 10 * number + (c - '0');
        if (number > limit)
            return std::nullopt;
    }
    // The negation happens in 64 bits before the cast, so "2147483648" with negative set gives
    // -2147483648, while without it the loop already returned nothing.
    return static_cast<std::int32_t>(negative ? -number : number);
}

void CheckFields(std::string_view text, char separator)
{
    const auto separators = static_cast<int>(std::count(text.begin(), text.end(), separator));
    // For example, "a,b" with ',' has one separator and so two fields. "abc" and the empty text
    // both count as no fields at all.
    Require(CountFields(text, separator) == (separators == 0 ? 0 : separators + 1),
            "CountFields counts the separators plus one, or nothing without one");
    // Fields are numbered from 1.
    Require(ExtractField(text, 0, separator).empty(), "there is no field 0");
    // With n separators the last field is n + 1, so n + 2 is the first number past the end.
    Require(ExtractField(text, separators + 2, separator).empty(), "no field after the last");
    if (separators > 256)
        return; // each field is found from the start: keep the run fast
    std::string joined;
    // Even with no separator, where CountFields said 0, field 1 must still be the whole text for
    // the join below to match.
    for (int k = 1; k <= separators + 1; ++k) {
        const auto field = ExtractField(text, k, separator);
        Require(field.find(separator) == std::string::npos, "a field holds no separator");
        if (k > 1)
            joined += separator;
        joined += field;
    }
    // The join proves that the fields cover every byte in order, including the empty fields
    // between two adjacent separators or at either end.
    Require(joined == text, "the fields joined by the separator are the text");
}

void CheckNumbers(std::string_view text)
{
    const auto count = ParseCount(text);
    // With no sign allowed, this accepts digits alone: no blanks, no '+' and nothing above
    // 2147483647.
    Require(count == ReadDigits(text, false), "ParseCount reads digits alone up to 2147483647");
    if (count)
        Require(ParseWholeNumber(text) == count, "a count is a whole number too");

    // This is the model ParseWholeNumber must match. Leading spaces and tabs are dropped, then one
    // '+' or '-'. Trailing blanks are not skipped, so " -12" reads -12 but "12 " reads nothing,
    // and "+-1" fails on the '-' left in front of the digits.
    auto rest = text;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '+' || negative))
        rest.remove_prefix(1);
    Require(ParseWholeNumber(text) == ReadDigits(rest, negative),
            "ParseWholeNumber reads blanks, a sign and digits within the 32-bit range");
}

// Code points that every encoding can hold: no surrogates, nothing above U+10FFFF.
bool AreScalarValues(std::u32string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); });
}

void CheckEncodings(std::string_view bytes)
{
    const auto decoded = DecodeUtf8(bytes);
    Require(AreScalarValues(decoded), "DecodeUtf8 gives Unicode scalar values");
    const auto encoded = EncodeUtf8(decoded);
    // Valid input must come back byte for byte, and invalid input must come out different, so the
    // decoder never passes bad bytes through unchanged.
    Require(IsValidUtf8(bytes) == (encoded == bytes),
            "valid UTF-8 is exactly what survives decoding and encoding");
    Require(IsValidUtf8(encoded), "EncodeUtf8 writes valid UTF-8");
    Require(DecodeUtf8(encoded) == decoded, "decoding what was encoded gives the code points");

    // Each of the 256 byte values must map to a code point that maps back to the same byte.
    Require(EncodeWindows1252(DecodeWindows1252(bytes)) == bytes,
            "every byte survives Windows-1252");
    // This holds even for code points outside Windows-1252, which must become exactly one byte
    // each, not zero and not several.
    Require(EncodeWindows1252(decoded).size() == decoded.size(),
            "Windows-1252 has one byte for each code point");

    // Any byte count is read as UTF-16LE, including odd lengths and unpaired surrogates, and the
    // result must still be scalar values.
    const auto utf16 = DecodeUtf16Le(bytes);
    Require(AreScalarValues(utf16), "DecodeUtf16Le gives Unicode scalar values");
    Require(DecodeUtf16Le(EncodeUtf16Le(utf16)) == utf16, "UTF-16LE round trip");
    Require(IsValidUtf8(EncodeUtf8(utf16)), "UTF-16LE decodes to code points UTF-8 holds");
}

} // namespace

// Folder names: one that decodes is the one spelling of its text, valid UTF-8 text comes back
// from its spelling, and what is shown never holds a control character.
void CheckFolderNames(std::string_view text)
{
    if (const auto decoded = DecodeModifiedUtf7(text)) {
        Require(IsValidUtf8(*decoded), "a decoded name is UTF-8");
        // The decoded text must re-encode to exactly the input, so two different spellings of one
        // name cannot both decode.
        Require(EncodeModifiedUtf7(*decoded) == std::string(text),
                "a name that decodes is the one spelling of its text");
    }
    // Encoding may give no result. Only a result that exists is checked for the round trip.
    if (const auto spelled = EncodeModifiedUtf7(text))
        Require(DecodeModifiedUtf7(*spelled) == std::string(text),
                "text comes back from its spelling");
    const auto shown = FolderNameShown(text);
    Require(IsValidUtf8(shown), "a shown name is UTF-8");
    // The cast keeps bytes from 0x80 upward, which are negative as char, from counting as control
    // characters.
    Require(std::none_of(shown.begin(), shown.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
            "a shown name holds no control character");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is the separator, so there is nothing to test without one. A single byte
    // gives an empty text.
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckFields(text, static_cast<char>(data[0]));
    CheckNumbers(text);
    // All four checks see the same text. Only CheckFields uses the separator byte.
    CheckEncodings(text);
    CheckFolderNames(text);
    return 0;
}
