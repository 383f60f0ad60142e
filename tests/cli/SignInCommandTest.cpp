// `vorlane --sign-in NAME` as a user runs it over SSH: the program started without a desktop
// prints the address, the test plays the browser that opens it, and the sign-in lands in the
// session's keyring, where the tray program and --check find it. Its mistakes exit with a clear
// sentence and redeem nothing.
#include "TokenPeers.h"
#include "config/SettingsStore.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

const PasswordKey kEntry{"joe", "localhost"};

class SignInCommandTest : public test::TokenPeers
{
protected:
    SignInCommandTest() : TokenPeers(kEntry) {}

    void SetUp() override
    {
        TokenPeers::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MailboxEntry browser{"Home", kEntry.UserName, kEntry.Host, 10};
        browser.Protocol = MailProtocol::Imap;
        browser.SignIn = BrowserSettings();
        const MailboxEntry password{"Work", "joe", "127.0.0.1", 10};
        auto settings = UserRegistryStore();
        WriteSettings(settings, Settings{}, {browser, password});
    }

    // Runs the program with the arguments and no desktop; opens the address it prints as a
    // browser would, following the redirects to the program's listener.
    int Run(const QStringList& arguments)
    {
        QProcess program;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VORLANE_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForStarted(10000));
        static const QRegularExpression address(QStringLiteral("\n  (http://\\S+)\n"));
        while (program.state() == QProcess::Running) {
            program.waitForReadyRead(200);
            out += program.readAllStandardOutput().toStdString();
            const auto found = address.match(QString::fromStdString(out));
            if (found.hasMatch() && !browsed) {
                browsed = true;
                Browse(QUrl(found.captured(1)));
            }
        }
        program.waitForFinished(30000);
        out += program.readAllStandardOutput().toStdString();
        err = program.readAllStandardError().toStdString();
        return program.exitCode();
    }

    std::string out;
    std::string err;
    bool browsed = false;
};

TEST_F(SignInCommandTest, PrintsTheAddressAndKeepsTheSignInInTheKeyring)
{
    ASSERT_EQ(Run({QStringLiteral("--sign-in"), QStringLiteral("Home")}), 0) << out << err;
    EXPECT_TRUE(browsed);
    EXPECT_NE(out.find("To sign in to 'Home', open this address in a browser:\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Signed in: 'Home' (joe).\n"), std::string::npos) << out;
    EXPECT_EQ(err, "");
    EXPECT_EQ(server->Grants("authorization_code"), 1);
    EXPECT_EQ(tokens->SignedInBefore(kEntry, kLimit), std::optional(true));
    // Only the address, which holds no secret, reaches the terminal.
    for (const auto& text : {out, err}) {
        EXPECT_EQ(text.find("at-"), std::string::npos) << text;
        EXPECT_EQ(text.find("rt-"), std::string::npos) << text;
    }
}

TEST_F(SignInCommandTest, AMistakeOrARefusalIsToldAndKeepsNothing)
{
    const struct
    {
        const char* entry;
        const char* authorize; // the authorization server's answer
        int exitCode;
        const char* error;
    } cases[] = {
        {"Nope", "ok", 2, "vorlane: There is no mailbox entry named 'Nope'.\n"},
        {"Work", "ok", 2,
         "vorlane: The entry 'Work' does not sign in through the browser; choose \"Browser\" "
         "under \"Sign in with\" in its settings first.\n"},
        {"Home", "deny", 1,
         "vorlane: The sign-in of 'Home' failed: The sign-in was not completed: access_denied "
         "(The user said no.).\n"},
    };
    for (const auto& c : cases) {
        server->SetMode(c.authorize, "ok");
        out.clear();
        browsed = false;
        EXPECT_EQ(Run({QStringLiteral("--sign-in"), QString::fromLatin1(c.entry)}), c.exitCode)
            << c.entry;
        EXPECT_EQ(err, c.error);
    }
    EXPECT_EQ(server->Grants("authorization_code"), 0);
    EXPECT_EQ(tokens->SignedInBefore(kEntry, kLimit), std::optional(false));
}

} // namespace
} // namespace vorlane
