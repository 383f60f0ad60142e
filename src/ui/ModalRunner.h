#pragma once

#include <functional>

class QDialog;

namespace vorlane {

// Shows a dialog modally and returns its result. The dialogs show every window of their own
// (entry dialog, questions, messages, file choice) through one of these, so a test can answer
// them in place of a user without a nested event loop.
using ModalRunner = std::function<int(QDialog& dialog)>;

// The real thing: dialog.exec(), modal to its parent window alone.
int RunModal(QDialog& dialog);

// A dialog that waits for its answer blocks only its own parent window, never the whole
// program: the tray icon and its menu stay served while it is open.
void KeepTrayServed(QDialog& dialog);

} // namespace vorlane
