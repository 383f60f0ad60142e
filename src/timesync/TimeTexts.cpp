/*
 * Words the time synchronization's messages: a failed exchange with a time server, by the step it
 * had reached; the permission and NTP messages for the window; and the log line of a newly set
 * local time.
 */
#include "timesync/TimeTexts.h"

#include "timesync/LocalClock.h"
#include "util/ErrorReport.h"

#include <ctime>

namespace vorlane {

namespace {

Text TimeOutPhrase(TimeStep step)
{
    switch (step) {
    case TimeStep::Resolving:
        return Tr("ErrorReport", "resolving the hostname.");
    case TimeStep::Connecting:
        return Tr("ErrorReport", "connecting to the remote host.");
    case TimeStep::Connected:
        return Tr("TimeTexts", "waiting for the correct time data.");
    case TimeStep::NotStarted:
        break;
    }
    return Tr("ErrorReport", "communicating with the remote host.");
}

Text FailureSentence(TimeStep step)
{
    switch (step) {
    case TimeStep::Resolving:
        return Tr("ErrorReport", "Resolving the hostname failed.");
    case TimeStep::Connecting:
        return Tr("ErrorReport", "Connecting to the remote host failed.");
    case TimeStep::Connected:
        return Tr("TimeTexts", "The time server send me wrong data.");
    case TimeStep::NotStarted:
        break;
    }
    // With no sentence, the report carries its first line alone.
    return {};
}

} // namespace

Text TimeMessage(std::string_view message)
{
    // Marked translatable under the TimeTexts context, the same context the header's messages were
    // marked for.
    return Text::Translatable("TimeTexts", std::string(message));
}

Text ComposeTimeError(std::string_view timeServer, TimeStep timeState, bool timedOut)
{
    // Put together in place: GCC 12 at -O3 takes "\"" + std::string for an overlapping copy.
    std::string quoted;
    // Exactly the name plus its two quotes: ntp1 becomes "ntp1", six characters.
    quoted.reserve(timeServer.size() + 2);
    quoted.append(1, '"').append(timeServer).append(1, '"');
    return ComposeErrorReport(quoted, timedOut, TimeOutPhrase(timeState),
                              FailureSentence(timeState));
}

std::string NewLocalTimeLine()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return "New local time: " + FormatLocalDateTime(local);
}

} // namespace vorlane
