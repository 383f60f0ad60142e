/*
 * Holds the provider presets and turns an entry's sign-in settings into the endpoints and client a
 * sign-in uses. EndpointsFor takes each value from the entry where it is set, else from the preset
 * that PresetOf picks, and always appends the preset's extra authorization parameters. Missing
 * then names, in one sentence, the first thing that stops a sign-in: no client ID, no addresses,
 * or an address that is neither https nor plain http to this computer.
 */
#include "auth/OAuthEndpoints.h"

#include "OAuthClientDefaults.h"
#include "util/AsciiCase.h"
#include "util/LoopbackHost.h"
#include "util/Text.h"

namespace vorlane {

namespace {

// The default client ID and secret come from build-time macros.
const OAuthPreset kGoogle{
    OAuthProvider::Google,
    VORLANE_TR_NOOP("vorlane::SignInFields", "Google"),
    "https://accounts.google.com/o/oauth2/v2/auth",
    "https://oauth2.googleapis.com/token",
    "https://mail.google.com/",
    "imap.gmail.com",
    "pop.gmail.com",
    {{"access_type", "offline"}, {"prompt", "consent"}},
    VORLANE_GOOGLE_CLIENT_ID,
    VORLANE_GOOGLE_CLIENT_SECRET,
    // The entry dialog shows it in the user's language.
    VORLANE_TR_NOOP("vorlane::SignInFields",
                    "Create an OAuth client ID of the type \"Desktop app\" in the Google Cloud "
                    "console (APIs & Services, Credentials) with the Gmail API enabled.")};

// No default client secret: this preset's help sentence registers the client as a public one.
const OAuthPreset kMicrosoft{
    OAuthProvider::Microsoft,
    VORLANE_TR_NOOP("vorlane::SignInFields", "Microsoft"),
    "https://login.microsoftonline.com/common/oauth2/v2.0/authorize",
    "https://login.microsoftonline.com/common/oauth2/v2.0/token",
    "https://outlook.office.com/IMAP.AccessAsUser.All "
    "https://outlook.office.com/POP.AccessAsUser.All offline_access",
    "outlook.office365.com",
    "outlook.office365.com",
    {},
    VORLANE_MICROSOFT_CLIENT_ID,
    "",
    VORLANE_TR_NOOP("vorlane::SignInFields",
                    "Register an application in the Microsoft Entra admin center (App "
                    "registrations) as a public client with the redirect URI http://127.0.0.1 "
                    "and the IMAP and POP permissions.")};

// Everything is empty, so an entry with this preset must fill in its own addresses and client ID
// before Missing passes.
const OAuthPreset kCustom{OAuthProvider::Custom,
                          VORLANE_TR_NOOP("vorlane::SignInFields", "Other provider"),
                          "",
                          "",
                          "",
                          "",
                          "",
                          {},
                          "",
                          "",
                          VORLANE_TR_NOOP("vorlane::SignInFields",
                                          "Your provider tells where to register an OAuth "
                                          "client and which endpoints and scope its mail servers "
                                          "take.")};

// An entry's value wins whenever it is non-empty; an empty one falls back to the preset, which may
// itself be empty.
std::string Either(const std::string& own, std::string_view preset)
{
    return own.empty() ? std::string(preset) : own;
}

// Codes and tokens travel encrypted: https, or plain http to this computer only.
bool Protected(std::string_view url)
{
    if (url.size() >= 8 && EqualsIgnoringCase(url.substr(0, 8), "https://"))
        return true;
    if (url.size() < 7 || !EqualsIgnoringCase(url.substr(0, 7), "http://"))
        return false;
    auto host = url.substr(7, url.find_first_of("/?#", 7) - 7);
    // Drops any user part; without '@', find gives npos, and npos + 1 wraps to 0, so the whole
    // string stays.
    host = host.substr(host.find('@') + 1);
    // A bracketed IPv6 host loses its brackets ("[::1]:9" becomes "::1"); otherwise the port goes
    // ("localhost:8080" becomes "localhost").
    if (host.starts_with('['))
        host = host.substr(1, host.find(']') - 1);
    else
        host = host.substr(0, host.find(':'));
    return IsLoopbackHost(host);
}

} // namespace

const OAuthPreset& PresetOf(OAuthProvider provider)
{
    // Any value other than the two named providers, Custom included, falls through to the empty
    // preset.
    switch (provider) {
    case OAuthProvider::Google:
        return kGoogle;
    case OAuthProvider::Microsoft:
        return kMicrosoft;
    case OAuthProvider::Custom:
        break;
    }
    return kCustom;
}

OAuthEndpoints EndpointsFor(const SignInSettings& settings)
{
    const auto& preset = PresetOf(settings.Provider);
    OAuthEndpoints endpoints;
    endpoints.AuthorizeUrl = Either(settings.AuthorizeUrl, preset.AuthorizeUrl);
    endpoints.TokenUrl = Either(settings.TokenUrl, preset.TokenUrl);
    endpoints.Scope = Either(settings.Scope, preset.Scope);
    // A client secret belongs to its client: the build's only with the build's client ID.
    endpoints.ClientId = Either(settings.ClientId, preset.DefaultClientId);
    // With the entry's own client ID, only the entry's own secret is used, even an empty one; an
    // own ID without a secret never borrows the build's secret.
    endpoints.ClientSecret = settings.ClientId.empty()
                                 ? Either(settings.ClientSecret, preset.DefaultClientSecret)
                                 : settings.ClientSecret;
    for (const auto& [name, value] : preset.AuthorizeParameters)
        endpoints.AuthorizeParameters.emplace_back(name, value);
    return endpoints;
}

// Checks in order and reports only the first problem: with neither a client ID nor addresses, the
// sentence speaks of the client ID.
std::string OAuthEndpoints::Missing() const
{
    if (ClientId.empty())
        return "No OAuth client ID is set for this entry, and this build has none for its "
               "provider.";
    if (AuthorizeUrl.empty() || TokenUrl.empty())
        return "The sign-in needs the provider's authorization and token addresses.";
    if (!Protected(AuthorizeUrl) || !Protected(TokenUrl))
        return "The sign-in addresses must begin with https:// (http:// only for this "
               "computer).";
    return {};
}

} // namespace vorlane
