/*
 * Checks that ComposeNewMailNotice turns entries with new mail into a one-line summary and a list
 * of detail lines. The first table covers the summary's wording (singular, plural, with or without
 * the entry's name), the cap of five header lines taken newest first, count lines for entries
 * without headers, placeholders for an empty sender and subject, and no entries at all. The second
 * table shows that NoticeDetail changes only the lines and never the summary.
 */
#include "mail/NewMailNotice.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Builds ids "1" to "count" in ascending order, each with sender "From i" and subject "Subject i".
// The tables treat the last one as the newest: Headers(7) must come out as 7, 6, 5, 4, 3.
MailMessageList Headers(int count)
{
    MailMessageList headers;
    for (int i = 1; i <= count; ++i)
        headers.emplace_back(std::to_string(i), TMailMessage{"From " + std::to_string(i),
                                                             "Subject " + std::to_string(i)});
    return headers;
}

TEST(NewMailNotice, TheCountAsTheWindowSaysItAndAtMostFiveLinesNewestFirst)
{
    // Each entry is a name, a count of new messages and its headers. With two entries the summary
    // sums their counts (2 + 1 = 3) and names neither entry.
    const struct
    {
        const char* name;
        std::vector<EntryWithNewMail> entries;
        std::string summary;
        std::vector<std::string> lines;
    } cases[] = {
        {"one message",
         {{"Home", 1, Headers(1)}},
         "A new mail message has arrived at 'Home'",
         {"From 1: Subject 1"}},
        {"seven messages, five shown",
         {{"Home", 7, Headers(7)}},
         "7 new mail messages have arrived at 'Home'",
         {"From 7: Subject 7", "From 6: Subject 6", "From 5: Subject 5", "From 4: Subject 4",
          "From 3: Subject 3"}},
        {"two entries without headers",
         {{"Home", 2, {}}, {"Work", 1, {}}},
         "3 new mail messages have arrived",
         {"Home: 2 messages", "Work: 1 message"}},
        {"an empty sender and subject",
         {{"Home", 1, {{"1", TMailMessage{}}}}},
         "A new mail message has arrived at 'Home'",
         {"(no sender): (no subject)"}},
        {"nothing", {}, "", {}},
    };
    // The case's name is streamed with each expectation so that a failure says which row broke.
    for (const auto& c : cases) {
        const auto notice = ComposeNewMailNotice(c.entries);
        EXPECT_EQ(notice.summary, c.summary) << c.name;
        EXPECT_EQ(notice.lines, c.lines) << c.name;
    }
}

// For a screen that others see: the senders only, or only the counts; the summary stays.
TEST(NewMailNotice, ShowsOnlyWhatTheUserAllows)
{
    // Work has a count but no headers, so its line stays "Work: 1 message" at every detail level.
    // Only Home's two headers follow the chosen detail.
    const std::vector<EntryWithNewMail> entries = {{"Home", 2, Headers(2)}, {"Work", 1, {}}};
    const struct
    {
        NoticeDetail detail;
        std::vector<std::string> lines;
    } cases[] = {
        {NoticeDetail::SendersAndSubjects,
         {"From 2: Subject 2", "From 1: Subject 1", "Work: 1 message"}},
        {NoticeDetail::SendersOnly, {"From 2", "From 1", "Work: 1 message"}},
        {NoticeDetail::CountOnly, {"Home: 2 messages", "Work: 1 message"}},
    };
    for (const auto& c : cases) {
        const auto notice = ComposeNewMailNotice(entries, c.detail);
        // The summary totals 2 + 1 = 3 messages whatever the detail, so the same text is expected
        // for every case.
        EXPECT_EQ(notice.summary, "3 new mail messages have arrived");
        // An enum class does not stream into gtest's message, so its number names the failing
        // case.
        EXPECT_EQ(notice.lines, c.lines) << static_cast<int>(c.detail);
    }
}

} // namespace
} // namespace vorlane
