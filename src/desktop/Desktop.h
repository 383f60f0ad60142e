#pragma once

#include "desktop/PopupMenuState.h"
#include "mail/MailMessage.h"
#include "mail/NewMailNotice.h"

#include <functional>
#include <string>
#include <vector>

namespace vorlane {

// The actions a desktop notification of new mail offers.
enum class NotificationAction
{
    OpenMailClient,
    MarkAsRead, // the IMAP messages it announced
    Dismiss,    // the user has taken note: the waving stops
};

// What the desktop tells the controller: the tray icon's mouse and the menu's commands.
class DesktopHandler
{
public:
    virtual ~DesktopHandler() = default;
    virtual void TrayRightButtonUp() = 0; // before the menu opens
    virtual void TrayDoubleClick() = 0;   // a real double click only, not its first click
    virtual void PopupMenuPopup() = 0;    // the menu is opening
    virtual void MenuCommandClick(MenuCommand command) = 0;
    virtual void ChecknowMenuItemClick(int tag) = 0; // "Check now" or one of its submenu items
    // markable: what the notification announced of IMAP mail, for MarkAsRead (else empty).
    virtual void NotificationActionInvoked(NotificationAction action,
                                           const std::vector<AnnouncedMessages>& markable) = 0;
    // The notification server went away: its notification and its actions with it.
    virtual void NotificationServerGone() {}
};

// What the controller shows, plays and starts on the user's desktop. The program uses the real
// one; tests use a recording one.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // The tray icon: a picture of the image list and a tip of at most 63 characters.
    virtual void AddTrayIcon(int image, const std::string& tip) = 0;
    virtual void UpdateTrayIcon(int image, const std::string& tip) = 0;
    virtual void RemoveTrayIcon() = 0;
    virtual void UpdateMenu(const PopupMenuState& menu) = 0;

    // The message window with a message alone; returns when the user has closed it. The tray
    // and its menu are served while it is open.
    virtual void ShowMessage(const std::string& text) = 0;
    // The new-mail window, with the headers when given. Without auto-hide it returns when the
    // user has closed it; with auto-hide also after autoHideSeconds.
    virtual void ShowNewMailMessage(const std::string& text, const MailMessageList* headers,
                                    bool autoHide, int autoHideSeconds) = 0;
    // New mail of one pass as a desktop notification, replacing the pass before's.
    // offerMailProgram: a mail program is set, which the notification offers to open.
    virtual void ShowNewMailNotification(const std::vector<EntryWithNewMail>& entries,
                                         NoticeDetail detail, bool offerMailProgram) = 0;
    // A desktop notification that tells of a failure without waiting for anyone (no window),
    // replacing the one such before; nothing without a notification server.
    virtual void ShowFailureNotification(const std::string& summary, const std::string& body) = 0;
    // The settings dialog, shown without waiting for it: closed gets whether the user closed it
    // with OK. The tray and its menu are served while it is open. At the very first start it
    // says what to do first.
    virtual void OpenSettings(bool firstStart, std::function<void(bool accepted)> closed) = 0;
    // Brings the window that is open now to the front (a later start asked for it).
    virtual void RaiseOpenWindow() = 0;
    // The about box, shown without waiting for it; closed when the user closed it.
    virtual void OpenAbout(std::function<void()> closed) = 0;
    // The program ends: every window open now closes at once (as if cancelled), and a window
    // asked for from now on does not open (a report returns at once, a question answers no).
    virtual void CloseWindows() = 0;

    // The report of a poll whose server certificate could not be verified (or is not the one
    // trusted before), with the certificate's subject, issuer, validity and fingerprint, and the
    // choice "Trust this certificate". True when the user chose it; returns at once with false
    // once exit was requested.
    virtual bool OfferCertificateTrust(const std::string& report,
                                       const std::string& certificate) = 0;

    virtual void Beep() = 0;
    // Plays the wave file without waiting for its end; failures are silent.
    virtual void PlayWaveFile(const std::string& fileName) = 0;
    // Starts the command line, split like a shell splits it, as a process of its own; a command
    // that cannot be started fails silently.
    virtual void StartProcess(const std::string& commandLine) = 0;
};

} // namespace vorlane
