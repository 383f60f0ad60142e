#pragma once

#include "mail/imap/ImapTask.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// What a folder is for, where the server says so (RFC 6154).
enum class SpecialUse
{
    None,
    All,
    Archive,
    Drafts,
    Flagged,
    Junk,
    Sent,
    Trash,
};

// "\Sent" and so on, as servers write it; empty for None.
std::string_view SpecialUseName(SpecialUse use);

// One folder the server listed.
struct ImapFolder
{
    // As the server spells it (modified UTF-7); a name longer than an entry keeps is cut there.
    std::string Name;
    std::string Delimiter; // of its hierarchy; empty where it has none
    // The attributes the program knows (RFC 3501, 5258, 6154), in the server's spelling; others
    // say nothing here, and an endless row of them would only take memory.
    std::vector<std::string> Attributes;
    SpecialUse Use = SpecialUse::None;
    bool Cut = false; // the name was longer than an entry keeps

    // A folder that can be opened and that an entry can keep: not \Noselect or \NonExistent,
    // its name whole.
    bool Choosable() const;
};

// Lists the server's folders: LIST "" "*", asking for their special uses where the server
// announces SPECIAL-USE or LIST-EXTENDED. Keeps at most kMaxFolders, each within bounds, and
// counts the others; a LIST response it cannot read is counted and skipped, not a reason to fail.
class ImapFolderListing : public ImapTask
{
public:
    static constexpr std::size_t kMaxFolders = 10000;

    std::vector<Command> Next(const std::set<std::string>& capabilities) override;
    bool Take(const ImapResponse& response, std::string& why) override;

    // In the order the server listed them, each name once; INBOX in upper case whatever the
    // server's spelling.
    const std::vector<ImapFolder>& Folders() const { return folders_; }
    // Folders beyond kMaxFolders, and LIST responses that could not be read.
    std::size_t LeftOut() const { return leftOut_; }
    std::size_t Unreadable() const { return unreadable_; }

private:
    std::vector<ImapFolder> folders_;
    std::set<std::string> names_;
    std::size_t leftOut_ = 0;
    std::size_t unreadable_ = 0;
    bool asked_ = false;
};

} // namespace vorlane
