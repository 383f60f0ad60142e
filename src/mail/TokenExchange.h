#pragma once

#include "mail/Sasl.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorlane {

// One SASL exchange with an access token (XOAUTH2 or OAUTHBEARER), as both dialogues run it:
// the first message, on the command line or after the server's empty challenge; the answer the
// mechanism wants to the server's error challenge, whose words it keeps; one cancel; and giving
// up on a server that keeps on challenging.
class TokenExchange
{
public:
    enum class Step
    {
        Send,   // Text goes out (the first message is never logged)
        Cancel, // "*" goes out: the exchange is abandoned
        GiveUp, // challenge after challenge: the dialogue ends
    };
    struct Reply
    {
        Step Next = Step::GiveUp;
        std::string Text;
        bool Secret = false; // the first message: logged as "********"
    };

    // Chooses the mechanism of those announced (names in upper case); false, leaving the
    // exchange inactive, when none fits.
    bool Begin(const TokenSignIn& signIn, const std::set<std::string>& announced,
               const std::string& user, const std::string& token);
    bool Active() const { return mechanism_.has_value(); }
    SaslMechanism Mechanism() const { return mechanism_.value_or(SaslMechanism::XOAuth2); }
    std::string_view Name() const { return SaslName(Mechanism()); }
    // The first message (base64) for the command line; the server's challenges that follow are
    // then its refusal.
    std::string TakeFirstMessage();
    std::size_t FirstMessageLength() const { return firstMessage_.size(); }
    // The server's challenge (its text after "+ ") and what answers it.
    Reply Challenge(std::string_view text);
    // Why the token was refused: what the challenge said, or the bare refusal.
    std::string RefusalWords() const;

private:
    std::optional<SaslMechanism> mechanism_;
    std::string firstMessage_;
    bool answered_ = false;
    bool cancelled_ = false;
    std::string words_;
};

} // namespace vorlane
