/*
 * Shared setup for the program's dialogs. A dialog gets either a fixed client size from design
 * pixels or a size the layout fixes, and in both cases the title and program icon; a separate
 * helper centres a window on its screen.
 */
#include "ui/FixedDialog.h"

#include "ui/DialogUnits.h"
#include "ui/ProgramIcon.h"
#include "ui/QtText.h"

#include <QFont>
#include <QLayout>
#include <QPixmap>
#include <QScreen>

namespace vorlane {

void SetUpFixedDialog(QDialog& dialog, const QString& caption, int clientWidth, int clientHeight)
{
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(DialogUnits().Size(clientWidth, clientHeight));
    dialog.setWindowIcon(QPixmap::fromImage(ProgramIconImage()));
}

void SetUpLaidOutDialog(QDialog& dialog, const QString& caption, QLayout& layout)
{
    dialog.setWindowTitle(caption);
    dialog.setWindowIcon(QPixmap::fromImage(ProgramIconImage()));
    // SetFixedSize makes the dialog exactly as large as its contents need, so the user cannot
    // resize it.
    layout.setSizeConstraint(QLayout::SetFixedSize);
}

void CentreOnScreen(QWidget& window)
{
    if (const QScreen* where = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace vorlane
