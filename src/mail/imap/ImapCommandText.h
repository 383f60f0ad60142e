#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlane {

// How values are written into IMAP commands (RFC 3501): a command's pieces alternate between
// text and literals (text, literal, text, ...).

// Adds the value to the command's pieces as an atom, a quoted string or, for bytes no quoted
// string may hold, a literal.
void AddAstring(std::vector<std::string>& pieces, const std::string& value);
// The UIDs as a sequence set, runs written as ranges ("2:4,9").
std::string UidSet(const std::vector<std::uint32_t>& uids);

} // namespace vorlane
