#include "ui/MailServerList.h"

#include "ui/ProgramIcon.h"
#include "ui/QtText.h"
#include "ui/SettingsRules.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>
#include <algorithm>

namespace vorlane {

namespace {

// Sub-items of a row, after the caption; the password has no column.
constexpr int kUserNameColumn = 1;
constexpr int kServerColumn = 2;
constexpr int kIntervalColumn = 3;
constexpr int kSecurityColumn = 4;
// The whole entry behind a row, its password and sign-in included: the columns show parts of it.
constexpr int kEntryRole = Qt::UserRole;
// The columns' widths at the design font; larger text widens a column to what it shows.
constexpr int kDesignWidths[] = {100, 75, 120, 60, 60};
// A list of POP3 entries looks as it always did; once it holds IMAP entries its server column is
// just the server's, and each entry says its protocol and security in plain words.
const char* const kPop3ServerHeading = QT_TRANSLATE_NOOP("MailServerList", "POP3 Server");
const char* const kServerHeading = QT_TRANSLATE_NOOP("MailServerList", "Server");

// The platform's locale-aware order. The C locale has no collation of its own (its code-point
// order puts every capital before every small letter), so it falls back to English.
QCollator LocaleCollator()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QCollator(QLocale(QLocale::English, QLocale::UnitedStates));
    return QCollator(locale);
}

} // namespace

MailServerList::MailServerList(QWidget* parent)
    : view_(new QTreeWidget(parent)), collator_(LocaleCollator())
{
    view_->setColumnCount(5);
    view_->setHeaderLabels({tr("Server Name"), tr("Username"), tr(kPop3ServerHeading),
                            tr("Interval"), tr("Security")});
    view_->setToolTip(tr("Mail servers to poll for new mail"));
    view_->setRootIsDecorated(false);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setIconSize(QSize(16, 16));
    view_->header()->setSectionsClickable(false);
    view_->header()->setSectionsMovable(false);
    // Every column as wide as its texts; the last does not stretch to the list's edge, which
    // would make its width depend on the list's size when it is set.
    view_->header()->setStretchLastSection(false);
    FitColumns();
}

QTreeWidgetItem* MailServerList::Add(const MailboxEntry& row)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, Q(row.Name));
    Show(item, row);
    item->setIcon(0, QPixmap::fromImage(ProgramIconImage(16)));
    int at = 0;
    const int count = view_->topLevelItemCount();
    while (at < count && collator_.compare(view_->topLevelItem(at)->text(0), item->text(0)) <= 0)
        ++at;
    view_->insertTopLevelItem(at, item);
    Relabel();
    return item;
}

void MailServerList::Update(QTreeWidgetItem* item, const MailboxEntry& row)
{
    Show(item, row);
    Relabel();
}

void MailServerList::Show(QTreeWidgetItem* item, const MailboxEntry& row)
{
    item->setText(kUserNameColumn, Q(row.UserName));
    item->setText(kServerColumn, Q(row.Host));
    item->setText(kIntervalColumn, QString::number(row.Interval));
    item->setData(0, kEntryRole, QVariant::fromValue(row));
}

void MailServerList::Relabel()
{
    bool imap = false;
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        imap = imap || RowOf(view_->topLevelItem(i)).Protocol == MailProtocol::Imap;
    view_->headerItem()->setText(kServerColumn, tr(imap ? kServerHeading : kPop3ServerHeading));
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = view_->topLevelItem(i);
        const MailboxEntry row = RowOf(item);
        const QString security = imap ? Translated(ConnectionColumnText(row.Protocol, row.Security))
                                      : tr(SecurityColumnText(row.Security));
        item->setText(kSecurityColumn, security);
        item->setToolTip(
            kSecurityColumn,
            tr("%1, port %2").arg(security).arg(PortShown(row.Security, row.Port, row.Protocol)));
    }
    FitColumns();
}

void MailServerList::FitColumns()
{
    // What the texts need, not what the last column stretches to (resizeColumnToContents would
    // keep that). The view's own measure is public only as the item view's.
    const QAbstractItemView& measured = *view_;
    for (int column = 0; column < view_->columnCount(); ++column) {
        const int needed =
            std::max(measured.sizeHintForColumn(column), view_->header()->sectionSizeHint(column));
        view_->setColumnWidth(column, std::max(kDesignWidths[column], needed));
    }
}

MailboxEntry MailServerList::RowOf(const QTreeWidgetItem* item)
{
    return item->data(0, kEntryRole).value<MailboxEntry>();
}

std::vector<MailboxEntry> MailServerList::Rows() const
{
    std::vector<MailboxEntry> rows;
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        rows.push_back(RowOf(view_->topLevelItem(i)));
    return rows;
}

std::vector<std::string> MailServerList::Names() const
{
    std::vector<std::string> names;
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        names.push_back(S(view_->topLevelItem(i)->text(0)));
    return names;
}

QTreeWidgetItem* MailServerList::FirstSelected() const
{
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        if (view_->topLevelItem(i)->isSelected())
            return view_->topLevelItem(i);
    return nullptr;
}

void MailServerList::RemoveSelected()
{
    for (int i = view_->topLevelItemCount() - 1; i >= 0; --i)
        if (view_->topLevelItem(i)->isSelected())
            delete view_->takeTopLevelItem(i);
    Relabel();
}

bool MailServerList::AnySelected() const
{
    return !view_->selectedItems().isEmpty();
}

} // namespace vorlane
