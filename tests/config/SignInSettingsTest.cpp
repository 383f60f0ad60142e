#include "config/SignInSettings.h"

#include "config/RegistryError.h"
#include "config/RegistryKey.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

SignInSettings Browser()
{
    SignInSettings settings;
    settings.Method = SignInMethod::Browser;
    settings.Provider = OAuthProvider::Microsoft;
    settings.ClientId = "client";
    settings.ClientSecret = "not so secret";
    settings.AuthorizeUrl = "https://login.example.org/authorize";
    settings.TokenUrl = "https://login.example.org/token";
    settings.Scope = "mail offline_access";
    return settings;
}

TEST(SignInSettings, EachMethodKeepsItsOwnValuesAndNoneOfTheOthers)
{
    SignInSettings account;
    account.Method = SignInMethod::Account;
    account.OnlineAccount = "account_1700000000_0";
    SignInSettings command;
    command.Method = SignInMethod::Command;
    command.TokenCommand = "pass show mail/token";
    for (const auto& settings : {SignInSettings{}, account, Browser(), command}) {
        RegistryKey entry("Home");
        entry.SetValue("Username", StringValue("joe"));
        // What another sign-in left behind goes.
        auto other = Browser();
        other.Method = SignInMethod::Command;
        other.TokenCommand = "stale";
        Browser().WriteTo(entry);
        other.WriteTo(entry);
        settings.WriteTo(entry);
        EXPECT_EQ(SignInSettings::Read(entry), settings) << SignInMethodName(settings.Method);
    }

    RegistryKey entry("Home");
    entry.SetValue("Username", StringValue("joe"));
    const auto before = entry;
    Browser().WriteTo(entry);
    SignInSettings{}.WriteTo(entry);
    EXPECT_EQ(entry, before) << "a password entry holds no sign-in value at all";
    EXPECT_EQ(entry.Values().size(), 1u);
}

TEST(SignInSettings, ReadsNamesInAnyCaseAndTellsWhatItCannotUse)
{
    RegistryKey entry("Home");
    entry.SetValue(kSignInValue, StringValue("Browser"));
    entry.SetValue(kOAuthProviderValue, StringValue("GOOGLE"));
    auto settings = SignInSettings::Read(entry);
    EXPECT_EQ(settings.Method, SignInMethod::Browser);
    EXPECT_EQ(settings.Provider, OAuthProvider::Google);

    std::vector<std::string> problems;
    const auto tell = [&](const RegistryError& error) { problems.push_back(error.what()); };
    entry.SetValue(kSignInValue, StringValue("smartcard"));
    entry.SetValue(kOAuthProviderValue, StringValue("yahoo"));
    entry.SetValue(kTokenCommandValue, IntegerValue(7));
    settings = SignInSettings::Read(entry, tell);
    EXPECT_EQ(settings.Method, SignInMethod::Password);
    EXPECT_EQ(settings.Provider, OAuthProvider::Custom);
    EXPECT_EQ(settings.TokenCommand, "");
    EXPECT_EQ(problems, (std::vector<std::string>{"SignIn 'smartcard' is not known",
                                                  "OAuthProvider 'yahoo' is not known",
                                                  "Invalid data type for 'TokenCommand'"}));
    EXPECT_EQ(SignInMethodName(SignInMethod::Account), "account");
    EXPECT_EQ(OAuthProviderName(OAuthProvider::Microsoft), "microsoft");
}

} // namespace
} // namespace vorlane
