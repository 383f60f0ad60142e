#pragma once

#include "mail/imap/ImapCommandText.h"
#include "mail/imap/ImapValue.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace vorlane {

// How the IMAP dialogue reads what the server sends: UIDs, 32-bit numbers, capabilities (RFC
// 3501 section 9). What it writes is ImapCommandText's.

// A message's UID (nz-number), or 0 for anything else.
std::uint32_t Uid(const ImapValue& value);

// A number of at most 32 bits written in digits alone (UIDVALIDITY), or 0 for anything else.
std::uint32_t Number32(std::string_view digits);

// The words of a capability list, in upper case.
std::set<std::string> CapabilityWords(std::string_view words);

} // namespace vorlane
