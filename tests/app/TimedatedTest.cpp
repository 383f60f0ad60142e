// The clock through systemd-timedated when the process may not set it itself: python3-dbusmock's
// timedated on a private bus standing in for the system bus. The direct setter is a fake that
// refuses; nothing here can set the real clock.
#include "app/ControllerFixture.h"
#include "net/TimedatedClockSetter.h"
#include "servers/NetworkManagerMock.h"
#include "servers/ScriptedServer.h"
#include "servers/TimedatedMock.h"
#include "timesync/TimeTexts.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace vorlane {
namespace {

using test::ControllerFixture;
using test::PrivateBus;
using test::RecordingClockSetter;
using test::TimedatedMock;

// Checks that the fallback clock setter tries a direct setter first and asks a mock timedated on a
// private D-Bus bus only when that setter refuses, and that it tells a clock kept by NTP apart
// from a polkit refusal. Each case builds its own bus and mock, so no state passes between cases,
// and the mock records every SetTime call with its arguments. The last test runs whole
// synchronizations through the controller against a scripted time server to check which refusals
// reach the desktop and the log. The tests skip when the mock cannot run.
#define REQUIRE_TIMEDATED_MOCK()                                                                   \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!TimedatedMock::Available(why))                                                        \
            GTEST_SKIP() << why;                                                                   \
    } while (false)

// These are the D-Bus error names the mock answers SetTime with. When NTP is on, kNtpError must
// come out as ClockKeptByNtp rather than as a plain failure.
constexpr const char* kNtpError = "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";
constexpr const char* kDenied = "org.freedesktop.DBus.Error.AccessDenied";

// 2024-01-01 00:00:00.250 UTC.
const SystemTime kNewYear{2024, 1, 1, 1, 0, 0, 0, 250};
// This is the SetTime argument the mock must receive: the whole seconds times one million, plus
// kNewYear's 250 ms as 250000 µs. Any rounding of the milliseconds on the way would show up as a
// mismatch.
constexpr qint64 kNewYearMicroseconds = 1704067200LL * 1000000 + 250000;

// Describes the mock for one case: whether it is on the bus at all, whether NTP starts switched
// on, and which error SetTime is refused with.
struct Timedated
{
    const char* name;
    bool present;
    bool ntp;
    const char* refusal; // the D-Bus error SetTime answers with, if any
};

TEST(Timedated, IsAskedOnlyWhenTheDirectCallFailsAndTellsNtpApart)
{
    REQUIRE_TIMEDATED_MOCK();
    // Each row gives what the direct setter answers, whether the clock ends up set, whether NTP is
    // reported as holding it, and how many SetTime calls timedated should record. The first row
    // expects zero timedated calls because the direct setter accepts.
    const struct
    {
        Timedated timedated;
        bool directAccepts;
        bool set;
        bool keptByNtp;
        std::size_t calls;
    } cases[] = {
        {{"direct call works", true, false, nullptr}, true, true, false, 0},
        {{"timedated sets it", true, false, nullptr}, false, true, false, 1},
        {{"polkit refuses", true, false, kDenied}, false, false, false, 1},
        {{"NTP keeps the clock", true, true, kNtpError}, false, false, true, 1},
        {{"no timedated on the bus", false, false, nullptr}, false, false, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh bus for each case, so a mock from an earlier case cannot answer this one.
        const PrivateBus bus;
        ASSERT_FALSE(bus.Address().isEmpty());
        // The optional lets the "no timedated on the bus" case leave the bus empty while the other
        // cases build the mock in place.
        std::optional<TimedatedMock> mock;
        if (c.timedated.present) {
            mock.emplace(bus.Address(), c.timedated.ntp);
            ASSERT_TRUE(mock->Running()) << c.timedated.name;
            if (c.timedated.refusal != nullptr)
                mock->RefuseSetTime(c.timedated.refusal, "refused");
        }
        RecordingClockSetter direct(c.directAccepts);
        TimedatedClockSetter timedated(bus.Address());
        // The direct setter is tried first and timedated second.
        FallbackClockSetter clock(direct, timedated);
        EXPECT_EQ(clock.SetSystemTime(kNewYear), c.set) << c.timedated.name;
        EXPECT_EQ(clock.ClockKeptByNtp(), c.keptByNtp) << c.timedated.name;
        // However the case ends, the direct setter is tried exactly once.
        EXPECT_EQ(direct.Calls().size(), 1u) << "the direct call always comes first";
        // Without a mock on the bus there are no recorded calls to check.
        if (!mock)
            continue;
        const auto calls = mock->SetTimeCalls();
        ASSERT_EQ(calls.size(), c.calls) << c.timedated.name;
        for (const auto& call : calls) {
            EXPECT_EQ(call.microseconds, kNewYearMicroseconds) << c.timedated.name;
            // The time is sent as an absolute value, not as an offset from the current clock.
            EXPECT_FALSE(call.relative);
            EXPECT_TRUE(call.interactive) << "polkit may ask the user";
        }
    }
}

// polkit may take as long as the user takes to answer: the program goes on meanwhile.
TEST(Timedated, WhilePolkitAsksEventsAreHandled)
{
    REQUIRE_TIMEDATED_MOCK();
    const PrivateBus bus;
    TimedatedMock mock(bus.Address(), false);
    ASSERT_TRUE(mock.Running());
    // The mock holds its SetTime answer for 1500 ms. With the 50 ms timer below, a running event
    // loop would tick about 30 times; the test asks for at least 10, which leaves room for a slow
    // machine.
    mock.AnswerSetTimeAfter(1500);
    TimedatedClockSetter timedated(bus.Address());
    int ticks = 0;
    QTimer tray; // stands for the tray's events
    QObject::connect(&tray, &QTimer::timeout, [&] { ++ticks; });
    tray.start(50);
    // SetSystemTime waits for the answer, yet it must keep the Qt event loop turning. The tick
    // count measures exactly that.
    EXPECT_TRUE(timedated.SetSystemTime(kNewYear));
    EXPECT_GE(ticks, 10) << "the event loop stood still while timedated waited";
    EXPECT_EQ(mock.SetTimeCalls().size(), 1u);
}

TEST(Timedated, NtpIsToldOnceAndARefusalEveryTime)
{
    REQUIRE_TIMEDATED_MOCK();
    // An NTP-held clock reaches the desktop once however often it recurs, while a polkit refusal
    // is shown on every synchronization. Both are logged on each attempt.
    const struct
    {
        Timedated timedated;
        std::vector<std::string> messages; // after two synchronizations
        std::string_view logLine;
    } cases[] = {
        {{"NTP keeps the clock", true, true, kNtpError},
         {std::string(kNtpKeepsClockMessage)},
         kNtpKeepsClockLogLine},
        {{"polkit refuses", true, false, kDenied},
         {std::string(kPermissionDeniedMessage), std::string(kPermissionDeniedMessage)},
         kPermissionDeniedLogLine},
    };
    // A time server that answers the opening empty line with a fixed four-byte reply and then
    // closes. That is enough for each synchronization to reach the clock setter.
    test::ScriptedServer server(
        [](test::ScriptedServer::Connection& connection, const std::string& line) {
            if (line.empty()) {
                connection.Send(std::string("\xE9\x3C\x7F\x00", 4));
                connection.Close();
            }
        });
    for (const auto& c : cases) {
        const PrivateBus bus;
        TimedatedMock mock(bus.Address(), c.timedated.ntp);
        ASSERT_TRUE(mock.Running());
        mock.RefuseSetTime(c.timedated.refusal, "refused");
        // The direct setter always refuses, so every synchronization goes on to timedated.
        RecordingClockSetter direct(false);
        TimedatedClockSetter timedated(bus.Address());
        FallbackClockSetter clock(direct, timedated);

        ControllerFixture f;
        auto settings = ControllerFixture::LoggingSettings(5);
        // Synchronization is on and points at the scripted server, so FormCreate's startup pass
        // performs one synchronization and the menu click performs the second.
        settings.SyncronizeTime = true;
        settings.TimeServer = "127.0.0.1";
        f.Store({}, settings);
        // The controller gets the fallback setter in place of the fixture's clock, an unused mail
        // port and the scripted server's port.
        f.controller = std::make_unique<TProtocolForm>(
            TProtocolForm::Environment{f.store, f.desktop, clock, (f.dir / "Vorlane.log").string(),
                                       test::UnusedPort(), server.Port()});
        f.controller->FormCreate();
        f.controller->SynchronizeTimeMenuItemClick();
        EXPECT_EQ(direct.Calls().size(), 2u) << c.timedated.name;
        EXPECT_EQ(mock.SetTimeCalls().size(), 2u) << c.timedated.name;
        EXPECT_EQ(f.desktop.messages, c.messages) << c.timedated.name;
        const auto log = f.Log();
        // Each of the two attempts writes its log line, even when the desktop message appears only
        // once.
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.logLine)), 2)
            << c.timedated.name;
    }
}

} // namespace
} // namespace vorlane
