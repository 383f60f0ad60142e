/*
 * Keeps the bytes 0x20 to 0x7E in order and stops once limit bytes are kept.
 */
#include "util/PrintableText.h"

namespace vorlane {

std::string PrintableWords(std::string_view text, std::size_t limit)
{
    std::string kept;
    for (const char c : text) {
        if (kept.size() >= limit)
            break;
        if (c >= 0x20 && c < 0x7f)
            kept += c;
    }
    return kept;
}

} // namespace vorlane
