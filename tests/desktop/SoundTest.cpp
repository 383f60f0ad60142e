// A sound really plays: PulseAudio with a null sink, recorded from the sink's monitor.
#include "desktop/QtDesktop.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QTest>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlane {
namespace {

using test::TempDir;

// In the child, stdout goes to output when one is given and stderr to /dev/null, then execvp runs
// the program; if exec fails, the child exits with 127. Returns the child's id to the parent.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output = {})
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!output.empty()) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// SIGTERM, then waitpid so the child is reaped before the test goes on.
void End(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// A second of a 440 Hz tone, 16-bit mono.
void WriteTone(const std::filesystem::path& file)
{
    // One second at 44100 Hz is 44100 samples of amplitude 12000, each stored low byte first.
    constexpr int rate = 44100;
    constexpr int samples = rate;
    std::string data;
    for (int i = 0; i < samples; ++i) {
        const auto sample = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / rate));
        data.push_back(static_cast<char>(sample & 0xFF));
        data.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    const auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    const auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size is 36 plus the data. The fmt chunk is 16 bytes: PCM format 1, one channel,
    // 44100 Hz, byte rate 44100 × 2 = 88200, block align 2, 16 bits.
    const std::string wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) +
                            u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
                            u32(data.size()) + data;
    test::WriteFile(file, wav);
}

// The loudest sample of a raw 16-bit recording.
int Peak(const std::string& raw)
{
    int peak = 0;
    // Reads little-endian pairs; a trailing odd byte is ignored.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        peak = std::max(
            peak, std::abs(static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (raw[i + 1] << 8))));
    return peak;
}

// The sound server's default sink, as its own client tells it.
std::string DefaultSink()
{
    QProcess pactl;
    pactl.start("pactl", {"get-default-sink"});
    pactl.waitForFinished(5000);
    // Waits up to 5 s for pactl and returns its output without surrounding whitespace.
    return pactl.readAllStandardOutput().trimmed().toStdString();
}

TEST(Sound, PlayWaveFileIsHeardOnTheSinkAndReleasesTheDevice)
{
    // Skips when either program is missing, so machines without them still pass.
    if (::access("/usr/bin/pulseaudio", X_OK) != 0 || ::access("/usr/bin/parec", X_OK) != 0)
        GTEST_SKIP()
            << "PulseAudio is not installed (Debian packages pulseaudio, pulseaudio-utils)";
    const TempDir dir("sound");
    const auto socket = (dir / "pulse.sock").string();
    // -n skips the default startup script, so only the null sink and a Unix socket with anonymous
    // access are loaded. PULSE_SERVER is set afterwards, so the recorder, pactl and the desktop's
    // player all reach this server.
    const pid_t server =
        Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-L",
               "module-null-sink sink_name=vorlane_test", "-L",
               "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(std::filesystem::exists(socket)) << "PulseAudio did not start";
    ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);

    const auto recording = (dir / "recording.raw").string();
    // Records the sink's monitor as raw 16-bit mono at 8000 Hz into recording.raw.
    const pid_t recorder = Spawn({"parec", "--device=vorlane_test.monitor", "--raw",
                                  "--format=s16le", "--channels=1", "--rate=8000"},
                                 recording);
    // The sink's monitor passes on what plays only about a second after the recorder connects.
    QTest::qWait(2000);

    const auto tone = dir / "tone.wav";
    WriteTone(tone);
    QtDesktop desktop;
    std::string sink;
    // Polls up to 100 times at 50 ms until the server names vorlane_test as its default sink, so
    // the tone goes there.
    for (int i = 0; i < 100 && (sink = DefaultSink()) != "vorlane_test"; ++i)
        QTest::qWait(50);
    ASSERT_EQ(sink, "vorlane_test") << "the null sink is not the default one";
    desktop.PlayWaveFile(tone.string()); // returns at once: the sound plays meanwhile
    EXPECT_TRUE(desktop.SoundPlaying());
    for (int i = 0; i < 100 && desktop.SoundPlaying(); ++i)
        QTest::qWait(50);
    EXPECT_FALSE(desktop.SoundPlaying()) << "the device is released when the sound ends";
    // What the sink still holds reaches the recording a moment later.
    int peak = 0;
    // Reads the recording again until its peak passes 2000, well below the tone's 12000.
    for (int i = 0; i < 100 && peak <= 2000; ++i) {
        QTest::qWait(50);
        peak = Peak(test::ReadFile(recording));
    }
    // The recorder is ended before the server it records from.
    End(recorder);
    End(server);
    EXPECT_GT(peak, 2000) << "nothing was heard on the sink";
}

} // namespace
} // namespace vorlane
