/*
 * Tests TMailServer, one mailbox entry, across its per-minute schedule. In these tests, each IsDue
 * call stands for one minute tick and answers whether to poll now. The tests cover the effects of
 * the interval, of network failures with their growing retry pause, of refusals that wait for the
 * user, and of the MakeDue and ResetSchedule overrides. They also check the change flags from
 * SetMessageCount and SetMailboxSize, and the IsAddress test the constructor runs on the host.
 */
#include "mail/MailServer.h"

#include <climits>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

TMailServer Entry(int interval, const std::string& host = "pop.example.org")
{
    return TMailServer("Home", "joe", "secret", host, interval);
}

// The ticks (1-based) on which IsDue answers true, over the first n ticks.
std::vector<int> DueTicks(TMailServer& server, int n)
{
    std::vector<int> due;
    for (int tick = 1; tick <= n; ++tick)
        if (server.IsDue())
            due.push_back(tick);
    return due;
}

TEST(TMailServer, ConstructorKeepsTheFieldsInOrder)
{
    const TMailServer server("Home", "joe", "secret", "192.168.0.1", 5);
    EXPECT_EQ(server.Name, "Home");
    EXPECT_EQ(server.UserName, "joe");
    EXPECT_EQ(server.Password, "secret");
    EXPECT_EQ(server.Host, "192.168.0.1");
    EXPECT_EQ(server.Interval, 5);
    // The counter starts at interval minus one (5 - 1 = 4), so the very first tick is due.
    EXPECT_EQ(server.MinuteCounter, 4);
    EXPECT_TRUE(server.IsAddress);
    EXPECT_FALSE(server.Failed || server.CountChanged || server.SizeChanged);
}

// Interval 3 gives due ticks 1, 4 and 7: the first tick, then every third. An interval of zero or
// less is due on the first tick only.
TEST(TMailServer, IsDueOnTheFirstTickThenEveryInterval)
{
    const struct
    {
        int interval;
        std::vector<int> due;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7}},
        {3, {1, 4, 7}},
        {0, {1}}, // only by editing the file: due once after a load, never again
        {-4, {1}},
    };
    for (const auto& c : cases) {
        auto server = Entry(c.interval);
        EXPECT_EQ(DueTicks(server, 7), c.due) << "interval " << c.interval;
    }
}

// After the first due tick the counter restarts at 0 and a failed entry keeps counting, reaching 5
// after 5 ticks. ResetSchedule clears Failed and makes the next tick due at once.
TEST(TMailServer, FailedEntryCountsOnButIsNotDueUntilReset)
{
    auto server = Entry(2);
    ASSERT_TRUE(server.IsDue());
    server.Failed = true;
    EXPECT_EQ(DueTicks(server, 5), std::vector<int>{});
    EXPECT_EQ(server.MinuteCounter, 5);
    server.ResetSchedule();
    EXPECT_FALSE(server.Failed);
    EXPECT_TRUE(server.IsDue());
}

// Each network failure in a row doubles the pause from one minute, capped at the interval: for 10
// this gives 1, 2, 4, 8, 10, 10. An interval of zero or less retries every minute, and INT_MAX
// must double without overflow.
TEST(TMailServer, NetworkFailuresAreRetriedFromAMinuteUpToTheInterval)
{
    const struct
    {
        int interval;
        std::vector<int> pauses; // after the first, second, ... failure in a row
    } cases[] = {
        {1, {1, 1, 1, 1}},
        {10, {1, 2, 4, 8, 10, 10}},
        {3, {1, 2, 3, 3}},
        {0, {1, 1}}, // an entry due only once is retried every minute
        {-4, {1, 1}},
        {INT_MAX, {1, 2, 4}},
    };
    for (const auto& c : cases) {
        auto server = Entry(c.interval);
        ASSERT_TRUE(server.IsDue());
        for (std::size_t i = 0; i < c.pauses.size(); ++i) {
            server.NetworkFailed();
            EXPECT_TRUE(server.Retrying());
            EXPECT_FALSE(server.WaitsForUser());
            const auto pause = c.pauses[i];
            EXPECT_EQ(server.RetryMinutes(), pause) << c.interval << ", failure " << i + 1;
            // The entry must be due exactly on the pause-th tick after the failure, and not
            // before.
            EXPECT_EQ(DueTicks(server, pause), std::vector<int>{pause})
                << c.interval << ", failure " << i + 1;
        }
        server.PollSucceeded();
        EXPECT_FALSE(server.Failed || server.Retrying());
        // Only small intervals are ticked through; after success the entry is next due one full
        // interval later.
        if (c.interval >= 1 && c.interval <= 10) {
            EXPECT_EQ(DueTicks(server, c.interval), std::vector<int>{c.interval})
                << "back on its interval";
        }
    }
}

// A refusal outlasts MakeDue. Only ResetSchedule clears Failed and NetworkFailures, after which
// MakeDue works again.
TEST(TMailServer, WhatTheServerRefusedWaitsForTheUserEvenWhenEverythingIsMadeDue)
{
    auto server = Entry(10);
    ASSERT_TRUE(server.IsDue());
    server.NetworkFailed();
    server.NetworkFailed();
    server.MakeDue();
    EXPECT_TRUE(server.IsDue()) << "a retried entry is made due";
    server.ServerRefused();
    EXPECT_TRUE(server.WaitsForUser());
    server.MakeDue();
    EXPECT_EQ(DueTicks(server, 20), std::vector<int>{});
    server.ResetSchedule(); // the user's "Check now"
    EXPECT_FALSE(server.Failed);
    EXPECT_EQ(server.NetworkFailures, 0);
    EXPECT_TRUE(server.IsDue());
    server.MakeDue();
    EXPECT_TRUE(server.IsDue()) << "made due ahead of its interval";
}

TEST(TMailServer, ExtremeIntervalsDoNotOverflow)
{
    // INT_MIN minus one would overflow, so the counter is expected to hold INT_MAX. The entry is
    // due on the first tick and then never again.
    auto low = Entry(INT_MIN);
    EXPECT_EQ(low.MinuteCounter, INT_MAX);
    EXPECT_TRUE(low.IsDue());
    EXPECT_EQ(DueTicks(low, 3), std::vector<int>{});
    auto high = Entry(INT_MAX);
    EXPECT_TRUE(high.IsDue());
}

// Sizes are compared with the last size set, even an unflagged one. After 1000, 1034 is within 34
// and not flagged, but 999 is 35 below 1034 and is. The jump from INT_MIN to INT_MAX must not
// overflow.
TEST(TMailServer, ChangeFlagsIgnoreSizeChangesUpTo34Octets)
{
    auto server = Entry(10);
    server.SetMessageCount(2);
    server.SetMailboxSize(1000);
    EXPECT_TRUE(server.HasNewMail());

    server.SetMessageCount(2);
    server.SetMailboxSize(1034);
    EXPECT_FALSE(server.CountChanged);
    EXPECT_FALSE(server.SizeChanged);
    EXPECT_FALSE(server.HasNewMail());

    server.SetMailboxSize(999);
    EXPECT_TRUE(server.SizeChanged) << "35 octets less";
    server.SetMessageCount(1);
    EXPECT_TRUE(server.CountChanged) << "a count that falls";
    server.SetMailboxSize(INT_MIN);
    server.SetMailboxSize(INT_MAX);
    EXPECT_TRUE(server.SizeChanged);
}

// Only digits and full stops count, with exactly three stops, so "..." and "1..2.3" pass while a
// leading space or a hyphen fails.
TEST(IsNumericAddress, NeedsDigitsAndExactlyThreeFullStops)
{
    const struct
    {
        const char* host;
        bool expected;
    } cases[] = {
        {"192.168.0.1", true}, {"1..2.3", true},     {"...", true},
        {"1.2.3.4.5", false},  {"10.0.0", false},    {"pop.example.org", false},
        {"10.0.0.a", false},   {"1-2.3.4.5", false}, {"", false},
        {" 1.2.3.4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entry(1, c.host).IsAddress, c.expected) << '"' << c.host << '"';
}

} // namespace
} // namespace vorlane
