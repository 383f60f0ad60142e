#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace vorlane {

namespace {

// The contexts of Qt's own texts that belong to the windows: standard buttons, dialogs, the
// menus of fields and the accessibility names. Qt's other texts (of sockets, files, processes)
// end up in the activity log, which stays English, and in the socket's error numbers, which are
// told apart by Qt's English words.
constexpr const char* kWindowContexts[] = {
    "CloseButton",
    "QAbstractFileIconProvider",
    "QAbstractSpinBox",
    "QAccessibleActionInterface",
    "QColorDialog",
    "QComboBox",
    "QDialog",
    "QDialogButtonBox",
    "QErrorMessage",
    "QFileDialog",
    "QFileSystemModel",
    "QFontDatabase",
    "QFontDialog",
    "QGnomeTheme",
    "QGuiApplication",
    "QInputDialog",
    "QKeySequenceEdit",
    "QLineEdit",
    "QMessageBox",
    "QPlatformTheme",
    "QProgressDialog",
    "QScrollBar",
    "QShortcut",
    "QSpiAccessibleBridge",
    "QStandardPaths",
    "QTabBar",
    "QUnicodeControlCharacterMenu",
    "QWhatsThisAction",
    "QWidget",
    "QWidgetTextControl",
    "QWizard",
};

class WindowTextTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        const bool window =
            context != nullptr &&
            std::any_of(std::begin(kWindowContexts), std::end(kWindowContexts),
                        [context](const char* known) { return std::strcmp(known, context) == 0; });
        return window ? QTranslator::translate(context, sourceText, disambiguation, n) : QString();
    }
};

} // namespace

QString LoadTranslations(QCoreApplication& application, const QLocale& locale)
{
    auto* own = new QTranslator(&application);
    if (!own->load(locale, QStringLiteral("vorlane"), QStringLiteral("_"),
                   QStringLiteral(":/translations"))) {
        delete own;
        return {};
    }
    QCoreApplication::installTranslator(own);
    const QString language = own->language();
    auto* qt = new WindowTextTranslator(&application);
    if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

} // namespace vorlane
