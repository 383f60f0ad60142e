#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorlane {

// The SASL mechanisms the dialogues sign in with: PLAIN for a password where a server allows no
// other login, XOAUTH2 and OAUTHBEARER (RFC 7628) for an OAuth 2.0 access token.
enum class SaslMechanism
{
    Plain,
    XOAuth2,
    OAuthBearer,
};

// Its name on the wire: "PLAIN", "XOAUTH2", "OAUTHBEARER".
std::string_view SaslName(SaslMechanism mechanism);

// How a dialogue signs in with an access token in place of a password. The dialogue then never
// sends the token by any other way, nor the password commands.
struct TokenSignIn
{
    // Only this mechanism; none: OAUTHBEARER where the server announces it, else XOAUTH2.
    std::optional<SaslMechanism> mechanism;
    // The server as the entry names it, for OAUTHBEARER's host and port (empty, 0: left out).
    std::string host;
    int port = 0;
};

// The token mechanism to use of those the server announces (names in upper case); none when
// it announces no fitting one.
std::optional<SaslMechanism> ChooseTokenMechanism(const TokenSignIn& signIn,
                                                  const std::set<std::string>& announced);

// The client's first message of the mechanism, in base64: PLAIN with the password, the token
// mechanisms with the bearer token.
std::string SaslInitialResponse(SaslMechanism mechanism, const std::string& user,
                                const std::string& secret, const TokenSignIn& signIn = {});

// What the client answers the server's error challenge with, so that the server ends the
// exchange with its refusal: an empty line for XOAUTH2, the byte 0x01 in base64 ("AQ==") for
// OAUTHBEARER (RFC 7628 3.2.3).
std::string_view SaslErrorAnswer(SaslMechanism mechanism);

// A server that refused a token first sends a challenge: base64 of a JSON object whose "status"
// says why (RFC 7628 3.2.2; XOAUTH2 alike). What it says, for the report.
struct SaslRefusal
{
    std::string status; // the status as it came, cut short and stripped of control characters
    std::string scope;  // the scope the server asks for, if it names one
    // In plain words: "the server refused the access token: invalid_token".
    std::string words;
};
SaslRefusal ReadSaslChallenge(std::string_view base64);

// The words of a token refusal that came without a challenge to tell why.
inline constexpr std::string_view kTokenRefusedWords = "the server refused the access token";

} // namespace vorlane
