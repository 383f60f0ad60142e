/*
 * Checks how an entry's sign-in settings are written to and read back from a registry key. Each
 * write lands on values that earlier writes of other methods left behind, and the test requires
 * that only the current method's values remain, so reading back gives exactly what was written. A
 * password sign-in, the default settings, must leave the key as it was before any sign-in was
 * written. Reading is expected to match method and provider names in any case, fall back to
 * Password and Custom for unknown names, and report each unusable value through an optional
 * callback as a RegistryError.
 */
#include "config/EntryValues.h"
#include "config/RegistryError.h"
#include "config/RegistryKey.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Every browser field is filled so that a later write of another method has values to clear.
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
    // SignInSettings{} is the password case.
    for (const auto& settings : {SignInSettings{}, account, Browser(), command}) {
        RegistryKey entry("Home");
        entry.SetValue("Username", StringValue("joe"));
        // What another sign-in left behind goes.
        auto other = Browser();
        // other carries all browser values plus a command; writing Browser, then other, then
        // settings leaves stale values from both unless each write clears them, and the equality
        // below would catch any.
        other.Method = SignInMethod::Command;
        other.TokenCommand = "stale";
        WriteSignInSettings(entry, Browser());
        WriteSignInSettings(entry, other);
        WriteSignInSettings(entry, settings);
        EXPECT_EQ(ReadSignInSettings(entry), settings) << SignInMethodName(settings.Method);
    }

    RegistryKey entry("Home");
    entry.SetValue("Username", StringValue("joe"));
    // The copy holds only Username, so writing browser then password must restore the key value
    // for value.
    const auto before = entry;
    WriteSignInSettings(entry, Browser());
    WriteSignInSettings(entry, SignInSettings{});
    EXPECT_EQ(entry, before) << "a password entry holds no sign-in value at all";
    EXPECT_EQ(entry.Values().size(), 1u);
}

TEST(SignInSettings, ReadsNamesInAnyCaseAndTellsWhatItCannotUse)
{
    RegistryKey entry("Home");
    entry.SetValue(kSignInValue, StringValue("Browser"));
    entry.SetValue(kOAuthProviderValue, StringValue("GOOGLE"));
    auto settings = ReadSignInSettings(entry);
    EXPECT_EQ(settings.Method, SignInMethod::Browser);
    EXPECT_EQ(settings.Provider, OAuthProvider::Google);

    std::vector<std::string> problems;
    // Problems are collected in the order they are reported: here SignIn, then OAuthProvider, then
    // TokenCommand.
    const auto tell = [&](const RegistryError& error) { problems.push_back(error.what()); };
    entry.SetValue(kSignInValue, StringValue("smartcard"));
    entry.SetValue(kOAuthProviderValue, StringValue("yahoo"));
    // An integer where a string is expected is reported as an invalid type, and TokenCommand reads
    // as empty.
    entry.SetValue(kTokenCommandValue, IntegerValue(7));
    settings = ReadSignInSettings(entry, tell);
    // Unknown names fall back to Password and Custom rather than keeping what the earlier read
    // found.
    EXPECT_EQ(settings.Method, SignInMethod::Password);
    EXPECT_EQ(settings.Provider, OAuthProvider::Custom);
    EXPECT_EQ(settings.TokenCommand, "");
    EXPECT_EQ(problems, (std::vector<std::string>{"SignIn 'smartcard' is not known",
                                                  "OAuthProvider 'yahoo' is not known",
                                                  "Invalid data type for 'TokenCommand'"}));
    // Names are written in lower case, whatever case reading accepts.
    EXPECT_EQ(SignInMethodName(SignInMethod::Account), "account");
    EXPECT_EQ(OAuthProviderName(OAuthProvider::Microsoft), "microsoft");
}

} // namespace
} // namespace vorlane
