#pragma once

#include "desktop/Desktop.h"
#include "mail/NewMailNotice.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vorlane {

// New mail as a desktop notification (org.freedesktop.Notifications on the session bus): one
// a pass, replacing the one before instead of stacking up, with the actions "Open mail client",
// "Mark as read" and "Dismiss" where the notification server shows actions. "Mark as read" is
// offered only for IMAP mail whose messages are known, and acts once, on what that very
// notification announced. A notification never takes the keyboard focus; without a server
// nothing is shown and nothing fails.
// The body of a notification: its lines, with markup characters of senders and subjects
// escaped where the server reads markup (most do; one that says it does not shows the text as
// it is), so that no header can format, hide or link anything.
QString NotificationBody(const NewMailNotice& notice, bool serverReadsMarkup);

class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    using Choice =
        std::function<void(NotificationAction, const std::vector<AnnouncedMessages>& markable)>;

    // serverGone: the notification server went away while a notification of ours was shown.
    explicit DesktopNotifier(Choice onChoice, std::function<void()> serverGone = {},
                             QObject* parent = nullptr);

    void Notify(const NewMailNotice& notice);
    // A failure told without actions, replacing the failure told before.
    void NotifyFailure(const std::string& summary, const std::string& body);

private slots:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    // What goes out once the server's capabilities are known.
    struct Outgoing
    {
        NewMailNotice notice;
        bool failure = false; // a failure's notification, not new mail
    };

    void AskCapabilities();
    void Send(const Outgoing& outgoing);
    void Close(uint id);
    void ServerGone();

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    Choice onChoice_;
    std::function<void()> serverGone_;
    QStringList capabilities_;
    bool capabilitiesKnown_ = false;
    bool asking_ = false;
    // Made while the capabilities are asked for: a later one replaces an earlier one.
    std::optional<Outgoing> waiting_;
    std::optional<Outgoing> waitingFailure_;
    uint shownId_ = 0;
    // What the notification shown now announced of IMAP mail; and of each sent one whose id has
    // not come back yet, oldest first: an action invoked meanwhile is still the older one's.
    std::vector<AnnouncedMessages> shownMarkable_;
    std::deque<std::vector<AnnouncedMessages>> sentMarkable_;
    uint failureId_ = 0;
};

} // namespace vorlane
