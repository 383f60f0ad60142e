#pragma once

#include "app/ActivityLog.h"
#include "app/ImapWatches.h"
#include "app/MailPass.h"
#include "app/MailPoll.h"
#include "app/MarkAsRead.h"
#include "app/NetworkWait.h"
#include "app/TimeSynchronization.h"
#include "app/WorkGate.h"
#include "config/RegistryStore.h"
#include "config/Settings.h"
#include "desktop/Desktop.h"
#include "desktop/TrayStatus.h"
#include "mail/HeaderCacheStore.h"
#include "mail/MailMessage.h"
#include "mail/MailServer.h"
#include "net/ClientSocket.h"
#include "net/NetworkWatch.h"
#include "net/SleepWatch.h"

#include <QObject>
#include <QSslCertificate>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorlane {

class AccessTokens;
class ClockSetter;
class PasswordStore;

// The hidden controller: it owns the one client socket, the mail server entries and the loaded
// settings, and runs the check cycle. Every piece of work begins and ends through its work
// gate, which owns the minute tick, the menu's states and the work that waits. The mail poll,
// the time synchronization and the tray status are parts of their own that it delegates to.
// Everything happens on the GUI thread; a conversation waits in a nested event loop.
class TProtocolForm : public QObject, public DesktopHandler
{
    Q_OBJECT

public:
    struct Environment
    {
        RegistryStore& store;
        Desktop& desktop;
        ClockSetter& clock;
        std::string logFileName;
        int mailPort = 110; // plain POP3 when the entry names no port; tests use others
        int timePort = 37;
        QList<QSslCertificate> extraCaCertificates = {}; // trusted besides the system's (tests)
        // What went wrong before the controller existed (the lock of the single instance); told
        // to the user once the tray icon is there.
        std::vector<std::string> startupProblems = {};
        // Where entries marked so keep their passwords (the desktop's keyring); null: nowhere.
        PasswordStore* passwords = nullptr;
        // Where the header caches of the mailboxes live.
        std::filesystem::path cacheFolder = HeaderCacheStore::DefaultFolder();
        // Ends the program (QCoreApplication::quit when not given).
        std::function<void()> quit = {};
        // The access tokens of entries that do not sign in with a password; null: none.
        AccessTokens* tokens = nullptr;
    };

    explicit TProtocolForm(Environment environment, QObject* parent = nullptr);
    ~TProtocolForm() override;

    // Migration, settings, tray icon and the first tick, each step on its own: a failure in one
    // goes to ApplicationException and the others still run. What keeps the settings from being
    // read is told to the user once the icon is there, before the first tick.
    void FormCreate();
    void FormDestroy();

    // "E&xit": the windows close; a pass that is waiting runs to its end, then the program ends.
    void ExitMenuItemClick();
    bool ExitRequested() const { return gate_.ExitRequested(); }
    // The IMAP entry's folder is watched: its server will tell of new mail at once.
    bool WatchingFolderOf(const std::string& entryName) const { return watches_.Idling(entryName); }

    // The minute tick: a pass over the due entries, then the clock when it is due; it waits
    // while other work keeps it waiting.
    void IntervalTimerTimer();
    // "Check &now" and its submenu: tag -1 polls every entry, 0..n-1 the entry at that position.
    void ChecknowMenuItemClick(int tag) override;
    void NotificationActionInvoked(NotificationAction action,
                                   const std::vector<AnnouncedMessages>& markable) override;
    void NotificationServerGone() override;

    // The tray icon and its menu.
    void TrayRightButtonUp() override;
    void TrayDoubleClick() override;
    void PopupMenuPopup() override;
    void MenuCommandClick(MenuCommand command) override;
    void AboutMenuItemClick();
    void SettingsMenuItemClick();
    void StartMailClientMenuItemClick();
    void StopWavingMenuItemClick();
    void SynchronizeTimeMenuItemClick();

    // A command handed over by a later start of the program ("settings", "check-now",
    // "stop-waving", "quit"). One that would start work while work runs waits for its end.
    void CarryOutCommand(const std::string& word);

    // The handler of every failure that nothing else caught: shows nothing, logs nothing, keeps
    // the sentence of a Windows Sockets number for the next mail error report and marks the
    // conversation that owned the socket failed.
    void ApplicationException(const std::string& text);

    // What the controller shows of itself besides the desktop, for its owner and the tests.
    const std::vector<TMailServer>& MailServers() const { return MailServers_; }
    // The headers of the last poll.
    const MailMessageList& MailMessages() const { return pass_.LastHeaders(); }
    const TrayStatus& Tray() const { return tray_; }
    bool Waving() const { return tray_.Waving(); }
    // The minute tick runs (it is off during work and while the settings dialog is open).
    bool Ticking() const { return gate_.Ticking(); }
    const WorkGate& Gate() const { return gate_; }
    int ConnectionTimeoutMilliseconds() const { return wait_.TimeoutMilliseconds(); }
    // A conversation is under way: the time-out runs or the socket is open.
    bool Conversing() const { return wait_.Running() || ClientSocket.Active(); }

private:
    void MigrateOldSettings();
    // Values of the wrong kind take their defaults; the user is told about them once (and again
    // only when they change).
    void LoadSettings();
    void BuildCheckNowMenu();
    void ClearMailServers();
    bool IsNetworkAvailable();
    void ShowPausedState();

    // The work of the minute tick.
    void Tick();
    // "Check now" and "Synchronize time": the waving stops meanwhile; the end decides anew.
    void CheckNow(int tag);
    void SynchronizeNow();
    // An IMAP folder's server reported a new message: that entry is polled now, or as soon as
    // the work in progress or the settings dialog ends.
    void MailboxNews(const std::string& entryName);
    // That entry is polled now, or as soon as the work in progress or the settings dialog ends.
    void PollSoon(const std::string& entryName);
    void PollNews();
    // The entry of that name; null when there is none.
    const TMailServer* EntryNamed(const std::string& name) const;
    // A suspend is coming: the watches close cleanly before the machine sleeps.
    void GoingToSleep();
    // After a resume, and when the network came back or changed: the watches open again at
    // once and every entry is checked once, as one pass through the gate, as soon as the
    // network is up.
    void NetworkBack(const std::string& why);
    void CheckEveryEntry();
    // The network is down: nothing is checked and no failure shown until it is back.
    void NetworkWentDown();
    // Runs one start-up step; a failure goes to ApplicationException.
    void RunStep(const std::function<void()>& step);
    // The settings dialog; once it is closed and no conversation runs, the settings are loaded
    // anew, and after OK the entries are polled. An open dialog comes to the front instead.
    void OpenSettings(bool firstStart = false);
    void ReloadSettings();
    // The menu's states after a change of the settings or of the waving.
    void UpdateMenu();
    // The user must sign in to the entries of this user name and host again: told once.
    void SignInNeeded(const std::string& user, const std::string& host,
                      const std::string& sentence);
    // Tells the user, in the message window, what keeps the settings from being used, unless
    // the very same was told before.
    void TellSettingsProblem(const std::string& text);

    RegistryStore& store_;
    Desktop& desktop_;
    Settings settings;
    ActivityLog log_;
    std::vector<TMailServer> MailServers_;
    PopupMenuState PopupMenu; // the entries and the default item; the gate adds the states
    vorlane::ClientSocket ClientSocket;
    NetworkWait wait_;
    TrayStatus tray_;
    MailPoll mail_;
    TimeSynchronization time_;
    MailPass pass_;
    ImapWatches watches_;
    MarkAsRead marking_;
    WorkGate gate_;
    NetworkWatch network_;
    SleepWatch sleep_;

    std::vector<std::string> startupProblems_;
    AccessTokens* tokens_;
    std::vector<std::string> newsOf_; // entries whose folders reported news not polled yet
    std::string toldSettingsProblem_;
    bool trayAdded_ = false;
};

} // namespace vorlane
