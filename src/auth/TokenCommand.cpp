/*
 * Runs the user's token command through /bin/sh in a process group of its own and reads the first
 * line of its output as the token. Run starts the process and the timer. Output is read as it
 * comes, capped per channel, and Ended judges the exit; when the timer fires first, Stop ends the
 * whole group. Every outcome goes through Finish, which wipes the kept output before emitting
 * finished.
 */
#include "auth/TokenCommand.h"

#include "util/PrintableText.h"

#include <csignal>
#include <unistd.h>

namespace vorlane {

namespace {

using Outcome = TokenReply::Outcome;

// What the command wrote to standard error, for the report: one line of printable text.
std::string ErrorWords(const QByteArray& errors)
{
    auto text = QString::fromLocal8Bit(errors).simplified().toStdString();
    text = PrintableWords(text);
    // Empty when the command wrote nothing printable, so the report carries no trailing "It
    // said:".
    return text.empty() ? std::string() : " It said: " + text;
}

} // namespace

TokenCommand::TokenCommand(QObject* parent) : QObject(parent)
{
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        Stop();
    });
    connect(&process_, &QProcess::readyReadStandardOutput, this,
            [this] { Read(QProcess::StandardOutput, output_); });
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { Read(QProcess::StandardError, errors_); });
    connect(&process_, &QProcess::finished, this, &TokenCommand::Ended);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failure to start ends the run here; other process errors end nothing in this
        // handler.
        if (error == QProcess::FailedToStart)
            Finish(TokenReply::Failure(
                Outcome::Failed, "The token command could not be started: " +
                                     PrintableWords(process_.errorString().toStdString()) + "."));
    });
}

TokenCommand::~TokenCommand()
{
    // Disconnected first, so killing a running command during destruction emits no finished from
    // within the destructor.
    disconnect(&process_, nullptr, this, nullptr);
    if (process_.state() != QProcess::NotRunning) {
        Stop();
        process_.waitForFinished(1000);
    }
}

void TokenCommand::Run(const std::string& commandLine, std::chrono::milliseconds timeLimit)
{
    output_.clear();
    errors_.clear();
    timedOut_ = false;
    timeLimit_ = timeLimit;
    // A blank or whitespace-only line fails at once, and no process is started.
    if (QString::fromStdString(commandLine).trimmed().isEmpty()) {
        Finish(TokenReply::Failure(Outcome::Failed, "No token command is set for this entry."));
        return;
    }
    // A process group of its own: a command that runs too long ends with all it started.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    limit_.start(timeLimit);
    process_.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QString::fromStdString(commandLine)},
                   QIODevice::ReadOnly);
}

void TokenCommand::Stop()
{
    // The group this command's shell leads, started here; finished follows.
    if (const auto pid = process_.processId(); pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process_.kill();
}

void TokenCommand::Read(QProcess::ProcessChannel channel, QByteArray& kept)
{
    process_.setReadChannel(channel);
    // Keeps at most kMaxOutputBytes per channel: with 65,000 bytes kept, room is 536 and only that
    // much more is appended.
    const auto room = kMaxOutputBytes - kept.size();
    kept += process_.read(std::max<qint64>(room, 0));
    // The rest is read and thrown away, so the process's buffer does not grow with it.
    process_.readAll(); // beyond the bound: dropped
}

void TokenCommand::Ended(int exitCode, QProcess::ExitStatus status)
{
    // Output still buffered when the process ends is read before the result is judged.
    Read(QProcess::StandardOutput, output_);
    Read(QProcess::StandardError, errors_);
    limit_.stop();
    // A timeout is checked first; otherwise the killed process would be reported as ending
    // abnormally.
    if (timedOut_) {
        Finish(TokenReply::Failure(
            Outcome::TimedOut,
            "The token command did not finish within " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::seconds>(timeLimit_).count()) +
                " seconds and was stopped." + ErrorWords(errors_)));
        return;
    }
    if (status != QProcess::NormalExit) {
        Finish(TokenReply::Failure(Outcome::Failed,
                                   "The token command ended abnormally." + ErrorWords(errors_)));
        return;
    }
    if (exitCode != 0) {
        Finish(TokenReply::Failure(Outcome::Failed, "The token command failed with exit code " +
                                                        std::to_string(exitCode) + "." +
                                                        ErrorWords(errors_)));
        return;
    }
    // The first line, which a command need not end with a line break.
    const auto lineEnd = output_.indexOf('\n');
    // Only the first line counts, trimmed of whitespace including a carriage return: "tok\r\nmore"
    // gives "tok".
    const auto token = (lineEnd < 0 ? output_ : output_.left(lineEnd)).trimmed();
    if (token.isEmpty()) {
        Finish(TokenReply::Failure(Outcome::Failed,
                                   "The token command printed no token." + ErrorWords(errors_)));
        return;
    }
    TokenReply reply;
    reply.Result = Outcome::Granted;
    reply.AccessToken = token.toStdString();
    Finish(reply);
}

void TokenCommand::Finish(const TokenReply& reply)
{
    limit_.stop();
    // The kept output may hold the token, so its bytes are overwritten before the buffer is
    // emptied; Run clears errors_ separately.
    output_.fill('\0');
    output_.clear();
    emit finished(reply);
}

} // namespace vorlane
