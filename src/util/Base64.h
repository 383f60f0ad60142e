#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// Base64 (RFC 4648) with padding, for SASL and encoded header words.
std::string EncodeBase64(std::string_view bytes);
// Nothing for a character outside the alphabet or data after the padding; blanks are no part
// of it.
std::optional<std::string> DecodeBase64(std::string_view text);

} // namespace vorlane
