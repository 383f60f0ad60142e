// The one object that hands out entries' tokens, with a real keyring (gnome-keyring on this
// program's private session bus), the tests' authorization server, token commands and the
// online accounts' stand-in.
#include "auth/AccessTokens.h"

#include "TokenPeers.h"
#include "auth/OnlineAccounts.h"
#include "servers/OnlineAccountsStandIn.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::AuthorizationServer;
using test::OnlineAccountsStandIn;
using test::SharedKeyring;
using Kind = SignInSecret::Kind;
using test::TokenPeers;

const PasswordKey kEntry{"joe", "127.0.0.1"};

// Builds the reply a successful sign-in would produce from the server's issued tokens. The
// lifetime defaults to 3600 seconds; TwoAsksAtOnceShareOneRefresh passes 100, so that moving the
// clock on by 100 seconds leaves the token with no time left.
TokenReply Granted(const AuthorizationServer::Tokens& tokens, int lifetime = 3600)
{
    TokenReply reply;
    reply.Result = TokenReply::Outcome::Granted;
    reply.AccessToken = tokens.access;
    reply.RefreshToken = tokens.refresh;
    reply.ExpiresIn = std::chrono::seconds(lifetime);
    return reply;
}

// Each test gets its tokens object, authorization server, adjustable clock now and time limit
// kLimit from TokenPeers, set up for kEntry.
class AccessTokensTest : public test::TokenPeers
{
protected:
    AccessTokensTest() : TokenPeers(kEntry) {}

    // Reads the keyring directly rather than through tokens, so a test sees what is actually
    // stored: the issued refresh token after a sign-in, and nothing once the provider has refused
    // it.
    std::string KeptRefreshToken() const
    {
        return SharedKeyring::Get()->Lookup("Vorlane", "oauth2-refresh-token:joe@127.0.0.1");
    }
};

TEST_F(AccessTokensTest, KeepsTheRefreshTokenInTheKeyringAndRefreshesShortlyBeforeTheEnd)
{
    const auto settings = BrowserSettings();
    const auto issued = server->Issue("joe");
    // SignedIn reports no failure and stores the refresh token at once, before any access token is
    // asked for.
    EXPECT_EQ(tokens->SignedIn(kEntry, Granted(issued), kLimit), "");
    EXPECT_EQ(KeptRefreshToken(), issued.refresh);

    auto secret = tokens->SecretFor(kEntry, settings, kLimit);
    EXPECT_EQ(secret.Type, Kind::AccessToken);
    EXPECT_EQ(secret.Value, issued.access) << "fresh from the sign-in, no request";
    // 3600 - 61 = 3539 seconds have passed, so 61 seconds are left. That is still more than a
    // minute, so the cached access token comes back and no refresh grant reaches the server.
    now += std::chrono::seconds(3600 - 61);
    EXPECT_EQ(tokens->SecretFor(kEntry, settings, kLimit).Value, issued.access);
    EXPECT_EQ(server->Grants("refresh_token"), 0);

    now += std::chrono::seconds(2); // less than a minute left
    // Two more seconds make 3541 elapsed and 59 left. Under a minute, so this call refreshes and
    // gets a new access token, and the server counts its first refresh grant.
    secret = tokens->SecretFor(kEntry, settings, kLimit);
    EXPECT_EQ(secret.Type, Kind::AccessToken) << secret.Sentence;
    EXPECT_NE(secret.Value, issued.access);
    EXPECT_EQ(server->Grants("refresh_token"), 1);
    const auto refreshed = secret.Value;
    // A second ask within the new lifetime gets the same refreshed token, with no further grant.
    EXPECT_EQ(tokens->SecretFor(kEntry, settings, kLimit).Value, refreshed) << "shared";

    // A token the server refused is not handed out again.
    tokens->Refused(kEntry);
    // After Refused, the cached token is dropped, so the next ask makes a second refresh grant
    // instead of returning the refused token.
    EXPECT_NE(tokens->SecretFor(kEntry, settings, kLimit).Value, refreshed);
    EXPECT_EQ(server->Grants("refresh_token"), 2);
}

TEST_F(AccessTokensTest, TwoAsksAtOnceShareOneRefresh)
{
    const auto settings = BrowserSettings();
    // A 100-second token, then 100 seconds pass, so both asks below find it due for a refresh.
    tokens->SignedIn(kEntry, Granted(server->Issue("joe"), 100), kLimit);
    now += std::chrono::seconds(100);
    // The IDLE watch asks while the poll waits for the refresh (on a timer, as the watch's
    // events come: a posted event would run before the keyring's own).
    SignInSecret watch;
    // The timer fires while the poll's SecretFor is still waiting for the refresh. The watch's ask
    // therefore meets a refresh already under way, and only one grant is made.
    QTimer::singleShot(1, [&] { watch = tokens->SecretFor(kEntry, settings, kLimit); });
    const auto poll = tokens->SecretFor(kEntry, settings, kLimit);
    EXPECT_EQ(poll.Type, Kind::AccessToken) << poll.Sentence << "/" << watch.Sentence;
    EXPECT_EQ(watch.Value, poll.Value);
    EXPECT_EQ(server->Grants("refresh_token"), 1);
}

TEST_F(AccessTokensTest, ARefusedRefreshIsToldOnceAndTheProviderIsNotAskedAgain)
{
    const auto settings = BrowserSettings();
    // Counts signInNeeded emissions; the first argument carries the user name.
    QSignalSpy told(tokens.get(), &AccessTokens::signInNeeded);

    // Never signed in: nothing in the keyring.
    auto secret = tokens->SecretFor(kEntry, settings, kLimit);
    EXPECT_FALSE(secret.Usable());
    EXPECT_TRUE(secret.SignInNeeded);
    EXPECT_NE(secret.Sentence.find("has not been signed in yet"), std::string::npos);
    // The first report is for the empty keyring.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front().at(0).toString(), "joe");

    tokens->SignedIn(kEntry, Granted(server->Issue("joe")), kLimit);
    EXPECT_FALSE(tokens->NeedsSignIn(kEntry));
    // Revoking the refresh tokens and then refusing the access token makes the next ask try a
    // refresh that the server answers with invalid_grant.
    server->RevokeRefreshTokens();
    tokens->Refused(kEntry);
    // Three polls each report that a sign-in is needed. Yet the spy reaches only two reports in
    // all, one for the empty keyring and one for the revoked token, and only one refresh request
    // reaches the server.
    for (int poll = 0; poll < 3; ++poll) {
        secret = tokens->SecretFor(kEntry, settings, kLimit);
        EXPECT_TRUE(secret.SignInNeeded) << poll;
        EXPECT_NE(secret.Sentence.find("invalid_grant"), std::string::npos) << secret.Sentence;
    }
    EXPECT_EQ(told.size(), 2) << "told once for the revoked refresh token";
    EXPECT_EQ(server->Log().back().at("outcome"), "invalid_grant");
    QCoreApplication::processEvents(); // the keyring lets go once the poll has its answer
    int refreshes = 0;
    // Counts the server's logged requests whose grant_type is refresh_token.
    for (const auto& request : server->Log())
        refreshes += request.count("grant_type") && request.at("grant_type") == "refresh_token";
    EXPECT_EQ(refreshes, 1) << "no retry loop against the provider";
    EXPECT_EQ(KeptRefreshToken(), "") << "what the provider refuses is not kept";
    EXPECT_TRUE(tokens->NeedsSignIn(kEntry));

    // A new sign-in ends the need and access tokens are handed out again.
    tokens->SignedIn(kEntry, Granted(server->Issue("joe")), kLimit);
    EXPECT_EQ(tokens->SecretFor(kEntry, settings, kLimit).Type, Kind::AccessToken);
}

TEST_F(AccessTokensTest, TheTokenEndpointsFailuresAreReportedAndNothingIsLost)
{
    const auto settings = BrowserSettings();
    const auto issued = server->Issue("joe");
    tokens->SignedIn(kEntry, Granted(issued), kLimit);
    // The three broken token-endpoint answers each count as a failure with a sentence, but not as
    // a need to sign in, and the kept refresh token survives each of them.
    for (const char* mode : {"html", "empty", "error"}) {
        server->SetMode("", mode);
        // Without this, the still-valid cached access token would be returned and the endpoint
        // never asked.
        tokens->Refused(kEntry);
        const auto secret = tokens->SecretFor(kEntry, settings, kLimit);
        EXPECT_FALSE(secret.Usable()) << mode;
        EXPECT_FALSE(secret.SignInNeeded) << mode;
        EXPECT_FALSE(secret.Sentence.empty()) << mode;
        EXPECT_EQ(KeptRefreshToken(), issued.refresh) << mode << ": the sign-in stays";
    }
    server->SetMode("", "slow");
    // The slow endpoint outlasts the 800 ms limit, so the secret is marked as timed out.
    const auto secret = tokens->SecretFor(kEntry, settings, std::chrono::milliseconds(800));
    EXPECT_TRUE(secret.TimedOut);
    server->SetMode("", "ok");
}

TEST_F(AccessTokensTest, TokenCommandsRunForEveryLogin)
{
    SignInSettings settings;
    settings.Method = SignInMethod::Command;
    // The command's output becomes the access token; the loop expects the same value for each of
    // two logins.
    settings.TokenCommand = "echo tok-from-command";
    for (int login = 0; login < 2; ++login) {
        const auto secret = tokens->SecretFor(kEntry, settings, kLimit);
        EXPECT_EQ(secret.Type, Kind::AccessToken);
        EXPECT_EQ(secret.Value, "tok-from-command");
    }
    // A 20-second command against a 500 ms limit gives an unusable, timed-out secret.
    settings.TokenCommand = "sleep 20";
    const auto secret = tokens->SecretFor(kEntry, settings, std::chrono::milliseconds(500));
    EXPECT_FALSE(secret.Usable());
    EXPECT_TRUE(secret.TimedOut);
}

TEST_F(AccessTokensTest, OnlineAccountsGiveTokensOrPasswordsAndTellWhenTheyNeedTheUser)
{
    // Three accounts: one with OAuth2 and a host carrying a port, one with a password, and one
    // flagged as needing the user's attention.
    OnlineAccountsStandIn accounts({
        {.id = "account_oauth",
         .imapHost = "imap.example.org:993",
         .imapUser = "joe@example.org",
         .token = "goa-token",
         .ssl = true},
        {.id = "account_password",
         .imapHost = "127.0.0.1",
         .imapUser = "ann",
         .oauth2 = false,
         .password = "pw-of-ann"},
        {.id = "account_stale",
         .imapHost = "imap.example.org",
         .imapUser = "bob",
         .token = "stale",
         .attention = true},
    });
    ASSERT_TRUE(accounts.Serving());
    SignInSettings settings;
    settings.Method = SignInMethod::Account;

    OnlineAccounts online;
    std::string failure;
    const auto list = online.MailAccounts(kLimit, &failure);
    ASSERT_EQ(list.size(), 3u) << failure;
    // Picks the OAuth account from either end of the list, not from a fixed position.
    const auto& first = list.front().Id == "account_oauth" ? list.front() : list.back();
    // The host "imap.example.org:993" comes back split into host and port 993.
    EXPECT_EQ(first.ImapHost, "imap.example.org");
    EXPECT_EQ(first.ImapPort, 993);
    EXPECT_EQ(first.ImapUserName, "joe@example.org");
    EXPECT_TRUE(first.OAuth2);

    settings.OnlineAccount = "account_oauth";
    auto secret = tokens->SecretFor(kEntry, settings, kLimit);
    EXPECT_EQ(secret.Type, Kind::AccessToken);
    EXPECT_EQ(secret.Value, "goa-token");
    settings.OnlineAccount = "account_password";
    secret = tokens->SecretFor({"ann", "127.0.0.1"}, settings, kLimit);
    EXPECT_EQ(secret.Type, Kind::Password);
    EXPECT_EQ(secret.Value, "pw-of-ann");

    QSignalSpy told(tokens.get(), &AccessTokens::signInNeeded);
    settings.OnlineAccount = "account_stale";
    // Two polls of the stale account: one report over both, but EnsureCredentials is called once
    // per poll, two calls in all.
    for (int poll = 0; poll < 2; ++poll) {
        secret = tokens->SecretFor({"bob", "imap.example.org"}, settings, kLimit);
        EXPECT_TRUE(secret.SignInNeeded);
        EXPECT_NE(secret.Sentence.find("sign in again in the desktop's settings"),
                  std::string::npos)
            << secret.Sentence;
    }
    EXPECT_EQ(told.size(), 1) << "told once";
    EXPECT_EQ(accounts.CallsOf("Account.EnsureCredentials account_stale"), 2)
        << "one try a poll, no loop";
    // Once EnsureCredentials succeeds, the account's token is handed out.
    accounts.SetEnsureResult("account_stale", true);
    EXPECT_EQ(tokens->SecretFor({"bob", "imap.example.org"}, settings, kLimit).Value, "stale");

    // Asking for a removed account gives an unusable secret whose sentence says the account is
    // gone.
    accounts.Remove("account_oauth");
    settings.OnlineAccount = "account_oauth";
    secret = tokens->SecretFor(kEntry, settings, kLimit);
    EXPECT_FALSE(secret.Usable());
    EXPECT_NE(secret.Sentence.find("no longer among the desktop's online accounts"),
              std::string::npos);
}

TEST(OnlineAccountsAbsent, NoServiceOnTheBusIsToldInPlainWords)
{
    SignInSettings settings;
    settings.Method = SignInMethod::Account;
    settings.OnlineAccount = "account_1";
    // No online accounts service answers on the bus in this test, so both the token ask and the
    // account list fail with a sentence.
    AccessTokens tokens(nullptr);
    const auto secret = tokens.SecretFor(kEntry, settings, TokenPeers::kLimit);
    EXPECT_FALSE(secret.Usable());
    EXPECT_TRUE(secret.Sentence.starts_with("The desktop's online accounts do not answer"))
        << secret.Sentence;
    std::string failure;
    EXPECT_TRUE(OnlineAccounts().MailAccounts(TokenPeers::kLimit, &failure).empty());
    EXPECT_FALSE(failure.empty());
}

} // namespace
} // namespace vorlane
