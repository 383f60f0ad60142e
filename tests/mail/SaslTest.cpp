/*
 * Checks the pure SASL helpers. SaslInitialResponse builds the base64 first message of PLAIN,
 * XOAUTH2 and OAUTHBEARER, and SaslErrorAnswer gives the reply to a refusal challenge.
 * ChooseTokenMechanism picks a token mechanism from what a server announces, and ReadSaslChallenge
 * turns a refusal challenge into a status and a plain sentence. Expected messages are compared
 * after base64 decoding, so the exact bytes, separators included, are checked.
 */
#include "mail/Sasl.h"

#include "util/Base64.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(Sasl, FirstMessagesCarryTheUserAndTheSecretAsEachMechanismWants)
{
    // Only with host and port set does OAUTHBEARER add its host= and port= fields; the default
    // TokenSignIn adds neither.
    const TokenSignIn at{std::nullopt, "imap.example.org", 993};
    const struct
    {
        // The PLAIN case's expected string is built with an explicit length of 11 because it holds
        // NUL bytes that a plain literal would cut off.
        SaslMechanism mechanism;
        // In the last case a comma and an equals sign in the user come out as =2C and =3D inside
        // the a= field.
        std::string user;
        TokenSignIn signIn;
        std::string message;
    } cases[] = {
        {SaslMechanism::Plain, "joe", {}, std::string("\0joe\0s3cret", 11)},
        {SaslMechanism::XOAuth2,
         "joe@example.org",
         {},
         "user=joe@example.org\x01"
         "auth=Bearer s3cret\x01\x01"},
        {SaslMechanism::OAuthBearer, "joe@example.org", at,
         "n,a=joe@example.org,\x01host=imap.example.org\x01port=993\x01"
         "auth=Bearer s3cret\x01\x01"},
        {SaslMechanism::OAuthBearer,
         "a,b=c",
         {},
         "n,a=a=2Cb=3Dc,\x01"
         "auth=Bearer s3cret\x01\x01"},
    };
    // The result is decoded before comparing, so a mismatch shows raw bytes instead of base64.
    for (const auto& c : cases)
        EXPECT_EQ(Base64Decode(SaslInitialResponse(c.mechanism, c.user, "s3cret", c.signIn)),
                  c.message)
            << SaslName(c.mechanism);
    // XOAUTH2's answer to a refusal challenge is empty, while OAUTHBEARER's is a single 0x01 byte.
    EXPECT_EQ(SaslErrorAnswer(SaslMechanism::XOAuth2), "");
    EXPECT_EQ(Base64Decode(SaslErrorAnswer(SaslMechanism::OAuthBearer)), "\x01");
}

TEST(Sasl, ChoosesOAuthBearerOverXOAuth2AndOnlyWhatTheServerAnnounces)
{
    using M = SaslMechanism;
    // With nothing wanted, OAUTHBEARER wins over XOAUTH2. A wanted mechanism must be announced,
    // and PLAIN is never chosen for a token even when asked for and announced.
    const struct
    {
        std::optional<M> wanted;
        std::set<std::string> announced;
        std::optional<M> chosen;
    } cases[] = {
        {std::nullopt, {"PLAIN", "XOAUTH2", "OAUTHBEARER"}, M::OAuthBearer},
        {std::nullopt, {"PLAIN", "XOAUTH2"}, M::XOAuth2},
        {std::nullopt, {"PLAIN", "LOGIN"}, std::nullopt},
        {M::XOAuth2, {"XOAUTH2", "OAUTHBEARER"}, M::XOAuth2},
        {M::OAuthBearer, {"XOAUTH2"}, std::nullopt},
        {M::Plain, {"PLAIN"}, std::nullopt}, // a token never goes out as a password
    };
    // The host "" and port 0 are irrelevant to the choice; only the wanted mechanism and the
    // announced names count.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTokenMechanism({c.wanted, "", 0}, c.announced), c.chosen)
            << c.announced.size() << " announced";
}

TEST(Sasl, TellsInPlainWordsWhyTheServerRefusedTheToken)
{
    // The status is taken as a string or a number (400), and nested values are skipped. Control
    // bytes and non-ASCII are dropped ("bad", BEL, newline, é, "word" gives "badword"), and known
    // statuses such as 401 and 400 get an explanation. A scope is appended. An empty raw challenge
    // gives the bare sentence, and bad base64, non-JSON, an unclosed object, trailing text or 40
    // nested brackets each give a "not base64" or "not JSON" sentence.
    const struct
    {
        std::string challenge; // before base64, unless raw
        bool raw;
        const char* status;
        const char* words;
    } cases[] = {
        {R"({"status":"invalid_token"})", false, "invalid_token",
         "the server refused the access token: invalid_token"},
        {R"({"status":"401","schemes":"bearer","scope":"https://mail.google.com/"})", false, "401",
         "the server refused the access token: 401 (the token is invalid or has expired) (the "
         "server asks for the scope https://mail.google.com/)"},
        {R"( { "nested" : {"status":"no"}, "list":[1,{"a":[]}], "status" : 400 } )", false, "400",
         "the server refused the access token: 400 (a malformed request)"},
        {R"({"status":"bad\u0007\n\u00e9word"})", false, "badword",
         "the server refused the access token: badword"},
        {R"({"scope":"mail"})", false, "",
         "the server refused the access token (the server asks for the scope mail)"},
        {"", true, "", "the server refused the access token"},
        {"not base64!", true, "",
         "the server refused the access token (its reason came in a challenge that is not base64)"},
        {"status=invalid_token", false, "",
         "the server refused the access token (its reason came in a challenge that is not JSON)"},
        {R"({"status":"invalid_token")", false, "",
         "the server refused the access token (its reason came in a challenge that is not JSON)"},
        {R"({"status":"invalid_token"} trailing)", false, "",
         "the server refused the access token (its reason came in a challenge that is not JSON)"},
        {std::string(40, '[') + std::string(40, ']'), false, "",
         "the server refused the access token (its reason came in a challenge that is not JSON)"},
    };
    for (const auto& c : cases) {
        // A raw challenge goes in unchanged; any other is base64-encoded first, as a server would
        // send it.
        const auto refusal = ReadSaslChallenge(c.raw ? c.challenge : Base64Encode(c.challenge));
        EXPECT_EQ(refusal.status, c.status) << c.challenge;
        EXPECT_EQ(refusal.words, c.words) << c.challenge;
    }

    // However deep the server nests its JSON, the reader's stack stays small.
    const auto deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // 100000 levels of nesting must yield no status and must not overflow the reader's stack.
    EXPECT_EQ(ReadSaslChallenge(Base64Encode(deep)).status, "");
    const auto status =
        ReadSaslChallenge(Base64Encode("{\"status\":\"" + std::string(5000, 'x') + "\"}")).status;
    // A 5000-character status must come back no longer than 200 characters.
    EXPECT_LE(status.size(), 200u) << "a server's word is cut short for the report";
}

} // namespace
} // namespace vorlane
