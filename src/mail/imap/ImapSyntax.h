#pragma once

#include "mail/imap/ImapValue.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// How the IMAP dialogue writes what it sends (RFC 3501 section 9) and reads UIDs.

// Adds the value to the command's pieces (text and literals alternate, text first) as an atom,
// a quoted string or, for bytes no quoted string may hold, a literal.
void AddAstring(std::vector<std::string>& pieces, const std::string& value);

// "2:4,9" for the UIDs 2, 3, 4 and 9 (in that order).
std::string UidSet(const std::vector<std::uint32_t>& uids);

// A message's UID (nz-number), or 0 for anything else.
std::uint32_t Uid(const ImapValue& value);

// A number of at most 32 bits written in digits alone (UIDVALIDITY), or 0 for anything else.
std::uint32_t Number32(std::string_view digits);

// The words of a capability list, in upper case.
std::set<std::string> CapabilityWords(std::string_view words);

} // namespace vorlane
