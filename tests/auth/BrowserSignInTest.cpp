// The browser sign-in against the tests' own authorization server, the browser played by a
// client that follows the redirects (the real browser's test is ChromiumSignInTest): the code
// flow with PKCE, every way its answer can go wrong, and the token endpoint's refresh grant.
#include "auth/BrowserSignIn.h"

#include "servers/AuthorizationServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace vorlane {
namespace {

using test::AuthorizationServer;
using Outcome = TokenReply::Outcome;

// Opens the address as a browser would, following the redirects to the end.
void Browse(const QUrl& url)
{
    // The reply's finished signal ends a local event loop. The call therefore returns only after
    // the whole redirect chain, including the request to the sign-in's loopback listener.
    QNetworkAccessManager browser;
    QEventLoop loop;
    auto* reply = browser.get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
}

class BrowserSignInTest : public ::testing::Test
{
protected:
    // Points the endpoints at this server's /authorize and /token with its client ID. A zero port
    // would mean the server is not listening.
    void SetUp() override
    {
        server = std::make_unique<AuthorizationServer>("joe");
        ASSERT_NE(server->Port(), 0);
        endpoints.AuthorizeUrl = server->Url("/authorize");
        endpoints.TokenUrl = server->Url("/token");
        endpoints.Scope = "mail";
        endpoints.ClientId = AuthorizationServer::kClientId;
    }

    // Starts a sign-in and checks that its URL asks for PKCE with S256. An unpadded base64url
    // SHA-256 digest has 43 characters. The URL must also redirect to a loopback port, which is
    // kept so a test can probe it afterwards. Browse then drives the flow, and Wait returns its
    // reply.
    TokenReply SignIn()
    {
        BrowserSignIn signIn;
        const auto url = signIn.Start(endpoints, false);
        EXPECT_TRUE(signIn.Running());
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), "S256");
        EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
        EXPECT_TRUE(query.queryItemValue(QStringLiteral("redirect_uri"))
                        .startsWith(QStringLiteral("http://127.0.0.1:")));
        redirect = QUrl(query.queryItemValue(QStringLiteral("redirect_uri")));
        Browse(url);
        return signIn.Wait();
    }

    std::unique_ptr<AuthorizationServer> server;
    OAuthEndpoints endpoints;
    QUrl redirect;
};

TEST_F(BrowserSignInTest, RedeemsTheCodeWithItsVerifierAndClosesTheListener)
{
    const auto reply = SignIn();
    ASSERT_EQ(reply.Result, Outcome::Granted) << reply.Sentence;
    EXPECT_TRUE(reply.AccessToken.starts_with("at-"));
    EXPECT_TRUE(reply.RefreshToken.starts_with("rt-"));
    EXPECT_EQ(reply.ExpiresIn.count(), 3600);
    EXPECT_EQ(server->Grants("authorization_code"), 1) << "the PKCE verifier matched";

    // Once the redirect has been handled, connecting to its port must fail within 2 seconds.
    QTcpSocket late;
    late.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(redirect.port()));
    EXPECT_FALSE(late.waitForConnected(2000)) << "the listener is gone after the redirect";
}

TEST_F(BrowserSignInTest, TellsEveryBadAnswerInPlainWordsAndRedeemsNothing)
{
    const struct
    {
        const char* authorize;
        const char* token;
        const char* sentence; // its start
    } cases[] = {
        {"deny", "ok", "The sign-in was not completed: access_denied (The user said no.)."},
        {"wrong-state", "ok",
         "The answer that reached this computer does not belong to this sign-in"},
        {"no-code", "ok", "The answer of the sign-in holds no authorization code."},
        {"ok", "html", "The sign-in server answered with a web page instead of a token"},
        {"ok", "empty", "No answer came from the sign-in server: "},
        {"ok", "error", "The sign-in server refused: invalid_client"},
    };
    // All cases share one server. SetMode chooses how /authorize and /token misbehave, and each
    // SignIn starts a fresh BrowserSignIn.
    for (const auto& c : cases) {
        server->SetMode(c.authorize, c.token);
        const auto reply = SignIn();
        EXPECT_EQ(reply.Result, Outcome::Failed) << c.authorize << " " << c.token;
        EXPECT_TRUE(reply.Sentence.starts_with(c.sentence)) << reply.Sentence;
        EXPECT_EQ(reply.AccessToken, "");
    }
    // No case ends with a granted authorization code.
    EXPECT_EQ(server->Grants("authorization_code"), 0);
}

TEST_F(BrowserSignInTest, EndsWithoutAnAnswerAfterItsTimeOrWhenCancelled)
{
    BrowserSignIn signIn;
    // A 300 ms limit, reported below in whole seconds as 0.
    signIn.SetWaitLimit(std::chrono::milliseconds(300));
    ASSERT_FALSE(signIn.Start(endpoints, false).isEmpty());
    auto reply = signIn.Wait();
    EXPECT_EQ(reply.Result, Outcome::TimedOut);
    EXPECT_EQ(reply.Sentence,
              "No answer of the sign-in arrived from the browser within 0 seconds.");

    // The same object starts again after the timeout; Cancel ends it at once and Wait gives the
    // cancelled sentence.
    ASSERT_FALSE(signIn.Start(endpoints, false).isEmpty());
    signIn.Cancel();
    EXPECT_FALSE(signIn.Running());
    EXPECT_EQ(signIn.Wait().Sentence, "The sign-in was cancelled.");

    auto incomplete = endpoints;
    incomplete.ClientId.clear();
    // Without a client ID, Start returns an empty URL and Wait's sentence names what is missing.
    EXPECT_TRUE(signIn.Start(incomplete, false).isEmpty());
    EXPECT_NE(signIn.Wait().Sentence.find("No OAuth client ID"), std::string::npos);
}

TEST_F(BrowserSignInTest, TheTokenEndpointRefreshesAndTellsARevokedRefreshToken)
{
    const auto tokens = server->Issue("joe");
    TokenEndpoint endpoint;
    TokenReply reply;
    // Keeps the last finished reply. The lambda below adds a quit connection for its own loop and
    // drops it before the loop goes out of scope.
    QObject::connect(&endpoint, &TokenEndpoint::finished,
                     [&](const TokenReply& answer) { reply = answer; });
    const auto refresh = [&] {
        QEventLoop loop;
        const auto done =
            QObject::connect(&endpoint, &TokenEndpoint::finished, &loop, &QEventLoop::quit);
        endpoint.Refresh(endpoints, tokens.refresh, std::chrono::seconds(10));
        loop.exec();
        QObject::disconnect(done);
        return reply;
    };
    // A granted refresh returns a different access token from the one first issued.
    EXPECT_EQ(refresh().Result, Outcome::Granted);
    EXPECT_NE(reply.AccessToken, tokens.access);
    server->RevokeRefreshTokens();
    // After the revocation, the same refresh token gives SignInNeeded with the error
    // invalid_grant.
    EXPECT_EQ(refresh().Result, Outcome::SignInNeeded);
    EXPECT_EQ(reply.Error, "invalid_grant");

    server->SetMode("", "slow");
    QEventLoop loop;
    QObject::connect(&endpoint, &TokenEndpoint::finished, &loop, &QEventLoop::quit);
    // The slow token endpoint outlasts the 500 ms limit, so the reply is TimedOut.
    endpoint.Refresh(endpoints, tokens.refresh, std::chrono::milliseconds(500));
    loop.exec();
    EXPECT_EQ(reply.Result, Outcome::TimedOut);
}

} // namespace
} // namespace vorlane
