#include "ui/FileChoice.h"

#include "ui/ProgramFilter.h"
#include "ui/QtText.h"
#include "ui/SettingsRules.h"

#include <QFileDialog>

namespace vorlane {

void SetUpFileChoice(QFileDialog& dialog, const QString& filter, const char* defaultSuffix,
                     bool programsFirst)
{
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const auto& nameFilter : NameFilters(S(filter)))
        filters << Q(nameFilter);
    dialog.setNameFilters(filters);
    if (defaultSuffix != nullptr)
        dialog.setDefaultSuffix(QLatin1String(defaultSuffix));
    if (!programsFirst)
        return;
    // A program is a file one may run, whatever its name: the first filter shows those (and the
    // folders), the others everything they match. Only Qt's own dialog can be told what to show;
    // the desktop's would show every file under the first filter.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* shown = new ProgramFilter(&dialog);
    dialog.setProxyModel(shown);
    const QString programs = filters.value(0);
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, shown,
        [shown, programs](const QString& chosen) { shown->SetProgramsOnly(chosen == programs); });
}

} // namespace vorlane
