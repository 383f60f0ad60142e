/*
 * Checks that Base64Encode and Base64Decode round-trip the RFC 4648 vectors and every byte value,
 * that decoding accepts text whose trailing padding is left off, and that Base64Decode returns a
 * value testing false for malformed text.
 */
#include "util/Base64.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(Base64, EncodesAndDecodesTheVectorsOfRfc4648AndAnyByte)
{
    const struct
    {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes);
    }
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += static_cast<char>(byte);
    // Dropping 0 to 4 leading bytes leaves lengths 256 down to 252, which cover each remainder mod
    // 3 (1, 0, 2, 1, 0), and so every padding length.
    for (std::size_t length = 0; length <= 4; ++length)
        EXPECT_EQ(Base64Decode(Base64Encode(every.substr(length))), every.substr(length));
}

TEST(Base64, DecodesWithoutPaddingAndRefusesWhatIsNoBase64)
{
    EXPECT_EQ(Base64Decode("Zm8"), "fo");
    EXPECT_EQ(Base64Decode("Zg"), "f");
    // These cover a lone character, excess padding, padding after a full group, padding
    // mid-stream, a space, a line break, non-Base64 text and the URL-safe characters '-' and '_'.
    for (const char* bad :
         {"Z", "Zg===", "Zm9v=", "Zg==Zg==", "Zm 9v", "Zm9v\r\n", "{\"status\":\"401\"}", "Zm9v-_"})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

} // namespace
} // namespace vorlane
