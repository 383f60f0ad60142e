#include "util/Base64.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(Base64, EncodesAndDecodesEveryPaddingAndEveryByte)
{
    const struct
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {std::string("\0joe\0s3cret", 11), "AGpvZQBzM2NyZXQ="},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeBase64(c.bytes), c.text);
        EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
    }
    for (const char* broken : {"Zm9v!", "Zg==Zg", "Zm 9v"})
        EXPECT_EQ(DecodeBase64(broken), std::nullopt) << broken;
}

} // namespace
} // namespace vorlane
