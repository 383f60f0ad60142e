#pragma once

#include "desktop/Desktop.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/SoundPlayer.h"
#include "desktop/TrayImages.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vorlane {

// The desktop of the running program: the tray icon with its menu, the windows, the sound and
// the mail program.
class QtDesktop : public QObject, public Desktop
{
    Q_OBJECT

public:
    // A desktop whose notification area starts after the program (as at login) gets this long
    // to show up before the user is told that there is none.
    static constexpr int kTrayWaitMilliseconds = 5000;
    // What the user is told then: how to get a tray, how to reach the settings meanwhile, and,
    // with a mailbox set up, that mail is still announced.
    static std::string NoTrayNotice(bool mailboxesSetUp);

    explicit QtDesktop(int trayWaitMilliseconds = kTrayWaitMilliseconds);
    void SetHandler(DesktopHandler* handler) { handler_ = handler; }
    // The dialogs are made by whoever knows their settings store, for one showing each.
    void SetDialogs(std::function<QDialog*(bool firstStart)> makeSettings,
                    std::function<QDialog*()> makeAbout);

    void AddTrayIcon(int image, const std::string& tip) override;
    void UpdateTrayIcon(int image, const std::string& tip) override;
    void RemoveTrayIcon() override;
    void UpdateMenu(const PopupMenuState& menu) override;
    void ShowMessage(const std::string& text) override;
    void ShowNewMailMessage(const std::string& text, const MailMessageList* headers, bool autoHide,
                            int autoHideSeconds) override;
    void ShowFailureNotification(const std::string& summary, const std::string& body) override;
    void ShowNewMailNotification(const std::vector<EntryWithNewMail>& entries, NoticeDetail detail,
                                 bool offerMailProgram) override;
    void OpenSettings(bool firstStart, std::function<void(bool accepted)> closed) override;
    void RaiseOpenWindow() override;
    void OpenAbout(std::function<void()> closed) override;
    void CloseWindows() override;
    bool OfferCertificateTrust(const std::string& report, const std::string& certificate) override;
    void Beep() override;
    void PlayWaveFile(const std::string& fileName) override;
    void StartProcess(const std::string& commandLine) override;

    // Made at its first use, which asks Qt whether there is a tray (see QtDesktop.cpp).
    QSystemTrayIcon& Tray();
    QMenu& Menu() { return menu_; }
    QAction* Action(MenuCommand command) { return actions_[static_cast<std::size_t>(command)]; }
    // A sound plays now (its player has not ended).
    bool SoundPlaying() const { return sound_.Playing(); }
    bool NoTrayNoticeShown() const { return noTrayNoticeShown_; }

private:
    // Made at the first notification.
    DesktopNotifier& Notifier();
    void RebuildCheckNowMenu(const PopupMenuState& menu);
    void MarkDefault(QAction* action, bool isDefault) const;
    // Whether the tray is a StatusNotifierItem host, once the bus has answered.
    void SetStatusNotifierHost(bool host);
    // The user's activation of the icon: the double click's action.
    void Activate();
    const QIcon& DefaultItemMark() const;
    void WaitForTray();
    // Shows a dialog without waiting for it and without blocking the tray; closed gets its
    // result when it closes, after which it is deleted.
    void Open(QDialog* dialog, std::function<void(int result)> closed);

    DesktopHandler* handler_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> tray_; // made when first shown
    QMenu menu_;
    QMenu checkNowMenu_;
    std::vector<std::string> checkNowEntries_;
    std::array<QAction*, kMenuCommandCount> actions_{};
    TrayIcons icons_;
    mutable QIcon defaultItemMark_; // drawn when first needed
    int image_ = -1;
    std::string tipShown_;
    QString tip_;
    SoundPlayer sound_;
    std::unique_ptr<DesktopNotifier> notifier_;
    int trayWaitMilliseconds_;
    QTimer trayWait_;
    QElapsedTimer trayWaited_;
    bool trayWanted_ = false;
    bool noTrayNoticeShown_ = false;
    bool mailboxesSetUp_ = false;
    // A StatusNotifierItem host reports the user's activation of the icon as one "trigger" and
    // never a double click, and shows the menu without fonts; an XEmbed tray reports a double
    // click after its first click. Unknown until the bus has answered.
    std::optional<bool> statusNotifierHost_;
    bool triggerBeforeAnswer_ = false; // a click came before the bus answered
    std::function<QDialog*(bool firstStart)> makeSettings_;
    std::function<QDialog*()> makeAbout_;
    bool closing_ = false; // the program ends: no window opens any more
};

} // namespace vorlane
