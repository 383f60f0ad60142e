#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlane {

// How much of a word a peer chose (a status, an error code, its description) a report shows.
inline constexpr std::size_t kMaxPeerWordsLength = 200;

// Words from a peer as a report may show them: printable ASCII only, cut short.
std::string PrintableWords(std::string_view text, std::size_t limit = kMaxPeerWordsLength);

} // namespace vorlane
