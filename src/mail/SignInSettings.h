#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// How an entry signs in to its mailbox.
enum class SignInMethod
{
    Password, // the password of the entry, as always
    Account,  // an account of the desktop's online accounts (GNOME Online Accounts)
    Browser,  // OAuth 2.0 in the system browser; the refresh token kept in the keyring
    Command,  // a command line whose standard output is the access token
};

// Whose OAuth 2.0 endpoints a browser sign-in uses.
enum class OAuthProvider
{
    Google,
    Microsoft,
    Custom, // the endpoints typed in
};

// The names stored in the registry: "password", "account", "browser", "command"; "google",
// "microsoft", "custom". Parsing ignores letter case; nothing for a name not known.
std::string_view SignInMethodName(SignInMethod method);
std::optional<SignInMethod> ParseSignInMethod(std::string_view name);
std::string_view OAuthProviderName(OAuthProvider provider);
std::optional<OAuthProvider> ParseOAuthProvider(std::string_view name);

// An entry's sign-in settings. An entry without any of them signs in with its password, and
// writing a password sign-in leaves none of them behind: such entries stay exactly as the
// Windows program writes them. No token is ever part of them.
struct SignInSettings
{
    SignInMethod Method = SignInMethod::Password;
    std::string OnlineAccount; // the online account's id
    OAuthProvider Provider = OAuthProvider::Custom;
    // Empty: the provider's preset, or the build's default client ID.
    std::string ClientId;
    std::string ClientSecret;
    std::string AuthorizeUrl;
    std::string TokenUrl;
    std::string Scope;
    std::string TokenCommand;

    bool operator==(const SignInSettings&) const = default;
};

} // namespace vorlane
