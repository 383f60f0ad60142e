#include "mail/MailServer.h"

#include "util/NumericAddress.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace vorlane {

namespace {

// Any stored interval is taken, INT_MIN included; the counter wraps instead of overflowing.
int WrappingAdd(int value, int delta)
{
    return static_cast<int>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

// Enough to reach the longest pause of any interval; the count stops there.
constexpr int kMaxCountedFailures = 64;

} // namespace

TMailServer::TMailServer(MailboxEntry entry)
    : MailboxEntry(std::move(entry)), MinuteCounter(WrappingAdd(Interval, -1)),
      IsAddress(IsNumericAddress(Host))
{}

TMailServer::TMailServer(std::string name, std::string userName, std::string password,
                         std::string host, int interval)
    : TMailServer(MailboxEntry{std::move(name), std::move(userName), std::move(host), interval,
                               std::move(password)})
{}

bool TMailServer::IsDue()
{
    MinuteCounter = WrappingAdd(MinuteCounter, 1);
    const bool due =
        Retrying() ? MinuteCounter >= RetryMinutes() : MinuteCounter == Interval && !Failed;
    if (due)
        MinuteCounter = 0;
    return due;
}

void TMailServer::ResetSchedule()
{
    MinuteCounter = WrappingAdd(Interval, -1);
    Failed = false;
    NetworkFailures = 0;
}

void TMailServer::MakeDue()
{
    if (WaitsForUser())
        return;
    MinuteCounter = WrappingAdd(Retrying() ? RetryMinutes() : Interval, -1);
}

void TMailServer::PollSucceeded()
{
    Failed = false;
    NetworkFailures = 0;
}

void TMailServer::NetworkFailed()
{
    Failed = true;
    if (NetworkFailures < kMaxCountedFailures)
        ++NetworkFailures;
    MinuteCounter = 0; // the pause runs from this poll
}

void TMailServer::ServerRefused()
{
    Failed = true;
    NetworkFailures = 0;
}

int TMailServer::RetryMinutes() const
{
    // An interval that is not a whole number of minutes (0, negative) is retried every minute.
    const int longest = Interval >= 1 ? Interval : 1;
    int pause = 1;
    for (int i = 1; i < NetworkFailures && pause < longest; ++i)
        pause = pause > longest / 2 ? longest : pause * 2;
    return std::min(pause, longest);
}

void TMailServer::SetMessageCount(int count)
{
    CountChanged = count != MessageCount;
    MessageCount = count;
}

void TMailServer::SetMailboxSize(std::int64_t size)
{
    SizeChanged = MailboxSize - size > 34 || size - MailboxSize > 34;
    MailboxSize = size;
}

TMailServer InFolder(const TMailServer& entry, const std::string& folder)
{
    if (folder.empty())
        return entry;
    auto one = entry;
    one.Folder = folder;
    one.Folders.clear();
    return one;
}

} // namespace vorlane
