#include "mail/TokenExchange.h"

#include <utility>

namespace vorlane {

bool TokenExchange::Begin(const TokenSignIn& signIn, const std::set<std::string>& announced,
                          const std::string& user, const std::string& token)
{
    *this = {};
    mechanism_ = ChooseTokenMechanism(signIn, announced);
    if (!mechanism_)
        return false;
    firstMessage_ = SaslInitialResponse(*mechanism_, user, token, signIn);
    return true;
}

std::string TokenExchange::TakeFirstMessage()
{
    return std::exchange(firstMessage_, {});
}

TokenExchange::Reply TokenExchange::Challenge(std::string_view text)
{
    if (!firstMessage_.empty())
        return {Step::Send, TakeFirstMessage(), true};
    if (!answered_) {
        // The token was refused; the challenge tells why, and the answer the mechanism asks for
        // lets the server end the exchange with its refusal.
        answered_ = true;
        words_ = ReadSaslChallenge(text).words;
        return {Step::Send, std::string(SaslErrorAnswer(Mechanism())), false};
    }
    if (!cancelled_) {
        cancelled_ = true;
        return {Step::Cancel, "*", false};
    }
    return {};
}

std::string TokenExchange::RefusalWords() const
{
    return words_.empty() ? std::string(kTokenRefusedWords) : words_;
}

} // namespace vorlane
