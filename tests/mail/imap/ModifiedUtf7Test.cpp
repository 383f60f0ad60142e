// Folder names as IMAP servers spell them: decoded, encoded, and shown where they do not decode.
#include "mail/imap/ModifiedUtf7.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Names that decode, both ways: the server's spelling and the UTF-8 text it stands for.
TEST(ModifiedUtf7, DecodesAndEncodesBothWays)
{
    // Each case is checked both ways, so the encoder must produce exactly the spelling given, not
    // just some spelling that decodes to the text.
    const struct
    {
        const char* name;
        std::string spelled;
        std::string text;
    } cases[] = {
        {"plain ASCII stands for itself", "INBOX/Lists.Qt [x] ~", "INBOX/Lists.Qt [x] ~"},
        {"an ampersand", "Tom &- Jerry", "Tom & Jerry"},
        {"only an ampersand", "&-", "&"},
        {"RFC 3501's example", "~peter/mail/&U,BTFw-/&ZeVnLIqe-",
         "~peter/mail/\xE5\x8F\xB0\xE5\x8C\x97/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"one umlaut", "Entw&APw-rfe",
         "Entw\xC3\xBC"
         "rfe"},
        {"umlauts apart", "&AMQ-rger &ANY-l", "\xC3\x84rger \xC3\x96l"},
        {"a run of three", "&AOQA9gD8-", "\xC3\xA4\xC3\xB6\xC3\xBC"},
        {"a shift, then an ampersand", "&AOQ-&-", "\xC3\xA4&"},
        {"the slash of base64 is a comma", "&,,8-", "\xEF\xBF\xBF"},
        {"beyond the BMP: a surrogate pair", "Post &2D3eAQ-", "Post \xF0\x9F\x98\x81"},
        {"a control character shifted", "a&AAk-b", "a\tb"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // Decode returns an optional; comparing it with a string checks that it holds that value.
        EXPECT_EQ(DecodeModifiedUtf7(c.spelled), c.text) << c.name;
        EXPECT_EQ(EncodeModifiedUtf7(c.text), c.spelled) << c.name;
    }
}

// Names that break a rule do not decode; they are shown as they are, every byte that is not
// printable ASCII escaped.
TEST(ModifiedUtf7, NamesThatDoNotDecodeAreShownEscaped)
{
    const struct
    {
        const char* name;
        std::string spelled;
        std::string shown;
    } cases[] = {
        {"unterminated shift", "Entw&APw", "Entw&APw"},
        {"empty shift at the end", "Tom&", "Tom&"},
        {"a character outside the alphabet", "&AP=-", "&AP=-"},
        {"the slash of standard base64", "&//8-", "&//8-"},
        {"bits left over that are not zero", "&APx-", "&APx-"},
        {"a base64 character too many", "&APwA-", "&APwA-"},
        {"too few bits for one character", "&AP-", "&AP-"},
        {"a lone high surrogate", "&2D0-", "&2D0-"},
        {"a lone low surrogate", "&3gE-", "&3gE-"},
        {"printable ASCII shifted", "&AGE-", "&AGE-"},
        {"two shifts in a row", "&AOQ-&APY-", "&AOQ-&APY-"},
        {"raw UTF-8",
         "Entw\xC3\xBC"
         "rfe",
         "Entw\\xC3\\xBCrfe"},
        {"control bytes", std::string("a\x01\x7F\x1B[31mb"), "a\\x01\\x7F\\x1B[31mb"},
        {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeModifiedUtf7(c.spelled), std::nullopt) << c.name;
        EXPECT_EQ(FolderNameShown(c.spelled), c.shown) << c.name;
    }
}

// A name that decodes is shown as UTF-8, with control characters escaped by their code point:
// U+0085 appears as \x85, not as its two UTF-8 bytes.
TEST(ModifiedUtf7, ShowsDecodedNamesWithControlCharactersEscaped)
{
    const struct
    {
        std::string spelled;
        std::string shown;
    } cases[] = {
        {"Entw&APw-rfe", "Entw\xC3\xBC"
                         "rfe"},
        {"a&AAk-b", "a\\x09b"},
        {"&AAA-", "\\x00"},
        {"C1 &AIU-", "C1 \\x85"},
        {"Tom &- Jerry", "Tom & Jerry"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderNameShown(c.spelled), c.shown) << c.spelled;
}

// Encoding fails on UTF-8 that does not decode: a lead byte with nothing after it, or a byte that
// never starts a character.
TEST(ModifiedUtf7, DoesNotEncodeInvalidUtf8)
{
    EXPECT_EQ(EncodeModifiedUtf7("\xC3"), std::nullopt);
    EXPECT_EQ(EncodeModifiedUtf7("a\xFF"
                                 "b"),
              std::nullopt);
}

} // namespace
} // namespace vorlane
