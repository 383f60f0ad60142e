// Storing the settings keeps an entry's browser sign-in in the keyring while an entry of its
// user and host signs in so, and drops it once none does: removed, or signing in otherwise.
#include "TokenPeers.h"
#include "config/SettingsStore.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Every entry in these tests shares this user and host, so all of them contend for one keyring
// sign-in.
const PasswordKey kEntry{"joe", "imap.example.org"};

class SignInKeyringTest : public test::TokenPeers
{
protected:
    SignInKeyringTest() : TokenPeers(kEntry) {}

    // Issues a token pair for "joe" and records it as a granted reply for kEntry; SignedIn
    // returning an empty string counts as success, and a failed ASSERT only returns from this
    // helper.
    void SignIn()
    {
        const auto issued = server->Issue("joe");
        TokenReply reply;
        reply.Result = TokenReply::Outcome::Granted;
        reply.AccessToken = issued.access;
        reply.RefreshToken = issued.refresh;
        ASSERT_EQ(tokens->SignedIn(kEntry, reply, kLimit), "");
    }

    // The cases treat each call as the whole list of entries, so a row missing from the next call
    // is a removed entry.
    void Store(const std::vector<MailboxEntry>& rows)
    {
        auto settings = UserRegistryStore();
        WriteSettings(settings, Settings{}, rows, std::nullopt, RegistryStore::DamagedFile::Refuse,
                      &store);
    }

    // Port 10 and the name are arbitrary; only the user, host and sign-in method matter to the
    // keyring.
    MailboxEntry Entry(const std::string& name, SignInMethod method) const
    {
        MailboxEntry entry{name, kEntry.UserName, kEntry.Host, 10};
        entry.SignIn = BrowserSettings();
        entry.SignIn.Method = method;
        // The whole SignIn is reset, not only its Method, so a password entry carries no browser
        // values.
        if (method == SignInMethod::Password)
            entry.SignIn = {};
        return entry;
    }
};

TEST_F(SignInKeyringTest, TheSignInStaysWhileAnEntrySignsInSoAndGoesWithTheLast)
{
    const auto browser = Entry("Home", SignInMethod::Browser);
    const auto password = Entry("Home", SignInMethod::Password);
    // A second name with the same user and host shares Home's keyring sign-in, so removing Home
    // must not drop it.
    const auto twin = Entry("Twin", SignInMethod::Browser);
    const struct
    {
        const char* what;
        std::vector<MailboxEntry> before;
        std::vector<MailboxEntry> after;
        bool kept;
    } cases[] = {
        {"stored again", {browser}, {browser}, true},
        {"signs in with a password now", {browser}, {password}, false},
        {"removed", {browser}, {}, false},
        {"removed, its twin stays", {browser, twin}, {twin}, true},
    };
    // Each case stores its before list, signs in fresh, then stores its after list; kept says
    // whether the keyring still holds the sign-in afterwards.
    for (const auto& c : cases) {
        Store(c.before);
        SignIn();
        Store(c.after);
        EXPECT_EQ(tokens->SignedInBefore(kEntry, kLimit), std::optional(c.kept)) << c.what;
    }
}

} // namespace
} // namespace vorlane
