#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// Base64 of RFC 4648 (the standard alphabet), as MIME encoded words and SASL use it.
std::string Base64Encode(std::string_view bytes);
// The bytes, or nothing for a character outside the alphabet, data after padding or a lone last
// character. Padding is not required: MIME encoded words often leave it out.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace vorlane
