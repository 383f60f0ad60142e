/*
 * Builds one desktop notice for a pass from the entries that had new mail. It fills in a summary
 * naming the total, the folders that "Mark as read" may act on, and detail lines up to kMaxLines.
 * Each entry gives a count line when it has no headers or CountOnly is asked, and otherwise one
 * line per header. The display callback decodes raw header text, and translate renders the
 * notice's own words.
 */
#include "mail/NewMailNotice.h"

#include "mail/NewMail.h"

#include <algorithm>

namespace vorlane {

NewMailNotice ComposeNewMailNotice(const std::vector<EntryWithNewMail>& entries,
                                   NoticeDetail detail,
                                   const std::function<std::string(std::string_view)>& display,
                                   const Text::Translate& translate)
{
    NewMailNotice notice;
    // With no entries the default notice comes back: empty summary, no lines, nothing markable.
    if (entries.empty())
        return notice;
    int total = 0;
    for (const auto& entry : entries)
        total += entry.messageCount;
    notice.summary =
        (entries.size() == 1 ? NewMailText(total, entries.front().name)
                             : Tr("NewMail", "%1 new mail messages have arrived").Arg(total))
            .Render(translate);
    // Markable is filled only when every entry has announced records, so a single POP3 entry among
    // IMAP ones leaves it empty.
    if (std::all_of(entries.begin(), entries.end(),
                    [](const auto& entry) { return !entry.announced.empty(); }))
        for (const auto& entry : entries)
            notice.markable.insert(notice.markable.end(), entry.announced.begin(),
                                   entry.announced.end());
    for (const auto& entry : entries) {
        if (entry.headers.empty() || detail == NoticeDetail::CountOnly) {
            if (notice.lines.size() < NewMailNotice::kMaxLines)
                notice.lines.push_back((entry.messageCount == 1 ? Tr("NewMail", "%1: %2 message")
                                                                : Tr("NewMail", "%1: %2 messages"))
                                           .Arg(entry.name)
                                           .Arg(entry.messageCount)
                                           .Render(translate));
            continue;
        }
        // Headers are taken from the back of the list first. The cap is tested before each push,
        // so a first entry with 7 headers fills all 5 lines and later entries add none.
        for (auto header = entry.headers.rbegin();
             header != entry.headers.rend() && notice.lines.size() < NewMailNotice::kMaxLines;
             ++header) {
            const auto& [from, subject, folder] = header->second;
            const Text sender = from.empty() ? Tr("NewMail", "(no sender)") : Text(display(from));
            const Text line = detail == NoticeDetail::SendersOnly
                                  ? sender
                                  : Tr("NewMail", "%1: %2")
                                        .Arg(sender)
                                        .Arg(subject.empty() ? Tr("NewMail", "(no subject)")
                                                             : Text(display(subject)));
            notice.lines.push_back(
                (folder.empty() ? line : Tr("NewMail", "%1 (in %2)").Arg(line).Arg(Text(folder)))
                    .Render(translate));
        }
    }
    return notice;
}

} // namespace vorlane
