#pragma once

#include <chrono>
#include <string>

namespace vorlane {

// What a source of access tokens answered: the token endpoint (a code or a refresh grant), the
// browser sign-in, a token command, an online account.
struct TokenReply
{
    enum class Outcome
    {
        Granted,
        // The provider refused the sign-in itself (invalid_grant: a refresh token revoked or
        // expired; an online account that needs attention): only the user can mend it.
        SignInNeeded,
        Failed,   // anything else: not reached, a strange answer, a refusal of the client
        TimedOut, // no answer within the time given
    };

    Outcome Result = Outcome::Failed;
    std::string AccessToken;
    // AccessToken holds a password instead: an online account that signs in with one.
    bool IsPassword = false;
    std::string RefreshToken; // only where the provider issued a new one
    // How long the access token lives from its arrival; zero where the source does not say.
    std::chrono::seconds ExpiresIn{0};
    // The provider's error code (RFC 6749 5.2), e.g. "invalid_grant".
    std::string Error;
    // Why it failed, in plain words for the entry's report: never a secret.
    std::string Sentence;

    bool Granted() const { return Result == Outcome::Granted; }
    static TokenReply Failure(Outcome outcome, std::string sentence, std::string error = {})
    {
        TokenReply reply;
        reply.Result = outcome;
        reply.Sentence = std::move(sentence);
        reply.Error = std::move(error);
        return reply;
    }
};

} // namespace vorlane
