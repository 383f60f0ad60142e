#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace vorlane {

// Puts the program's windows into the user's language: the catalogue of the first language of
// the locale that has one (vorlane_de for de_DE, de_AT, ...), built into the program, and then
// Qt's own translation of that language for the standard buttons and dialogs, where the system
// has it. A locale without a catalogue (C, English, or one nobody translated yet) loads nothing,
// Qt's own included, so that no window mixes two languages: the program speaks English.
// Returns the language loaded ("de"), empty when none was.
QString LoadTranslations(QCoreApplication& application, const QLocale& locale = QLocale());

} // namespace vorlane
