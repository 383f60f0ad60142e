#pragma once

class QFileDialog;
class QString;

namespace vorlane {

// Sets up a dialog that chooses an existing file: the filter in the program's own form
// ("Wave files|*.wav|All Files|*.*"), the suffix taken when none is typed, and, for programs,
// a first filter that shows only the files one may run (programs here carry no ".exe").
void SetUpFileChoice(QFileDialog& dialog, const QString& filter, const char* defaultSuffix,
                     bool programsFirst);

} // namespace vorlane
