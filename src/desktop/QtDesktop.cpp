#include "desktop/QtDesktop.h"

#include "desktop/TrayImages.h"
#include "ui/CertificateTrustBox.h"
#include "ui/HeaderDisplay.h"
#include "ui/MessageForm.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <utility>

namespace vorlane {

namespace {

// Sleeps the given time while every event is handled.
void DispatchFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The question whether a StatusNotifierItem host runs on the session bus: then Qt shows the
// icon as a StatusNotifierItem, as it decides by the same question. One call, without the
// introspection a proxy object would make first.
QDBusMessage StatusNotifierHostQuestion()
{
    auto get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher")
        << QStringLiteral("IsStatusNotifierHostRegistered");
    return get;
}

bool StatusNotifierHostAnswer(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().value<QDBusVariant>().variant().toBool();
}

bool StatusNotifierHostRegistered()
{
    return StatusNotifierHostAnswer(
        QDBusConnection::sessionBus().call(StatusNotifierHostQuestion()));
}

// Qt asks once, at its first question about the tray, whether a StatusNotifierItem host is
// there, and keeps that answer. Where no XEmbed tray can stand in (Wayland), it is asked only
// once a host is registered, so that a panel starting after the program (as at login) serves.
bool TrayAvailable()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") && !StatusNotifierHostRegistered())
        return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// The mark of the menu's default item where the menu cannot be bold: a dot before it.
QIcon DrawDefaultItemMark()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QApplication::palette().color(QPalette::WindowText));
    painter.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

std::string QtDesktop::NoTrayNotice(bool mailboxesSetUp)
{
    QString text = tr(
        "Vorlane cannot show its icon: this desktop has no notification area (system tray). On "
        "GNOME the AppIndicator extension (package gnome-shell-extension-appindicator) adds one; "
        "Vorlane shows its icon there as soon as it is on.\r\nUntil then, start Vorlane again "
        "to open its settings, or run \"vorlane --quit\" to end it.");
    if (mailboxesSetUp)
        text += QStringLiteral("\r\n") +
                tr("Vorlane goes on checking your mail and announces new mail with its message "
                   "window, sound and mail program.");
    return S(text);
}

QtDesktop::QtDesktop(int trayWaitMilliseconds) : trayWaitMilliseconds_(trayWaitMilliseconds)
{
    trayWait_.setInterval(250);
    connect(&trayWait_, &QTimer::timeout, this, &QtDesktop::WaitForTray);
    const auto add = [this](MenuCommand command) {
        auto* action = menu_.addAction(tr(MenuCaption(command)));
        connect(action, &QAction::triggered, this, [this, command] {
            if (handler_ != nullptr)
                handler_->MenuCommandClick(command);
        });
        actions_[static_cast<std::size_t>(command)] = action;
    };
    add(MenuCommand::About);
    menu_.addSeparator();
    add(MenuCommand::Settings);
    menu_.addSeparator();
    add(MenuCommand::Checknow);
    add(MenuCommand::SynchronizeTime);
    add(MenuCommand::StartMailClient);
    add(MenuCommand::StopWaving);
    menu_.addSeparator();
    add(MenuCommand::Exit);
    Action(MenuCommand::StartMailClient)->setCheckable(true);

    // Every opening of the menu follows a right click on the icon, whatever the tray host.
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        if (handler_ != nullptr) {
            handler_->TrayRightButtonUp();
            handler_->PopupMenuPopup();
        }
    });
}

QSystemTrayIcon& QtDesktop::Tray()
{
    if (tray_)
        return *tray_;
    // Made when first shown, not before: making it asks Qt about the tray (see TrayAvailable).
    tray_ = std::make_unique<QSystemTrayIcon>();
    if (image_ >= 0)
        tray_->setIcon(icons_.Icon(image_));
    tray_->setToolTip(tip_);
    // Asked without waiting, and once the icon has been shown: the host answers the icon's
    // registration first, and the start does not wait for the bus.
    QTimer::singleShot(0, this, [this] {
        auto* answer = new QDBusPendingCallWatcher(
            QDBusConnection::sessionBus().asyncCall(StatusNotifierHostQuestion()), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    SetStatusNotifierHost(StatusNotifierHostAnswer(call->reply()));
                    call->deleteLater();
                    // A click that came before the answer counts once the kind of tray is known.
                    if (std::exchange(triggerBeforeAnswer_, false) && *statusNotifierHost_)
                        Activate();
                });
    });
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    Activate();
                else if (reason == QSystemTrayIcon::Trigger && !statusNotifierHost_)
                    triggerBeforeAnswer_ = true;
                else if (reason == QSystemTrayIcon::Trigger && *statusNotifierHost_)
                    Activate();
            });
    tray_->setContextMenu(&menu_);
    return *tray_;
}

void QtDesktop::SetStatusNotifierHost(bool host)
{
    const bool before = statusNotifierHost_.value_or(false);
    statusNotifierHost_ = host;
    if (host == before)
        return;
    // A menu drawn for the other kind of tray wants its default item marked anew.
    for (const QMenu* menu : {&menu_, &checkNowMenu_})
        for (QAction* action : menu->actions())
            MarkDefault(action, action->font().bold());
}

void QtDesktop::Activate()
{
    if (handler_ != nullptr)
        handler_->TrayDoubleClick();
}

void QtDesktop::SetDialogs(std::function<QDialog*(bool firstStart)> makeSettings,
                           std::function<QDialog*()> makeAbout)
{
    makeSettings_ = std::move(makeSettings);
    makeAbout_ = std::move(makeAbout);
}

void QtDesktop::AddTrayIcon(int image, const std::string& tip)
{
    UpdateTrayIcon(image, tip);
    trayWanted_ = true;
    if (TrayAvailable()) {
        Tray().show();
        return;
    }
    trayWaited_.start();
    trayWait_.start();
}

void QtDesktop::WaitForTray()
{
    if (!trayWanted_) {
        trayWait_.stop();
    } else if (TrayAvailable()) {
        trayWait_.stop();
        Tray().show();
    } else if (trayWaited_.elapsed() >= trayWaitMilliseconds_) {
        trayWait_.stop();
        noTrayNoticeShown_ = true;
        ShowMessage(NoTrayNotice(mailboxesSetUp_)); // once; the program goes on without its icon
    }
}

void QtDesktop::UpdateTrayIcon(int image, const std::string& tip)
{
    if (image != image_) {
        image_ = image;
        if (tray_)
            tray_->setIcon(icons_.Icon(image));
    }
    // A tip sent again costs the tray a repaint (and a D-Bus signal) for nothing; compared
    // before it is converted, so that a frame of the waving allocates nothing.
    if (tip != tipShown_) {
        tipShown_ = tip;
        tip_ = Q(tip);
        if (tray_)
            tray_->setToolTip(tip_);
    }
}

void QtDesktop::RemoveTrayIcon()
{
    trayWanted_ = false;
    trayWait_.stop();
    if (tray_)
        tray_->hide();
}

void QtDesktop::MarkDefault(QAction* action, bool isDefault) const
{
    // Only what changes is set: each change of an item is sent to a D-Bus menu again.
    if (action->font().bold() != isDefault) {
        QFont font = action->font();
        font.setBold(isDefault);
        action->setFont(font);
    }
    // A menu sent over D-Bus has no fonts: there the default item carries a mark instead.
    const QIcon mark =
        isDefault && statusNotifierHost_.value_or(false) ? DefaultItemMark() : QIcon();
    if (action->icon().cacheKey() != mark.cacheKey())
        action->setIcon(mark);
}

const QIcon& QtDesktop::DefaultItemMark() const
{
    // One mark for every item and every update of the menu: the same icon is not sent again.
    if (defaultItemMark_.isNull())
        defaultItemMark_ = DrawDefaultItemMark();
    return defaultItemMark_;
}

void QtDesktop::UpdateMenu(const PopupMenuState& menu)
{
    mailboxesSetUp_ = menu.mailboxesSetUp;
    for (std::size_t i = 0; i < kMenuCommandCount; ++i) {
        QAction* action = actions_[i];
        const auto& state = menu.items[i];
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
        MarkDefault(action, state.isDefault);
    }
    RebuildCheckNowMenu(menu);
    checkNowMenu_.setEnabled(menu.checkNowSubmenuEnabled);
    if (!checkNowMenu_.actions().isEmpty())
        MarkDefault(checkNowMenu_.actions().front(), menu.allIsDefault);
}

void QtDesktop::RebuildCheckNowMenu(const PopupMenuState& menu)
{
    if (menu.checkNowEntries == checkNowEntries_ &&
        (menu.HasCheckNowSubmenu() == !checkNowMenu_.isEmpty()))
        return;
    checkNowEntries_ = menu.checkNowEntries;
    checkNowMenu_.clear();
    QAction* checkNow = Action(MenuCommand::Checknow);
    if (!menu.HasCheckNowSubmenu()) {
        checkNow->setMenu(nullptr);
        return;
    }
    const auto add = [this](const QString& caption, int tag) {
        connect(checkNowMenu_.addAction(caption), &QAction::triggered, this, [this, tag] {
            if (handler_ != nullptr)
                handler_->ChecknowMenuItemClick(tag);
        });
    };
    add(tr("&All"), -1);
    checkNowMenu_.addSeparator();
    for (std::size_t i = 0; i < checkNowEntries_.size(); ++i)
        add(Q(checkNowEntries_[i]), static_cast<int>(i));
    checkNow->setMenu(&checkNowMenu_);
}

void QtDesktop::ShowMessage(const std::string& text)
{
    if (closing_)
        return;
    TMessageForm form;
    form.SetMessage(text);
    form.ShowModal();
}

bool QtDesktop::OfferCertificateTrust(const std::string& report, const std::string& certificate)
{
    if (closing_)
        return false;
    CertificateTrustBox box(report, certificate);
    return box.Ask();
}

void QtDesktop::ShowNewMailMessage(const std::string& text, const MailMessageList* headers,
                                   bool autoHide, int autoHideSeconds)
{
    if (closing_)
        return;
    TMessageForm form;
    if (headers != nullptr)
        form.ShowHeaders(*headers);
    form.SetMessage(text);
    if (!autoHide) {
        form.ShowModal();
        return;
    }
    // Shown without waiting: the window closes by OK, or by itself when its time is up.
    form.show();
    QApplication::processEvents();
    QElapsedTimer shown;
    shown.start();
    while (!form.ModalResult() && !closing_ &&
           shown.elapsed() < static_cast<qint64>(autoHideSeconds) * 1000)
        DispatchFor(100);
    form.hide();
}

void QtDesktop::ShowNewMailNotification(const std::vector<EntryWithNewMail>& entries,
                                        NoticeDetail detail, bool offerMailProgram)
{
    auto notice = ComposeNewMailNotice(entries, detail, DisplayHeaderText, TranslateCatalogueText);
    notice.offerMailProgram = offerMailProgram;
    Notifier().Notify(notice);
}

void QtDesktop::ShowFailureNotification(const std::string& summary, const std::string& body)
{
    Notifier().NotifyFailure(summary, body);
}

DesktopNotifier& QtDesktop::Notifier()
{
    if (!notifier_)
        notifier_ = std::make_unique<DesktopNotifier>(
            [this](NotificationAction action, const std::vector<AnnouncedMessages>& markable) {
                if (handler_ != nullptr)
                    handler_->NotificationActionInvoked(action, markable);
            },
            [this] {
                if (handler_ != nullptr)
                    handler_->NotificationServerGone();
            });
    return *notifier_;
}

void QtDesktop::Open(QDialog* dialog, std::function<void(int result)> closed)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, std::move(closed));
    // Modal to no window of the program's: the tray and its menu stay served.
    dialog->open();
}

void QtDesktop::OpenSettings(bool firstStart, std::function<void(bool accepted)> closed)
{
    QDialog* dialog = closing_ || !makeSettings_ ? nullptr : makeSettings_(firstStart);
    if (dialog == nullptr) {
        closed(false);
        return;
    }
    Open(dialog, [closed = std::move(closed)](int result) { closed(result == QDialog::Accepted); });
}

void QtDesktop::RaiseOpenWindow()
{
    if (QWidget* window = QApplication::activeModalWidget()) {
        window->raise();
        window->activateWindow();
    }
}

void QtDesktop::OpenAbout(std::function<void()> closed)
{
    QDialog* dialog = closing_ || !makeAbout_ ? nullptr : makeAbout_();
    if (dialog == nullptr) {
        closed();
        return;
    }
    Open(dialog, [closed = std::move(closed)](int) { closed(); });
}

void QtDesktop::CloseWindows()
{
    closing_ = true;
    // Every dialog and message window open now, innermost first, as if cancelled; a window
    // that does not close (one shown without waiting only hides) is left to its caller.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

void QtDesktop::Beep()
{
    QApplication::beep();
}

void QtDesktop::PlayWaveFile(const std::string& fileName)
{
    const QString file = Q(fileName);
    if (fileName.empty() || !QFileInfo(file).isFile())
        return;
    sound_.Play(file); // a sound still playing ends here
}

void QtDesktop::StartProcess(const std::string& commandLine)
{
    const QStringList arguments = QProcess::splitCommand(Q(commandLine));
    if (arguments.isEmpty())
        return;
    QProcess::startDetached(arguments.front(), arguments.mid(1));
}

} // namespace vorlane
