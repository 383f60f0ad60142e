/*
 * Tests that TokenCommand runs a shell command line and takes the first line of its output,
 * trimmed, as the access token. It also tests that every failure becomes a sentence that never
 * repeats token text, and that a command outliving its limit is stopped. RunCommand connects to
 * finished before calling Run. It spins its own event loop only while the command is still
 * running, so an answer that was already given during Run is not waited for.
 */
#include "auth/TokenCommand.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using Outcome = TokenReply::Outcome;

TokenReply RunCommand(const std::string& commandLine, std::chrono::milliseconds limit)
{
    // A fresh command for each call, so no state carries over from one case to the next.
    TokenCommand command;
    TokenReply reply;
    QEventLoop loop;
    QObject::connect(&command, &TokenCommand::finished, &loop, [&](const TokenReply& answer) {
        reply = answer;
        loop.quit();
    });
    command.Run(commandLine, limit);
    // For the empty command line the reply exists before the loop would start, so exec is skipped.
    if (command.Running())
        loop.exec();
    return reply;
}

TEST(TokenCommand, TakesTheFirstLineOfOutputAndTellsEveryFailureWithoutIt)
{
    const std::chrono::seconds enough(10);
    // Each row pairs a command line with the outcome and sentence it must produce. Quoted stderr
    // loses its escape character, as in "locked\x1b[2J" becoming "locked[2J".
    const struct
    {
        const char* command;
        Outcome outcome;
        const char* sentence;
    } cases[] = {
        {"printf 'tok-123\\nsecond line\\n'", Outcome::Granted, ""},
        {"echo '  tok-123  ' | cat", Outcome::Granted, ""},
        {"printf tok-123", Outcome::Granted, ""}, // no line break after it
        {"echo tok-leaked; echo \"no network\" >&2; exit 3", Outcome::Failed,
         "The token command failed with exit code 3. It said: no network"},
        {"echo; echo 'locked\x1b[2J' >&2", Outcome::Failed,
         "The token command printed no token. It said: locked[2J"},
        {"true", Outcome::Failed, "The token command printed no token."},
        {"kill -9 $$", Outcome::Failed, "The token command ended abnormally."},
        {"/nonexistent/token-helper", Outcome::Failed,
         "The token command failed with exit code 127. It said: /bin/sh: 1: "
         "/nonexistent/token-helper: not found"},
        {"", Outcome::Failed, "No token command is set for this entry."},
    };
    for (const auto& c : cases) {
        const auto reply = RunCommand(c.command, enough);
        EXPECT_EQ(reply.Result, c.outcome) << c.command;
        EXPECT_EQ(reply.Sentence, c.sentence) << c.command;
        EXPECT_EQ(reply.AccessToken, c.outcome == Outcome::Granted ? "tok-123" : "") << c.command;
        // The exit-3 case prints "tok-leaked" on stdout, yet its sentence quotes only stderr.
        EXPECT_EQ(reply.Sentence.find("tok-"), std::string::npos) << c.command;
    }
}

TEST(TokenCommand, StopsACommandThatHangsOrPrintsWithoutEnd)
{
    // Each case must be stopped: a plain hang, an endless stream of output, and a hang behind a
    // pipe.
    for (const char* command : {"sleep 30", "yes tok-endless", "sleep 30 | cat"}) {
        QElapsedTimer clock;
        clock.start();
        const auto reply = RunCommand(command, std::chrono::milliseconds(500));
        EXPECT_EQ(reply.Result, Outcome::TimedOut) << command;
        EXPECT_EQ(reply.Sentence,
                  "The token command did not finish within 0 seconds and was stopped.")
            << command;
        // Well under the 30-second sleep, so the stop does not wait for the command to end by
        // itself.
        EXPECT_LT(clock.elapsed(), 10000) << command;
    }
}

} // namespace
} // namespace vorlane
