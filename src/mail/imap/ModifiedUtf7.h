#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// Folder names as IMAP servers spell them (RFC 3501 5.1.3): printable ASCII stands for itself,
// "&-" for "&", and anything else is UTF-16 in a base64 with "," for "/", between "&" and "-".

// The UTF-8 text of a name; nothing for one that is not strictly modified UTF-7 (a byte outside
// printable ASCII, an unterminated or empty shift, bits left over, a lone surrogate, printable
// ASCII shifted), so that every name shown decoded stands for one spelling only.
std::optional<std::string> DecodeModifiedUtf7(std::string_view name);

// The server's spelling of UTF-8 text; nothing for text that is not valid UTF-8.
std::optional<std::string> EncodeModifiedUtf7(std::string_view text);

// A name as the user sees it: decoded, or the name itself where it does not decode; either way a
// control character (and, undecoded, a byte outside printable ASCII) is shown as \xHH, never as
// itself.
std::string FolderNameShown(std::string_view name);

} // namespace vorlane
