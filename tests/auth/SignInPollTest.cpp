// Entries that sign in with an access token, polled by the program as any other entry: through
// the controller, against Dovecot with its oauth2 passdb and the tests' authorization server.
#include "SignInPeers.h"
#include "app/ControllerFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::OAuthDovecot;
using test::Protocol;
using test::SharedKeyring;
using test::Tls;

class SignInPoll : public test::SignInPeers
{
protected:
    SignInPoll() : SignInPeers({"localhost", "127.0.0.1"}) {}

    // An entry of the protocol that signs in in the browser, signed in already.
    MailboxEntry Entry(const std::string& name, Protocol protocol, const std::string& host)
    {
        MailboxEntry entry{name, "joe", host, 10};
        entry.Protocol = protocol == Protocol::Imap ? MailProtocol::Imap : MailProtocol::Pop3;
        entry.Port = peers->PortOf(protocol, Tls::None);
        entry.SignIn.Method = SignInMethod::Browser;
        entry.SignIn.ClientId = test::AuthorizationServer::kClientId;
        entry.SignIn.AuthorizeUrl = peers->authorization.Url("/authorize");
        entry.SignIn.TokenUrl = peers->authorization.Url("/token");
        const auto issued = peers->authorization.Issue("joe");
        secrets.push_back(issued.access);
        secrets.push_back(issued.refresh);
        TokenReply reply;
        reply.Result = TokenReply::Outcome::Granted;
        reply.AccessToken = issued.access;
        reply.RefreshToken = issued.refresh;
        reply.ExpiresIn = std::chrono::seconds(3600);
        EXPECT_EQ(tokens->SignedIn({"joe", host}, reply, kLimit), "");
        return entry;
    }

    TProtocolForm& Create(test::ControllerFixture& f)
    {
        f.passwords = &store;
        f.tokens = tokens.get();
        return f.Create(0);
    }

    std::vector<std::string> secrets; // every token the entries were signed in with
};

TEST_F(SignInPoll, ImapAndPop3EntriesSignInWithTheirTokenAndGoOnOnceItExpired)
{
    test::ControllerFixture f;
    f.Store(
        {Entry("Cloud", Protocol::Imap, "localhost"), Entry("Home", Protocol::Pop3, "127.0.0.1")});
    auto& c = Create(f);
    EXPECT_TRUE(f.desktop.messages.empty()) << f.desktop.messages.front();
    EXPECT_EQ(f.desktop.tray.back().tip, "You have 4 new mail messages");
    EXPECT_NE(peers->server.LogText().find("method=OAUTHBEARER"), std::string::npos);

    // An hour later every token of the hour has expired: the POP3 entry logs in with a fresh
    // one; the IMAP entry's check runs in its watch's connection, signed in already.
    peers->authorization.ExpireAccessTokens();
    now += std::chrono::hours(1);
    c.ChecknowMenuItemClick(-1);
    EXPECT_TRUE(f.desktop.messages.empty()) << f.desktop.messages.front();
    EXPECT_FALSE(c.MailServers()[0].Failed || c.MailServers()[1].Failed);
    EXPECT_EQ(peers->authorization.Grants("refresh_token"), 1) << "the POP3 entry's";
    for (const auto& line : f.Log())
        for (const auto& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(SignInPoll, ARevokedSignInIsToldOnceAndTheEntryWaitsForTheUser)
{
    test::ControllerFixture f;
    f.Store({Entry("Cloud", Protocol::Imap, "localhost")});
    peers->authorization.RevokeRefreshTokens();
    peers->authorization.ExpireAccessTokens();
    now += std::chrono::hours(1);
    auto& c = Create(f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.desktop.messages.empty(); }, 5000));
    EXPECT_EQ(f.desktop.messages.size(), 1u) << "told once, not as a failed poll besides";
    EXPECT_NE(f.desktop.messages[0].find("'Cloud'"), std::string::npos) << f.desktop.messages[0];
    EXPECT_NE(f.desktop.messages[0].find("signed in again"), std::string::npos);
    EXPECT_TRUE(c.MailServers()[0].Failed) << "off the schedule until the user acts";
    const auto grants = peers->authorization.Grants("refresh_token");
    c.IntervalTimerTimer();
    c.ChecknowMenuItemClick(-1);
    QTest::qWait(200);
    EXPECT_EQ(peers->authorization.Grants("refresh_token"), grants) << "no retry loop";
    EXPECT_EQ(f.desktop.messages.size(), 1u);
}

} // namespace
} // namespace vorlane
