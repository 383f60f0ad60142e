#pragma once

#include "auth/OnlineAccounts.h"
#include "mail/MailboxEntry.h"
#include "mail/SignInSettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vorlane {

class AccessTokens;
class PasswordStore;
class BrowserSignIn;
struct TokenReply;

// What the entry dialog's sign-in fields use from outside; each may be missing.
struct SignInServices
{
    // The desktop's online mail accounts; none, with why, when the desktop has none to offer.
    std::function<std::vector<OnlineAccount>(std::string* failure)> onlineAccounts;
    // Keeps a browser sign-in (its refresh token in the keyring) and knows whether an entry is
    // signed in. Null: the dialog can still sign in, but keeps nothing.
    AccessTokens* tokens = nullptr;
    // The sign-in opens the system browser; without, it only shows the address (tests).
    bool openBrowser = true;
    // The keyring that keeps entries' passwords, for listing an entry's folders with the
    // password it keeps. Null: only a password typed lists them.
    PasswordStore* passwords = nullptr;
    // Told of each browser sign-in that succeeded (its user and host), so that the settings
    // dialog can take it back when no entry keeps it.
    std::function<void(const PasswordKey&)> signedIn;
};

// The entry dialog's "Sign in with" choice (password, online account, browser, command) and the
// fields each way needs, in the dialog's column of fields: the online account to use (choosing
// one fills the entry's server fields), the browser sign-in's provider and client with its
// "Sign in..." button, the address it opened (selectable, for a browser on another machine) and
// the state, or the token command. Only the chosen way's rows show; a password entry shows the
// choice alone.
class SignInFields : public QObject
{
    Q_OBJECT

public:
    // Puts a caption and its field into the dialog's column and returns the caption; a wide
    // field (a line of text) takes the caption's room as well, without a caption.
    using AddRowTo = std::function<QLabel*(const QString& caption, QWidget* field, bool wide)>;

    // entry gives the user name and host the dialog holds now (whose sign-in it is).
    SignInFields(QWidget* dialog, SignInServices services, const AddRowTo& addRow,
                 std::function<PasswordKey()> entry);
    ~SignInFields() override;

    void SetSettings(const SignInSettings& settings);
    SignInSettings Settings() const;
    SignInMethod Method() const;

    QComboBox* MethodComboBox() const { return method_; }
    QComboBox* AccountComboBox() const { return account_; }
    QComboBox* ProviderComboBox() const { return provider_; }
    QLineEdit* ClientIdEdit() const { return clientId_; }
    QLineEdit* ClientSecretEdit() const { return clientSecret_; }
    QLineEdit* AuthorizeUrlEdit() const { return authorizeUrl_; }
    QLineEdit* TokenUrlEdit() const { return tokenUrl_; }
    QLineEdit* ScopeEdit() const { return scope_; }
    QLineEdit* CommandEdit() const { return command_; }
    QPushButton* SignInButton() const { return signIn_; }
    QLineEdit* AddressEdit() const { return address_; }
    QLabel* StateLabel() const { return state_; }
    QLabel* ClientIdNote() const { return clientIdNote_; }
    // The rows of a way show only when it is chosen (for tests and the tab order).
    bool RowShown(QWidget* field) const;

    // Asks whether the entry is signed in already and shows it; the dialog does so when it
    // has been filled.
    void ShowState();

signals:
    // The user chose an online account: the dialog fills in its server, user and security.
    void accountChosen(const vorlane::OnlineAccount& account);
    // Rows came or went: the dialog makes room for them or takes it back.
    void changed();

private:
    struct Row
    {
        QLabel* caption;
        QWidget* field;
        SignInMethod method;
    };

    void AddRow(const AddRowTo& addRow, const QString& caption, QWidget* field, SignInMethod method,
                bool wide = false);
    void ShowMethod();
    void ShowProvider();
    void ListAccounts();
    void AccountPicked(int index);
    void SignInClicked();
    void SignedIn(const TokenReply& reply);

    SignInServices services_;
    std::function<PasswordKey()> entry_;
    QComboBox* method_;
    QComboBox* account_;
    QComboBox* provider_;
    QLineEdit* clientId_;
    QLineEdit* clientSecret_;
    QLineEdit* authorizeUrl_;
    QLineEdit* tokenUrl_;
    QLineEdit* scope_;
    QLineEdit* command_;
    QPushButton* signIn_;
    QLineEdit* address_;
    QLabel* state_;
    QLabel* clientIdNote_;
    std::vector<Row> rows_;
    std::vector<OnlineAccount> accounts_;
    bool accountsListed_ = false;
    std::string accountId_; // the entry's account, also one the desktop no longer lists
    QPointer<BrowserSignIn> browser_;
};

} // namespace vorlane
