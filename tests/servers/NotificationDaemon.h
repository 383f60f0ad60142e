#pragma once

#include <QProcess>
#include <filesystem>
#include <string>

namespace vorlane::test {

// python3-dbusmock's notification server on the session bus in DBUS_SESSION_BUS_ADDRESS,
// showing actions; every call it gets is written to its log. Ended, by its process id, when
// the object goes.
class NotificationDaemon
{
public:
    // capabilities: what GetCapabilities answers, separated by blanks.
    explicit NotificationDaemon(std::filesystem::path log,
                                std::string capabilities = "body actions");
    NotificationDaemon(const NotificationDaemon&) = delete;
    NotificationDaemon& operator=(const NotificationDaemon&) = delete;
    ~NotificationDaemon();

    static bool Available(std::string& why);
    bool Running() const { return running_; }

    // The calls of Notify (or another method) so far, one a line, as the mock logs them.
    std::vector<std::string> NotifyCalls() const { return Calls("Notify"); }
    std::vector<std::string> Calls(const std::string& method) const;
    // The id of the newest notification made so far (not one replaced in place); 0 for none.
    unsigned LastNotificationId() const;
    // The server goes away and another one takes its place, with these capabilities and a log
    // of its own, counting its ids from 1 again.
    void Restart(const std::string& capabilities = "body actions");
    // The user's click on one of a notification's actions.
    void InvokeAction(unsigned id, const std::string& key);

private:
    void Start(const std::string& capabilities);
    void Stop();

    std::filesystem::path log_;
    int starts_ = 0;
    QProcess mock_;
    bool running_ = false;
};

} // namespace vorlane::test
