/*
 * Builds four pages of the settings dialog, New mail, Time, Connection and Advanced, each into a
 * page widget it is handed. Each Build function creates its controls with the page as parent,
 * stores those the form reads later in the shared SettingsFormUi, and lays them out in design
 * units that DialogUnits turns into pixels. It connects the controls' signals to TSettingsForm
 * slots and sets the tab order. The small helpers in the anonymous namespace make the labels,
 * check boxes, fields, page columns and grids that the pages use.
 */
#include "ui/SettingsFormPages.h"

#include "config/SettingsTable.h"
#include "ui/DesignLayout.h"
#include "ui/DialUpList.h"
#include "ui/DialogButtons.h"
#include "ui/DialogUnits.h"
#include "ui/MailServerList.h"
#include "ui/SettingsForm.h"
#include "ui/SettingsFormUi.h"
#include "ui/SettingsRules.h"
#include "ui/UpDown.h"
#include "ui/WholeNumberField.h"
#include "ui/gradbtn/GradBtn.h"
#include "util/WholeNumber.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>

namespace vorlane {

namespace {

// The pages' measures, in design pixels: the margins of a page, the gaps between controls.
constexpr int kPageLeft = 8;
constexpr int kPageRight = 12;
constexpr int kPageBottom = 6;
constexpr int kGap = 6;     // between a control and the next one beside it
constexpr int kRowGap = 3;  // between rows of check boxes
constexpr int kIndent = 18; // what belongs to the control above stands indented below it

// The combo box gets its items in this order, so an item's index is its place in this array.
// QT_TRANSLATE_NOOP only marks the texts under the TSettingsForm context; TSettingsForm::tr
// translates them when they are added.
const char* const kIconClickActions[] = {
    QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Check for new mail"),
    QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Synchronize time"),
    QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Start mail client"),
    QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Start mail client & Stop waving"),
    QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Stop waving"),
    QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Nothing"),
};

// A bold label gets a copy of its own font with bold set, so size and family stay those the style
// gave it.
QLabel* MakeLabel(QWidget* parent, const QString& text, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// An empty hint sets no tool tip at all, as the headers and log file check boxes show.
QCheckBox* MakeCheckBox(QWidget* parent, const QString& text, const QString& hint)
{
    auto* box = new QCheckBox(text, parent);
    if (!hint.isEmpty())
        box->setToolTip(hint);
    return box;
}

// Unlike MakeCheckBox, a field always gets the hint as its tool tip and the design's field height.
QLineEdit* MakeField(QWidget* parent, const QString& hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setToolTip(hint);
    SetDesignHeight(*edit, kDesignFieldHeight);
    return edit;
}

// A page's column of controls, the design's gaps between them.
QVBoxLayout* MakePageColumn(QWidget* page, int top)
{
    // Spacing is zero because every gap on a page is added by hand with AddDesignGap, each with
    // its own design size.
    auto* column = new QVBoxLayout(page);
    SetDesignMargins(*column, kPageLeft, top, kPageRight, kPageBottom);
    column->setSpacing(0);
    return column;
}

// The gaps are design units turned into pixels, across and down separately; the grid has no parent
// until a column adds it with addLayout.
QGridLayout* MakeGrid(int horizontalGap, int verticalGap)
{
    const DialogUnits units;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(units.X(horizontalGap));
    grid->setVerticalSpacing(units.Y(verticalGap));
    return grid;
}

} // namespace

// Lays out a list of server entries with its New, Edit and Remove buttons, then the notification
// choices, then the sound, mail client and icon click rows.
void BuildNewMailPage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page)
{
    auto* column = MakePageColumn(page, 6);
    auto* serversLabel = MakeLabel(page, TSettingsForm::tr("&Mail servers:"), true);
    column->addWidget(serversLabel);
    AddDesignGap(*column, 3);

    // The list, the buttons that change it beside it.
    ui.mailServers = std::make_unique<MailServerList>(page);
    auto* mailServersListView = ui.mailServers->View();
    SetDesignListSize(*mailServersListView, 272, 80);
    // As buddy, the list takes the focus when the label's &M mnemonic is pressed.
    serversLabel->setBuddy(mailServersListView);
    // Each selection change runs MailServersListViewChange, which enables Edit and Remove only
    // while something is selected.
    QObject::connect(mailServersListView, &QTreeWidget::itemSelectionChanged, &form,
                     &TSettingsForm::MailServersListViewChange);
    ui.newGradBtn = AddDesignButton(page, kDesignButtonWidth, kDesignButtonHeight, &form,
                                    &TSettingsForm::NewGradBtnClick, TSettingsForm::tr("New"),
                                    "Verdana", TSettingsForm::tr("Create a new mail server entry"));
    ui.editGradBtn =
        AddDesignButton(page, kDesignButtonWidth, kDesignButtonHeight, &form,
                        &TSettingsForm::EditGradBtnClick, TSettingsForm::tr("Edit"), "Verdana",
                        TSettingsForm::tr("Edit the current mail server entry"));
    // Edit and Remove start disabled because a new list has no selection.
    ui.editGradBtn->setEnabled(false);
    ui.removeGradBtn =
        AddDesignButton(page, kDesignButtonWidth, kDesignButtonHeight, &form,
                        &TSettingsForm::RemoveGradBtnClick, TSettingsForm::tr("Remove"), "Verdana",
                        TSettingsForm::tr("Remove all selected mail server entries"));
    ui.removeGradBtn->setEnabled(false);
    FitCaptions({ui.newGradBtn, ui.editGradBtn, ui.removeGradBtn});
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(DialogUnits().Y(4));
    for (auto* button : {ui.newGradBtn, ui.editGradBtn, ui.removeGradBtn})
        buttons->addWidget(button);
    // The stretch keeps the three buttons at the top of their column, however tall the list grows.
    buttons->addStretch();
    auto* servers = MakeDesignRow();
    // Stretch factor 1 gives the list all the width the buttons leave.
    servers->addWidget(mailServersListView, 1);
    AddDesignGap(*servers, kGap);
    servers->addLayout(buttons);
    column->addLayout(servers);

    AddDesignGap(*column, 6);
    auto* separator = new QFrame(page);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    SetDesignHeight(*separator, 2);
    column->addWidget(separator);
    AddDesignGap(*column, 3);
    column->addWidget(MakeLabel(page, TSettingsForm::tr("New mail notification:"), true));
    AddDesignGap(*column, 2);

    // The check boxes in two columns, the message's time-out at the end of the first row.
    ui.displayMessageCheckBox =
        MakeCheckBox(page, TSettingsForm::tr("Display a &message"),
                     TSettingsForm::tr("Display a message if new mail is found"));
    // Display a message, Auto hide and System beep start checked; the form's stored settings may
    // change them later.
    ui.displayMessageCheckBox->setChecked(true);
    ui.autoHideCheckbox =
        MakeCheckBox(page, TSettingsForm::tr("Auto &hide after"),
                     TSettingsForm::tr("Automaticly hide the message afther 3 seconds"));
    ui.autoHideCheckbox->setChecked(true);
    ui.autoHideTimeComboBox = new QComboBox(page);
    SetDesignSize(*ui.autoHideTimeComboBox, 42, kDesignFieldHeight);
    // The combo box's items follow kAutoHideTimes in order, shown as plain numbers of seconds.
    for (int seconds : kAutoHideTimes)
        ui.autoHideTimeComboBox->addItem(QString::number(seconds));
    ui.autoHideTimeComboBox->setToolTip(
        TSettingsForm::tr("number of seconds to wait before the message window will be closed"));
    ui.autoHideSecondsLabel = MakeLabel(page, TSettingsForm::tr("seconds"));
    auto* autoHideTime = MakeDesignRow();
    autoHideTime->addWidget(ui.autoHideTimeComboBox);
    AddDesignGap(*autoHideTime, 4);
    autoHideTime->addWidget(ui.autoHideSecondsLabel);
    autoHideTime->addStretch();
    ui.systemBeepCheckbox =
        MakeCheckBox(page, TSettingsForm::tr("System &beep"),
                     TSettingsForm::tr("Play some beeps on the system speaker"));
    ui.systemBeepCheckbox->setChecked(true);
    ui.headersCheckbox = MakeCheckBox(page, TSettingsForm::tr("&Display mail headers"), {});
    ui.unseenOnlyCheckBox =
        MakeCheckBox(page, TSettingsForm::tr("Announce only messages not seen before"),
                     TSettingsForm::tr("Announce only messages that no earlier check has found "
                                       "(where the mail server lists messages by unique id)"));
    ui.desktopNotificationCheckBox =
        MakeCheckBox(page, TSettingsForm::tr("Desktop &notification"),
                     TSettingsForm::tr("Tell of new mail also in a notification of the desktop"));
    // What a notification shows, for a screen that others see too; it matters only with one.
    ui.notificationDetailComboBox = new QComboBox(page);
    for (const char* detail : {QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Senders and subjects"),
                               QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Senders only"),
                               QT_TRANSLATE_NOOP("vorlane::TSettingsForm", "Only the count")})
        ui.notificationDetailComboBox->addItem(TSettingsForm::tr(detail));
    ui.notificationDetailComboBox->setToolTip(
        TSettingsForm::tr("What a notification shows of new mail, for a screen others see"));
    SetDesignHeight(*ui.notificationDetailComboBox, kDesignFieldHeight);
    // The detail box starts disabled to match the unchecked Desktop notification box, and the next
    // connection keeps it in step with every toggle.
    ui.notificationDetailComboBox->setEnabled(false);
    QObject::connect(ui.desktopNotificationCheckBox, &QCheckBox::toggled,
                     ui.notificationDetailComboBox, &QWidget::setEnabled);
    // Rows 0 and 1 keep two check boxes side by side, with the time-out row and headers box in the
    // third column. The unseen-only box spans all three columns in row 2. The detail box spans
    // columns 1 and 2 in row 3. Column 2 alone stretches.
    auto* notification = MakeGrid(kGap, kRowGap);
    notification->setColumnMinimumWidth(0, DialogUnits().X(136));
    notification->setColumnMinimumWidth(1, DialogUnits().X(114));
    notification->setColumnStretch(2, 1);
    notification->addWidget(ui.displayMessageCheckBox, 0, 0);
    notification->addWidget(ui.autoHideCheckbox, 0, 1);
    notification->addLayout(autoHideTime, 0, 2);
    notification->addWidget(ui.systemBeepCheckbox, 1, 0);
    notification->addWidget(ui.headersCheckbox, 1, 1, 1, 2);
    notification->addWidget(ui.unseenOnlyCheckBox, 2, 0, 1, 3);
    notification->addWidget(ui.desktopNotificationCheckBox, 3, 0);
    notification->addWidget(ui.notificationDetailComboBox, 3, 1, 1, 2);
    column->addLayout(notification);
    AddDesignGap(*column, 4);

    // A check box, its file and the button that looks for one; the click action below them.
    ui.playSoundCheckBox =
        MakeCheckBox(page, TSettingsForm::tr("&Play sound"), TSettingsForm::tr("Play a wave file"));
    ui.soundEdit = MakeField(page, TSettingsForm::tr("Enter the filename of the wavefile to play"));
    // The sound field and its Browse button start disabled, like the unchecked Play sound box; the
    // same holds for the mail client row.
    ui.soundEdit->setEnabled(false);
    ui.browseSoundGradBtn =
        AddDesignButton(page, kDesignButtonWidth, kDesignButtonHeight, &form,
                        &TSettingsForm::BrowseSoundGradBtnClick, TSettingsForm::tr("Browse"),
                        "Verdana", TSettingsForm::tr("Browse for a wave file"));
    ui.browseSoundGradBtn->setEnabled(false);
    ui.startMailClientCheckbox = MakeCheckBox(page, TSettingsForm::tr("Start mail &client:"),
                                              TSettingsForm::tr("Start your favorite mail client"));
    ui.mailClientEdit = MakeField(page, TSettingsForm::tr("Filename of your favorite mail client"));
    ui.mailClientEdit->setEnabled(false);
    ui.browseClientGradBtn =
        AddDesignButton(page, kDesignButtonWidth, kDesignButtonHeight, &form,
                        &TSettingsForm::BrowseClientGradBtnClick, TSettingsForm::tr("Browse"),
                        "Verdana", TSettingsForm::tr("Browse for a mail client"));
    ui.browseClientGradBtn->setEnabled(false);
    // Only the two Browse buttons are fitted together here; the list's three buttons were fitted
    // as their own group.
    FitCaptions({ui.browseSoundGradBtn, ui.browseClientGradBtn});
    auto* actionLabel = MakeLabel(page, TSettingsForm::tr("&Icon click action:"));
    actionLabel->setToolTip(
        TSettingsForm::tr("What happens when someone double clicks the tray icon"));
    ui.iconClickActionComboBox = new QComboBox(page);
    SetDesignHeight(*ui.iconClickActionComboBox, kDesignFieldHeight);
    for (const char* action : kIconClickActions)
        ui.iconClickActionComboBox->addItem(TSettingsForm::tr(action));
    ui.iconClickActionComboBox->setToolTip(
        TSettingsForm::tr("Action to start when someone double clicks the tray icon"));
    actionLabel->setBuddy(ui.iconClickActionComboBox);
    auto* files = MakeGrid(kGap, kRowGap);
    files->setColumnMinimumWidth(0, DialogUnits().X(124));
    files->setColumnStretch(1, 1);
    // Both file fields get the same minimum width so their Browse buttons line up in column 2.
    for (auto* edit : {ui.soundEdit, ui.mailClientEdit})
        SetDesignMinimumWidth(*edit, 142);
    // The action box spans columns 1 and 2, so its minimum is wider than a file field alone.
    SetDesignMinimumWidth(*ui.iconClickActionComboBox, 223);
    files->addWidget(ui.playSoundCheckBox, 0, 0);
    files->addWidget(ui.soundEdit, 0, 1);
    files->addWidget(ui.browseSoundGradBtn, 0, 2);
    files->addWidget(ui.startMailClientCheckbox, 1, 0);
    files->addWidget(ui.mailClientEdit, 1, 1);
    files->addWidget(ui.browseClientGradBtn, 1, 2);
    files->addWidget(actionLabel, 2, 0);
    files->addWidget(ui.iconClickActionComboBox, 2, 1, 1, 2);
    column->addLayout(files);
    // The closing stretch takes the page's spare height below the last row instead of spreading
    // the rows apart.
    column->addStretch(1);

    // These connections come after the defaults are set, so setChecked(true) on Display a message
    // above runs no slot while the page is built.
    QObject::connect(ui.displayMessageCheckBox, &QCheckBox::toggled, &form,
                     &TSettingsForm::DisplayMessageCheckBoxClick);
    QObject::connect(ui.playSoundCheckBox, &QCheckBox::toggled, &form,
                     &TSettingsForm::PlaySoundCheckBoxClick);
    QObject::connect(ui.startMailClientCheckbox, &QCheckBox::toggled, &form,
                     &TSettingsForm::StartMailClientCheckboxClick);

    // Tab order runs through the page from top to bottom, row by row; setting a new page order
    // needs only this array to change.
    QWidget* order[] = {mailServersListView,
                        ui.newGradBtn,
                        ui.editGradBtn,
                        ui.removeGradBtn,
                        ui.displayMessageCheckBox,
                        ui.autoHideCheckbox,
                        ui.autoHideTimeComboBox,
                        ui.systemBeepCheckbox,
                        ui.headersCheckbox,
                        ui.unseenOnlyCheckBox,
                        ui.desktopNotificationCheckBox,
                        ui.notificationDetailComboBox,
                        ui.playSoundCheckBox,
                        ui.soundEdit,
                        ui.browseSoundGradBtn,
                        ui.startMailClientCheckbox,
                        ui.mailClientEdit,
                        ui.browseClientGradBtn,
                        ui.iconClickActionComboBox};
    // The loop starts at 1 so that each widget is chained after the one before it, for example the
    // list before New.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Lays out the synchronize check box, the time server row and the hourly or daily choice.
void BuildTimePage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page)
{
    auto* column = MakePageColumn(page, 10);
    ui.synchronizeCheckBox = MakeCheckBox(
        page, TSettingsForm::tr("&Synchronize time"),
        TSettingsForm::tr(
            "Enable to synchronize your local time with a timeserver on the internet"));
    column->addWidget(ui.synchronizeCheckBox);
    AddDesignGap(*column, 9);

    auto* serverLabel = MakeLabel(page, TSettingsForm::tr("&Time server:"));
    serverLabel->setMinimumWidth(DialogUnits().X(92));
    ui.timeServersComboBox = new QComboBox(page);
    // The box is editable so any host can be typed; NoInsert keeps typed hosts out of the item
    // list.
    ui.timeServersComboBox->setEditable(true);
    ui.timeServersComboBox->setInsertPolicy(QComboBox::NoInsert);
    SetDesignSize(*ui.timeServersComboBox, 200, kDesignFieldHeight);
    for (const char* host : kDefaultTimeServers)
        ui.timeServersComboBox->addItem(QLatin1String(host));
    // With no current index and empty edit text, the box starts blank instead of showing the first
    // default server.
    ui.timeServersComboBox->setCurrentIndex(-1);
    ui.timeServersComboBox->setEditText(QString());
    ui.timeServersComboBox->setToolTip(
        TSettingsForm::tr("Hostname of the timeserver to synchronize with"));
    serverLabel->setBuddy(ui.timeServersComboBox);
    auto* server = MakeDesignRow();
    server->addWidget(serverLabel);
    server->addWidget(ui.timeServersComboBox);
    server->addStretch();
    column->addLayout(server);
    AddDesignGap(*column, 12);

    ui.intervalRadioGroup = new QGroupBox(TSettingsForm::tr(" Interval "), page);
    ui.intervalRadioGroup->setToolTip(TSettingsForm::tr("Synchronize every hour or once a day"));
    SetDesignWidth(*ui.intervalRadioGroup, 200);
    // The button group is owned by the form, not by the page, and gives Hourly id 0 and Daily id
    // 1.
    ui.intervalButtons = new QButtonGroup(&form);
    auto* hourly = new QRadioButton(TSettingsForm::tr("H&ourly"), ui.intervalRadioGroup);
    auto* daily = new QRadioButton(TSettingsForm::tr("&Daily"), ui.intervalRadioGroup);
    // The choices where the design puts them inside the frame, whatever room the style's frame
    // and title take.
    ui.intervalRadioGroup->ensurePolished();
    const QMargins frame = ui.intervalRadioGroup->contentsMargins();
    const DialogUnits units;
    auto* choices = new QVBoxLayout(ui.intervalRadioGroup);
    // Each margin is the design's distance minus what the frame already takes, never below zero.
    // If units.Y(20) were 30 pixels and the frame's top took 18, the layout would add 12.
    choices->setContentsMargins(
        std::max(0, units.X(12) - frame.left()), std::max(0, units.Y(20) - frame.top()),
        std::max(0, units.X(12) - frame.right()), std::max(0, units.Y(7) - frame.bottom()));
    choices->setSpacing(units.Y(1));
    choices->addWidget(hourly);
    choices->addWidget(daily);
    ui.intervalButtons->addButton(hourly, 0);
    ui.intervalButtons->addButton(daily, 1);
    // Hourly is the default choice.
    hourly->setChecked(true);
    column->addWidget(ui.intervalRadioGroup);
    column->addStretch();

    QObject::connect(ui.synchronizeCheckBox, &QCheckBox::toggled, &form,
                     &TSettingsForm::SynchronizeCheckBoxClick);
    // The tab order goes from the check box to the server box and then into the radio buttons.
    QWidget::setTabOrder(ui.synchronizeCheckBox, ui.timeServersComboBox);
    QWidget::setTabOrder(ui.timeServersComboBox, hourly);
}

// Lays out the LAN or RAS choice, the RAS connection list indented below it, and a firewall note.
void BuildConnectionPage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page)
{
    auto* column = MakePageColumn(page, 10);
    ui.connectionLANRadioButton =
        new QRadioButton(TSettingsForm::tr("I use a &LAN to connect to the internet"), page);
    ui.connectionLANRadioButton->setToolTip(
        TSettingsForm::tr("Try to reach the internet using the LAN connection"));
    ui.connectionRASRadioButton =
        new QRadioButton(TSettingsForm::tr("I use &RAS to connect to the internet"), page);
    ui.connectionRASRadioButton->setToolTip(
        TSettingsForm::tr("Select the RAS connections that must be active to reach the internet"));
    // The group makes the two choices exclusive and gives LAN id 0 and RAS id 1.
    ui.connectionButtons = new QButtonGroup(&form);
    ui.connectionButtons->addButton(ui.connectionLANRadioButton, 0);
    ui.connectionButtons->addButton(ui.connectionRASRadioButton, 1);
    // LAN is checked before its slots are connected, so no slot runs for this default.
    ui.connectionLANRadioButton->setChecked(true);
    column->addWidget(ui.connectionLANRadioButton);
    AddDesignGap(*column, kRowGap);
    column->addWidget(ui.connectionRASRadioButton);
    AddDesignGap(*column, 5);

    // What belongs to the RAS choice, indented below it.
    auto* ras = new QVBoxLayout;
    // The indent puts the RAS label and list under the RAS choice, kIndent design units from the
    // left.
    ras->setContentsMargins(DialogUnits().X(kIndent), 0, 0, 0);
    ras->setSpacing(DialogUnits().Y(2));
    ras->addWidget(
        MakeWrappedLabel(TSettingsForm::tr("Only check mail and synchronize time when one of the "
                                           "selected RAS connections is active:"),
                         page, 30));
    ui.dialUpList = std::make_unique<DialUpList>(page);
    SetDesignListSize(*ui.dialUpList->View(), 335, 84);
    ui.dialUpList->View()->setToolTip(
        TSettingsForm::tr("Select the RAS connections that must be active to reach the internet"));
    ras->addWidget(ui.dialUpList->View());
    column->addLayout(ras);
    AddDesignGap(*column, 10);

    column->addWidget(MakeLabel(page, TSettingsForm::tr("Firewall:"), true));
    AddDesignGap(*column, 5);
    column->addWidget(MakeWrappedLabel(
        TSettingsForm::tr("If you're computer connects to the internet using a firewall, ask your "
                          "local administrators, make sure that tcp-ports 110 (POP3) and 37 (Time) "
                          "are available and allow bidirectional outgoing connections."),
        page, 60));
    column->addStretch(1);

    // In the exclusive group a switch toggles both buttons, one off and one on, so both slots run
    // on each change.
    QObject::connect(ui.connectionLANRadioButton, &QRadioButton::toggled, &form,
                     &TSettingsForm::ConnectionLANRadioButtonClick);
    QObject::connect(ui.connectionRASRadioButton, &QRadioButton::toggled, &form,
                     &TSettingsForm::ConnectionRASRadioButtonClick);
    QWidget::setTabOrder(ui.connectionLANRadioButton, ui.connectionRASRadioButton);
    QWidget::setTabOrder(ui.connectionRASRadioButton, ui.dialUpList->View());
}

// Lays out the connection time-out row, the log to file choice with its path, and the start at
// login choice.
void BuildAdvancedPage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page)
{
    auto* column = MakePageColumn(page, 10);
    column->addWidget(MakeWrappedLabel(
        TSettingsForm::tr("If you frequently receive network timeout messages you can increase "
                          "the time Vorlane waits before reporting a network error."),
        page, 42));
    AddDesignGap(*column, 8);

    auto* timeoutLabel = MakeLabel(page, TSettingsForm::tr("Connect&ion timeout:"));
    timeoutLabel->setMinimumWidth(DialogUnits().X(132));
    ui.connectionTimeoutEdit =
        MakeField(page, TSettingsForm::tr("Maximum time to elapse while communication with "
                                          "mail or timeservers"));
    // The field's text, the value handed to WholeNumberField and the up-down's position all start
    // at 60.
    ui.connectionTimeoutEdit->setText(QString::number(60));
    SetDesignWidth(*ui.connectionTimeoutEdit, 50);
    // WholeNumberField wraps the edit with 60 and two parse functions; its entered and left
    // signals reach the form's enter and exit slots.
    ui.connectionTimeoutField =
        new WholeNumberField(ui.connectionTimeoutEdit, 60, ParseWholeNumber, ParseNumberAboveZero);
    QObject::connect(ui.connectionTimeoutField, &WholeNumberField::entered, &form,
                     &TSettingsForm::ConnectionTimeoutEditEnter);
    QObject::connect(ui.connectionTimeoutField, &WholeNumberField::left, &form,
                     &TSettingsForm::ConnectionTimeoutEditExit);
    timeoutLabel->setBuddy(ui.connectionTimeoutEdit);
    ui.connectionTimeoutUpDown = new UpDown(page);
    SetDesignSize(*ui.connectionTimeoutUpDown, kDesignSpinWidth, kDesignFieldHeight);
    // The up-down is tied to the edit and kept from 5 to 600; its position is set after the range
    // so 60 lies within it.
    ui.connectionTimeoutUpDown->SetAssociate(ui.connectionTimeoutEdit);
    ui.connectionTimeoutUpDown->SetRange(5, 600);
    ui.connectionTimeoutUpDown->SetPosition(60);
    auto* timeout = MakeDesignRow();
    timeout->addWidget(timeoutLabel);
    timeout->addWidget(ui.connectionTimeoutEdit);
    timeout->addWidget(ui.connectionTimeoutUpDown);
    AddDesignGap(*timeout, kGap);
    timeout->addWidget(MakeLabel(page, TSettingsForm::tr("[sec]")));
    timeout->addStretch();
    column->addLayout(timeout);
    AddDesignGap(*column, 20);

    column->addWidget(
        MakeWrappedLabel(TSettingsForm::tr("Select this option if you want to log all actions to a "
                                           "file. Use this option to trace problems."),
                         page, 42));
    AddDesignGap(*column, 4);
    ui.logToFileCheckBox = MakeCheckBox(page, TSettingsForm::tr("&Log to file vorlane.log"), {});
    column->addWidget(ui.logToFileCheckBox);
    AddDesignGap(*column, 1);
    ui.logFileLabel = new QLabel(page);
    // The path can be selected with the mouse, so it can be copied, yet not edited.
    ui.logFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // As wide as the page gives: a long path is shortened to it, never widens the window.
    ui.logFileLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* logFile = MakeDesignRow();
    // A gap of kIndent before the label puts the path under the log to file check box.
    AddDesignGap(*logFile, kIndent);
    logFile->addWidget(ui.logFileLabel);
    column->addLayout(logFile);
    AddDesignGap(*column, 13);

    column->addWidget(MakeWrappedLabel(
        TSettingsForm::tr("Vorlane can start by itself each time you log in to "
                          "your desktop, so that it checks your mail without being "
                          "started by hand."),
        page, 42));
    AddDesignGap(*column, 4);
    ui.startAtLoginCheckBox =
        MakeCheckBox(page, TSettingsForm::tr("Start Vorlane when I log in"),
                     TSettingsForm::tr("Add Vorlane to the programs your desktop starts at "
                                       "login"));
    column->addWidget(ui.startAtLoginCheckBox);
    column->addStretch();
    // The tab order runs from the time-out field to the log check box, then to the start at login
    // check box.
    QWidget::setTabOrder(ui.connectionTimeoutEdit, ui.logToFileCheckBox);
    QWidget::setTabOrder(ui.logToFileCheckBox, ui.startAtLoginCheckBox);
}

} // namespace vorlane
