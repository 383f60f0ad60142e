/*
 * Tests three parts of sign-in. ReadTokenResponse turns an HTTP status, content type, body and
 * network error into a TokenReply. Pkce derives a challenge from a random verifier. EndpointsFor
 * fills an entry's OAuth settings from a provider preset, and Missing tells what is still unset or
 * refused. Every test is table-driven or a direct comparison; nothing touches the network.
 */
#include "auth/TokenResponse.h"

#include "auth/OAuthEndpoints.h"
#include "auth/Pkce.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using Outcome = TokenReply::Outcome;

TEST(TokenResponse, TakesTheTokensOfAJsonAnswerAndTellsEveryOtherAnswerInPlainWords)
{
    // A lifetime sent as the string "60" still counts, and a content type with a charset parameter
    // still reads as JSON. invalid_grant asks for a new sign-in, while invalid_client is a plain
    // failure. The bell character after the description is dropped from the sentence. HTML is
    // named "a web page" and other types are named as sent. A status of 0 with network text means
    // no answer came at all.
    const struct
    {
        const char* name;
        int status;
        QByteArray type;
        QByteArray body;
        QString network;
        Outcome outcome;
        const char* sentence;
    } cases[] = {
        {"tokens",
         200,
         "application/json",
         R"({"access_token":"at-1","token_type":"Bearer","expires_in":3599,"refresh_token":"rt-1"})",
         {},
         Outcome::Granted,
         ""},
        {"a lifetime as a string",
         200,
         "application/json",
         R"({"access_token":"at-1","expires_in":"60"})",
         {},
         Outcome::Granted,
         ""},
        {"a revoked refresh token",
         400,
         "application/json",
         R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})",
         {},
         Outcome::SignInNeeded,
         "The sign-in server refused: invalid_grant (Token has been expired or revoked.). Sign in "
         "to this mailbox again."},
        {"an unknown client",
         401,
         "application/json; charset=utf-8",
         R"({"error":"invalid_client","error_description":"The OAuth client was not found.\u0007"})",
         {},
         Outcome::Failed,
         "The sign-in server refused: invalid_client (The OAuth client was not found.)."},
        {"a web page",
         200,
         "text/html; charset=UTF-8",
         "<html><body>Maintenance</body></html>",
         {},
         Outcome::Failed,
         "The sign-in server answered with a web page instead of a token (HTTP 200)."},
        {"plain text",
         502,
         "text/plain",
         "Bad gateway",
         {},
         Outcome::Failed,
         "The sign-in server answered with an answer of the type text/plain instead of a token "
         "(HTTP 502)."},
        {"nothing",
         200,
         "application/json",
         "",
         {},
         Outcome::Failed,
         "The sign-in server answered with nothing (HTTP 200)."},
        {"JSON without a token",
         200,
         "application/json",
         R"({"token_type":"Bearer"})",
         {},
         Outcome::Failed,
         "The sign-in server's answer holds no access token (HTTP 200)."},
        {"a token of another type",
         200,
         "application/json",
         R"({"access_token":"at-1","token_type":"mac"})",
         {},
         Outcome::Failed,
         "The sign-in server issued a token of the type mac, which mail servers do not take."},
        {"not reached", 0, "", "", "Connection refused", Outcome::Failed,
         "No answer came from the sign-in server: Connection refused"},
    };
    for (const auto& c : cases) {
        // Arguments in the order status, content type, body, network error.
        const auto reply = ReadTokenResponse(c.status, c.type, c.body, c.network);
        EXPECT_EQ(reply.Result, c.outcome) << c.name;
        EXPECT_EQ(reply.Sentence, c.sentence) << c.name;
        if (c.outcome == Outcome::Granted) {
            EXPECT_EQ(reply.AccessToken, "at-1") << c.name;
            // Only a positive lifetime is checked here, not its exact value, whether it was given
            // as 3599 or "60".
            EXPECT_GT(reply.ExpiresIn.count(), 0) << c.name;
        } else {
            // Every refused or unreadable answer leaves the token empty, even when the body held
            // one, as in the "mac" case.
            EXPECT_EQ(reply.AccessToken, "") << c.name;
        }
    }
}

// A fixed verifier must yield this exact challenge; fresh ones come from Create.
TEST(Pkce, TheChallengeIsTheS256OfAFreshVerifier)
{
    // As Python's hashlib and base64 compute it.
    EXPECT_EQ(Pkce::ChallengeOf("dBjftJeZ4CVP-1B0pHsl4V0dE8ABn06PcnsrgKHPFbz"),
              "3tXt43UIK0QMzpVLSaobiNLpzPQn3iSGbv64FtGcGu0");
    const auto one = Pkce::Create();
    const auto two = Pkce::Create();
    // A verifier is 43 characters long, and two verifiers made in a row must differ.
    EXPECT_EQ(one.Verifier.size(), 43);
    EXPECT_NE(one.Verifier, two.Verifier);
    EXPECT_EQ(one.Challenge, Pkce::ChallengeOf(one.Verifier));
    // The OAuth state is fresh on each call as well.
    EXPECT_NE(NewOAuthState(), NewOAuthState());
}

// A preset fills only what the entry leaves empty: the Google token URL and scope come from the
// preset, while the client ID "mine" is kept.
TEST(OAuthEndpoints, PresetsFillWhatTheEntryLeavesOpenAndUnsafeAddressesAreRefused)
{
    SignInSettings google;
    google.Provider = OAuthProvider::Google;
    google.ClientId = "mine";
    auto endpoints = EndpointsFor(google);
    EXPECT_EQ(endpoints.TokenUrl, "https://oauth2.googleapis.com/token");
    EXPECT_EQ(endpoints.Scope, "https://mail.google.com/");
    EXPECT_EQ(endpoints.ClientId, "mine");
    // An empty Missing means nothing is missing and no address is refused.
    EXPECT_EQ(endpoints.Missing(), "");
    EXPECT_EQ(PresetOf(OAuthProvider::Microsoft).ImapHost, "outlook.office365.com");

    SignInSettings custom;
    custom.ClientId = "mine";
    EXPECT_NE(EndpointsFor(custom).Missing(), "") << "custom has no addresses of its own";
    const struct
    {
        const char* url;
        bool safe;
    } addresses[] = {
        {"https://login.example.org/token", true}, {"HTTPS://login.example.org/", true},
        {"http://127.0.0.1:8080/token", true},     {"http://localhost/token", true},
        {"http://[::1]:80/token", true},           {"http://login.example.org/token", false},
        {"http://127.0.0.1.example.org/", false},  {"ftp://127.0.0.1/", false},
    };
    for (const auto& a : addresses) {
        // Both addresses get the same value, so the verdict belongs to that one address.
        custom.AuthorizeUrl = custom.TokenUrl = a.url;
        EXPECT_EQ(EndpointsFor(custom).Missing().empty(), a.safe) << a.url;
    }
    SignInSettings none;
    none.Provider = OAuthProvider::Microsoft;
    // A provider preset alone is not enough: with no client ID in the entry or the build, Missing
    // says so.
    EXPECT_EQ(EndpointsFor(none).Missing(),
              "No OAuth client ID is set for this entry, and this build has none for its "
              "provider.")
        << "this repository's build has no client of its own";
}

} // namespace
} // namespace vorlane
