#pragma once

#include "servers/ScriptProcess.h"

#include <map>
#include <string>
#include <vector>

namespace vorlane::test {

// The tests' own OAuth 2.0 authorization server (scripts/oauth_server.py) on 127.0.0.1, in a
// process of its own: authorize with automatic consent, token (code grant with PKCE, refresh
// grant), introspection for Dovecot, revocation. Ended, by its process id, when the object goes.
class AuthorizationServer
{
public:
    static constexpr const char* kClientId = "vorlane-test";

    // Access tokens live `lifetime` seconds; with a client secret, the token endpoint wants it.
    explicit AuthorizationServer(const std::string& user = "joe", int lifetime = 3600,
                                 const std::string& clientSecret = {});

    // 0 when the server did not start.
    int Port() const { return process_.Port(); }
    std::string Url(const std::string& path) const;

    struct Tokens
    {
        std::string access;
        std::string refresh;
    };
    // Tokens for the user as the code flow would give them, without a browser.
    Tokens Issue(const std::string& user);
    // A fresh access token for the refresh token, through the token endpoint ("" when refused).
    std::string Refresh(const std::string& refreshToken);
    // How the next authorizations and token requests go (see the script): "" leaves one as is.
    void SetMode(const std::string& authorize, const std::string& token);
    void ExpireAccessTokens();
    void RevokeRefreshTokens();

    // One request the server had, oldest first: method, path, grant_type and outcome.
    using Request = std::map<std::string, std::string>;
    std::vector<Request> Log();
    // How many token requests of this grant type it answered with tokens.
    int Grants(const std::string& grantType);
    // Every code, access token and refresh token it issued.
    std::vector<std::string> Secrets();

private:
    std::string Post(const std::string& path, const std::string& form);
    std::string Get(const std::string& path);
    std::string Exchange(const std::string& request);

    ScriptProcess process_;
};

} // namespace vorlane::test
