#pragma once

#include "mail/MailboxEntry.h"
#include "ui/FolderChoiceDialog.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace vorlane {

struct SignInServices;

// The entry dialog's folders: the folder field and its "Choose folders..." button. One folder
// shows decoded in the field and can be typed (and is sent as the server spells it); several,
// chosen from the server's list, show together and are changed by choosing again. A name left as
// it was shown is kept exactly as stored, also one that does not decode.
class FolderField : public QObject
{
    Q_OBJECT

public:
    // Makes the field (with the hint as its tooltip) and the button in the dialog; entry gives
    // the entry the dialog holds now (server, port, security, user, sign-in).
    FolderField(QWidget* dialog, const QString& hint, std::function<MailboxEntry()> entry,
                FolderChoiceDialog::CredentialSource credential);

    QLineEdit* Edit() const { return edit_; }
    QPushButton* Button() const { return button_; }
    // The field and the button side by side, for the dialog's row.
    QHBoxLayout* MakeRow() const;

    void SetWatched(std::vector<std::string> folders);
    // The folders watched, as the server spells them; at least INBOX.
    std::vector<std::string> Watched() const;
    void SetEnabled(bool enabled);
    // The list open now, if any (tests).
    FolderChoiceDialog* Choice() const { return choice_; }

    // What the listing signs in with under the dialog's fields: the password typed (or the one
    // the keyring keeps for the entry, when none is typed), or the sign-in's token.
    static std::optional<MailCredential> CredentialFor(const MailboxEntry& entry,
                                                       bool passwordInKeyring,
                                                       const SignInServices& services, Text& why);

private:
    void Choose();
    void Show();

    QLineEdit* edit_;
    QPushButton* button_;
    std::function<MailboxEntry()> entry_;
    FolderChoiceDialog::CredentialSource credential_;
    std::vector<std::string> watched_;
    QString shown_; // the field's text for watched_
    QString hint_;  // the field's own tooltip
    QPointer<FolderChoiceDialog> choice_;
};

} // namespace vorlane
