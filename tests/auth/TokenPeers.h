#pragma once

#include "SharedKeyring.h"
#include "auth/AccessTokens.h"
#include "net/KeychainPasswordStore.h"
#include "servers/AuthorizationServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace vorlane::test {

// The tests' authorization server for the user joe, the session's keyring for the refresh
// tokens, and the access tokens of one entry, forgotten from any earlier test; their clock is
// the test's own.
class TokenPeers : public ::testing::Test
{
public:
    static constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(20);

protected:
    explicit TokenPeers(PasswordKey entry) : entry_(std::move(entry)) {}

    void SetUp() override
    {
        REQUIRE_KEYRING();
        ASSERT_TRUE(SharedKeyring::Get() && SharedKeyring::Get()->Running());
        server = std::make_unique<AuthorizationServer>("joe");
        ASSERT_NE(server->Port(), 0);
        tokens = std::make_unique<AccessTokens>(&store);
        tokens->SetClock([this] { return now; });
        tokens->Forget(entry_, kLimit); // what an earlier test kept in the keyring
    }

    // Signs in through the browser at the tests' authorization server.
    SignInSettings BrowserSettings() const
    {
        SignInSettings settings;
        settings.Method = SignInMethod::Browser;
        settings.ClientId = AuthorizationServer::kClientId;
        settings.AuthorizeUrl = server->Url("/authorize");
        settings.TokenUrl = server->Url("/token");
        settings.Scope = "mail";
        return settings;
    }

    // Opens the address as a browser would, following the redirects to the end.
    static void Browse(const QUrl& address)
    {
        QNetworkAccessManager browser;
        QEventLoop loop;
        auto* reply = browser.get(QNetworkRequest(address));
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
    }

    KeychainPasswordStore store;
    std::unique_ptr<AuthorizationServer> server;
    std::unique_ptr<AccessTokens> tokens;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();

private:
    PasswordKey entry_;
};

} // namespace vorlane::test
