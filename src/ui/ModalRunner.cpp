#include "ui/ModalRunner.h"

#include <QDialog>

namespace vorlane {

int RunModal(QDialog& dialog)
{
    KeepTrayServed(dialog);
    return dialog.exec();
}

void KeepTrayServed(QDialog& dialog)
{
    // exec() would make a dialog of no explicit modality modal to the whole application.
    dialog.setWindowModality(Qt::WindowModal);
}

} // namespace vorlane
