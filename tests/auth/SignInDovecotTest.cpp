// Done end to end: IMAP and POP3 sign in to Dovecot with XOAUTH2 and OAUTHBEARER through each
// source of tokens (the browser sign-in's refresh token in the keyring, a token command, an
// online account), and go on working once the access token has expired; a refused token is
// refreshed once and the login tried again, as the poll does it.
#include "SignInPeers.h"
#include "servers/OnlineAccountsStandIn.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::OAuthDovecot;
using test::OnlineAccountsStandIn;
using test::Protocol;
using test::SharedKeyring;
using test::Tls;

const PasswordKey kEntry{"joe", "localhost"};

class SignInDovecot : public test::SignInPeers
{
protected:
    SignInDovecot() : SignInPeers({kEntry.Host}) {}

    SignInSettings Browser() const
    {
        SignInSettings settings;
        settings.Method = SignInMethod::Browser;
        settings.ClientId = test::AuthorizationServer::kClientId;
        settings.AuthorizeUrl = peers->authorization.Url("/authorize");
        settings.TokenUrl = peers->authorization.Url("/token");
        return settings;
    }

    void SignIn()
    {
        const auto issued = peers->authorization.Issue("joe");
        TokenReply reply;
        reply.Result = TokenReply::Outcome::Granted;
        reply.AccessToken = issued.access;
        reply.RefreshToken = issued.refresh;
        reply.ExpiresIn = std::chrono::seconds(3600);
        ASSERT_EQ(tokens->SignedIn(kEntry, reply, kLimit), "");
    }

    std::string Token(const SignInSettings& settings)
    {
        const auto secret = tokens->SecretFor(kEntry, settings, kLimit);
        EXPECT_EQ(secret.Type, SignInSecret::Kind::AccessToken) << secret.Sentence;
        return secret.Value;
    }

};

TEST_F(SignInDovecot, EverySourceSignsInAndKeepsWorkingOnceTheTokenExpired)
{
    SignIn();
    SignInSettings command;
    command.Method = SignInMethod::Command;
    command.TokenCommand =
        "/usr/bin/python3 -c \"import json, urllib.request as r; print(json.load("
        "r.urlopen('" +
        peers->authorization.Url("/control/issue") + "', b'user=joe'))['access_token'])\"";
    OnlineAccountsStandIn accounts(
        {{.id = "account_joe",
          .imapHost = "localhost:" + std::to_string(peers->PortOf(Protocol::Imap, Tls::None)),
          .imapUser = "joe",
          .tokenUrl = peers->authorization.Url("/control/issue")}});
    ASSERT_TRUE(accounts.Serving());
    SignInSettings account;
    account.Method = SignInMethod::Account;
    account.OnlineAccount = "account_joe";

    const struct
    {
        const char* name;
        SignInSettings settings;
    } sources[] = {{"browser", Browser()}, {"command", command}, {"online account", account}};
    for (const auto& source : sources) {
        for (const auto protocol : {Protocol::Imap, Protocol::Pop3}) {
            for (const auto mechanism : {SaslMechanism::XOAuth2, SaslMechanism::OAuthBearer}) {
                const auto poll =
                    peers->Poll(protocol, Tls::Upgrade, Token(source.settings), mechanism);
                EXPECT_TRUE(poll.finished) << source.name << ": " << poll.detail;
                EXPECT_EQ(poll.count, 2) << source.name;
            }
        }
        // An hour later: every token of the hour has expired.
        peers->authorization.ExpireAccessTokens();
        now += std::chrono::hours(1);
        const auto later = peers->Poll(Protocol::Imap, Tls::None, Token(source.settings),
                                       SaslMechanism::OAuthBearer);
        EXPECT_TRUE(later.finished) << source.name << ": " << later.detail;
    }
    EXPECT_EQ(peers->authorization.Grants("refresh_token"), 1) << "the browser's token renewed";
    EXPECT_NE(peers->server.LogText().find("method=XOAUTH2"), std::string::npos);
    EXPECT_NE(peers->server.LogText().find("method=OAUTHBEARER"), std::string::npos);
}

TEST_F(SignInDovecot, ARefusedTokenIsRefreshedOnceAndASecondRefusalEndsThePoll)
{
    SignIn();
    const auto settings = Browser();
    const auto first = Token(settings);
    peers->authorization.ExpireAccessTokens(); // expired early: the provider's word counts
    auto poll = peers->Poll(Protocol::Imap, Tls::None, first, std::nullopt);
    ASSERT_EQ(poll.failure, MailFailure::TokenRefused) << poll.detail;

    // The poll's one more try.
    tokens->Refused(kEntry);
    const auto second = Token(settings);
    EXPECT_NE(second, first);
    poll = peers->Poll(Protocol::Imap, Tls::None, second, std::nullopt);
    EXPECT_TRUE(poll.finished) << poll.detail;
    EXPECT_EQ(peers->authorization.Grants("refresh_token"), 1);

    // Revoked meanwhile: the refusal comes again, the refresh is refused, and there is no
    // token for a further try.
    peers->authorization.ExpireAccessTokens();
    peers->authorization.RevokeRefreshTokens();
    poll = peers->Poll(Protocol::Pop3, Tls::None, second, std::nullopt, "127.0.0.3");
    EXPECT_EQ(poll.failure, MailFailure::TokenRefused);
    tokens->Refused(kEntry);
    const auto none = tokens->SecretFor(kEntry, settings, kLimit);
    EXPECT_FALSE(none.Usable());
    EXPECT_TRUE(none.SignInNeeded);
}

} // namespace
} // namespace vorlane
