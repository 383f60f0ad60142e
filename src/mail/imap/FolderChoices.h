#pragma once

#include "mail/imap/ImapFolderListing.h"

#include <string>
#include <vector>

namespace vorlane {

// One row of the list the user chooses an entry's folders from.
struct FolderChoice
{
    std::string Name;  // as the server spells it, and as the entry keeps it
    std::string Shown; // decoded, or escaped where it does not decode
    SpecialUse Use = SpecialUse::None;
    bool Choosable = true; // the server can open it and the entry can keep its name
    bool Checked = false;
    bool Listed = true; // false: the entry watches it, but the server did not list it
};

// The rows for the folders the server listed: INBOX first, then the others in the order of
// their shown names, letter case aside; after them the watched folders the server did not list,
// so that one gone can be unchecked. Checked are exactly the watched ones (INBOX where the entry
// names no other): a folder for junk or deleted mail, like any other, only when the user chose it.
std::vector<FolderChoice> FolderChoices(const std::vector<ImapFolder>& listed,
                                        const std::vector<std::string>& watched);

// The names of the checked rows, in the rows' order.
std::vector<std::string> CheckedFolders(const std::vector<FolderChoice>& rows);

} // namespace vorlane
