#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vorlane::test {

// python3-dbusmock's logind template on a bus: it hands out inhibitor locks and sends
// PrepareForSleep when told. Ended, by its process id, when the object goes.
class LogindMock
{
public:
    explicit LogindMock(const QString& busAddress);
    LogindMock(const LogindMock&) = delete;
    LogindMock& operator=(const LogindMock&) = delete;
    ~LogindMock();

    bool Running() const { return running_; }
    // PrepareForSleep(true) before a suspend, (false) after the resume.
    void PrepareForSleep(bool start);
    // The inhibitor locks held now, by their "who".
    QStringList Inhibitors();

private:
    QString connectionName_;
    QProcess mock_;
    bool running_ = false;
};

} // namespace vorlane::test
