#pragma once

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>
#include <sys/types.h>

struct xcb_connection_t;

namespace vorlane::test {

// Watches an X display for tray icons being embedded: an XEmbed tray (trayer) takes the icon's
// window from the root into a window of its own and maps it there. Knows the program of each
// window by its _NET_WM_PID. Runs on the Qt event loop of its owner.
class DockWatch : public QObject
{
    Q_OBJECT

public:
    explicit DockWatch(const std::string& display);
    ~DockWatch() override;

    bool Connected() const { return connection_ != nullptr; }
    // Handles events until a window of the process is shown inside the tray; false when none
    // was within the time.
    bool WaitForDock(pid_t pid, int milliseconds);

private:
    void Drain();
    pid_t WindowPid(unsigned window) const;
    bool Mapped(unsigned window) const;

    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
    unsigned pidAtom_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    pid_t wanted_ = -1;
    unsigned embedded_ = 0; // the wanted process's window, taken into the tray
    bool docked_ = false;
    QEventLoop* loop_ = nullptr; // the wait in progress
};

} // namespace vorlane::test
