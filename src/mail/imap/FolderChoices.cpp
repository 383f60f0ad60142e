/*
 * Builds the rows of the folder chooser from the server's listing and the entry's watched names,
 * and reads the checked names back from those rows. Listed rows are sorted first. Watched names
 * the server did not list are then appended, so that they can still be unchecked.
 */
#include "mail/imap/FolderChoices.h"

#include "mail/MailboxEntry.h"
#include "mail/imap/ModifiedUtf7.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <set>

namespace vorlane {

std::vector<FolderChoice> FolderChoices(const std::vector<ImapFolder>& listed,
                                        const std::vector<std::string>& watched)
{
    const std::set<std::string> checked(watched.begin(), watched.end());
    std::vector<FolderChoice> rows;
    rows.reserve(listed.size() + watched.size());
    for (const auto& folder : listed) {
        // A row that cannot be chosen is never checked, even when the entry watches it.
        const bool choosable = folder.Choosable() && FolderNameStorable(folder.Name);
        rows.push_back({folder.Name, FolderNameShown(folder.Name) + (folder.Cut ? "..." : ""),
                        folder.Use, choosable, choosable && checked.count(folder.Name) > 0});
    }
    // stable_sort keeps the listing's order among names that compare equal when case is ignored.
    std::stable_sort(rows.begin(), rows.end(), [](const FolderChoice& a, const FolderChoice& b) {
        const bool aInbox = a.Name == kDefaultImapFolder;
        const bool bInbox = b.Name == kDefaultImapFolder;
        if (aInbox != bInbox)
            return aInbox;
        return CompareIgnoringCase(a.Shown, b.Shown) < 0;
    });
    // seen compares names exactly, so a watched name that differs from a listed one only in letter
    // case gets a row of its own.
    std::set<std::string> seen;
    for (const auto& row : rows)
        seen.insert(row.Name);
    for (const auto& name : watched)
        if (seen.insert(name).second && FolderNameStorable(name))
            rows.push_back({name, FolderNameShown(name), SpecialUse::None, true, true, false});
    return rows;
}

std::vector<std::string> CheckedFolders(const std::vector<FolderChoice>& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows)
        if (row.Checked && row.Choosable)
            names.push_back(row.Name);
    return names;
}

} // namespace vorlane
