#include "servers/ScriptProcess.h"

#include <QDeadlineTimer>
#include <csignal>
#include <sys/prctl.h>

namespace vorlane::test {

ScriptProcess::ScriptProcess(const QString& script, const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ends with the test, should the test end without its destructors (a crash, a time-out).
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(VORLANE_TEST_SERVERS "/scripts/") + script} +
                       arguments);
    if (!process_.waitForStarted(10000))
        return;
    const QDeadlineTimer deadline(10000);
    while (!process_.canReadLine() && !deadline.hasExpired() &&
           process_.state() == QProcess::Running)
        process_.waitForReadyRead(100);
    firstLine_ = QString::fromLatin1(process_.readLine()).trimmed();
}

ScriptProcess::~ScriptProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill(); // the peer started here, ended by its own process id
    process_.waitForFinished(5000);
}

} // namespace vorlane::test
