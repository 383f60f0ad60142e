/*
 * Maps sign-in methods and OAuth providers to and from their stored names, and reads and writes
 * the sign-in values of a mail entry. Two small tables serve both directions: NameIn looks up an
 * enum value, and ParseIn looks up a name without letter case. Read collects every value as text;
 * an unknown method or provider, or a value of the wrong kind, is reported through problem, and
 * the default is kept. WriteTo stores only the values the chosen method uses and deletes all the
 * others.
 */
#include "config/SignInSettings.h"

#include "config/RegistryError.h"
#include "config/RegistryKey.h"
#include "util/AsciiCase.h"

#include <array>
#include <utility>

namespace vorlane {

namespace {

// NameIn falls back to the first row, so a method not listed here is named "password".
constexpr std::array kMethods{
    std::pair{SignInMethod::Password, std::string_view("password")},
    std::pair{SignInMethod::Account, std::string_view("account")},
    std::pair{SignInMethod::Browser, std::string_view("browser")},
    std::pair{SignInMethod::Command, std::string_view("command")},
};

// By the same fallback, a provider not listed here is named "google".
constexpr std::array kProviders{
    std::pair{OAuthProvider::Google, std::string_view("google")},
    std::pair{OAuthProvider::Microsoft, std::string_view("microsoft")},
    std::pair{OAuthProvider::Custom, std::string_view("custom")},
};

template <class Table, class Enum> std::string_view NameIn(const Table& table, Enum value)
{
    for (const auto& [known, name] : table)
        if (known == value)
            return name;
    return table.front().second;
}

template <class Table>
auto ParseIn(const Table& table, std::string_view name)
    -> std::optional<typename Table::value_type::first_type>
{
    // A stored "Browser" or "BROWSER" parses as SignInMethod::Browser. An empty or unknown name
    // gives nullopt.
    for (const auto& [known, stored] : table)
        if (EqualsIgnoringCase(stored, name))
            return known;
    return std::nullopt;
}

// The string the value holds; empty when absent or of another kind (told to problem).
std::string Text(const RegistryKey& entry, std::string_view name,
                 const std::function<void(const RegistryError&)>& problem)
{
    const auto* value = entry.FindValue(name);
    if (value == nullptr)
        return {};
    try {
        return ReadString(*value, name);
    } catch (const RegistryError& error) {
        if (problem)
            problem(error);
        return {};
    }
}

} // namespace

std::string_view SignInMethodName(SignInMethod method)
{
    return NameIn(kMethods, method);
}

std::optional<SignInMethod> ParseSignInMethod(std::string_view name)
{
    return ParseIn(kMethods, name);
}

std::string_view OAuthProviderName(OAuthProvider provider)
{
    return NameIn(kProviders, provider);
}

std::optional<OAuthProvider> ParseOAuthProvider(std::string_view name)
{
    return ParseIn(kProviders, name);
}

SignInSettings SignInSettings::Read(const RegistryKey& entry,
                                    const std::function<void(const RegistryError&)>& problem)
{
    SignInSettings settings;
    // unknown is called only after Text returned a non-empty string, and that needs the value to
    // be there. So FindValue here finds it, and the report carries its line.
    const auto unknown = [&](std::string_view value, const std::string& name) {
        if (problem)
            problem(RegistryError(std::string(value) + " '" + name + "' is not known",
                                  entry.FindValue(value)->line));
    };
    // An absent or empty SignIn keeps the Method that a new SignInSettings starts with. An unknown
    // one is reported and keeps it too.
    if (const auto method = Text(entry, kSignInValue, problem); !method.empty()) {
        if (const auto parsed = ParseSignInMethod(method))
            settings.Method = *parsed;
        else
            unknown(kSignInValue, method);
    }
    if (const auto provider = Text(entry, kOAuthProviderValue, problem); !provider.empty()) {
        if (const auto parsed = ParseOAuthProvider(provider))
            settings.Provider = *parsed;
        else
            unknown(kOAuthProviderValue, provider);
    }
    // These are read whatever the method is. Read does not drop values the method leaves unused;
    // WriteTo does.
    settings.OnlineAccount = Text(entry, kOnlineAccountValue, problem);
    settings.ClientId = Text(entry, kOAuthClientIdValue, problem);
    settings.ClientSecret = Text(entry, kOAuthClientSecretValue, problem);
    settings.AuthorizeUrl = Text(entry, kOAuthAuthorizeUrlValue, problem);
    settings.TokenUrl = Text(entry, kOAuthTokenUrlValue, problem);
    settings.Scope = Text(entry, kOAuthScopeValue, problem);
    settings.TokenCommand = Text(entry, kTokenCommandValue, problem);
    return settings;
}

void SignInSettings::WriteTo(RegistryKey& entry) const
{
    const bool browser = Method == SignInMethod::Browser;
    // A value the method does not use gets an empty string, and the loop below deletes it.
    // Switching from Browser to Password therefore removes every OAuth value. Password is stored
    // as no SignIn value at all.
    const std::pair<std::string_view, std::string> values[] = {
        {kSignInValue,
         Method == SignInMethod::Password ? std::string() : std::string(SignInMethodName(Method))},
        {kOnlineAccountValue, Method == SignInMethod::Account ? OnlineAccount : std::string()},
        {kOAuthProviderValue, browser ? std::string(OAuthProviderName(Provider)) : std::string()},
        {kOAuthClientIdValue, browser ? ClientId : std::string()},
        {kOAuthClientSecretValue, browser ? ClientSecret : std::string()},
        {kOAuthAuthorizeUrlValue, browser ? AuthorizeUrl : std::string()},
        {kOAuthTokenUrlValue, browser ? TokenUrl : std::string()},
        {kOAuthScopeValue, browser ? Scope : std::string()},
        {kTokenCommandValue, Method == SignInMethod::Command ? TokenCommand : std::string()},
    };
    for (const auto& [name, text] : values) {
        // An empty field is deleted rather than stored empty. For example, a Command method with a
        // blank TokenCommand leaves no TokenCommand value.
        if (text.empty())
            entry.DeleteValue(name);
        else
            entry.SetValue(name, StringValue(text));
    }
}

} // namespace vorlane
