/*
 * Decodes a raw header value into UTF-8 text. DecodeHeaderText unfolds the value and splits it
 * into plain pieces and RFC 2047 encoded words. Runs of words in one charset are joined and then
 * decoded by DecodeCommonCharset or by the caller's decoder. Plain text, and words no decoder
 * accepts, are kept as they are when they are valid UTF-8 and read as Windows-1252 otherwise.
 * Control characters end up as spaces.
 */
#include "mail/HeaderText.h"

#include "util/AsciiCase.h"
#include "util/Base64.h"
#include "util/TextEncoding.h"

#include <vector>

namespace vorlane {

namespace {

// One piece of the header: text as it stands, or an encoded word whose bytes are decoded.
struct Piece
{
    static Piece Text(std::string_view raw) { return {raw, false, {}, {}}; }

    std::string_view raw;
    bool encoded = false;
    std::string charset; // without an RFC 2231 language
    std::string bytes;
};

bool IsWhiteSpace(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// In Q encoding "_" is a space and "=XX" a byte, so "a_b=3D" gives "a b="; an "=" without two hex
// digits after it fails the whole word.
std::optional<std::string> DecodeQ(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            bytes += ' ';
        } else if (text[i] != '=') {
            bytes += text[i];
        } else if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// An encoded word at the start of the text ("=?charset?B?text?=", RFC 2047): its length, with
// its charset and bytes filled in; 0 when none stands there or it cannot be decoded.
std::size_t ReadEncodedWord(std::string_view text, Piece& word)
{
    if (!text.starts_with("=?"))
        return 0;
    const auto charsetEnd = text.find('?', 2);
    if (charsetEnd == std::string_view::npos || charsetEnd + 2 >= text.size() ||
        text[charsetEnd + 2] != '?')
        return 0;
    const auto end = text.find("?=", charsetEnd + 3);
    if (end == std::string_view::npos)
        return 0;
    auto charset = text.substr(2, charsetEnd - 2);
    charset = charset.substr(0, charset.find('*'));
    const auto encoded = text.substr(charsetEnd + 3, end - charsetEnd - 3);
    // A word with white space in it, an "=" in its charset or a "?" in its text is refused, and
    // its characters stay in the plain text.
    if (charset.empty() || charset.find_first_of(" \t=") != std::string_view::npos ||
        encoded.find_first_of(" \t?") != std::string_view::npos)
        return 0;
    const char encoding = AsciiUpper(text[charsetEnd + 1]);
    const auto bytes = encoding == 'B'   ? Base64Decode(encoded)
                       : encoding == 'Q' ? DecodeQ(encoded)
                                         : std::nullopt;
    if (!bytes)
        return 0;
    word.encoded = true;
    word.charset = charset;
    word.bytes = *bytes;
    // Example: "=?utf-8*en?Q?a_b?=" gives charset "utf-8", bytes "a b" and a length of 18.
    return end + 2;
}

std::vector<Piece> SplitPieces(std::string_view text)
{
    std::vector<Piece> pieces;
    std::size_t textStart = 0;
    for (std::size_t at = text.find("=?"); at != std::string_view::npos;) {
        Piece word;
        const auto length = ReadEncodedWord(text.substr(at), word);
        if (length == 0) {
            // A "=?" that starts no valid word stays in the surrounding plain text, and the search
            // resumes one character further on.
            at = text.find("=?", at + 1);
            continue;
        }
        if (at > textStart)
            pieces.push_back(Piece::Text(text.substr(textStart, at - textStart)));
        word.raw = text.substr(at, length);
        pieces.push_back(std::move(word));
        textStart = at + length;
        at = text.find("=?", textStart);
    }
    if (textStart < text.size())
        pieces.push_back(Piece::Text(text.substr(textStart)));
    return pieces;
}

std::string DecodeRawText(std::string_view text)
{
    return IsValidUtf8(text) ? std::string(text) : EncodeUtf8(DecodeWindows1252(text));
}

std::string Unfold(std::string_view raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Only CR LF pairs are removed; a lone CR or LF stays and becomes a space at the end of
        // DecodeHeaderText.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i; // a line break of a folded line: what follows it stays
        else
            text += raw[i];
    }
    return text;
}

} // namespace

std::optional<std::string> DecodeCommonCharset(std::string_view charset, std::string_view bytes)
{
    const auto name = AsciiUpper(charset);
    if (name == "UTF-8" || name == "UTF8") {
        if (!IsValidUtf8(bytes))
            return std::nullopt;
        return std::string(bytes);
    }
    if (name == "US-ASCII" || name == "ASCII")
        return DecodeRawText(bytes); // 8-bit text in it is raw 8-bit text
    if (name == "ISO-8859-1" || name == "LATIN1" || name == "ISO_8859-1" ||
        name == "WINDOWS-1252" || name == "CP1252")
        return EncodeUtf8(DecodeWindows1252(bytes));
    return std::nullopt;
}

std::string DecodeHeaderText(std::string_view raw, const CharsetDecoder& decode)
{
    const auto unfolded = Unfold(raw);
    const auto pieces = SplitPieces(unfolded);
    std::string text;
    for (std::size_t i = 0; i < pieces.size();) {
        if (!pieces[i].encoded) {
            // White space between two encoded words is not part of the text.
            const bool between = i > 0 && i + 1 < pieces.size() && pieces[i - 1].encoded &&
                                 pieces[i + 1].encoded && IsWhiteSpace(pieces[i].raw);
            if (!between)
                text += DecodeRawText(pieces[i].raw);
            ++i;
            continue;
        }
        // A run of adjacent words in one charset, decoded together.
        std::string bytes = pieces[i].bytes;
        std::size_t last = i;
        // Two words may have one white-space piece between them. Joining their bytes before
        // decoding keeps a multi-byte character that is split across two words whole.
        for (auto next = i + 1; next < pieces.size(); next = last + 1) {
            if (!pieces[next].encoded && IsWhiteSpace(pieces[next].raw))
                ++next;
            if (next >= pieces.size() || !pieces[next].encoded ||
                !EqualsIgnoringCase(pieces[next].charset, pieces[i].charset))
                break;
            bytes += pieces[next].bytes;
            last = next;
        }
        // Example: "=?UTF-8?B?w6k=?= =?utf-8?Q?t=C3=A9?=" joins the bytes C3 A9 and t C3 A9, drops
        // the space between the words, and decodes to "été".
        auto decoded = DecodeCommonCharset(pieces[i].charset, bytes);
        // The caller's decoder is tried only for charsets DecodeCommonCharset does not know, or
        // for bytes it refuses, such as invalid UTF-8.
        if (!decoded && decode)
            decoded = decode(pieces[i].charset, bytes);
        if (decoded) {
            text += *decoded;
        } else {
            // Shown as it stands, the white space between the words included.
            const auto* begin = pieces[i].raw.data();
            const auto* end = pieces[last].raw.data() + pieces[last].raw.size();
            text += DecodeRawText(std::string_view(begin, static_cast<std::size_t>(end - begin)));
        }
        i = last + 1;
    }
    // The c >= 0 test leaves bytes above 127 alone where char is signed, so UTF-8 sequences pass
    // through unchanged.
    for (char& c : text)
        if ((c >= 0 && c < ' ') || c == '\x7f')
            c = ' ';
    return text;
}

} // namespace vorlane
