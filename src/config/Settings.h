#pragma once

#include <string>

namespace vorlane {

// Above the 2 minutes between the keepalives servers send in IDLE (Dovecot's default), so that a
// live link is seldom asked; with the 20 s the answer may take, a dead link is noticed within
// 3 minutes.
inline constexpr int kDefaultIdleHeartbeat = 140;

// The running configuration, each setting under its registry value name. Before the first load
// everything is false, 0 or empty, but for the settings that no dialog shows (their defaults).
struct Settings
{
    bool LogToFile = false;
    bool DisplayMessage = false;
    bool AutoHide = false;
    int AutoHideTime = 0;
    bool SystemBeep = false;
    bool PlaySound = false;
    std::string WaveFile;
    bool DisplayHeaders = false;
    bool AnnounceUnseenOnly = false; // announce only messages no earlier poll listed
    bool StartClient = false;
    std::string MailClient;
    bool SyncronizeTime = false;
    std::string TimeServer;
    int TimeSynchronizationInterval = 0; // 0 hourly, 1 daily
    int IconClickAction = 0;
    bool ConnectionType = false;      // true: wait for a chosen dial-up connection
    int ConnectionTimeout = 0;        // seconds
    std::string RasConnection;        // "|"-separated connection names, each preceded by "|"
    bool DesktopNotification = false; // new mail also as a desktop notification
    int NotificationDetail = 0;       // 0 senders and subjects, 1 senders only, 2 the count only
    // Seconds of silence in IMAP IDLE before DONE asks whether the link is alive. Not in the
    // settings dialog: kept in the file only.
    int IdleHeartbeat = kDefaultIdleHeartbeat;

    bool operator==(const Settings&) const = default;
};

} // namespace vorlane
