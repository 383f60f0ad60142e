#pragma once

#include "config/SettingsStore.h"

#include <QCollator>
#include <QCoreApplication>
#include <QMetaType>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vorlane {

// The settings dialog's list of mail server entries (MailServersListView): a row an entry,
// sorted by name as the user's language sorts, each row keeping its whole entry (the password's
// bytes as they are, the security, the sign-in) beside the columns that show parts of it. Its
// columns are as wide as their texts need, the design's widths at least.
class MailServerList
{
    Q_DECLARE_TR_FUNCTIONS(MailServerList)

public:
    explicit MailServerList(QWidget* parent);

    QTreeWidget* View() const { return view_; }

    // Inserts the row at its place in the order; returns its item.
    QTreeWidgetItem* Add(const MailboxEntry& row);
    // The rows in their displayed order.
    std::vector<MailboxEntry> Rows() const;
    std::vector<std::string> Names() const;
    // The top-most selected row, or null.
    QTreeWidgetItem* FirstSelected() const;
    void RemoveSelected();
    bool AnySelected() const;

    static MailboxEntry RowOf(const QTreeWidgetItem* item);
    // Shows the row's values in the item; its name stays.
    void Update(QTreeWidgetItem* item, const MailboxEntry& row);

private:
    static void Show(QTreeWidgetItem* item, const MailboxEntry& row);
    // The server heading and every entry's security as the rows make them, the widths after.
    void Relabel();
    void FitColumns();

    QTreeWidget* view_;
    QCollator collator_;
};

} // namespace vorlane

// A row holds its whole entry.
Q_DECLARE_METATYPE(vorlane::MailboxEntry)
