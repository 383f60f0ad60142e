// The IMAP and POP3 dialogues signing in with OAuth 2.0 access tokens against a real Dovecot,
// whose oauth2 passdb asks the tests' own authorization server about each token: XOAUTH2 and
// OAUTHBEARER, plain and over TLS, a refused token and the login again with a refreshed one.
#include "OAuthDovecot.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::AuthorizationServer;
using test::OAuthDovecot;
using test::Protocol;
using test::Tls;
using test::TokenPollOutcome;

class SaslDovecot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!OAuthDovecot::Available(why))
            GTEST_SKIP() << why;
        peers = std::make_unique<OAuthDovecot>();
        ASSERT_NE(peers->authorization.Port(), 0) << "the authorization server did not start";
        authorization = &peers->authorization;
    }

    TokenPollOutcome Poll(Protocol protocol, Tls tls, const std::string& token,
                          std::optional<SaslMechanism> mechanism, const std::string& from = {})
    {
        return peers->Poll(protocol, tls, token, mechanism, from);
    }

    std::unique_ptr<OAuthDovecot> peers;
    AuthorizationServer* authorization = nullptr;
};

TEST_F(SaslDovecot, SignsInWithXOAuth2AndOAuthBearerOverImapAndPop3PlainAndTls)
{
    const auto token = authorization->Issue("joe").access;
    const struct
    {
        Protocol protocol;
        Tls tls;
        SaslMechanism mechanism;
        const char* name;
    } cases[] = {
        {Protocol::Imap, Tls::None, SaslMechanism::XOAuth2, "IMAP, XOAUTH2, plain"},
        {Protocol::Imap, Tls::Upgrade, SaslMechanism::OAuthBearer, "IMAP, OAUTHBEARER, STARTTLS"},
        {Protocol::Imap, Tls::Implicit, SaslMechanism::XOAuth2, "IMAP, XOAUTH2, TLS"},
        {Protocol::Pop3, Tls::None, SaslMechanism::OAuthBearer, "POP3, OAUTHBEARER, plain"},
        {Protocol::Pop3, Tls::Upgrade, SaslMechanism::XOAuth2, "POP3, XOAUTH2, STLS"},
        {Protocol::Pop3, Tls::Implicit, SaslMechanism::OAuthBearer, "POP3, OAUTHBEARER, TLS"},
    };
    for (const auto& c : cases) {
        const auto outcome = Poll(c.protocol, c.tls, token, c.mechanism);
        EXPECT_TRUE(outcome.finished)
            << c.name << ": " << outcome.negativeReply << " " << outcome.detail << "\n"
            << peers->server.LogText();
        EXPECT_EQ(outcome.count, 2) << c.name;
        EXPECT_EQ(outcome.encrypted, c.tls != Tls::None) << c.name;
    }
    const auto log = peers->server.LogText();
    EXPECT_NE(log.find("method=XOAUTH2"), std::string::npos) << log;
    EXPECT_NE(log.find("method=OAUTHBEARER"), std::string::npos) << log;
}

TEST_F(SaslDovecot, ARefusedTokenIsToldApartAndARefreshedOneSignsIn)
{
    const auto tokens = authorization->Issue("joe");
    authorization->ExpireAccessTokens();
    // Each refusal from an address of its own, but for the retry below.
    int from = 2;
    for (const auto protocol : {Protocol::Imap, Protocol::Pop3}) {
        const auto name = protocol == Protocol::Imap ? "IMAP" : "POP3";
        for (const auto mechanism : {SaslMechanism::XOAuth2, SaslMechanism::OAuthBearer}) {
            const auto refused = Poll(protocol, Tls::None, tokens.access, mechanism,
                                      "127.0.0." + std::to_string(from++));
            EXPECT_FALSE(refused.finished) << name;
            EXPECT_EQ(refused.failure, MailFailure::TokenRefused) << name << refused.detail;
            EXPECT_TRUE(refused.detail.starts_with("the server refused the access token: "))
                << name << ": " << refused.detail;
            // The mechanism's own answer to the challenge went out before the refusal.
            const auto answer = mechanism == SaslMechanism::OAuthBearer ? "AQ==" : "";
            const auto out = protocol == Protocol::Imap ? "IMAP OUT: " : "POP3 OUT: ";
            EXPECT_NE(std::find(refused.log.begin(), refused.log.end(), out + std::string(answer)),
                      refused.log.end())
                << name;
        }
    }

    // What the poll does with such a refusal: a fresh token from the refresh token, then once
    // more, from the same address: Dovecot delays that login by a few seconds.
    const auto fresh = authorization->Refresh(tokens.refresh);
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(Poll(Protocol::Imap, Tls::None, fresh, std::nullopt, "127.0.0.2").finished);
    EXPECT_TRUE(Poll(Protocol::Pop3, Tls::None, fresh, std::nullopt).finished);
    EXPECT_EQ(authorization->Grants("refresh_token"), 1);
}

TEST_F(SaslDovecot, ATokenOfAnotherUserIsRefused)
{
    const auto token = authorization->Issue("ann").access;
    const auto outcome = Poll(Protocol::Imap, Tls::None, token, SaslMechanism::XOAuth2);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.failure, MailFailure::TokenRefused) << outcome.detail;
    EXPECT_NE(outcome.detail.find("the server refused the access token"), std::string::npos);
}

} // namespace
} // namespace vorlane
