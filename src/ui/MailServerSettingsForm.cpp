/*
 * Builds the dialog in which one mail server entry is typed or edited, and gathers its fields back
 * into a MailboxEntry through Row. The fields go into a two-column grid, captions in column 0 and
 * fields in column 1, through AddField and AddRow; the sign-in fields, the folder field and the
 * notes below the buttons are wired in among them. The dialog keeps its own security_ and
 * protocol_ beside the two combo boxes. The setters change the boxes with their signals blocked,
 * while a choice made by the user goes through the change slots, which move the port to the new
 * default only when the port shown still follows the old choice. The stored password bytes and the
 * trusted certificate are kept apart from the fields, so they come back unchanged unless the user
 * edits them.
 */
#include "ui/MailServerSettingsForm.h"

#include "mail/MailServer.h"
#include "ui/DefaultButton.h"
#include "ui/DesignLayout.h"
#include "ui/DialogButtons.h"
#include "ui/DialogUnits.h"
#include "ui/EntryNotes.h"
#include "ui/FixedDialog.h"
#include "ui/FolderField.h"
#include "ui/QtText.h"
#include "ui/SettingsRules.h"
#include "ui/UpDown.h"
#include "ui/WholeNumberField.h"
#include "ui/gradbtn/GradBtn.h"
#include "util/AsciiCase.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <tuple>

namespace vorlane {

namespace {

// One column of fields, a row each, 21 design pixels apart; the captions before them.
constexpr int kRowStep = 21;
constexpr int kCaptionWidth = 84; // from the window's edge to the fields, less the margin
constexpr int kFieldWidth = 118;
constexpr int kNumberWidth = 50; // the port and the interval
constexpr int kMargin = 8;
const char* const kPop3ServerCaption =
    QT_TRANSLATE_NOOP("vorlane::TMailServerSettingsForm", "P&OP3 Server:");
const char* const kImapServerCaption =
    QT_TRANSLATE_NOOP("vorlane::TMailServerSettingsForm", "IM&AP Server:");

} // namespace

TMailServerSettingsForm::TMailServerSettingsForm(QWidget* parent, SignInServices signIn)
    : QDialog(parent, kFixedDialogFlags)
{
    // Copied before signIn is moved into SignInFields below, so the folder listing's credential
    // callback still has the services to sign in with.
    const SignInServices listingServices = signIn;
    // The fields in a column, the bevel across the whole window below them, the buttons in the
    // middle below that, and the notes that apply below the buttons.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SetUpLaidOutDialog(*this, tr("Mail server settings"), *column);
    fields_ = new QGridLayout;
    SetDesignMargins(*fields_, kMargin, 6, kMargin, 0);
    fields_->setHorizontalSpacing(0);
    // The gap is the row step less a field's height, so that one field's top sits kRowStep design
    // pixels below the one above it.
    fields_->setVerticalSpacing(DialogUnits().Y(kRowStep - kDesignFieldHeight));
    fields_->setColumnMinimumWidth(0, DialogUnits().X(kCaptionWidth));
    fields_->setColumnMinimumWidth(1, DialogUnits().X(kFieldWidth));
    fields_->setColumnStretch(1, 1);
    column->addLayout(fields_);

    serverNameEdit_ = AddField(tr("&Server name:"), tr("Friendly name for this mailserver"));
    userNameEdit_ = AddField(tr("&Username:"), tr("Username to use for this mailserver"));
    passwordEdit_ = AddField(tr("&Password:"), tr("Password to use for this mailserver"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    // Every character shows as "*", whatever the style's own choice.
    passwordEdit_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // The sign-in fields add their own rows through this callback: a normal row gets a caption in
    // column 0 and is returned, while a wide row spans both columns and has no caption. The
    // password key callback reads the trimmed user name and server each time it runs.
    signIn_ = new SignInFields(
        this, std::move(signIn),
        [this](const QString& caption, QWidget* field, bool wide) -> QLabel* {
            if (!wide)
                return AddRow(caption, field);
            AddWideRow(field);
            return nullptr;
        },
        [this] {
            return PasswordKey{TrimBlanks(S(userNameEdit_->text())),
                               TrimBlanks(S(pop3ServerEdit_->text()))};
        });
    // Made after the sign-in rows, so those rows sit between the password and the server.
    // serverCaption_ keeps this label so that ShowProtocol can switch it between the POP3 and IMAP
    // captions.
    pop3ServerEdit_ = AddField(tr(kPop3ServerCaption),
                               tr("'IP adres' or 'DNS name' of this mailserver"), &serverCaption_);

    // Each item's index is the MailProtocol value; SetProtocol and ProtocolComboBoxChange cast
    // between the two.
    protocolComboBox_ = new QComboBox(this);
    // In the order of MailProtocol.
    for (const auto protocol : {MailProtocol::Pop3, MailProtocol::Imap})
        protocolComboBox_->addItem(Q(std::string(ProtocolName(protocol))));
    protocolComboBox_->setToolTip(tr("How this mailserver is asked for new mail"));
    AddRow(tr("Pro&tocol:"), protocolComboBox_);

    // Each item's index is the stored security value, which SecurityComboBoxChange takes as
    // security_ unchanged and SetSecurity uses as the index to select. Item 1's text depends on
    // the protocol and is replaced by ShowProtocol.
    securityComboBox_ = new QComboBox(this);
    // In the order of the stored values: 0 none, 1 STLS, 2 implicit TLS.
    for (const int security : {kSecurityNone, kSecuritySTLS, kSecurityImplicitTls})
        securityComboBox_->addItem(tr(SecurityChoiceText(security, MailProtocol::Pop3)));
    securityComboBox_->setItemData(0, tr("Plain text, password included"), Qt::ToolTipRole);
    securityComboBox_->setItemData(1, tr("Plain connection upgraded to TLS before logging in"),
                                   Qt::ToolTipRole);
    securityComboBox_->setItemData(2, tr("TLS from the first byte"), Qt::ToolTipRole);
    securityComboBox_->setToolTip(tr("How the connection to this mailserver is secured"));
    AddRow(tr("S&ecurity:"), securityComboBox_);

    portEdit_ = MakeField(tr("TCP port of this mailserver"));
    SetDesignWidth(*portEdit_, kNumberWidth);
    portEdit_->setMaxLength(5);
    auto* port = new QHBoxLayout;
    port->addWidget(portEdit_);
    port->addStretch();
    AddRow(tr("Po&rt:"), port);
    // The field starts from the default port for no security; the SetSecurity call at the end of
    // the constructor replaces it with the port for implicit TLS.
    portField_ =
        new WholeNumberField(portEdit_, DefaultMailPort(kSecurityNone), ParsePort, ParsePort);
    connect(portField_, &WholeNumberField::entered, this, &TMailServerSettingsForm::PortEditEnter);
    connect(portField_, &WholeNumberField::left, this, &TMailServerSettingsForm::PortEditExit);

    // The folder, and beside it a button for the server's list of folders (IMAP only).
    folderField_ = new FolderField(
        this, tr("The IMAP folder to watch for new mail"),
        [this] { return Row(S(serverNameEdit_->text())); },
        [this, services = listingServices](Text& why) {
            // Row is built with an empty name because the listing needs only the server, user,
            // security and sign-in. PasswordStaysInKeyring lets CredentialFor fall back to the
            // keyring's password when none is typed.
            return FolderField::CredentialFor(Row({}), PasswordStaysInKeyring(), services, why);
        });
    folderEdit_ = folderField_->Edit();
    AddRow(tr("&Folder:"), folderField_->MakeRow());

    intervalEdit_ = MakeField(tr("Duration between mail checks"));
    SetDesignWidth(*intervalEdit_, kNumberWidth);
    intervalField_ = new WholeNumberField(intervalEdit_, kDefaultInterval,
                                          AcceptedIntervalOnEntering, ParseNumberAboveZero);
    connect(intervalField_, &WholeNumberField::entered, this,
            &TMailServerSettingsForm::IntervalEditEnter);
    connect(intervalField_, &WholeNumberField::left, this,
            &TMailServerSettingsForm::IntervalEditExit);
    intervalUpDown_ = new UpDown(this);
    SetDesignSize(*intervalUpDown_, kDesignSpinWidth, kDesignFieldHeight);
    intervalUpDown_->SetAssociate(intervalEdit_);
    // The spin control's minimum is 1; the entry dialog's own rules repair anything typed.
    intervalUpDown_->SetRange(1, 32000);
    intervalUpDown_->SetPosition(10);
    minutesLabel_ = new QLabel(tr("[min]"), this);
    auto* interval = new QHBoxLayout;
    interval->setSpacing(0);
    interval->addWidget(intervalEdit_);
    interval->addWidget(intervalUpDown_);
    AddDesignGap(*interval, 4);
    interval->addWidget(minutesLabel_);
    interval->addStretch();
    AddRow(tr("&Interval:"), interval);

    AddDesignGap(*column, 6);
    bevel_ = new QFrame(this);
    bevel_->setFrameShape(QFrame::HLine);
    bevel_->setFrameShadow(QFrame::Sunken);
    SetDesignHeight(*bevel_, 2);
    column->addWidget(bevel_);
    AddDesignGap(*column, 5);
    // The OK and Cancel buttons are centred under the bevel.
    std::tie(okGradBtn_, cancelGradBtn_) = AddOkCancelButtons(this, *column, 16);
    AddDesignGap(*column, 6);
    MakeDefaultButton(*this, *okGradBtn_);

    connect(securityComboBox_, &QComboBox::currentIndexChanged, this,
            &TMailServerSettingsForm::SecurityComboBoxChange);
    connect(protocolComboBox_, &QComboBox::currentIndexChanged, this,
            &TMailServerSettingsForm::ProtocolComboBoxChange);
    // These three fields decide whether the entry is complete enough for OK.
    for (auto* edit : {serverNameEdit_, userNameEdit_, pop3ServerEdit_})
        connect(edit, &QLineEdit::textChanged, this, &TMailServerSettingsForm::UpdateOKButton);

    setTabOrder(okGradBtn_, cancelGradBtn_);
    setTabOrder(cancelGradBtn_, serverNameEdit_);
    setTabOrder(serverNameEdit_, userNameEdit_);
    setTabOrder(userNameEdit_, passwordEdit_);
    // The sign-in's fields follow the password, in their rows' order.
    QWidget* previous = passwordEdit_;
    // Walks Qt's focus chain from the sign-in method box up to the server field, linking only
    // widgets that take tab focus. The chain follows the order in which this dialog's children
    // were made, so the sign-in fields follow the password in the order of their rows.
    for (QWidget* next = signIn_->MethodComboBox(); next != pop3ServerEdit_;
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
    setTabOrder(previous, pop3ServerEdit_);
    setTabOrder(pop3ServerEdit_, protocolComboBox_);
    setTabOrder(protocolComboBox_, securityComboBox_);
    setTabOrder(securityComboBox_, portEdit_);
    setTabOrder(portEdit_, folderEdit_);
    setTabOrder(folderEdit_, folderField_->Button());
    setTabOrder(folderField_->Button(), intervalEdit_);

    // A new entry is secured from the first byte: the password never crosses in plain text.
    SetSecurity(kSecurityImplicitTls);
    intervalEdit_->setText(QString::number(kDefaultInterval));
    UpdateOKButton();
    // The notes are added after the SetSecurity call above; SetSecurity skips UpdateNotes while
    // notes_ is still null.
    AddNotes(*column);
    connect(signIn_, &SignInFields::changed, this, [this] {
        // The password can be typed only for password sign-in. Activating the layout again lets
        // the dialog take the size that its rows now need.
        passwordEdit_->setEnabled(signIn_->Method() == SignInMethod::Password);
        layout()->activate();
    });
    connect(signIn_, &SignInFields::accountChosen, this, &TMailServerSettingsForm::FillFromAccount);
    layout()->activate();
}

// Fills the fields from a chosen online account. The protocol is set before the security because
// SetSecurity shows the port by way of protocol_.
void TMailServerSettingsForm::FillFromAccount(const OnlineAccount& account)
{
    userNameEdit_->setText(Q(account.ImapUserName));
    pop3ServerEdit_->setText(Q(account.ImapHost));
    SetProtocol(MailProtocol::Imap);
    SetSecurity(account.Security, account.ImapPort);
}

// The notes on where the password goes sit below the buttons; the dialog grows by what they
// need and shrinks back when none applies.
void TMailServerSettingsForm::AddNotes(QVBoxLayout& column)
{
    notes_ = new EntryNotes(this);
    column.addWidget(notes_);
    connect(notes_, &EntryNotes::changed, this, [this] { layout()->activate(); });
    for (auto* edit : {pop3ServerEdit_, passwordEdit_})
        connect(edit, &QLineEdit::textChanged, this, &TMailServerSettingsForm::UpdateNotes);
    connect(securityComboBox_, &QComboBox::currentIndexChanged, this,
            &TMailServerSettingsForm::UpdateNotes);
    UpdateNotes();
}

// The plain-text warning depends on the security and the server. The forgotten-certificate note
// shows when a certificate was trusted but the server has since changed away from the host it was
// trusted for. The new-keyring note shows only once a password is typed.
void TMailServerSettingsForm::UpdateNotes()
{
    notes_->ShowPlainTextWarning(Security(), S(pop3ServerEdit_->text()));
    notes_->ShowCertificateForgotten(!trustedCertificate_.empty() && TrustedCertificate().empty());
    notes_->ShowNewKeyring(keyringToBeMade_ && !passwordEdit_->text().isEmpty());
}

void TMailServerSettingsForm::SetKeyringToBeMade(bool toBeMade)
{
    keyringToBeMade_ = toBeMade;
    UpdateNotes();
}

void TMailServerSettingsForm::SetTrustedCertificate(const std::string& sha256)
{
    trustedCertificate_ = sha256;
    // The host at the time the certificate was trusted, so that TrustedCertificate can drop the
    // certificate once the server field names another host.
    trustedHost_ = TrimBlanks(S(pop3ServerEdit_->text()));
    UpdateNotes();
}

std::string TMailServerSettingsForm::TrustedCertificate() const
{
    // Host names are the same in any letter case.
    const bool sameHost = EqualsIgnoringCase(TrimBlanks(S(pop3ServerEdit_->text())), trustedHost_);
    // For example, a certificate trusted for "mail.example.org" is still returned for "
    // MAIL.example.org" but is empty for "pop.example.org".
    return sameHost ? trustedCertificate_ : std::string();
}

void TMailServerSettingsForm::SetPasswordKeptScrambled(bool scrambledOnly)
{
    notes_->SetScrambledOnly(scrambledOnly);
}

// An entry whose password is kept in the keyring starts with an empty field and a placeholder, so
// an empty field means "keep the keyring's password".
void TMailServerSettingsForm::SetPasswordInKeyring(bool kept)
{
    passwordInKeyring_ = kept;
    if (kept)
        SetPassword({});
    passwordEdit_->setPlaceholderText(kept ? tr("(kept in the keyring)") : QString());
}

bool TMailServerSettingsForm::PasswordStaysInKeyring() const
{
    // Typing any password overrides the keyring's; clearing the field again brings the keyring's
    // password back.
    return passwordInKeyring_ && passwordEdit_->text().isEmpty();
}

TMailServerSettingsForm::~TMailServerSettingsForm() = default;

QLineEdit* TMailServerSettingsForm::MakeField(const QString& hint)
{
    auto* edit = new QLineEdit(this);
    edit->setToolTip(hint);
    SetDesignHeight(*edit, kDesignFieldHeight);
    return edit;
}

QLineEdit* TMailServerSettingsForm::AddField(const QString& label, const QString& hint,
                                             QLabel** caption)
{
    QLineEdit* edit = MakeField(hint);
    QLabel* made = AddRow(label, edit);
    if (caption != nullptr)
        *caption = made;
    return edit;
}

// Every field gets the design height and at least the design field width, and goes into a new row
// below the rows already made.
QLabel* TMailServerSettingsForm::AddRow(const QString& label, QWidget* field)
{
    SetDesignHeight(*field, kDesignFieldHeight);
    SetDesignMinimumWidth(*field, kFieldWidth);
    const int row = fields_->rowCount();
    fields_->addWidget(field, row, 1);
    return AddCaption(row, label, field);
}

// The caption's buddy is the layout's first widget, so the layout's first item must be a widget:
// the port edit, the interval edit, or the folder field's edit.
QLabel* TMailServerSettingsForm::AddRow(const QString& label, QLayout* fields)
{
    const int row = fields_->rowCount();
    fields_->addLayout(fields, row, 1);
    QWidget* first = fields->itemAt(0)->widget();
    return AddCaption(row, label, first);
}

void TMailServerSettingsForm::AddWideRow(QWidget* field)
{
    fields_->addWidget(field, fields_->rowCount(), 0, 1, 2);
}

QLabel* TMailServerSettingsForm::AddCaption(int row, const QString& label, QWidget* buddy)
{
    auto* caption = new QLabel(label, this);
    caption->setBuddy(buddy);
    fields_->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return caption;
}

// Returns the dialog to a new entry's state. The server is cleared before the trusted certificate,
// so trustedHost_ ends up empty too.
void TMailServerSettingsForm::ResetFields()
{
    serverNameEdit_->clear();
    userNameEdit_->clear();
    SetPassword({});
    pop3ServerEdit_->clear();
    SetProtocol(MailProtocol::Pop3);
    SetFolder({});
    SetSecurity(kSecurityImplicitTls);
    SetPasswordInKeyring(false);
    SetTrustedCertificate({});
    signIn_->SetSettings({});
    intervalEdit_->setText(QString::number(kDefaultInterval));
    okGradBtn_->setEnabled(false);
}

void TMailServerSettingsForm::UpdateOKButton()
{
    okGradBtn_->setEnabled(EntryComplete(S(serverNameEdit_->text()), S(userNameEdit_->text()),
                                         S(pop3ServerEdit_->text())));
}

// Keeps the raw bytes beside the text they show as, so that bytes which do not survive the
// conversion to text are still returned unchanged by Password as long as the field is left as it
// was shown.
void TMailServerSettingsForm::SetPassword(const std::string& bytes)
{
    storedPassword_ = bytes;
    storedPasswordShown_ = Q(bytes);
    passwordEdit_->setText(storedPasswordShown_);
}

std::string TMailServerSettingsForm::Password() const
{
    if (passwordEdit_->text() == storedPasswordShown_)
        return storedPassword_;
    return S(passwordEdit_->text());
}

// Read-only is used when the name must not change. The base colour is either the button face or
// the dialog's own base colour, so switching back undoes the grey.
void TMailServerSettingsForm::SetServerNameReadOnly(bool readOnly)
{
    serverNameEdit_->setReadOnly(readOnly);
    // The button-face colour tells the user the name cannot be typed into.
    QPalette palette = serverNameEdit_->palette();
    palette.setColor(QPalette::Base, readOnly ? palette.color(QPalette::Button)
                                              : this->palette().color(QPalette::Base));
    serverNameEdit_->setPalette(palette);
}

std::int32_t TMailServerSettingsForm::LastAcceptedInterval() const
{
    return intervalField_->LastAccepted();
}

void TMailServerSettingsForm::IntervalEditEnter()
{
    intervalField_->Enter();
}

void TMailServerSettingsForm::IntervalEditExit()
{
    intervalField_->Leave();
}

int TMailServerSettingsForm::Security() const
{
    return security_;
}

int TMailServerSettingsForm::Port() const
{
    // Text that is not a valid port gives the last accepted port instead of failing.
    return ParsePort(S(portEdit_->text())).value_or(portField_->LastAccepted());
}

void TMailServerSettingsForm::SetSecurity(int security, int port)
{
    // SecurityShown turns the stored value into the one the box shows; the box's signal is blocked
    // so that SecurityComboBoxChange does not run and move the port a second time.
    security_ = SecurityShown(security);
    {
        const QSignalBlocker quiet(securityComboBox_);
        securityComboBox_->setCurrentIndex(security_);
    }
    // The port is turned into its shown form for the new security and the current protocol.
    portField_->SetNumber(PortShown(security_, port, protocol_));
    if (notes_ != nullptr)
        UpdateNotes();
}

void TMailServerSettingsForm::SecurityComboBoxChange(int index)
{
    // An index of -1 means the box has no current item; nothing changes then.
    if (index < 0)
        return;
    const int previous = security_;
    security_ = index;
    // The previous security decides whether the typed port was still that security's default; only
    // then does it move to the new default, so a port the user typed stays.
    if (PortFollowsSecurity(S(portEdit_->text()), previous, protocol_)) {
        portField_->SetNumber(DefaultMailPort(security_, protocol_));
    }
}

// The name is passed in rather than read from the field, so the folder listing can build a row
// with no name. The port is turned back into its stored form with PortStored.
MailboxEntry TMailServerSettingsForm::Row(std::string name) const
{
    MailboxEntry row{std::move(name),
                     S(userNameEdit_->text()),
                     S(pop3ServerEdit_->text()),
                     intervalField_->LastAccepted(),
                     Password(),
                     Security(),
                     PortStored(Security(), Port(), Protocol())};
    row.Protocol = Protocol();
    vorlane::SetWatchedFolders(row, WatchedFolders());
    row.CertificateSha256 = TrustedCertificate();
    row.SignIn = signIn_->Settings();
    return row;
}

MailProtocol TMailServerSettingsForm::Protocol() const
{
    return protocol_;
}

void TMailServerSettingsForm::SetProtocol(MailProtocol protocol)
{
    // The signal is blocked so that setting the protocol leaves the port alone;
    // ProtocolComboBoxChange runs only for a change the user makes.
    const QSignalBlocker quiet(protocolComboBox_);
    protocolComboBox_->setCurrentIndex(static_cast<int>(protocol));
    ShowProtocol(protocol);
}

void TMailServerSettingsForm::ProtocolComboBoxChange(int index)
{
    if (index < 0)
        return;
    const MailProtocol previous = protocol_;
    // ShowProtocol updates protocol_ first, so the old protocol is saved to judge whether the port
    // still follows it, and the new default is taken for the new protocol.
    ShowProtocol(static_cast<MailProtocol>(index));
    if (PortFollowsSecurity(S(portEdit_->text()), security_, previous))
        portField_->SetNumber(DefaultMailPort(security_, protocol_));
}

void TMailServerSettingsForm::ShowProtocol(MailProtocol protocol)
{
    protocol_ = protocol;
    const bool imap = protocol == MailProtocol::Imap;
    serverCaption_->setText(tr(imap ? kImapServerCaption : kPop3ServerCaption));
    // Only the STLS choice is spelled differently for POP3 and IMAP.
    securityComboBox_->setItemText(kSecuritySTLS, tr(SecurityChoiceText(kSecuritySTLS, protocol)));
    // Folders exist only for IMAP; the field and its button are greyed for POP3.
    folderField_->SetEnabled(imap);
}

std::string TMailServerSettingsForm::Folder() const
{
    return WatchedFolders().front();
}

void TMailServerSettingsForm::SetFolder(const std::string& folder)
{
    folderField_->SetWatched({FolderOrInbox(folder)});
}

int TMailServerSettingsForm::LastAcceptedPort() const
{
    return portField_->LastAccepted();
}

void TMailServerSettingsForm::PortEditEnter()
{
    portField_->Enter();
}

void TMailServerSettingsForm::PortEditExit()
{
    portField_->Leave();
}

void TMailServerSettingsForm::OKGradBtnClick()
{
    // Both number fields are left first, so text typed into them but not yet left is handled
    // before the dialog closes.
    IntervalEditExit();
    PortEditExit();
    accept();
}

void TMailServerSettingsForm::CancelGradBtnClick()
{
    reject();
}

void TMailServerSettingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The server name gets the focus each time the dialog is shown, also when it is reused for
    // another entry.
    serverNameEdit_->setFocus();
}

} // namespace vorlane
