#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vorlane {

class Text;

// The program keeps its text in std::string as UTF-8; the widgets take QString. These two are the
// crossing, short because the windows cross it on almost every line.
inline QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string S(const QString& text)
{
    return text.toStdString();
}

// A text of the core in the user's language, through the translations installed (none: the
// English). Where a window shows a text that the log writes too, the log keeps text.English().
QString Translated(const Text& text);
// The translation of one catalogue text (a Text::Translate), for what renders texts itself.
std::string TranslateCatalogueText(const char* context, const std::string& source);

} // namespace vorlane
