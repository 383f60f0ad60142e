/*
 * A column of four wrapped note labels, each hidden until its Show or Set method turns it on.
 * Every such change goes through Arrange, which hides the whole widget when no note is visible,
 * invalidates the layout and emits changed so the owning window can resize. The labels are made in
 * the member initializers before the constructor lays them out, with the new-keyring note placed
 * above the certificate note.
 */
#include "ui/EntryNotes.h"

#include "mail/MailServer.h"
#include "ui/DesignLayout.h"
#include "ui/DialogUnits.h"
#include "util/LoopbackHost.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vorlane {

const char* const EntryNotes::kPlainTextWarning = QT_TRANSLATE_NOOP(
    "vorlane::EntryNotes", "Without security the password crosses the network as plain text.");
const char* const EntryNotes::kScrambledOnlyNote = QT_TRANSLATE_NOOP(
    "vorlane::EntryNotes", "No keyring answers: the password is kept only scrambled in a file.");
const char* const EntryNotes::kCertificateForgottenNote = QT_TRANSLATE_NOOP(
    "vorlane::EntryNotes",
    "The certificate you trusted belonged to the old server and is forgotten; the new server's "
    "certificate is verified as usual.");
const char* const EntryNotes::kNewKeyringNote = QT_TRANSLATE_NOOP(
    "vorlane::EntryNotes",
    "Your desktop has no keyring yet: when the settings are saved, it asks you to choose a "
    "password for a new keyring, which keeps this password safe.");

EntryNotes::EntryNotes(QWidget* parent)
    : QWidget(parent), plainText_(MakeWrappedLabel(tr(kPlainTextWarning), this)),
      scrambled_(MakeWrappedLabel(tr(kScrambledOnlyNote), this)),
      certificate_(MakeWrappedLabel(tr(kCertificateForgottenNote), this)),
      newKeyring_(MakeWrappedLabel(tr(kNewKeyringNote), this))
{
    auto* layout = new QVBoxLayout(this);
    SetDesignMargins(*layout, 8, 0, 8, 6);
    layout->setSpacing(DialogUnits().Y(2));
    // All notes start hidden, so the Arrange call at the end of the constructor hides the widget
    // as well.
    for (auto* label : {plainText_, scrambled_, newKeyring_, certificate_}) {
        label->setVisible(false);
        layout->addWidget(label);
    }
    // As wide as the window; as tall as the notes that apply.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Arrange();
}

bool EntryNotes::WarnsOfPlainText(int security, std::string_view host)
{
    // All three conditions are needed: security set to none, a host typed, and a host that
    // IsLoopbackHost rejects. An empty host never warns.
    return security == kSecurityNone && !host.empty() && !IsLoopbackHost(host);
}

void EntryNotes::ShowPlainTextWarning(int security, const std::string& host)
{
    plainText_->setVisible(WarnsOfPlainText(security, host));
    Arrange();
}

void EntryNotes::SetScrambledOnly(bool scrambledOnly)
{
    scrambled_->setVisible(scrambledOnly);
    Arrange();
}

void EntryNotes::ShowCertificateForgotten(bool forgotten)
{
    certificate_->setVisible(forgotten);
    Arrange();
}

void EntryNotes::ShowNewKeyring(bool newKeyring)
{
    newKeyring_->setVisible(newKeyring);
    Arrange();
}

bool EntryNotes::AnyShown() const
{
    // isVisibleTo asks whether a label would show if this widget were shown, so the answer holds
    // even while Arrange has hidden the widget itself.
    return plainText_->isVisibleTo(this) || scrambled_->isVisibleTo(this) ||
           newKeyring_->isVisibleTo(this) || certificate_->isVisibleTo(this);
}

void EntryNotes::Arrange()
{
    // Without a note it takes no room at all.
    setVisible(AnyShown());
    layout()->invalidate();
    updateGeometry();
    emit changed();
}

} // namespace vorlane
