/*
 * Shows new-mail and failure notices through the freedesktop notification service on the D-Bus
 * session bus, and hands the user's choices back. The constructor subscribes to ActionInvoked and
 * NotificationClosed, watches the service unregister, and asks GetCapabilities without waiting.
 * Until that answer comes, Notify and NotifyFailure each hold back only their latest notice. Send
 * passes the earlier notification's id so the new one replaces it, and queues the markable
 * messages so the reply can tie them to the new id. ActionInvoked answers only the new-mail
 * notification shown now, and ServerGone forgets every id and all capabilities.
 */
#include "desktop/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vorlane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenMailClient = QStringLiteral("open-mail-client");
const QString kMarkAsRead = QStringLiteral("mark-as-read");
const QString kDismiss = QStringLiteral("dismiss");

} // namespace

// With markup, each line is HTML-escaped, so a "<" in a subject is shown rather than starting a
// tag.
QString NotificationBody(const NewMailNotice& notice, bool serverReadsMarkup)
{
    QStringList lines;
    for (const auto& line : notice.lines) {
        const auto text = QString::fromStdString(line);
        lines << (serverReadsMarkup ? text.toHtmlEscaped() : text);
    }
    return lines.join(QLatin1Char('\n'));
}

DesktopNotifier::DesktopNotifier(Choice onChoice, std::function<void()> serverGone, QObject* parent)
    : QObject(parent), bus_(QDBusConnection::sessionBus()),
      watcher_(kService, bus_, QDBusServiceWatcher::WatchForUnregistration),
      onChoice_(std::move(onChoice)), serverGone_(std::move(serverGone))
{
    // These signals arrive for every notification of the service, so the slots filter them by id.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { ServerGone(); });
    AskCapabilities();
}

void DesktopNotifier::AskCapabilities()
{
    // Asked without waiting; a notification made meanwhile goes out with the answer.
    asking_ = true;
    // The watcher is parented to this object and removed with deleteLater once it finishes.
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                      QStringLiteral("GetCapabilities"))),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](auto* call) {
        const QDBusPendingReply<QStringList> reply = *call;
        // On an invalid reply capabilitiesKnown_ stays false, so the next notice asks again.
        // Notices held back still go out, with markup assumed and no actions.
        if (reply.isValid()) {
            capabilities_ = reply.value();
            capabilitiesKnown_ = true;
        }
        asking_ = false;
        call->deleteLater();
        // std::exchange empties each slot before Send, so a notice is sent once.
        if (waiting_)
            Send(*std::exchange(waiting_, std::nullopt));
        if (waitingFailure_)
            Send(*std::exchange(waitingFailure_, std::nullopt));
    });
}

void DesktopNotifier::Notify(const NewMailNotice& notice)
{
    if (!capabilitiesKnown_ && !asking_)
        AskCapabilities();
    // While the question is open, a newer notice replaces the one waiting, so only the latest pass
    // is shown.
    if (asking_)
        waiting_ = Outgoing{notice, false};
    else
        Send({notice, false});
}

void DesktopNotifier::NotifyFailure(const std::string& summary, const std::string& body)
{
    // The failure notice has its body as its only line, offers no mail program and has nothing to
    // mark.
    Outgoing outgoing{{summary, {body}, false, {}}, true};
    if (!capabilitiesKnown_ && !asking_)
        AskCapabilities();
    if (asking_)
        waitingFailure_ = std::move(outgoing);
    else
        Send(outgoing);
}

void DesktopNotifier::Send(const Outgoing& outgoing)
{
    const auto& notice = outgoing.notice;
    // Not known (the server did not answer GetCapabilities): taken as reading markup, as most do.
    const bool markup =
        !capabilitiesKnown_ || capabilities_.contains(QStringLiteral("body-markup"));
    // When the capabilities are unknown, capabilities_ is empty, so no actions are offered.
    const bool actions = capabilities_.contains(QStringLiteral("actions"));
    QStringList keys;
    // Keys and labels alternate, as the Notify action list requires. Failure notices get no
    // actions.
    if (actions && !outgoing.failure) {
        if (notice.offerMailProgram)
            keys << kOpenMailClient << tr("Open mail client");
        if (!notice.markable.empty())
            keys << kMarkAsRead << tr("Mark as read");
        keys << kDismiss << tr("Dismiss");
    }
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("vorlane")},
        {QStringLiteral("category"),
         outgoing.failure ? QStringLiteral("email") : QStringLiteral("email.arrived")},
    };
    auto message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The earlier id (0 for none) makes each notice replace the last of its kind. An expiry of -1
    // leaves the time to the server.
    message << QStringLiteral("Vorlane") << (outgoing.failure ? failureId_ : shownId_)
            << QStringLiteral("vorlane") << QString::fromStdString(notice.summary)
            << NotificationBody(notice, markup) << keys << hints << -1;
    // Only what an action can reach is kept.
    if (!outgoing.failure)
        sentMarkable_.push_back(actions ? notice.markable : std::vector<AnnouncedMessages>{});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, failure = outgoing.failure](auto* call) {
                const QDBusPendingReply<uint> reply = *call;
                call->deleteLater();
                if (failure) {
                    if (reply.isValid())
                        failureId_ = reply.value();
                    return;
                }
                // The entry is popped before the validity check, so a failed call still uses up
                // its own entry.
                auto markable = std::move(sentMarkable_.front());
                sentMarkable_.pop_front();
                if (!reply.isValid())
                    return;               // the one shown before (if any) is still the one shown
                shownId_ = reply.value(); // the next pass replaces it
                shownMarkable_ = std::move(markable);
            });
}

void DesktopNotifier::Close(uint id)
{
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                  QStringLiteral("CloseNotification"));
    message << id;
    bus_.asyncCall(message);
}

void DesktopNotifier::ActionInvoked(uint id, const QString& key)
{
    // Id 0 is never ours. Actions from an older notification, or from another program's, are
    // ignored.
    if (id == 0 || id != shownId_ || !onChoice_)
        return;
    if (key == kOpenMailClient) {
        // Opening the mail client leaves the notification open and its messages still markable.
        onChoice_(NotificationAction::OpenMailClient, {});
    } else if (key == kMarkAsRead && !shownMarkable_.empty()) {
        // Once: the messages of this notification, never those of one that replaced it.
        const auto markable = std::exchange(shownMarkable_, {});
        Close(id);
        onChoice_(NotificationAction::MarkAsRead, markable);
    } else if (key == kDismiss) {
        shownMarkable_.clear();
        Close(id);
        onChoice_(NotificationAction::Dismiss, {});
    }
}

// The reason for closing is not needed; only the id is matched.
void DesktopNotifier::NotificationClosed(uint id, uint)
{
    if (id != 0 && id == shownId_) {
        shownId_ = 0;
        shownMarkable_.clear();
    }
    if (id != 0 && id == failureId_)
        failureId_ = 0;
}

void DesktopNotifier::ServerGone()
{
    // Its notifications went with it; a server that comes next counts its ids anew and may have
    // other capabilities, so no id of the old one may be taken for ours.
    const bool shown = shownId_ != 0;
    shownId_ = failureId_ = 0;
    shownMarkable_.clear();
    capabilities_.clear();
    capabilitiesKnown_ = false;
    if (shown && serverGone_)
        serverGone_();
}

} // namespace vorlane
