#pragma once

#include <QProcess>
#include <QStringList>

namespace vorlane::test {

// A test peer written in Python (servers/scripts/), in a process of its own that prints one line
// once it serves (a server its port). Ended, by its process id, when the object goes.
class ScriptProcess
{
public:
    ScriptProcess(const QString& script, const QStringList& arguments);
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    // What it printed first; empty when it did not start.
    const QString& FirstLine() const { return firstLine_; }
    // The first line as a port; 0 when the peer did not start.
    int Port() const { return firstLine_.toInt(); }

private:
    QProcess process_;
    QString firstLine_;
};

} // namespace vorlane::test
