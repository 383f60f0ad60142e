#pragma once

#include "mail/FolderStatus.h"
#include "mail/imap/ImapCommandText.h"
#include "mail/imap/ImapValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlane {

// How the IMAP dialogue reads what the server sends: UIDs, UID sets and numbers (RFC 3501
// section 9; capabilities are UpperCaseWords). What it writes is ImapCommandText's.

// A message's UID (nz-number), or 0 for anything else.
std::uint32_t Uid(const ImapValue& value);

// A number of at most 32 bits written in digits alone (UIDVALIDITY), or 0 for anything else.
std::uint32_t Number32(std::string_view digits);

// The ranges of a UID set as the server writes it ("41,43:116,118", "7:3" is 3:7), each at most
// as wide as written, never expanded; nothing for text that is no sequence set or holds "*".
using UidRangeList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
std::optional<UidRangeList> UidRanges(std::string_view set);

// A number of at most 63 bits written in digits alone (a modification sequence), or 0 for
// anything else.
std::uint64_t Number64(std::string_view digits);

// The data of a STATUS response (RFC 3501 7.2.4): the folder's name as the server wrote it and
// what it told of it; items it does not know or numbers out of range are left out. False for
// data that is no STATUS.
bool ReadStatus(const std::vector<ImapValue>& values, std::string& folder, FolderStatus& status);

} // namespace vorlane
