// The entry dialog's "Sign in..." against the tests' authorization server, the browser played
// by a client that opens the address the dialog shows, and the session's keyring: the dialog
// says who is signed in, and a later dialog of the entry knows it, or that a sign-in is needed.
#include "TokenPeers.h"
#include "ui/MailServerSettingsForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

const PasswordKey kEntry{"joe", "imap.example.org"};

class SignInFieldsKeyringTest : public test::TokenPeers
{
protected:
    SignInFieldsKeyringTest() : TokenPeers(kEntry) {}

    // An entry dialog of joe at the host, set to sign in in the browser.
    std::unique_ptr<TMailServerSettingsForm> Dialog()
    {
        SignInServices services;
        services.tokens = tokens.get();
        services.openBrowser = false;
        services.signedIn = [this](const PasswordKey& key) { signedIn.push_back(key); };
        auto form = std::make_unique<TMailServerSettingsForm>(nullptr, services);
        form->UserNameEdit()->setText(QString::fromStdString(kEntry.UserName));
        form->POP3ServerEdit()->setText(QString::fromStdString(kEntry.Host));
        form->SignIn()->SetSettings(BrowserSettings());
        return form;
    }

    std::vector<PasswordKey> signedIn; // what the dialogs told of
};

TEST_F(SignInFieldsKeyringTest, SignsInShowsWhoAndALaterDialogKnowsIt)
{
    auto form = Dialog();
    auto& fields = *form->SignIn();
    QTest::mouseClick(fields.SignInButton(), Qt::LeftButton);
    const auto address = fields.AddressEdit()->text();
    ASSERT_TRUE(address.startsWith(QString::fromStdString(server->Url("/authorize"))))
        << address.toStdString() << " " << fields.StateLabel()->text().toStdString();
    EXPECT_TRUE(fields.RowShown(fields.AddressEdit()));
    EXPECT_EQ(fields.StateLabel()->text(), "Open the address in a browser to sign in.");
    EXPECT_EQ(fields.SignInButton()->text(), "Cancel si&gn-in");

    Browse(QUrl(address));
    QTRY_COMPARE_WITH_TIMEOUT(fields.StateLabel()->text(), QStringLiteral("Signed in as joe."),
                              20000);
    EXPECT_EQ(fields.SignInButton()->text(), "Si&gn in...");
    EXPECT_EQ(server->Grants("authorization_code"), 1);
    EXPECT_EQ(tokens->SignedInBefore(kEntry, kLimit), std::optional(true));
    EXPECT_EQ(signedIn, std::vector<PasswordKey>{kEntry}) << "for the settings dialog to know";

    auto later = Dialog();
    later->SignIn()->ShowState();
    EXPECT_EQ(later->SignIn()->StateLabel()->text(), "Signed in as joe.");
    tokens->Forget(kEntry, kLimit);
    later->SignIn()->ShowState();
    EXPECT_EQ(later->SignIn()->StateLabel()->text(), "Sign-in needed.");
}

TEST_F(SignInFieldsKeyringTest, ARefusalIsShownAndASecondClickCancels)
{
    server->SetMode("deny", "ok");
    auto form = Dialog();
    auto& fields = *form->SignIn();
    QTest::mouseClick(fields.SignInButton(), Qt::LeftButton);
    Browse(QUrl(fields.AddressEdit()->text()));
    QTRY_VERIFY_WITH_TIMEOUT(
        fields.StateLabel()->text().startsWith("The sign-in was not completed: access_denied"),
        20000);

    QTest::mouseClick(fields.SignInButton(), Qt::LeftButton);
    ASSERT_EQ(fields.SignInButton()->text(), "Cancel si&gn-in");
    QTest::mouseClick(fields.SignInButton(), Qt::LeftButton);
    EXPECT_EQ(fields.StateLabel()->text(), "The sign-in was cancelled.");
    EXPECT_EQ(server->Grants("authorization_code"), 0);
    EXPECT_EQ(tokens->SignedInBefore(kEntry, kLimit), std::optional(false));
    EXPECT_TRUE(signedIn.empty());
}

} // namespace
} // namespace vorlane
