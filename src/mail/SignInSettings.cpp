/*
 * Converts sign-in methods and OAuth providers to and from their stored names. Two small tables
 * serve both directions, so each enumerator's stored name is the one its parser accepts.
 */
#include "mail/SignInSettings.h"

#include "util/AsciiCase.h"

#include <array>
#include <utility>

namespace vorlane {

namespace {

constexpr std::array kMethods{
    std::pair{SignInMethod::Password, std::string_view("password")},
    std::pair{SignInMethod::Account, std::string_view("account")},
    std::pair{SignInMethod::Browser, std::string_view("browser")},
    std::pair{SignInMethod::Command, std::string_view("command")},
};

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
    // A value missing from the table falls back to the first row's name, "password" or "google".
    return table.front().second;
}

template <class Table>
auto ParseIn(const Table& table, std::string_view name)
    -> std::optional<typename Table::value_type::first_type>
{
    // Matching ignores letter case, so "Browser" parses like "browser". The first matching row
    // wins, and a name matching no row gives nothing.
    for (const auto& [known, stored] : table)
        if (EqualsIgnoringCase(stored, name))
            return known;
    return std::nullopt;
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

} // namespace vorlane
