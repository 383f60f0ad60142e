#pragma once

#include "mail/MailMessage.h"
#include "mail/imap/AnnouncedMessages.h"
#include "util/Text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// An entry that had new mail in a pass, for the desktop notification of that pass.
struct EntryWithNewMail
{
    std::string name;
    int messageCount = 0;
    MailMessageList headers; // empty without "Display mail headers"
    // The IMAP messages announced, for "Mark as read", one record a folder; none for POP3.
    std::vector<AnnouncedMessages> announced = {};
};

// How much of the new mail a notification shows, for a screen that others see too (the
// NotificationDetail setting): senders and subjects, the senders only, or only the counts.
enum class NoticeDetail
{
    SendersAndSubjects = 0,
    SendersOnly = 1,
    CountOnly = 2,
};

// What a desktop notification says about one pass: the count in the summary, worded as the
// message window words it, and at most five lines: senders and subjects (the newest first), or
// the entries and their counts where no headers were fetched.
struct NewMailNotice
{
    static constexpr std::size_t kMaxLines = 5;
    std::string summary;
    std::vector<std::string> lines;
    // "Open mail client" is offered only where a mail program is set to open.
    bool offerMailProgram = true;
    // What "Mark as read" marks, one record a folder; empty (and the action not offered)
    // unless every entry announced is IMAP with its messages known.
    std::vector<AnnouncedMessages> markable = {};
};

// display turns a raw sender or subject into the text shown (decoding it); translate puts the
// notice's own words into the user's language (none: English).
NewMailNotice ComposeNewMailNotice(
    const std::vector<EntryWithNewMail>& entries,
    NoticeDetail detail = NoticeDetail::SendersAndSubjects,
    const std::function<std::string(std::string_view)>& display =
        [](std::string_view raw) { return std::string(raw); },
    const Text::Translate& translate = {});

} // namespace vorlane
