/*
 * Renders the core's Text through Qt's installed translations, crossing between std::string and
 * QString as UTF-8.
 */
#include "ui/QtText.h"

#include "util/Text.h"

#include <QCoreApplication>

namespace vorlane {

std::string TranslateCatalogueText(const char* context, const std::string& source)
{
    return S(QCoreApplication::translate(context, source.c_str()));
}

QString Translated(const Text& text)
{
    return Q(text.Render(TranslateCatalogueText));
}

} // namespace vorlane
