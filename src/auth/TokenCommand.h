#pragma once

#include "auth/TokenReply.h"

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <string>

namespace vorlane {

// A command line of the user's whose standard output is the access token (a helper that keeps
// tokens, such as a password manager's command): run for every login by /bin/sh, so quotes and
// pipes work as in a terminal. Its first line of output is the token; a command that fails,
// prints nothing or runs past the time given is told in plain words, with what it wrote to
// standard error, and never with what it printed on standard output. A command that runs too
// long is ended with every process it started (its own process group). Ends with finished.
class TokenCommand : public QObject
{
    Q_OBJECT

public:
    // What of each output is kept: a token is short, a command that prints without end must
    // not fill the memory.
    static constexpr qint64 kMaxOutputBytes = 64 * 1024;

    explicit TokenCommand(QObject* parent = nullptr);
    ~TokenCommand() override;

    void Run(const std::string& commandLine, std::chrono::milliseconds timeLimit);
    bool Running() const { return process_.state() != QProcess::NotRunning; }

signals:
    void finished(const vorlane::TokenReply& reply);

private:
    void Stop();
    void Read(QProcess::ProcessChannel channel, QByteArray& kept);
    void Ended(int exitCode, QProcess::ExitStatus status);
    void Finish(const TokenReply& reply);

    QProcess process_;
    QTimer limit_;
    QByteArray output_;
    QByteArray errors_;
    std::chrono::milliseconds timeLimit_{0};
    bool timedOut_ = false;
};

} // namespace vorlane
