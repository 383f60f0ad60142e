/*
 * A dialog that lists an IMAP server's folders and lets the user check which ones to watch. The
 * first show queues Start, which gets a credential and runs an ImapTaskSession over listing_.
 * Finished then either fills the tree or shows the failure on the report page of a stacked widget
 * whose pages are busy, list and report. started_, listed_ and canceled_ make the run begin once
 * and let Cancel stop it. Each check change goes through UpdateChoice, which enables OK only for
 * one to kMaxWatchedFolders checked folders.
 */
#include "ui/FolderChoiceDialog.h"

#include "mail/MailServer.h"
#include "net/ImapTaskSession.h"
#include "ui/DefaultButton.h"
#include "ui/DesignLayout.h"
#include "ui/DialogButtons.h"
#include "ui/FixedDialog.h"
#include "ui/QtText.h"
#include "ui/SettingsRules.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <utility>

namespace vorlane {

namespace {

constexpr int kListWidth = 240; // design pixels
constexpr int kListHeight = 160;
constexpr int kMargin = 8;
// Each row keeps the folder's server name as raw bytes under this role, apart from the text shown.
constexpr int kNameRole = Qt::UserRole;

// What each special use is called in the list.
constexpr std::array<std::pair<SpecialUse, const char*>, 7> kUseTexts = {{
    {SpecialUse::All, QT_TRANSLATE_NOOP("vorlane::FolderChoiceDialog", "All mail")},
    {SpecialUse::Archive, QT_TRANSLATE_NOOP("vorlane::FolderChoiceDialog", "Archive")},
    {SpecialUse::Drafts, QT_TRANSLATE_NOOP("vorlane::FolderChoiceDialog", "Drafts")},
    {SpecialUse::Flagged, QT_TRANSLATE_NOOP("vorlane::FolderChoiceDialog", "Flagged")},
    {SpecialUse::Junk, QT_TRANSLATE_NOOP("vorlane::FolderChoiceDialog", "Junk")},
    {SpecialUse::Sent, QT_TRANSLATE_NOOP("vorlane::FolderChoiceDialog", "Sent")},
    {SpecialUse::Trash, QT_TRANSLATE_NOOP("vorlane::FolderChoiceDialog", "Trash")},
}};

QString UseText(SpecialUse use)
{
    // A use not found in the table gets an empty cell.
    for (const auto& [known, text] : kUseTexts)
        if (known == use)
            return FolderChoiceDialog::tr(text);
    return {};
}

} // namespace

FolderChoiceDialog::FolderChoiceDialog(QWidget* parent, MailboxEntry entry,
                                       std::vector<std::string> watched,
                                       CredentialSource credential)
    : QDialog(parent, kFixedDialogFlags), entry_(std::move(entry)), watched_(std::move(watched)),
      credential_(std::move(credential))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Once the layout's fixed-size constraint is set, the dialog is resized to its contents
    // whenever the layout activates.
    SetUpLaidOutDialog(*this, tr("Choose folders"), *column);

    auto* body = new QVBoxLayout;
    SetDesignMargins(*body, kMargin, 6, kMargin, 0);
    body->setSpacing(0);
    column->addLayout(body);
    auto* caption = new QLabel(tr("&Folders to watch:"), this);
    body->addWidget(caption);
    AddDesignGap(*body, 3);

    // The list's place: busy while listing, the folders, or why they could not be listed.
    pages_ = new QStackedWidget(this);
    SetDesignListSize(*pages_, kListWidth, kListHeight);
    body->addWidget(pages_);

    auto* busyPage = new QWidget(pages_);
    auto* busyColumn = new QVBoxLayout(busyPage);
    busyColumn->addStretch();
    busy_ = MakeWrappedLabel(tr("Asking %1 for its folders...").arg(Q(TrimBlanks(entry_.Host))),
                             busyPage);
    busy_->setAlignment(Qt::AlignCenter);
    busyColumn->addWidget(busy_);
    progress_ = new QProgressBar(busyPage);
    progress_->setRange(0, 0); // busy, for as long as it takes
    progress_->setTextVisible(false);
    // The bar carries the busy text as its name, so a screen reader announcing the focused bar
    // says what is being waited for.
    progress_->setAccessibleName(busy_->text());
    busyColumn->addWidget(progress_);
    busyColumn->addStretch();
    pages_->addWidget(busyPage);

    list_ = new QTreeWidget(pages_);
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Folder"), tr("Used for")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAccessibleName(tr("Folders to watch"));
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    pages_->addWidget(list_);
    caption->setBuddy(list_);

    report_ = MakeWrappedLabel({}, pages_);
    report_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // StrongFocus lets the report take keyboard focus, so its text can be selected from the
    // keyboard.
    report_->setFocusPolicy(Qt::StrongFocus);
    pages_->addWidget(report_);

    note_ = MakeWrappedLabel({}, this);
    note_->hide();
    AddDesignGap(*body, 4);
    body->addWidget(note_);

    AddDesignGap(*column, 6);
    std::tie(okGradBtn_, cancelGradBtn_) = AddOkCancelButtons(this, *column, 16);
    AddDesignGap(*column, 6);
    MakeDefaultButton(*this, *okGradBtn_);
    // OK stays disabled until UpdateChoice finds an acceptable number of checked folders.
    okGradBtn_->setEnabled(false);
    setTabOrder(list_, okGradBtn_);
    setTabOrder(okGradBtn_, cancelGradBtn_);

    // itemChanged fires on every check toggle; Fill blocks it while rows are added.
    connect(list_, &QTreeWidget::itemChanged, this, &FolderChoiceDialog::UpdateChoice);
    layout()->activate();
}

FolderChoiceDialog::~FolderChoiceDialog() = default;

bool FolderChoiceDialog::Listing() const
{
    return started_ && !listed_;
}

void FolderChoiceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // std::exchange sets started_ and returns its old value, so only the first show queues Start.
    // The zero-delay timer runs Start after the show event returns, so the busy page is on screen
    // before any waiting.
    if (!std::exchange(started_, true))
        QTimer::singleShot(0, this, &FolderChoiceDialog::Start);
    progress_->setFocus();
}

void FolderChoiceDialog::Start()
{
    // Getting a token may wait for the keyring or a command while events go on: Cancel then
    // ends the dialog, and this with it.
    const QPointer<FolderChoiceDialog> alive(this);
    Text why;
    const auto credential = credential_ ? credential_(why) : std::nullopt;
    // alive becomes null if the dialog was destroyed during the wait, so it is tested before
    // canceled_, which is a member of that dialog.
    if (!alive || canceled_)
        return;
    if (!credential) {
        ShowReport(Translated(why));
        return;
    }
    // The session is given listing_, which Fill and UpdateChoice read after it finishes.
    session_ = std::make_unique<ImapTaskSession>(
        TMailServer(entry_), DefaultMailPort(entry_.Security, MailProtocol::Imap), *credential,
        listing_, nullptr);
    // Connected before Start, so a finished signal emitted during Start still reaches Finished.
    connect(session_.get(), &ImapTaskSession::finished, this, &FolderChoiceDialog::Finished);
    session_->Start();
}

void FolderChoiceDialog::Finished(bool succeeded)
{
    if (!succeeded) {
        // On failure OK stays disabled and the session's report takes the list's place.
        ShowReport(Translated(session_->Report()));
        return;
    }
    Fill();
}

void FolderChoiceDialog::Fill()
{
    // Rows come from the listed folders together with watched_; a row whose Listed is false gets a
    // not-on-server note instead of its use.
    rows_ = FolderChoices(listing_.Folders(), watched_);
    {
        // Blocking itemChanged while rows and check states are set keeps UpdateChoice from running
        // once per row; it runs once at the end instead.
        const QSignalBlocker quiet(list_);
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(rows_.size()));
        for (const auto& row : rows_) {
            auto* item = new QTreeWidgetItem({Q(row.Shown), UseText(row.Use)});
            // The name as the server spells it, every byte kept.
            item->setData(0, kNameRole, QByteArray::fromStdString(row.Name));
            if (!row.Listed)
                item->setText(1, tr("Not on the server"));
            if (row.Choosable) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
            } else {
                // Without ItemIsEnabled or ItemIsUserCheckable the row is greyed and has no check
                // box, so Chosen skips it.
                item->setFlags(Qt::ItemIsSelectable);
                item->setToolTip(0, tr("This folder cannot be opened"));
            }
            items.append(item);
        }
        list_->addTopLevelItems(items);
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    // listed_ is set before listingEnded is emitted, so listeners already see Listing false and
    // Listed true.
    listed_ = true;
    pages_->setCurrentWidget(list_);
    list_->setFocus();
    UpdateChoice();
    emit listingEnded();
}

void FolderChoiceDialog::ShowReport(const QString& report)
{
    report_->setText(report);
    listed_ = true;
    pages_->setCurrentWidget(report_);
    report_->setFocus();
    emit listingEnded();
}

void FolderChoiceDialog::UpdateChoice()
{
    const std::size_t chosen = Chosen().size();
    QStringList notes;
    if (listing_.LeftOut() > 0)
        notes << tr("Only the first %1 folders are shown; the server lists %2 more.")
                     .arg(ImapFolderListing::kMaxFolders)
                     .arg(listing_.LeftOut());
    if (chosen > kMaxWatchedFolders)
        notes << tr("At most %1 folders can be watched.").arg(kMaxWatchedFolders);
    note_->setText(notes.join(QLatin1Char('\n')));
    note_->setVisible(!notes.isEmpty());
    // Example: with exactly kMaxWatchedFolders checked OK is enabled, while one more, or none,
    // disables it.
    okGradBtn_->setEnabled(chosen > 0 && chosen <= kMaxWatchedFolders);
    // The note may have appeared or vanished, so the fixed-size dialog is resized now.
    layout()->activate();
}

std::vector<std::string> FolderChoiceDialog::Chosen() const
{
    std::vector<std::string> names;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const auto* item = list_->topLevelItem(i);
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState(0) == Qt::Checked)
            names.push_back(item->data(0, kNameRole).toByteArray().toStdString());
    }
    return names;
}

void FolderChoiceDialog::OKGradBtnClick()
{
    // Accepts only while OK is enabled, so a call to this slot from elsewhere cannot accept an
    // empty or oversized choice.
    if (okGradBtn_->isEnabled())
        accept();
}

void FolderChoiceDialog::CancelGradBtnClick()
{
    // canceled_ makes a Start that is still waiting for its credential return without creating a
    // session.
    canceled_ = true;
    // session_ stays null until Start creates it, so a Cancel before then only rejects.
    if (session_)
        session_->Cancel();
    reject();
}

} // namespace vorlane
