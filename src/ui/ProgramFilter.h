#pragma once

#include <QSortFilterProxyModel>

namespace vorlane {

// What a file dialog that chooses a program shows: the folders, and of the files only those one
// may run, whatever their names. (The file system model's own permission filter hides a file for
// every permission it has that was not asked for, so it cannot ask for "may be run".) Everything
// shows while ProgramsOnly is off.
class ProgramFilter : public QSortFilterProxyModel
{
public:
    explicit ProgramFilter(QObject* parent = nullptr);

    bool ProgramsOnly() const { return programsOnly_; }
    void SetProgramsOnly(bool programsOnly);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool programsOnly_ = true;
};

} // namespace vorlane
