/*
 * Adds the sign-in rows of a mailbox entry dialog through a row adder the caller supplies, and
 * shows only the rows of the chosen method. AddRow records each row's caption, field and method in
 * rows_, and ShowMethod shows or hides each row, then emits changed. SetSettings loads an entry's
 * values, and Settings reads back only the chosen method's values, with blanks trimmed. For a
 * browser sign-in, SignInClicked starts a BrowserSignIn, and SignedIn takes its reply, keeps it
 * through services_.tokens and reports the entry through services_.signedIn. Online accounts are
 * listed when the Account method is first shown after SetSettings.
 */
#include "ui/SignInFields.h"

#include "auth/AccessTokens.h"
#include "auth/BrowserSignIn.h"
#include "auth/OAuthEndpoints.h"
#include "ui/QtText.h"
#include "ui/SettingsRules.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>

namespace vorlane {

namespace {

// How long the keyring may take to say whether an entry is signed in, or to keep a sign-in.
constexpr std::chrono::milliseconds kKeyringLimit = std::chrono::seconds(20);

// The hint goes into the tooltip; the field itself starts empty.
QLineEdit* MakeEdit(QWidget* parent, const QString& hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setToolTip(hint);
    return edit;
}

// Wraps long text and lets the user select it, so an address or an error can be copied.
QLabel* MakeLine(QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

} // namespace

SignInFields::SignInFields(QWidget* dialog, SignInServices services, const AddRowTo& addRow,
                           std::function<PasswordKey()> entry)
    : QObject(dialog), services_(std::move(services)), entry_(std::move(entry))
{
    // Method() casts the item index straight to SignInMethod, so the items below must stay in the
    // enum's order.
    method_ = new QComboBox(dialog);
    // In the order of SignInMethod.
    method_->addItem(tr("Password"));
    method_->addItem(tr("Online account"));
    method_->addItem(tr("Browser"));
    method_->addItem(tr("Token command"));
    method_->setToolTip(tr("How Vorlane signs in to this mailbox"));
    // Added with addRow directly rather than through AddRow, so the method row is not in rows_ and
    // ShowMethod never hides it.
    addRow(tr("Sign in &with:"), method_, false);

    account_ = new QComboBox(dialog);
    account_->setToolTip(tr("A mail account of the desktop's online accounts"));
    AddRow(addRow, tr("A&ccount:"), account_, SignInMethod::Account);

    provider_ = new QComboBox(dialog);
    // In the order of OAuthProvider.
    for (const auto provider :
         {OAuthProvider::Google, OAuthProvider::Microsoft, OAuthProvider::Custom})
        provider_->addItem(tr(PresetOf(provider).Name.data()));
    provider_->setToolTip(tr("Whose sign-in page this mailbox uses"));
    AddRow(addRow, tr("Pro&vider:"), provider_, SignInMethod::Browser);
    clientId_ = MakeEdit(dialog, tr("The OAuth client ID registered for Vorlane"));
    AddRow(addRow, tr("Client I&D:"), clientId_, SignInMethod::Browser);
    clientSecret_ = MakeEdit(dialog, tr("Only for providers that issue one with the client ID"));
    // The secret is shown as dots, like a password.
    clientSecret_->setEchoMode(QLineEdit::Password);
    AddRow(addRow, tr("Client secret:"), clientSecret_, SignInMethod::Browser);
    authorizeUrl_ = MakeEdit(dialog, tr("The provider's authorization endpoint"));
    AddRow(addRow, tr("Authorize URL:"), authorizeUrl_, SignInMethod::Browser);
    tokenUrl_ = MakeEdit(dialog, tr("The provider's token endpoint"));
    AddRow(addRow, tr("Token URL:"), tokenUrl_, SignInMethod::Browser);
    scope_ = MakeEdit(dialog, tr("What the sign-in asks the provider to allow"));
    AddRow(addRow, tr("Scope:"), scope_, SignInMethod::Browser);
    clientIdNote_ = MakeLine(dialog);
    // An empty caption with wide set: the note spans the row.
    AddRow(addRow, {}, clientIdNote_, SignInMethod::Browser, true);
    signIn_ = new QPushButton(tr("Si&gn in..."), dialog);
    signIn_->setToolTip(tr("Sign in to this mailbox in the browser"));
    AddRow(addRow, {}, signIn_, SignInMethod::Browser);
    address_ = MakeEdit(dialog, tr("Open this address in a browser, also on another machine"));
    // Read-only, and filled only by SignInClicked with the address the sign-in opens.
    address_->setReadOnly(true);
    AddRow(addRow, tr("Address:"), address_, SignInMethod::Browser);
    state_ = MakeLine(dialog);
    AddRow(addRow, {}, state_, SignInMethod::Browser, true);

    command_ = MakeEdit(dialog, tr("A command whose output is the access token"));
    AddRow(addRow, tr("Co&mmand:"), command_, SignInMethod::Command);

    connect(method_, &QComboBox::currentIndexChanged, this, &SignInFields::ShowMethod);
    connect(provider_, &QComboBox::currentIndexChanged, this, &SignInFields::ShowProvider);
    connect(account_, &QComboBox::activated, this, &SignInFields::AccountPicked);
    connect(signIn_, &QPushButton::clicked, this, &SignInFields::SignInClicked);
    // Loads empty settings, which also runs ShowProvider and ShowMethod, so the fields start with
    // the default method's rows and the matching placeholders.
    SetSettings({});
}

SignInFields::~SignInFields() = default;

void SignInFields::AddRow(const AddRowTo& addRow, const QString& caption, QWidget* field,
                          SignInMethod method, bool wide)
{
    // The adder gives back the caption widget, or null, which ShowMethod checks before it shows or
    // hides the caption.
    rows_.push_back({addRow(caption, field, wide), field, method});
}

void SignInFields::SetSettings(const SignInSettings& settings)
{
    accountId_ = settings.OnlineAccount;
    // Forces ListAccounts to run again for this entry, so its own account is the one selected.
    accountsListed_ = false;
    provider_->setCurrentIndex(static_cast<int>(settings.Provider));
    clientId_->setText(Q(settings.ClientId));
    clientSecret_->setText(Q(settings.ClientSecret));
    authorizeUrl_->setText(Q(settings.AuthorizeUrl));
    tokenUrl_->setText(Q(settings.TokenUrl));
    scope_->setText(Q(settings.Scope));
    command_->setText(Q(settings.TokenCommand));
    address_->clear();
    state_->clear();
    // While blocked, setting the method does not run ShowMethod early; it runs once below, after
    // ShowProvider has set the placeholders.
    const QSignalBlocker quiet(method_);
    method_->setCurrentIndex(static_cast<int>(settings.Method));
    ShowProvider();
    ShowMethod();
}

SignInMethod SignInFields::Method() const
{
    // No selection (-1) counts as the first method, Password.
    return static_cast<SignInMethod>(std::max(method_->currentIndex(), 0));
}

SignInSettings SignInFields::Settings() const
{
    // Only the chosen way's values: a password entry is stored exactly as before.
    SignInSettings settings;
    settings.Method = Method();
    switch (settings.Method) {
    case SignInMethod::Password:
        break;
    case SignInMethod::Account: {
        const auto chosen = account_->currentData().toString();
        // No item chosen (empty data) keeps the account the entry already had.
        settings.OnlineAccount = chosen.isEmpty() ? accountId_ : S(chosen);
        break;
    }
    case SignInMethod::Browser:
        settings.Provider = static_cast<OAuthProvider>(std::max(provider_->currentIndex(), 0));
        settings.ClientId = TrimBlanks(S(clientId_->text()));
        settings.ClientSecret = TrimBlanks(S(clientSecret_->text()));
        settings.AuthorizeUrl = TrimBlanks(S(authorizeUrl_->text()));
        settings.TokenUrl = TrimBlanks(S(tokenUrl_->text()));
        settings.Scope = TrimBlanks(S(scope_->text()));
        break;
    case SignInMethod::Command:
        settings.TokenCommand = TrimBlanks(S(command_->text()));
        break;
    }
    return settings;
}

bool SignInFields::RowShown(QWidget* field) const
{
    // isHidden reads the widget's own flag, so the answer is right even before the dialog is
    // shown.
    return !field->isHidden();
}

void SignInFields::ShowMethod()
{
    const auto method = Method();
    // The accounts are asked for only once after each SetSettings, the first time the Account
    // method shows.
    if (method == SignInMethod::Account && !accountsListed_)
        ListAccounts();
    // The address and the state only once there is something to say.
    const bool hasAddress = !address_->text().isEmpty();
    for (const auto& row : rows_) {
        // A row shows when its method is the chosen one; the address row also needs an address,
        // and the state row needs text.
        const bool shown = row.method == method && (row.field != address_ || hasAddress) &&
                           (row.field != state_ || !state_->text().isEmpty());
        row.field->setVisible(shown);
        if (row.caption != nullptr)
            row.caption->setVisible(shown);
    }
    emit changed();
}

void SignInFields::ShowProvider()
{
    const auto& preset =
        PresetOf(static_cast<OAuthProvider>(std::max(provider_->currentIndex(), 0)));
    // An empty field takes the preset's value, which it shows greyed.
    authorizeUrl_->setPlaceholderText(Q(std::string(preset.AuthorizeUrl)));
    tokenUrl_->setPlaceholderText(Q(std::string(preset.TokenUrl)));
    scope_->setPlaceholderText(Q(std::string(preset.Scope)));
    // The client ID hint appears only when the preset carries a default client ID.
    clientId_->setPlaceholderText(preset.DefaultClientId.empty() ? QString()
                                                                 : tr("(this build's own)"));
    clientIdNote_->setText(tr(preset.WhereToGetClientId.data()));
    emit changed();
}

void SignInFields::ListAccounts()
{
    accountsListed_ = true;
    std::string failure;
    // Without the service the list is empty and failure stays empty; the service may fill failure
    // with a reason.
    accounts_ = services_.onlineAccounts ? services_.onlineAccounts(&failure)
                                         : std::vector<OnlineAccount>{};
    const QSignalBlocker quiet(account_);
    account_->clear();
    int current = -1;
    for (const auto& account : accounts_) {
        // count() before addItem is the index the new item will take.
        if (account.Id == accountId_)
            current = account_->count();
        account_->addItem(Q(account.Provider + ": " + account.Identity), Q(account.Id));
    }
    // The entry's account stays its own, also while the desktop does not list it.
    if (current < 0 && !accountId_.empty()) {
        current = account_->count();
        account_->addItem(tr("%1 (not found)").arg(Q(accountId_)), Q(accountId_));
    }
    // The placeholder shows when no item is current: the service's failure text, or that no
    // account was found.
    account_->setPlaceholderText(failure.empty() ? tr("No online accounts with mail") : Q(failure));
    // Stays -1 when the entry has no account and none was listed.
    account_->setCurrentIndex(current);
}

void SignInFields::AccountPicked(int index)
{
    // The "(not found)" item sits at index accounts_.size(), past the end of the list, so choosing
    // it changes nothing.
    if (index < 0 || index >= static_cast<int>(accounts_.size()))
        return;
    accountId_ = accounts_[static_cast<std::size_t>(index)].Id;
    emit accountChosen(accounts_[static_cast<std::size_t>(index)]);
}

void SignInFields::ShowState()
{
    if (Method() != SignInMethod::Browser || services_.tokens == nullptr)
        return;
    // The keyring is asked only when the entry has both a user name and a host, since together
    // they name the sign-in.
    const auto entry = entry_();
    if (entry.UserName.empty() || entry.Host.empty())
        return;
    const auto signedIn = services_.tokens->SignedInBefore(entry, kKeyringLimit);
    // An empty answer, such as one that did not come within the limit, leaves the state line as it
    // was.
    if (!signedIn)
        return;
    state_->setText(*signedIn ? tr("Signed in as %1.").arg(Q(entry.UserName))
                              : tr("Sign-in needed."));
    // Shows the state row now that it has text.
    ShowMethod();
}

void SignInFields::SignInClicked()
{
    if (browser_ && browser_->Running()) {
        browser_->Cancel();
        return;
    }
    const auto entry = entry_();
    // The endpoints come from the trimmed field values through Settings().
    const auto endpoints = EndpointsFor(Settings());
    QString problem;
    if (entry.UserName.empty() || entry.Host.empty())
        problem = tr("Fill in the user name and the server first: the sign-in is theirs.");
    else if (const auto missing = endpoints.Missing(); !missing.empty())
        problem = Q(missing);
    // The problem goes into the state line, and no sign-in is started.
    if (!problem.isEmpty()) {
        state_->setText(problem);
        ShowMethod();
        return;
    }
    // A new BrowserSignIn for each sign-in, owned by this object; SignedIn hands the old one to
    // deleteLater.
    browser_ = new BrowserSignIn(this);
    connect(browser_, &BrowserSignIn::finished, this, &SignInFields::SignedIn);
    const QUrl address = browser_->Start(endpoints, services_.openBrowser);
    if (address.isEmpty())
        return; // finished has told why
    address_->setText(address.toString(QUrl::FullyEncoded));
    // Puts the cursor at the start so a long address shows from its beginning.
    address_->setCursorPosition(0);
    state_->setText(browser_->BrowserOpened() ? tr("Waiting for the sign-in in the browser...")
                                              : tr("Open the address in a browser to sign in."));
    signIn_->setText(tr("Cancel si&gn-in"));
    ShowMethod();
}

void SignInFields::SignedIn(const TokenReply& reply)
{
    signIn_->setText(tr("Si&gn in..."));
    // deleteLater rather than delete, since SignedIn runs from this sign-in's own finished signal.
    if (browser_)
        browser_->deleteLater();
    // A reply that is not granted shows its own sentence.
    QString state = Q(reply.Sentence);
    if (reply.Granted()) {
        const auto entry = entry_();
        // An empty result means the keyring kept the sign-in; with no token service the sign-in
        // counts as kept.
        const auto kept = services_.tokens != nullptr
                              ? services_.tokens->SignedIn(entry, reply, kKeyringLimit)
                              : std::string();
        state = kept.empty() ? tr("Signed in as %1.").arg(Q(entry.UserName)) : Q(kept);
        // Called for every granted reply, also when the keyring reported a failure.
        if (services_.signedIn)
            services_.signedIn(entry);
    }
    state_->setText(state);
    ShowMethod();
}

} // namespace vorlane
