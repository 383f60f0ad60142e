/*
 * Converts folder names between the server's modified UTF-7 spelling and UTF-8, and renders them
 * for display. Decoding passes printable ASCII through and hands each text between "&" and "-" to
 * DecodeShift. DecodeShift regroups sextets into UTF-16 units and joins surrogate pairs. Encoding
 * gathers each run of non-printable code points into one AppendShift call, which does the reverse.
 * The decoder refuses forms the encoder never writes: adjacent shifts, shifted printable ASCII,
 * nonzero padding bits.
 */
#include "mail/imap/ModifiedUtf7.h"

#include "util/TextEncoding.h"

#include <cstdint>

namespace vorlane {

namespace {

// The base64 of RFC 3501 5.1.3 has "," where RFC 4648 has "/", no padding, and strict rules on
// the bits left over; util's Base64 is the MIME one, so the bits are counted here.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

int SextetOf(char c)
{
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool Printable(char32_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool Control(char32_t c)
{
    // C0 controls, DEL and the C1 range 0x80 to 0x9F; FolderNameShown escapes these even in a name
    // that decodes.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendEscaped(std::string& out, unsigned byte)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    out += "\\x";
    // Upper-case hex, high nibble first: byte 0x1B becomes "\x1B".
    out += kDigits[(byte >> 4) & 0x0F];
    out += kDigits[byte & 0x0F];
}

// The code points of one shifted run (the text between "&" and "-"); nothing where it breaks a
// rule.
std::optional<std::u32string> DecodeShift(std::string_view run)
{
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::u16string units;
    for (const char c : run) {
        const int sextet = SextetOf(c);
        if (sextet < 0)
            return std::nullopt;
        // Only the low 16 + bitCount bits are ever read, so bits pushed past 32 do no harm; each
        // unit is masked to 16 bits.
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        bitCount += 6;
        // For "AOQ" the sextets are 0, 14 and 16. After the third, 18 bits hold 912, so the unit
        // 912 >> 2 = 0xE4 is taken. The 2 bits left (912 & 3) are zero, so the run passes the
        // check below.
        if (bitCount >= 16) {
            bitCount -= 16;
            units.push_back(static_cast<char16_t>((bits >> bitCount) & 0xFFFF));
        }
    }
    // Fewer than six bits may be left, and only zeros: anything more was never written.
    if (units.empty() || bitCount >= 6 || (bits & ((1U << bitCount) - 1)) != 0)
        return std::nullopt;
    std::u32string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // A high surrogate joins only a low one directly after it; ++i consumes that low unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            text.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return std::nullopt;
        } else if (Printable(unit)) {
            return std::nullopt; // printable ASCII stands for itself, never shifted
        } else {
            text.push_back(unit);
        }
    }
    return text;
}

void AppendShift(std::string& out, std::u32string_view run)
{
    std::uint32_t bits = 0;
    int bitCount = 0;
    // Every full sextet is emitted at once, so fewer than six bits stay pending between units. For
    // 0xE4 this emits "A" and "O" and keeps 4 bits.
    const auto put = [&](char32_t unit) {
        bits = (bits << 16) | unit;
        bitCount += 16;
        while (bitCount >= 6) {
            bitCount -= 6;
            out += kAlphabet[(bits >> bitCount) & 0x3F];
        }
    };
    out += '&';
    for (const char32_t c : run) {
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    // Pads the pending bits with zeros into one last sextet: 0xE4's remaining 0x4 becomes 16, "Q",
    // giving "&AOQ-".
    if (bitCount > 0)
        out += kAlphabet[(bits << (6 - bitCount)) & 0x3F];
    out += '-';
}

} // namespace

std::optional<std::string> DecodeModifiedUtf7(std::string_view name)
{
    std::u32string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!Printable(static_cast<unsigned char>(c)))
            return std::nullopt;
        if (c != '&') {
            text.push_back(static_cast<unsigned char>(c));
            continue;
        }
        // The first "-" closes the shift, since the base64 alphabet holds no "-".
        const auto end = name.find('-', i + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        if (end == i + 1) {
            text.push_back(U'&');
        } else if (name.substr(end + 1, 2).starts_with('&') && name.substr(end + 1, 2) != "&-") {
            return std::nullopt; // two shifts in a row are written as one
        } else {
            const auto run = DecodeShift(name.substr(i + 1, end - i - 1));
            if (!run)
                return std::nullopt;
            text += *run;
        }
        // Jumps to the "-"; the loop's ++i resumes after it.
        i = end;
    }
    return EncodeUtf8(text);
}

std::optional<std::string> EncodeModifiedUtf7(std::string_view text)
{
    if (!IsValidUtf8(text))
        return std::nullopt;
    const std::u32string points = DecodeUtf8(text);
    std::string out;
    for (std::size_t i = 0; i < points.size();) {
        if (Printable(points[i])) {
            out += points[i] == U'&' ? "&-" : std::string(1, static_cast<char>(points[i]));
            ++i;
            continue;
        }
        std::size_t end = i;
        // Takes the whole run of non-printable code points so it becomes a single shift, the only
        // form the decoder accepts.
        while (end < points.size() && !Printable(points[end]))
            ++end;
        AppendShift(out, std::u32string_view(points).substr(i, end - i));
        i = end;
    }
    return out;
}

std::string FolderNameShown(std::string_view name)
{
    std::string shown;
    if (const auto decoded = DecodeModifiedUtf7(name)) {
        for (const char32_t c : DecodeUtf8(*decoded)) {
            if (Control(c))
                AppendEscaped(shown, static_cast<unsigned>(c));
            else
                shown += EncodeUtf8(std::u32string(1, c));
        }
        return shown;
    }
    // A name that does not decode is shown byte by byte, so each byte of non-ASCII UTF-8 is
    // escaped too, for example 0xC3 as "\xC3".
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (Printable(byte))
            shown += c;
        else
            AppendEscaped(shown, byte);
    }
    return shown;
}

} // namespace vorlane
