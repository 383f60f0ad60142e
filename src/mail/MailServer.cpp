#include "mail/MailServer.h"

#include "util/NumericAddress.h"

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
    const bool due = MinuteCounter == Interval && !Failed;
    if (due)
        MinuteCounter = 0;
    return due;
}

void TMailServer::ResetSchedule()
{
    MinuteCounter = WrappingAdd(Interval, -1);
    Failed = false;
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

} // namespace vorlane
