/*
 * Runs the settings dialog. The constructor fills in a default for each missing service, builds
 * the controls through ui_, and reads the stored settings and the autostart state. ReadSettings
 * shows the registry in the controls and remembers which entries it showed and whether the file
 * was damaged; WriteSettings relies on both. A change of tab and a move of the focus off the time
 * page both check the time-server rule, and revertingPage_ and showingMessage_ keep those checks
 * from running again inside themselves. OK checks the current page, then stores the settings, then
 * the autostart entry, and closes only when all three succeed.
 */
#include "ui/SettingsForm.h"

#include "config/EntryValues.h"
#include "config/RegistryError.h"
#include "config/SettingsTable.h"
#include "mail/MailServer.h"
#include "net/RasBinding.h"
#include "ui/DefaultButton.h"
#include "ui/DialUpList.h"
#include "ui/FileChoice.h"
#include "ui/FixedDialog.h"
#include "ui/MailServerList.h"
#include "ui/MessageForm.h"
#include "ui/QtText.h"
#include "ui/SettingsRules.h"
#include "ui/WholeNumberField.h"
#include "ui/gradbtn/GradBtn.h"
#include "util/Log.h"
#include "util/TextError.h"
#include "util/WholeNumber.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <stdexcept>

namespace vorlane {

// autostart_ reads services_.autostartFolder, which is safe only because services_ is declared,
// and so initialized, before autostart_.
TSettingsForm::TSettingsForm(RegistryStore& store, SettingsFormServices services, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), store_(store), services_(std::move(services)),
      autostart_(services_.autostartFolder.empty() ? Autostart::ForCurrentUser()
                                                   : Autostart(services_.autostartFolder))
{
    if (!services_.runModal)
        services_.runModal = RunModal;
    if (services_.signIn.passwords == nullptr)
        services_.signIn.passwords = services_.passwords;
    // Always replaced, so that every browser sign-in an entry dialog makes is recorded in
    // signedIn_.
    services_.signIn.signedIn = [this](const PasswordKey& key) { signedIn_.push_back(key); };
    if (!services_.listPhoneBookEntries)
        services_.listPhoneBookEntries = [] { return RasBinding().ListPhoneBookEntries(); };
    if (services_.executablePath.empty())
        services_.executablePath = S(QCoreApplication::applicationFilePath());

    ui_.SetupUi(*this);
    ui_.ShowFirstStart(services_.firstStart);
    ui_.ShowLogFile(services_.logFileName.empty() ? DetermineLogFileName() : services_.logFileName);
    connect(ui_.pageControl, &QTabWidget::currentChanged, this, &TSettingsForm::PageChanged);
    MakeDefaultButton(*this, *ui_.okGradBtn);
    // In the entry list Enter and a double click edit the entry, Delete removes it.
    connect(MailServersListView(), &QTreeWidget::itemDoubleClicked, this,
            &TSettingsForm::EditGradBtnClick);
    MailServersListView()->installEventFilter(this);

    // Focus changes of the whole application arrive here; FocusChanged keeps only those that leave
    // this dialog's time page.
    connect(qApp, &QApplication::focusChanged, this, &TSettingsForm::FocusChanged);

    FormCreate();
}

TSettingsForm::~TSettingsForm() = default;

void TSettingsForm::FormCreate()
{
    // Defaults are set before ReadSettings, so that stored values override them.
    ui_.iconClickActionComboBox->setCurrentIndex(0);
    ui_.autoHideTimeComboBox->setCurrentIndex(AutoHideTimeIndex(3));
    ui_.startAtLoginCheckBox->setChecked(autostart_.Enabled());
    FillRasConnections();
    ReadSettings();
    // The click handlers run after reading, so each dependent control's enabled state matches the
    // check box or radio button that was just read.
    SynchronizeCheckBoxClick();
    ConnectionLANRadioButtonClick();
    DisplayMessageCheckBoxClick();
    PlaySoundCheckBoxClick();
    StartMailClientCheckboxClick();
    ui_.pageControl->setCurrentIndex(NewMailPage);
    // Kept equal to the shown tab, because PageChanged reverts to currentPage_.
    currentPage_ = NewMailPage;
}

void TSettingsForm::FillRasConnections()
{
    const auto names = services_.listPhoneBookEntries();
    // No phone-book service means dial-up cannot be chosen; an empty phone book fills an empty
    // list and is disabled too.
    if (!names) {
        ui_.connectionRASRadioButton->setEnabled(false);
        return;
    }
    ui_.dialUpList->Fill(*names);
    ui_.connectionRASRadioButton->setEnabled(!names->empty());
}

void TSettingsForm::ReadSettings()
{
    // Everything is reset, so a second call does not keep names, rows or errors from the first.
    readSettingsError_.clear();
    shownEntries_.clear();
    readEntries_.clear();
    damagedFile_ = false;
    RegistryKey root;
    try {
        root = store_.Read();
    } catch (const RegistryFileError& error) {
        // damagedFile_ makes WriteSettings set the file aside instead of refusing to write over
        // it. The controls keep their defaults, and no entry is listed.
        damagedFile_ = true;
        readSettingsError_ =
            S(tr("Vorlane cannot read its settings file:\r\n%1\r\nWhen you press OK, the damaged "
                 "file is kept beside it under another name and these settings are stored in a "
                 "new one.")
                  .arg(Translated(error.Message())));
        return;
    }
    const RegistryKey* key = root.OpenKey(kSettingsKey);
    if (key == nullptr) {
        // A first start shows the first-start values; otherwise the controls keep their defaults.
        if (services_.firstStart)
            ui_.ShowSettings(StoredSettings(FirstStartValues(), {}));
        return;
    }
    // Every value on its own: one of the wrong kind is told, and its control keeps its default
    // so that OK stores a sound value over it. Nothing else is lost by it.
    std::vector<std::string> problems;
    const ValueProblem problem = [&](const RegistryError& error) {
        problems.push_back(DescribeSettingsProblem(error, store_.Path()));
    };
    ui_.ShowSettings(StoredSettings(*key, problem));
    // The dial-up list's enabled state follows the connection choice that was just read.
    ConnectionLANRadioButtonClick();

    for (const auto& name : key->SubkeyNames()) {
        const RegistryKey* entry = key->OpenKey(name);
        if (entry == nullptr)
            continue;
        auto row = ReadMailboxEntry(*entry, name, problem);
        // The interval and the port are adjusted for display before the row is listed and kept.
        row.Interval = IntervalShown(row.Interval);
        row.Port = PortStored(row.Security, row.Port, row.Protocol);
        ui_.mailServers->Add(row);
        // Only these names may be removed by WriteSettings, so entries added to the file by others
        // while the dialog is open survive.
        shownEntries_.push_back(name);
        readEntries_.push_back(row);
    }
    if (!problems.empty())
        readSettingsError_ = S(Translated(UnreadableValuesMessage(problems)));
}

Settings TSettingsForm::Values() const
{
    return ui_.Values();
}

std::vector<MailboxEntry> TSettingsForm::Rows() const
{
    return ui_.mailServers->Rows();
}

QListWidget* TSettingsForm::RasConnectionsCheckListBox() const
{
    return ui_.dialUpList->View();
}

QTreeWidget* TSettingsForm::MailServersListView() const
{
    return ui_.mailServers->View();
}

void TSettingsForm::WriteSettings()
{
    const auto setAside = ::vorlane::WriteSettings(
        store_, Values(), Rows(), shownEntries_,
        damagedFile_ ? RegistryStore::DamagedFile::SetAside : RegistryStore::DamagedFile::Refuse,
        services_.passwords);
    // A path is returned only when a damaged file was moved aside.
    if (setAside)
        ShowMessage(S(tr("The damaged settings file is kept as %1.").arg(Q(setAside->string()))));
}

void TSettingsForm::WriteAutostart()
{
    const bool wanted = ui_.startAtLoginCheckBox->isChecked();
    // An unchanged check box leaves the entry untouched, including any edits the user made to it.
    if (wanted == autostart_.Enabled())
        return;
    if (wanted)
        autostart_.Enable(services_.executablePath);
    else
        autostart_.Disable();
}

void TSettingsForm::SelectRasConnections(const std::string& rasConnection)
{
    ui_.dialUpList->Select(rasConnection);
}

std::string TSettingsForm::SelectedRasConnections() const
{
    return ui_.dialUpList->Selected();
}

void TSettingsForm::ShowMessage(const std::string& text)
{
    TMessageForm message(this);
    message.SetMessage(text);
    // While the message is up, FocusChanged ignores the focus moving to the message window and
    // back.
    showingMessage_ = true;
    services_.runModal(message);
    showingMessage_ = false;
}

bool TSettingsForm::ChooseFile(const QString& filter, const char* defaultSuffix,
                               const QString& title, bool programsFirst, QLineEdit* target)
{
    QFileDialog dialog(this, title);
    SetUpFileChoice(dialog, filter, defaultSuffix, programsFirst);
    // Cancel or an empty selection returns false and leaves the field as it was.
    if (services_.runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    target->setText(dialog.selectedFiles().front());
    return true;
}

void TSettingsForm::BrowseSoundGradBtnClick()
{
    ChooseFile(tr("Wave files|*.wav|All Files|*.*"), "wav", tr("Select a wave file"), false,
               ui_.soundEdit);
}

void TSettingsForm::BrowseClientGradBtnClick()
{
    ChooseFile(tr("Executables files|*|All Files|*.*"), nullptr,
               tr("Select your favorite mail client"), true, ui_.mailClientEdit);
}

void TSettingsForm::DisplayMessageCheckBoxClick()
{
    ui_.autoHideCheckbox->setEnabled(ui_.displayMessageCheckBox->isChecked());
    // The time and its label follow whether the auto-hide box is enabled, not whether it is
    // checked.
    ui_.autoHideTimeComboBox->setEnabled(ui_.autoHideCheckbox->isEnabled());
    ui_.autoHideSecondsLabel->setEnabled(ui_.autoHideCheckbox->isEnabled());
}

void TSettingsForm::PlaySoundCheckBoxClick()
{
    ui_.soundEdit->setEnabled(ui_.playSoundCheckBox->isChecked());
    ui_.browseSoundGradBtn->setEnabled(ui_.playSoundCheckBox->isChecked());
}

void TSettingsForm::StartMailClientCheckboxClick()
{
    ui_.mailClientEdit->setEnabled(ui_.startMailClientCheckbox->isChecked());
    ui_.browseClientGradBtn->setEnabled(ui_.startMailClientCheckbox->isChecked());
}

void TSettingsForm::SynchronizeCheckBoxClick()
{
    ui_.timeServersComboBox->setEnabled(ui_.synchronizeCheckBox->isChecked());
    ui_.intervalRadioGroup->setEnabled(ui_.synchronizeCheckBox->isChecked());
}

void TSettingsForm::ConnectionLANRadioButtonClick()
{
    ui_.dialUpList->View()->setEnabled(!ui_.connectionLANRadioButton->isChecked());
}

void TSettingsForm::ConnectionRASRadioButtonClick()
{
    ConnectionLANRadioButtonClick();
}

bool TSettingsForm::TimeServerRuleBroken() const
{
    return ::vorlane::TimeServerRuleBroken(ui_.synchronizeCheckBox->isChecked(),
                                           S(ui_.timeServersComboBox->currentText()));
}

bool TSettingsForm::PageControlChanging()
{
    // Only leaving the time page while its rule is broken is refused; the focus is then put on the
    // server box.
    if (ui_.pageControl->currentWidget() != ui_.timeTabSheet || !TimeServerRuleBroken())
        return true;
    ShowMessage(S(tr(kNoTimeServerText)));
    ui_.timeServersComboBox->setFocus();
    return false;
}

void TSettingsForm::PageChanged(int index)
{
    if (revertingPage_)
        return;
    // The tab widget has switched already; asking on the page that was left and switching back
    // before anything is painted is the same to the user as refusing the change.
    const int wanted = index;
    revertingPage_ = true;
    ui_.pageControl->setCurrentIndex(currentPage_);
    revertingPage_ = false;
    if (!PageControlChanging())
        return;
    revertingPage_ = true;
    ui_.pageControl->setCurrentIndex(wanted);
    revertingPage_ = false;
    currentPage_ = wanted;
}

void TSettingsForm::TimeTabSheetExit()
{
    if (TimeServerRuleBroken())
        ShowMessage(S(tr(kNoTimeServerText)));
}

void TSettingsForm::FocusChanged(QWidget* old, QWidget* now)
{
    // Only moves inside this dialog count; a message window taking the focus is not the user
    // leaving the page.
    if (showingMessage_ || old == nullptr || now == nullptr || now->window() != this ||
        !ui_.timeTabSheet->isAncestorOf(old) || ui_.timeTabSheet->isAncestorOf(now))
        return;
    // A change of page asks on its own; checked once the change is over, so only a move of
    // the focus that stays off the page tells.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QWidget* focus = QApplication::focusWidget();
            if (showingMessage_ || focus == nullptr || focus->window() != this ||
                ui_.timeTabSheet->isAncestorOf(focus) ||
                ui_.pageControl->currentWidget() != ui_.timeTabSheet)
                return;
            TimeTabSheetExit();
        },
        Qt::QueuedConnection);
}

std::int32_t TSettingsForm::LastAcceptedTimeout() const
{
    return ui_.connectionTimeoutField->LastAccepted();
}

void TSettingsForm::ConnectionTimeoutEditEnter()
{
    // Text that is not a whole number leaves the last accepted value as it was.
    ui_.connectionTimeoutField->Enter();
}

void TSettingsForm::ConnectionTimeoutEditExit()
{
    ui_.connectionTimeoutField->Leave();
}

void TSettingsForm::OKGradBtnClick()
{
    // The check applies only when OK is pressed while the time page is current.
    if (!PageControlChanging())
        return;
    try {
        WriteSettings();
    } catch (const RegistryError& error) {
        // Nothing was stored; the dialog stays open so that the user can put it right.
        ShowMessage(S(Translated(error.Message())));
        return;
    }
    // Runs only after the settings are stored. After a failure, pressing OK again stores the
    // settings again and then retries the autostart entry.
    try {
        WriteAutostart();
    } catch (const std::runtime_error& error) {
        // The settings are stored; the dialog stays open to tell why the entry is not, and OK
        // tries again.
        ShowMessage(S(tr("Vorlane could not change whether it starts when you log in. %1")
                          .arg(Translated(MessageOf(error)))));
        return;
    }
    accept();
}

void TSettingsForm::CancelGradBtnClick()
{
    reject();
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MailServersListView() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditGradBtnClick();
            // Consumed, so the tree does not also handle the key.
            return true;
        case Qt::Key_Delete:
            RemoveGradBtnClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSettingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing puts the focus on OK.
    ui_.okGradBtn->SetFocus();
    if (!readSettingsError_.empty() && !readSettingsErrorShown_) {
        // The flag ensures a second showing of the dialog does not repeat the message.
        readSettingsErrorShown_ = true;
        // Once the dialog is on screen, so that the user sees what the message is about.
        QTimer::singleShot(0, this, [this] { ShowMessage(readSettingsError_); });
    }
}

} // namespace vorlane
