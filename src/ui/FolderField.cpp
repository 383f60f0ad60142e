#include "ui/FolderField.h"

#include "auth/AccessTokens.h"
#include "config/PasswordStore.h"
#include "mail/imap/ModifiedUtf7.h"
#include "ui/DesignLayout.h"
#include "ui/QtText.h"
#include "ui/SettingsRules.h"
#include "ui/SignInFields.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>

namespace vorlane {

namespace {

// Design pixels: the field and its button share the column of the other fields.
constexpr int kButtonWidth = 22;
constexpr int kFieldWidth = 118 - 4 - kButtonWidth;

// How long the listing waits for a token or the keyring: either may ask the user first.
constexpr std::chrono::milliseconds kSecretLimit{60000};

} // namespace

FolderField::FolderField(QWidget* dialog, const QString& hint, std::function<MailboxEntry()> entry,
                         FolderChoiceDialog::CredentialSource credential)
    : QObject(dialog), edit_(new QLineEdit(dialog)),
      button_(new QPushButton(QStringLiteral("..."), dialog)), entry_(std::move(entry)),
      credential_(std::move(credential)), hint_(hint)
{
    edit_->setToolTip(hint);
    SetDesignHeight(*edit_, kDesignFieldHeight);
    SetDesignMinimumWidth(*edit_, kFieldWidth);
    // A browse button: the entry dialog keeps its width. Its name says what it does.
    button_->setAccessibleName(tr("Choose folders..."));
    button_->setToolTip(tr("Choose the folders to watch from the server's list"));
    SetDesignSize(*button_, kButtonWidth, kDesignFieldHeight);
    connect(button_, &QPushButton::clicked, this, &FolderField::Choose);
    SetWatched({});
    SetEnabled(false);
}

QHBoxLayout* FolderField::MakeRow() const
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(edit_, 1);
    AddDesignGap(*row, 4);
    row->addWidget(button_);
    return row;
}

void FolderField::SetWatched(std::vector<std::string> folders)
{
    if (folders.empty())
        folders.emplace_back(kDefaultImapFolder);
    watched_ = std::move(folders);
    Show();
}

void FolderField::Show()
{
    QStringList names;
    for (const auto& name : watched_)
        names << Q(FolderNameShown(name));
    shown_ = names.join(QStringLiteral(", "));
    edit_->setText(shown_);
    edit_->setCursorPosition(0); // the first folder shows, however many follow
    // Several folders are changed by choosing again; one can be typed as before.
    edit_->setReadOnly(watched_.size() > 1);
    edit_->setToolTip(
        watched_.size() > 1 ? tr("The IMAP folders watched for new mail: %1").arg(shown_) : hint_);
}

std::vector<std::string> FolderField::Watched() const
{
    if (edit_->text() == shown_)
        return watched_;
    // Typed: sent as the server spells it. Text from a field is always UTF-8.
    const std::string typed = TrimBlanks(S(edit_->text()));
    return {FolderOrInbox(EncodeModifiedUtf7(typed).value_or(typed))};
}

void FolderField::SetEnabled(bool enabled)
{
    edit_->setEnabled(enabled);
    button_->setEnabled(enabled);
    // Tab passes over it for POP3, where it has nothing to do.
    button_->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
}

void FolderField::Choose()
{
    if (choice_)
        return;
    choice_ = new FolderChoiceDialog(edit_->window(), entry_(), Watched(), credential_);
    choice_->setAttribute(Qt::WA_DeleteOnClose);
    connect(choice_, &QDialog::accepted, this, [this] { SetWatched(choice_->Chosen()); });
    choice_->open();
}

std::optional<MailCredential> FolderField::CredentialFor(const MailboxEntry& entry,
                                                         bool passwordInKeyring,
                                                         const SignInServices& services, Text& why)
{
    const PasswordKey key{TrimBlanks(entry.UserName), TrimBlanks(entry.Host)};
    if (entry.SignIn.Method != SignInMethod::Password) {
        if (services.tokens == nullptr) {
            why =
                Tr("vorlane::FolderField", "The folders cannot be listed with this sign-in here.");
            return std::nullopt;
        }
        const auto secret = services.tokens->SecretFor(key, entry.SignIn, kSecretLimit);
        if (!secret.Usable()) {
            why = secret.Sentence;
            return std::nullopt;
        }
        return MailCredential{secret.Value, secret.Type == SignInSecret::Kind::AccessToken};
    }
    if (!passwordInKeyring)
        return MailCredential{entry.Password};
    if (services.passwords == nullptr) {
        why = Tr("vorlane::FolderField", "Type the password to list the folders.");
        return std::nullopt;
    }
    const auto kept = services.passwords->Read(key, kSecretLimit);
    if (kept.Status != KeyringStatus::Done) {
        why = KeyringFailureSentence(kept);
        return std::nullopt;
    }
    return MailCredential{kept.Password};
}

} // namespace vorlane
