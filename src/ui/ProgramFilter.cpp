/*
 * Filters the rows of a file system model shown in a file dialog: while programsOnly_ is set, only
 * folders and executable files pass.
 */
#include "ui/ProgramFilter.h"

#include <QFileInfo>
#include <QFileSystemModel>

namespace vorlane {

ProgramFilter::ProgramFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void ProgramFilter::SetProgramsOnly(bool programsOnly)
{
    // Refilters only on a real change.
    if (programsOnly == programsOnly_)
        return;
    programsOnly_ = programsOnly;
    invalidateFilter();
}

bool ProgramFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Any source other than a file system model is passed through whole.
    if (!programsOnly_ || files == nullptr)
        return true;
    const QFileInfo file = files->fileInfo(files->index(sourceRow, 0, sourceParent));
    return file.isDir() || file.isExecutable();
}

} // namespace vorlane
