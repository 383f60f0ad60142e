#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// A text for the user, kept as its English source so that each reader gets it in its own
// language: the activity log and the command line in English, the windows in the user's (the
// Qt side translates it where a window shows it: Translated in ui/QtText.h). The core stays free
// of Qt and still hands over whole sentences a translator can reorder.
//
// A text is a row of pieces. A piece is verbatim (a name, a path, a server's words: shown as
// they are) or a source text of the catalogue, looked up under its context, with %1 to %9
// standing for its arguments, which are texts themselves and are translated alike.
class Text
{
public:
    // How a reader turns a catalogue text into its own language: given the context and the
    // English source, the text to show.
    using Translate = std::function<std::string(const char* context, const std::string& source)>;

    Text() = default;
    // Verbatim: shown as it is in every language.
    Text(std::string verbatim);
    Text(const char* verbatim);

    // A catalogue text, also one known only at run time (a row of a table marked with
    // VORLANE_TR_NOOP): where the catalogue does not know the source, it is shown as it is.
    static Text Translatable(const char* context, std::string source);

    // The next argument of the last piece: %1 for the first call, %2 for the second, ...
    Text& Arg(const Text& argument);
    Text& Arg(long long number);

    Text& operator+=(const Text& more);
    friend Text operator+(Text text, const Text& more) { return text += more; }

    // In the reader's language: each catalogue piece through translate (none: the English
    // source), then its arguments put in its placeholders in one pass (an argument's own "%1"
    // stays as it is).
    std::string Render(const Translate& translate) const;
    // The English source with its arguments: what the log, the command line and the C locale
    // show.
    std::string English() const;
    bool Empty() const;

    // Compares the English, as the log writes it.
    friend bool operator==(const Text& text, std::string_view english)
    {
        return text.English() == english;
    }
    friend std::ostream& operator<<(std::ostream& out, const Text& text);

private:
    struct Piece
    {
        const char* context = nullptr; // none: verbatim
        std::string source;
        std::vector<Text> arguments;
    };
    std::vector<Piece> pieces_;
};

// A source text of the catalogue: lupdate is told to read Tr as QT_TRANSLATE_NOOP (see
// translations/Lupdate.cmake), so context and source must be string literals here.
inline Text Tr(const char* context, const char* source)
{
    return Text::Translatable(context, source);
}

} // namespace vorlane

// Marks a literal of a table or a constant for the catalogue, under the context it is translated
// in (Text::Translatable, or a Qt class's tr); it stays the plain literal.
#define VORLANE_TR_NOOP(context, source) source
