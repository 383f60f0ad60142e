// The entry dialog's "Sign in with": each way shows its own fields, gives back its own values
// (a password entry none), an online account fills in the server, and a sign-in that cannot
// start says why. The sign-in itself, with a keyring and an authorization server, is in
// SignInFieldsKeyringTest.
#include "mail/MailServer.h"
#include "ui/MailServerSettingsForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(SignInFields, EachWayShowsItsOwnFieldsAndThePasswordServesOnlyAPassword)
{
    TMailServerSettingsForm form;
    auto& fields = *form.SignIn();
    // Taken before any method is chosen, so it is the height with the password fields only; every
    // other method must grow past it.
    const int plainHeight = form.height();
    const struct
    {
        SignInMethod method;
        QWidget* shown;
    } cases[] = {
        {SignInMethod::Password, nullptr},
        {SignInMethod::Account, fields.AccountComboBox()},
        {SignInMethod::Browser, fields.ClientIdEdit()},
        {SignInMethod::Command, fields.CommandEdit()},
    };
    // The address and state rows are left out here because they stay hidden until a sign-in is
    // tried.
    QWidget* const every[] = {fields.AccountComboBox(), fields.ProviderComboBox(),
                              fields.ClientIdEdit(),    fields.ScopeEdit(),
                              fields.SignInButton(),    fields.CommandEdit()};
    for (const auto& c : cases) {
        // The combo index is the enum value, which is how each method is picked here.
        fields.MethodComboBox()->setCurrentIndex(static_cast<int>(c.method));
        EXPECT_EQ(fields.Method(), c.method);
        // Under Browser the provider, client ID, scope and sign-in button rows all show; each
        // other method shows at most its one field.
        for (QWidget* field : every)
            EXPECT_EQ(fields.RowShown(field),
                      field == c.shown ||
                          (c.method == SignInMethod::Browser && field != fields.AccountComboBox() &&
                           field != fields.CommandEdit()))
                << static_cast<int>(c.method);
        // The password can be typed only for the password method.
        EXPECT_EQ(form.PasswordEdit()->isEnabled(), c.method == SignInMethod::Password);
        EXPECT_EQ(form.height() > plainHeight, c.method != SignInMethod::Password)
            << "the dialog makes room for the fields and takes it back";
        // Nothing to say before a sign-in was tried.
        EXPECT_FALSE(fields.RowShown(fields.AddressEdit()));
        EXPECT_FALSE(fields.RowShown(fields.StateLabel()));
    }
}

TEST(SignInFields, EachWayGivesBackItsOwnValuesAndAPasswordEntryNone)
{
    SignInSettings account;
    account.Method = SignInMethod::Account;
    account.OnlineAccount = "account_1";
    SignInSettings browser;
    browser.Method = SignInMethod::Browser;
    browser.Provider = OAuthProvider::Microsoft;
    browser.ClientId = "client";
    browser.ClientSecret = "secret";
    browser.AuthorizeUrl = "https://login.example/authorize";
    browser.TokenUrl = "https://login.example/token";
    browser.Scope = "mail offline";
    SignInSettings command;
    command.Method = SignInMethod::Command;
    command.TokenCommand = "pass show mail/token";
    TMailServerSettingsForm form;
    // Row builds an entry from the form, so each method, the default password one included, must
    // give back exactly what was set, including values with no row checked above.
    for (const auto& settings : {SignInSettings{}, account, browser, command}) {
        form.SignIn()->SetSettings(settings);
        EXPECT_EQ(form.Row("Home").SignIn, settings) << static_cast<int>(settings.Method);
    }
    // Back to a password: the browser's values go, and the entry is stored as it always was.
    form.SignIn()->SetSettings(browser);
    // Switching back to a password drops the browser's values, so the entry compares equal to a
    // default one.
    form.SignIn()->MethodComboBox()->setCurrentIndex(static_cast<int>(SignInMethod::Password));
    EXPECT_EQ(form.Row("Home").SignIn, SignInSettings{});
    // A preset shows its endpoints in the empty fields, greyed, and where a client ID comes from.
    browser.AuthorizeUrl.clear();
    browser.Provider = OAuthProvider::Google;
    // With the authorize URL cleared, the field stays empty and the preset's endpoint shows only
    // as placeholder text.
    form.SignIn()->SetSettings(browser);
    EXPECT_EQ(form.SignIn()->AuthorizeUrlEdit()->text(), "");
    EXPECT_EQ(form.SignIn()->AuthorizeUrlEdit()->placeholderText(),
              "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_TRUE(form.SignIn()->ClientIdNote()->text().startsWith("Create an OAuth client ID"));
}

TEST(SignInFields, AnOnlineAccountFillsInTheServerAndAnAccountTheDesktopLostIsKept)
{
    OnlineAccount google;
    google.Id = "account_1";
    google.Provider = "Google";
    google.Identity = "ann@gmail.com";
    google.ImapHost = "imap.gmail.com";
    google.ImapPort = 993;
    google.ImapUserName = "ann@gmail.com";
    google.Security = kSecurityImplicitTls;
    OnlineAccount own = google;
    own.Id = "account_2";
    own.Provider = "IMAP and SMTP";
    own.Identity = "joe@example.org";
    own.ImapHost = "mail.example.org";
    own.ImapPort = 143;
    own.ImapUserName = "joe";
    own.Security = kSecuritySTLS;
    SignInServices services;
    int listed = 0;
    // Counts how often the desktop is asked; one dialog must ask once, through SetSettings,
    // activation and Row alike.
    services.onlineAccounts = [&](std::string*) {
        ++listed;
        return std::vector<OnlineAccount>{google, own};
    };
    TMailServerSettingsForm form(nullptr, services);
    SignInSettings gone;
    gone.Method = SignInMethod::Account;
    gone.OnlineAccount = "account_9";
    form.SignIn()->SetSettings(gone);
    auto* accounts = form.SignIn()->AccountComboBox();
    // The two listed accounts plus the stored id that the list lacks make three items. The lost
    // one is shown "(not found)" and is still handed back by Row.
    ASSERT_EQ(accounts->count(), 3);
    // Items read "provider: identity".
    EXPECT_EQ(accounts->itemText(1), "IMAP and SMTP: joe@example.org");
    EXPECT_EQ(accounts->currentText(), "account_9 (not found)");
    EXPECT_EQ(form.Row("Home").SignIn.OnlineAccount, "account_9");

    // setCurrentIndex does not emit activated, so the test emits it to play a user's pick. The
    // pick copies the account's IMAP user name, host, port and security into the form and sets the
    // protocol to IMAP.
    emit accounts->activated(1);
    accounts->setCurrentIndex(1);
    EXPECT_EQ(form.UserNameEdit()->text(), "joe");
    EXPECT_EQ(form.POP3ServerEdit()->text(), "mail.example.org");
    EXPECT_EQ(form.Protocol(), MailProtocol::Imap);
    EXPECT_EQ(form.Security(), kSecuritySTLS);
    EXPECT_EQ(form.Port(), 143);
    EXPECT_EQ(form.Row("Home").SignIn.OnlineAccount, "account_2");
    EXPECT_EQ(listed, 1) << "the desktop is asked once a dialog";

    SignInServices none;
    // Failure comes back through the string pointer with an empty list; the combo stays empty and
    // shows the message as placeholder text.
    none.onlineAccounts = [](std::string* failure) {
        *failure = "The desktop's online accounts do not answer.";
        return std::vector<OnlineAccount>{};
    };
    TMailServerSettingsForm lonely(nullptr, none);
    lonely.SignIn()->MethodComboBox()->setCurrentIndex(static_cast<int>(SignInMethod::Account));
    EXPECT_EQ(lonely.SignIn()->AccountComboBox()->count(), 0);
    EXPECT_EQ(lonely.SignIn()->AccountComboBox()->placeholderText(),
              "The desktop's online accounts do not answer.");
}

TEST(SignInFields, ASignInThatCannotStartSaysWhyAndOpensNothing)
{
    SignInServices services;
    // Without a browser to open, a failed start can only show in the state row and the address
    // field.
    services.openBrowser = false;
    TMailServerSettingsForm form(nullptr, services);
    auto& fields = *form.SignIn();
    SignInSettings custom;
    custom.Method = SignInMethod::Browser;
    // A browser setting with no client ID and no preset provider, so even complete user and server
    // fields cannot start it.
    fields.SetSettings(custom);
    const struct
    {
        const char* user;
        const char* host;
        const char* state;
    } cases[] = {
        {"", "imap.example.org",
         "Fill in the user name and the server first: the sign-in is theirs."},
        {"joe", "", "Fill in the user name and the server first: the sign-in is theirs."},
        {"joe", "imap.example.org",
         "No OAuth client ID is set for this entry, and this build has none for its provider."},
    };
    // The user name and server are checked before the client ID, so the first two cases stop on
    // the missing field.
    for (const auto& c : cases) {
        form.UserNameEdit()->setText(QString::fromUtf8(c.user));
        form.POP3ServerEdit()->setText(QString::fromUtf8(c.host));
        QTest::mouseClick(fields.SignInButton(), Qt::LeftButton);
        EXPECT_EQ(fields.StateLabel()->text(), c.state);
        EXPECT_TRUE(fields.RowShown(fields.StateLabel()));
        // No case gets as far as making an address.
        EXPECT_EQ(fields.AddressEdit()->text(), "");
    }
}

} // namespace
} // namespace vorlane
