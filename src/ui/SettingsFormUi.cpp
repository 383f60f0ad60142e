/*
 * Builds the settings dialog as one column: a first-start line that is hidden at first, a
 * four-page tab control whose pages are filled by the page builders, then OK and Cancel. It also
 * moves values between those controls and a Settings value. SetupUi must run before any other
 * member, because it fills every widget pointer that the other members use. Arrange gives every
 * page its final geometry, which ShowLogFile needs because it shortens the path to the label's
 * real width. ShowSettings changes only the controls whose value is stored, while Values reads
 * every control back and replaces a missing choice with a fixed fallback.
 */
#include "ui/SettingsFormUi.h"

#include "config/SettingsTable.h"
#include "ui/DesignLayout.h"
#include "ui/DialUpList.h"
#include "ui/DialogButtons.h"
#include "ui/DialogUnits.h"
#include "ui/FixedDialog.h"
#include "ui/MailServerList.h"
#include "ui/QtText.h"
#include "ui/SettingsForm.h"
#include "ui/SettingsFormPages.h"
#include "ui/SettingsRules.h"
#include "ui/UpDown.h"
#include "ui/WholeNumberField.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <tuple>

namespace vorlane {

namespace {

// An exclusive group will not let its checked button be unchecked, so exclusivity is switched off
// while every button is cleared and switched back on after; the group's checkedId() is then -1.
void SetNoneChecked(QButtonGroup* group)
{
    group->setExclusive(false);
    for (auto* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

const char* const SettingsFormUi::kFirstStartText = QT_TRANSLATE_NOOP(
    "vorlane::TSettingsForm", "To begin, press New to add your mail server, then OK.");

SettingsFormUi::SettingsFormUi() = default;
SettingsFormUi::~SettingsFormUi() = default;

void SettingsFormUi::SetupUi(TSettingsForm& form)
{
    // The line for the first start above the pages, the pages, the buttons below them.
    auto* column = new QVBoxLayout(&form);
    SetDesignMargins(*column, 4, 4, 4, 6);
    column->setSpacing(0);
    SetUpLaidOutDialog(form, TSettingsForm::tr("Vorlane: Settings"), *column);

    firstStartLabel = MakeWrappedLabel(TSettingsForm::tr(kFirstStartText), &form);
    const DialogUnits units;
    // The label's own margins, in dialog units, so the text keeps clear of the tab control below
    // it.
    firstStartLabel->setContentsMargins(units.X(4), units.Y(3), units.X(4), units.Y(5));
    // Hidden until ShowFirstStart(true), so a normal start shows no gap above the pages.
    firstStartLabel->setVisible(false);
    column->addWidget(firstStartLabel);

    pageControl = new QTabWidget(&form);
    // The design's size at least; more where larger text needs it.
    pageControl->setMinimumSize(units.Size(377, 320));
    // All four tabs in one row, as the fixed client width was laid out for.
    pageControl->setUsesScrollButtons(false);
    pageControl->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    column->addWidget(pageControl);
    // Each page is built before it is added, and the order of the addTab calls fixes the tab
    // indices: New mail 0, Time 1, Connection 2, Advanced 3.
    auto* newMail = new QWidget;
    BuildNewMailPage(*this, form, newMail);
    pageControl->addTab(newMail, TSettingsForm::tr("&New mail"));
    timeTabSheet = new QWidget;
    BuildTimePage(*this, form, timeTabSheet);
    pageControl->addTab(timeTabSheet, TSettingsForm::tr("&Time synchronization"));
    auto* connection = new QWidget;
    BuildConnectionPage(*this, form, connection);
    pageControl->addTab(connection, TSettingsForm::tr("C&onnection"));
    auto* advanced = new QWidget;
    BuildAdvancedPage(*this, form, advanced);
    pageControl->addTab(advanced, TSettingsForm::tr("Ad&vanced"));

    AddDesignGap(*column, 7);
    // AddOkCancelButtons gives back the pair of buttons; std::tie puts them into the two members.
    std::tie(okGradBtn, cancelGradBtn) = AddOkCancelButtons(&form, *column, 15);
    // Tab moves from the pages to OK and then to Cancel, whatever order the widgets were created
    // in.
    QWidget::setTabOrder(pageControl, okGradBtn);
    QWidget::setTabOrder(okGradBtn, cancelGradBtn);
    // Lays out every page now, so ShowLogFile can be called right after SetupUi and still find the
    // log label's real width.
    Arrange();
}

void SettingsFormUi::Arrange()
{
    // Activating the window's layout first gives the tab control, and the page it shows, their
    // sizes; the loop below copies that rectangle.
    pageControl->window()->layout()->activate();
    // Every page, not only the one that shows: the log file's path is shortened to the width of
    // its label.
    const QRect place = pageControl->currentWidget()->geometry();
    // Pages that are not shown get no geometry of their own, so each one is given the current
    // page's rectangle and has its layout activated by hand.
    for (int page = 0; page < pageControl->count(); ++page) {
        pageControl->widget(page)->setGeometry(place);
        pageControl->widget(page)->layout()->activate();
    }
}

void SettingsFormUi::ShowFirstStart(bool firstStart)
{
    // The label takes or gives back room above the tab control, which changes the pages' size, so
    // every page is laid out again.
    firstStartLabel->setVisible(firstStart);
    Arrange();
}

void SettingsFormUi::ShowLogFile(const std::string& fileName)
{
    // The whole path may not fit: its middle gives way, the tip holds all of it.
    const QString path = Q(fileName);
    // Every page is laid out already (Arrange), so the width is the one it shows with.
    logFileLabel->setText(
        logFileLabel->fontMetrics().elidedText(path, Qt::ElideMiddle, logFileLabel->width()));
    logFileLabel->setToolTip(path);
}

void SettingsFormUi::ShowSettings(const StoredSettings& stored)
{
    // Both helpers change a control only when the stored value is present; an absent value leaves
    // the control's current state in place.
    const auto boolean = [&](bool Settings::*setting, QCheckBox* box) {
        if (const auto flag = stored.Boolean(setting))
            box->setChecked(*flag);
    };
    const auto text = [&](std::string Settings::*setting, QLineEdit* edit) {
        if (const auto value = stored.String(setting))
            edit->setText(Q(*value));
    };

    boolean(&Settings::DisplayMessage, displayMessageCheckBox);
    boolean(&Settings::AutoHide, autoHideCheckbox);
    if (const auto seconds = stored.Integer(&Settings::AutoHideTime))
        autoHideTimeComboBox->setCurrentIndex(AutoHideTimeIndex(*seconds));
    boolean(&Settings::SystemBeep, systemBeepCheckbox);
    boolean(&Settings::PlaySound, playSoundCheckBox);
    text(&Settings::WaveFile, soundEdit);
    boolean(&Settings::DisplayHeaders, headersCheckbox);
    boolean(&Settings::AnnounceUnseenOnly, unseenOnlyCheckBox);
    boolean(&Settings::DesktopNotification, desktopNotificationCheckBox);
    if (const auto detail = stored.Integer(&Settings::NotificationDetail))
        notificationDetailComboBox->setCurrentIndex(*detail >= 0 && *detail <= 2 ? *detail : 0);
    boolean(&Settings::StartClient, startMailClientCheckbox);
    text(&Settings::MailClient, mailClientEdit);
    if (const auto action = stored.Integer(&Settings::IconClickAction))
        iconClickActionComboBox->setCurrentIndex(*action >= 0 && *action <= 5 ? *action : -1);

    boolean(&Settings::SyncronizeTime, synchronizeCheckBox);
    if (const auto server = stored.String(&Settings::TimeServer))
        timeServersComboBox->setEditText(Q(*server));
    // Below 0 leaves neither interval button checked. 0 checks the button with id 0, and any
    // positive number checks id 1, so a stored 5 is read back by Values as 1.
    if (const auto interval = stored.Integer(&Settings::TimeSynchronizationInterval)) {
        if (*interval < 0)
            SetNoneChecked(intervalButtons);
        else
            intervalButtons->button(*interval == 0 ? 0 : 1)->setChecked(true);
    }

    if (const auto timeout = stored.Integer(&Settings::ConnectionTimeout)) {
        connectionTimeoutUpDown->SetPosition(*timeout);
        // The field's last accepted number is the position as the up-down now holds it, so typing
        // bad text and leaving the field restores that number.
        connectionTimeoutField->SetLastAccepted(connectionTimeoutUpDown->Position());
    }

    // LAN is the default when no type is stored. A stored type other than 0 or 1 leaves both
    // buttons unchecked, and Values then reads it back as dial-up, because LAN is not checked.
    connectionLANRadioButton->setChecked(true);
    if (const auto type = stored.Integer(&Settings::ConnectionType)) {
        SetNoneChecked(connectionButtons);
        if (*type == 0)
            connectionLANRadioButton->setChecked(true);
        else if (*type == 1)
            connectionRASRadioButton->setChecked(true);
    }
    if (const auto connections = stored.String(&Settings::RasConnection))
        dialUpList->Select(*connections);
    boolean(&Settings::LogToFile, logToFileCheckBox);
}

Settings SettingsFormUi::Values() const
{
    Settings s;
    s.DisplayMessage = displayMessageCheckBox->isChecked();
    s.AutoHide = autoHideCheckbox->isChecked();
    const int seconds = autoHideTimeComboBox->currentIndex();
    // With no item selected (-1) the time falls back to 3 seconds. Otherwise the index reads the
    // seconds from kAutoHideTimes, in the list's order.
    s.AutoHideTime = seconds >= 0 ? kAutoHideTimes[static_cast<std::size_t>(seconds)] : 3;
    s.SystemBeep = systemBeepCheckbox->isChecked();
    s.PlaySound = playSoundCheckBox->isChecked();
    s.WaveFile = S(soundEdit->text());
    s.DisplayHeaders = headersCheckbox->isChecked();
    s.AnnounceUnseenOnly = unseenOnlyCheckBox->isChecked();
    s.DesktopNotification = desktopNotificationCheckBox->isChecked();
    // No item selected (-1) is stored as detail 0.
    s.NotificationDetail = std::max(notificationDetailComboBox->currentIndex(), 0);
    s.StartClient = startMailClientCheckbox->isChecked();
    s.MailClient = S(mailClientEdit->text());
    s.SyncronizeTime = synchronizeCheckBox->isChecked();
    s.LogToFile = logToFileCheckBox->isChecked();
    s.TimeServer = S(timeServersComboBox->currentText());
    // -1 when no interval button is checked, as ShowSettings leaves it for a negative stored
    // interval.
    s.TimeSynchronizationInterval = intervalButtons->checkedId();
    s.IconClickAction = iconClickActionComboBox->currentIndex();
    s.ConnectionTimeout = connectionTimeoutUpDown->Position();
    // Any state other than LAN checked, including no button checked, stores the dial-up type.
    s.ConnectionType = !connectionLANRadioButton->isChecked();
    s.RasConnection = dialUpList->Selected();
    return s;
}

} // namespace vorlane
