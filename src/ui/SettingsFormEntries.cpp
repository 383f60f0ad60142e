// The settings dialog's mail server entries: adding, editing and removing them through the
// entry dialog, what it is told of the keyring, and the browser sign-ins made meanwhile.
#include "auth/AccessTokens.h"
#include "config/PasswordStore.h"
#include "ui/MailServerList.h"
#include "ui/MailServerSettingsForm.h"
#include "ui/QtText.h"
#include "ui/SettingsForm.h"
#include "ui/SettingsRules.h"
#include "ui/UpDown.h"
#include "ui/gradbtn/GradBtn.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>
#include <chrono>

namespace vorlane {

// Shows the entry dialog again and again until a valid entry is added or the user gives up. An
// empty or invalid name shows a message and shows the same form again, with its fields still
// filled. A duplicate name asks Ok or Cancel: Ok shows the form again, Cancel ends without adding.
void TSettingsForm::NewGradBtnClick()
{
    TMailServerSettingsForm form(this, services_.signIn);
    form.ResetFields();
    // Both keyring questions are asked only once per settings form, so only the first entry dialog
    // can wait on the keyring.
    form.SetPasswordKeptScrambled(!KeyringAnswers());
    form.SetKeyringToBeMade(KeyringToBeMade());
    for (;;) {
        if (services_.runModal(form) != QDialog::Accepted)
            return;
        const std::string name = TrimBlanks(S(form.ServerNameEdit()->text()));
        switch (CheckNewEntryName(name, ui_.mailServers->Names())) {
        case EntryNameProblem::None: {
            auto* item = ui_.mailServers->Add(form.Row(name));
            ui_.mailServers->View()->scrollToItem(item);
            return;
        }
        case EntryNameProblem::Empty:
            ShowMessage(S(tr(kEmptyEntryNameText)));
            break;
        case EntryNameProblem::Invalid:
            ShowMessage(S(tr(kInvalidEntryNameText)));
            break;
        case EntryNameProblem::Duplicate: {
            QMessageBox question(QMessageBox::Warning, tr("Warning"), tr(kDuplicateEntryText),
                                 QMessageBox::Ok | QMessageBox::Cancel, this);
            // The flag is true only while the duplicate warning is open.
            showingMessage_ = true;
            const int answer = services_.runModal(question);
            showingMessage_ = false;
            if (answer != QMessageBox::Ok)
                return;
            break;
        }
        }
    }
}

// Only the first selected entry is edited. Its name is shown read-only, so the edited row keeps
// the name it was stored under.
void TSettingsForm::EditGradBtnClick()
{
    QTreeWidgetItem* item = ui_.mailServers->FirstSelected();
    if (item == nullptr)
        return;
    const auto row = MailServerList::RowOf(item);

    TMailServerSettingsForm form(this, services_.signIn);
    form.ServerNameEdit()->setText(Q(row.Name));
    form.UserNameEdit()->setText(Q(row.UserName));
    form.POP3ServerEdit()->setText(Q(row.Host));
    form.IntervalUpDown()->SetPosition(row.Interval);
    form.SetPassword(row.Password);
    form.SetProtocol(row.Protocol);
    form.SetWatchedFolders(WatchedFolders(row));
    form.SetSecurity(row.Security, row.Port);
    form.SetTrustedCertificate(row.CertificateSha256);
    form.SetServerNameReadOnly(true);
    form.SetPasswordInKeyring(row.KeptUnder.has_value());
    form.SetPasswordKeptScrambled(!KeyringAnswers());
    form.SetKeyringToBeMade(KeyringToBeMade());
    form.SignIn()->SetSettings(row.SignIn);
    form.SignIn()->ShowState();
    if (services_.runModal(form) != QDialog::Accepted)
        return;
    MailboxEntry edited = form.Row(row.Name);
    // The old keyring key is kept only when the form says the password stays there; otherwise
    // KeptUnder is whatever form.Row gives.
    if (form.PasswordStaysInKeyring())
        edited.KeptUnder = row.KeptUnder;
    ui_.mailServers->Update(item, edited);
}

// The answer is cached in keyringAnswers_ after the first call. Without a password store it is
// false without asking; otherwise Answers may wait up to 5000 ms.
bool TSettingsForm::KeyringAnswers()
{
    if (!keyringAnswers_)
        keyringAnswers_ = services_.passwords != nullptr &&
                          services_.passwords->Answers(std::chrono::milliseconds(5000));
    return *keyringAnswers_;
}

// KeyringAnswers is checked first, so passwords is known to be non-null before NeedsNewKeyring is
// called; the result is cached like KeyringAnswers.
bool TSettingsForm::KeyringToBeMade()
{
    if (!keyringToBeMade_)
        keyringToBeMade_ = KeyringAnswers() &&
                           services_.passwords->NeedsNewKeyring(std::chrono::milliseconds(5000));
    return *keyringToBeMade_;
}

void TSettingsForm::RemoveGradBtnClick()
{
    ui_.mailServers->RemoveSelected();
    // Calling the selection handler after removing makes Edit and Remove follow what is still
    // selected.
    MailServersListViewChange();
}

void TSettingsForm::MailServersListViewChange()
{
    const bool any = ui_.mailServers->AnySelected();
    ui_.editGradBtn->setEnabled(any);
    ui_.removeGradBtn->setEnabled(any);
}

// Sign-ins made while the dialog was open are weighed against the rows now shown if it is
// accepted, or against the entries read at opening if not. Tokens of sign-ins no row keeps are
// forgotten. signedIn_ is cleared before the dialog closes.
void TSettingsForm::done(int result)
{
    if (services_.signIn.tokens != nullptr)
        for (const auto& key :
             SignInsNotKept(signedIn_, result == Accepted ? Rows() : readEntries_))
            services_.signIn.tokens->Forget(key, kInteractiveKeyringLimit);
    signedIn_.clear();
    QDialog::done(result);
}

} // namespace vorlane
