/*
 * Base64 with the standard alphabet: encoding always pads, and decoding accepts padding but does
 * not require it. The decoder gathers six bits per character, emits three bytes for each four
 * characters, and then turns a partial last group into one or two bytes.
 */
#include "util/Base64.h"

#include <cstdint>

namespace vorlane {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string Base64Encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    // Each group of three bytes gives four characters, with '=' for each missing byte: "A" (0x41)
    // gives group 0x410000, digits 16 and 16, so "QQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (c == '=') {
            // '=' is only counted here; an alphabet character after it fails below.
            ++padding;
            continue;
        }
        const int value = DigitValue(c);
        if (value < 0 || padding > 0)
            return std::nullopt; // a character outside the alphabet, or data after padding
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            bytes += static_cast<char>((bits >> 16) & 0xFF);
            bytes += static_cast<char>((bits >> 8) & 0xFF);
            bytes += static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // What a last group of two or three characters holds; padding is not required, but one
    // lone character cannot be a byte, and padding must not exceed the group.
    if (count == 1 || (count == 0 && padding > 0) || (count > 0 && padding > 4u - count))
        return std::nullopt;
    // Two leftover characters hold 12 bits, one byte plus 4 spare: "QQ" gives bits 1040, shifted
    // right by 4 to 65, 'A'. Three characters hold 18 bits, two bytes plus 2 spare.
    if (count >= 2)
        bytes += static_cast<char>((bits >> (count == 2 ? 4 : 10)) & 0xFF);
    if (count == 3)
        bytes += static_cast<char>((bits >> 2) & 0xFF);
    return bytes;
}

} // namespace vorlane
