#pragma once

#include <QDialog>

class QLayout;

namespace vorlane {

// What every window of the program shares: a dialog of fixed size with a close box and no
// minimize or maximize box.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Caption, the fixed client size (in design pixels, grown with the desktop's font) and the
// program's icon. The dialog shows the desktop's font.
void SetUpFixedDialog(QDialog& dialog, const QString& caption, int clientWidth, int clientHeight);

// Caption and the program's icon of a dialog whose layout gives it its size, fixed at what the
// controls need (the design's size at the design font). The dialog shows the desktop's font.
void SetUpLaidOutDialog(QDialog& dialog, const QString& caption, QLayout& layout);

// Moves the window, frame included, to the middle of its screen's free area.
void CentreOnScreen(QWidget& window);

} // namespace vorlane
