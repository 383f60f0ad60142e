#pragma once

#include <QProcess>
#include <QStringList>

namespace vorlane::test {

// A test peer written in Python (servers/scripts/), in a process of its own that prints the port
// it listens on first. Ended, by its process id, when the object goes.
class ScriptProcess
{
public:
    ScriptProcess(const QString& script, const QStringList& arguments);
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    // 0 when the peer did not start.
    int Port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace vorlane::test
