/*
 * Turns the server's untagged LIST responses into a bounded list of folders. Next sends a single
 * LIST, asking for special uses where the capabilities allow; Take hands each LIST response to
 * ReadFolder, which keeps only known attributes, cuts long names, spells INBOX in upper case and
 * derives the special use. Folders whose name was already taken are dropped. Folders beyond
 * kMaxFolders and unreadable responses are only counted, so neither fails the task.
 */
#include "mail/imap/ImapFolderListing.h"

#include "mail/MailboxEntry.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace vorlane {

namespace {

// SpecialUseName and ReadFolder both search this table in this order.
constexpr std::array<std::pair<SpecialUse, std::string_view>, 7> kSpecialUses = {{
    {SpecialUse::All, "\\All"},
    {SpecialUse::Archive, "\\Archive"},
    {SpecialUse::Drafts, "\\Drafts"},
    {SpecialUse::Flagged, "\\Flagged"},
    {SpecialUse::Junk, "\\Junk"},
    {SpecialUse::Sent, "\\Sent"},
    {SpecialUse::Trash, "\\Trash"},
}};

// What the other attributes a folder may have are called.
constexpr std::array<std::string_view, 8> kOtherAttributes = {
    "\\Noselect",      "\\NonExistent", "\\NoInferiors", "\\HasChildren",
    "\\HasNoChildren", "\\Marked",      "\\Unmarked",    "\\Subscribed",
};

bool Known(std::string_view attribute)
{
    // The comparison ignores letter case, so "\noselect" is as known as "\Noselect".
    const auto named = [&](std::string_view name) { return EqualsIgnoringCase(attribute, name); };
    return std::any_of(kOtherAttributes.begin(), kOtherAttributes.end(), named) ||
           std::any_of(kSpecialUses.begin(), kSpecialUses.end(),
                       [&](const auto& use) { return named(use.second); });
}

bool HasAttribute(const std::vector<std::string>& attributes, std::string_view attribute)
{
    return std::any_of(attributes.begin(), attributes.end(), [&](const std::string& listed) {
        return EqualsIgnoringCase(listed, attribute);
    });
}

bool Text(const ImapValue& value)
{
    return value.kind == ImapValue::Kind::Atom || value.kind == ImapValue::Kind::String ||
           value.kind == ImapValue::Kind::Number;
}

// A mailbox-list (RFC 3501 7.2.2): the attributes, the delimiter or NIL, the name; LIST-EXTENDED
// may add its extended data, which says nothing needed here.
std::optional<ImapFolder> ReadFolder(const ImapResponse& response)
{
    const auto& values = response.values;
    // The delimiter is one character (RFC 3501 7.2.2).
    if (values.size() < 3 || !values[0].IsList() || !values[1].IsNString() ||
        values[1].text.size() > 1 || !Text(values[2]))
        return std::nullopt;
    ImapFolder folder;
    for (const auto& attribute : values[0].items) {
        if (!attribute.IsAtom())
            return std::nullopt;
        // Unknown attributes and repeats in another letter case are dropped: "(\HasNoChildren
        // \hasnochildren \Foo)" keeps only "\HasNoChildren".
        if (Known(attribute.text) && !HasAttribute(folder.Attributes, attribute.text))
            folder.Attributes.push_back(attribute.text);
    }
    folder.Delimiter = values[1].text;
    // Only the first kMaxFolderNameLength bytes are kept; Cut records the loss, and Choosable then
    // refuses the folder.
    folder.Name = values[2].text.substr(0, kMaxFolderNameLength);
    folder.Cut = values[2].text.size() > kMaxFolderNameLength;
    // INBOX is the same folder in any letter case (RFC 3501 5.1).
    if (EqualsIgnoringCase(folder.Name, kDefaultImapFolder))
        folder.Name = kDefaultImapFolder;
    // If a folder carries several special-use attributes, the last one in table order wins: \Sent
    // and \Trash together give Trash.
    for (const auto& [use, name] : kSpecialUses)
        if (HasAttribute(folder.Attributes, name))
            folder.Use = use;
    return folder;
}

} // namespace

std::string_view SpecialUseName(SpecialUse use)
{
    for (const auto& [known, name] : kSpecialUses)
        if (known == use)
            return name;
    // None is not in the table, so it gets an empty view.
    return {};
}

bool ImapFolder::Choosable() const
{
    return !Cut && !HasAttribute(Attributes, "\\Noselect") &&
           !HasAttribute(Attributes, "\\NonExistent");
}

std::vector<ImapTask::Command> ImapFolderListing::Next(const std::set<std::string>& capabilities)
{
    // Only the first call sends LIST; every later call returns no commands.
    if (std::exchange(asked_, true))
        return {};
    const bool specialUse =
        capabilities.count("SPECIAL-USE") > 0 || capabilities.count("LIST-EXTENDED") > 0;
    return {{specialUse ? "LIST \"\" \"*\" RETURN (SPECIAL-USE)" : "LIST \"\" \"*\""}};
}

bool ImapFolderListing::Take(const ImapResponse& response, std::string&)
{
    // Other untagged responses are accepted and ignored, and Take returns true in every case, so
    // nothing here fails the task.
    if (response.name != "LIST")
        return true;
    auto folder = ReadFolder(response);
    if (!folder) {
        ++unreadable_;
        return true;
    }
    // INBOX has already been put in upper case, so "inbox" and "INBOX" count as one name; other
    // names are compared exactly.
    if (names_.count(folder->Name) > 0)
        return true;
    // The limit is checked only for new names, so duplicates are not counted in leftOut_.
    if (folders_.size() >= kMaxFolders) {
        ++leftOut_;
        return true;
    }
    names_.insert(folder->Name);
    folders_.push_back(std::move(*folder));
    return true;
}

} // namespace vorlane
