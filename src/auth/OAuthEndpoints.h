#pragma once

#include "mail/SignInSettings.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlane {

// What a provider's preset fills in: its public endpoints, the scope that opens its mailboxes,
// its mail servers, and where a user gets a client ID.
struct OAuthPreset
{
    OAuthProvider Provider;
    std::string_view Name; // as a user knows it
    std::string_view AuthorizeUrl;
    std::string_view TokenUrl;
    std::string_view Scope;
    std::string_view ImapHost;
    std::string_view Pop3Host;
    // Further parameters of the authorization request (Google gives a refresh token only
    // when asked for offline access).
    std::vector<std::pair<std::string_view, std::string_view>> AuthorizeParameters;
    // The build's client, where an entry names none (empty in the repository).
    std::string_view DefaultClientId;
    std::string_view DefaultClientSecret;
    // One sentence for the entry dialog.
    std::string_view WhereToGetClientId;
};

// The presets of Google and Microsoft, and "custom" with nothing filled in.
const OAuthPreset& PresetOf(OAuthProvider provider);

// The endpoints and client a browser sign-in and its refreshes use: the entry's own values
// where it has them, else its provider's preset.
struct OAuthEndpoints
{
    std::string AuthorizeUrl;
    std::string TokenUrl;
    std::string Scope;
    std::string ClientId;
    std::string ClientSecret;
    std::vector<std::pair<std::string, std::string>> AuthorizeParameters;

    // What is missing for a sign-in, in one sentence; empty when nothing is.
    std::string Missing() const;
};
OAuthEndpoints EndpointsFor(const SignInSettings& settings);

} // namespace vorlane
