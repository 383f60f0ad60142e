// The real GNOME Online Accounts daemon on this program's private session bus: a password-based
// IMAP account seeded in its configuration and the keyring is offered with its server, gives
// its password, and signs in to Dovecot; once removed there, the entry is told so.
#include "servers/GoaDaemon.h"

#include "SharedKeyring.h"
#include "auth/AccessTokens.h"
#include "auth/OnlineAccounts.h"
#include "mail/LoopbackMailConnection.h"
#include "mail/MailServer.h"
#include "net/KeychainPasswordStore.h"
#include "servers/Dovecot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::Dovecot;
using test::GoaDaemon;
using test::LoopbackMailConnection;
using test::SharedKeyring;

// Time limit given to each online-accounts query and each secret lookup below.
constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(20);
// The id of the seeded account, which also ends the D-Bus object path that Remove is called on
// below.
const std::string kAccount = "account_1700000000_0";

TEST(GoaDaemon, APasswordAccountOfTheDesktopSignsInToTheMailbox)
{
    // Skips, rather than fails, where Dovecot or the online accounts daemon cannot run here.
    REQUIRE_DOVECOT();
    std::string why;
    if (!GoaDaemon::Available(why))
        GTEST_SKIP() << why;
    // The daemon is handed this keyring, so a keyring that is not running fails the test instead
    // of skipping it.
    ASSERT_TRUE(SharedKeyring::Get() && SharedKeyring::Get()->Running());
    Dovecot server;
    server.AddUser("joe", "pw-of-joe");
    server.AddMessage("joe", "Ann <ann@example.org>", "Hello");
    server.Start();
    GoaDaemon goa(*SharedKeyring::Get(),
                  {kAccount, "127.0.0.1:" + std::to_string(server.ImapPort()), "joe", "pw-of-joe"});
    ASSERT_TRUE(goa.Serving());

    std::string failure;
    // failure holds the reason when the lookup finds nothing; it is printed when the count is not
    // one.
    const auto accounts = OnlineAccounts().MailAccounts(kLimit, &failure);
    ASSERT_EQ(accounts.size(), 1u) << failure;
    const auto& account = accounts.front();
    EXPECT_EQ(account.Id, kAccount);
    EXPECT_EQ(account.Provider, "IMAP and SMTP");
    EXPECT_EQ(account.ImapHost, "127.0.0.1");
    EXPECT_EQ(account.ImapPort, server.ImapPort());
    EXPECT_EQ(account.ImapUserName, "joe");
    EXPECT_EQ(account.Security, kSecurityNone);
    // A password account, so SecretFor below must give a password, not an access token.
    EXPECT_TRUE(account.PasswordBased);
    EXPECT_FALSE(account.OAuth2);

    KeychainPasswordStore store;
    AccessTokens tokens(&store);
    SignInSettings settings;
    settings.Method = SignInMethod::Account;
    settings.OnlineAccount = kAccount;
    // User and host as seeded in the account.
    const PasswordKey entry{"joe", "127.0.0.1"};
    const auto secret = tokens.SecretFor(entry, settings, kLimit);
    ASSERT_EQ(secret.Type, SignInSecret::Kind::Password) << secret.Sentence;

    LoopbackMailConnection connection(server.ImapPort());
    std::vector<std::string> log;
    MailMessageList messages;
    ImapDialogue dialogue(connection, [&](const std::string& line) { log.push_back(line); });
    dialogue.Start(account.ImapUserName, secret.Value, "INBOX", messages);
    dialogue.MailState = ImapStep::Connected;
    connection.Run(dialogue);
    EXPECT_EQ(dialogue.MailState, ImapStep::Finished) << dialogue.NegativeReply;
    // Dovecot was given one unread message.
    EXPECT_EQ(dialogue.UnseenCount(), 1);
    // No logged dialogue line may hold the password in the clear.
    for (const auto& line : log)
        EXPECT_EQ(line.find("pw-of-joe"), std::string::npos) << line;

    // Removed in the desktop's settings: the entry says so.
    const auto removed = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.OnlineAccounts"),
        QStringLiteral("/org/gnome/OnlineAccounts/Accounts/") + QString::fromStdString(kAccount),
        QStringLiteral("org.gnome.OnlineAccounts.Account"), QStringLiteral("Remove")));
    // On a D-Bus error reply, the daemon's message is printed.
    ASSERT_EQ(removed.type(), QDBusMessage::ReplyMessage) << removed.errorMessage().toStdString();
    // The same lookup after the removal must fail and say why.
    const auto gone = tokens.SecretFor(entry, settings, kLimit);
    EXPECT_FALSE(gone.Usable());
    EXPECT_NE(gone.Sentence.find("no longer among the desktop's online accounts"),
              std::string::npos)
        << gone.Sentence;
}

} // namespace
} // namespace vorlane
