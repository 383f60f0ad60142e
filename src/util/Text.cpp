/*
 * A Text renders by walking its pieces in order, translating each catalogue piece and filling its
 * placeholders from arguments rendered recursively with the same translator; English renders with
 * no translator at all.
 */
#include "util/Text.h"

#include <ostream>

namespace vorlane {

Text::Text(std::string verbatim)
{
    pieces_.push_back({nullptr, std::move(verbatim), {}});
}

Text::Text(const char* verbatim) : Text(std::string(verbatim)) {}

Text Text::Translatable(const char* context, std::string source)
{
    Text text;
    text.pieces_.push_back({context, std::move(source), {}});
    return text;
}

Text& Text::Arg(const Text& argument)
{
    // An Arg on an empty text first adds an empty verbatim piece, and that piece's source has no
    // placeholder to take the argument.
    if (pieces_.empty())
        pieces_.emplace_back();
    pieces_.back().arguments.push_back(argument);
    return *this;
}

Text& Text::Arg(long long number)
{
    return Arg(Text(std::to_string(number)));
}

Text& Text::operator+=(const Text& more)
{
    pieces_.insert(pieces_.end(), more.pieces_.begin(), more.pieces_.end());
    return *this;
}

std::string Text::Render(const Translate& translate) const
{
    std::string rendered;
    for (const auto& piece : pieces_) {
        const std::string source = piece.context != nullptr && translate
                                       ? translate(piece.context, piece.source)
                                       : piece.source;
        if (piece.arguments.empty()) {
            rendered += source;
            continue;
        }
        for (std::size_t i = 0; i < source.size(); ++i) {
            const char next = i + 1 < source.size() ? source[i + 1] : '\0';
            const auto number = static_cast<std::size_t>(next - '0');
            // Only %1 to %9 with an existing argument are replaced: with two arguments, "%1 of %3"
            // keeps "%3", and "%10" gives the first argument followed by 0.
            if (source[i] == '%' && next >= '1' && next <= '9' &&
                number <= piece.arguments.size()) {
                rendered += piece.arguments[number - 1].Render(translate);
                ++i;
            } else {
                rendered += source[i];
            }
        }
    }
    return rendered;
}

std::string Text::English() const
{
    return Render({});
}

bool Text::Empty() const
{
    // Renders the whole English text, so a text made only of empty pieces counts as empty.
    return English().empty();
}

std::ostream& operator<<(std::ostream& out, const Text& text)
{
    return out << text.English();
}

} // namespace vorlane
