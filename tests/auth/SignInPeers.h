#pragma once

#include "SharedKeyring.h"
#include "auth/AccessTokens.h"
#include "mail/OAuthDovecot.h"
#include "net/KeychainPasswordStore.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vorlane::test {

// Dovecot signing in with OAuth 2.0 against the tests' authorization server, the session's
// keyring for the refresh tokens, and the access tokens of entries of the user joe on these
// hosts, forgotten from any earlier test; their clock is the test's own.
class SignInPeers : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(20);

    explicit SignInPeers(std::vector<std::string> hosts) : hosts_(std::move(hosts)) {}

    void SetUp() override
    {
        REQUIRE_KEYRING();
        ASSERT_TRUE(SharedKeyring::Get() && SharedKeyring::Get()->Running());
        std::string why;
        if (!OAuthDovecot::Available(why))
            GTEST_SKIP() << why;
        peers = std::make_unique<OAuthDovecot>();
        ASSERT_NE(peers->authorization.Port(), 0);
        tokens = std::make_unique<AccessTokens>(&store);
        tokens->SetClock([this] { return now; });
        for (const auto& host : hosts_)
            tokens->Forget({"joe", host}, kLimit);
    }

    KeychainPasswordStore store;
    std::unique_ptr<OAuthDovecot> peers;
    std::unique_ptr<AccessTokens> tokens;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();

private:
    std::vector<std::string> hosts_;
};

} // namespace vorlane::test
