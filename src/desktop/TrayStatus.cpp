/*
 * Keeps the tray icon's picture number and tip, and sends both to Desktop whenever they change.
 * Show sets both and cuts the tip with LimitTrayTip. The status calls each pick a picture, and
 * UpdateTrayStatus also starts or stops IconTimer, whose ticks step WaveFrame through the waving
 * poses. Waving stays off while TotalMailSize_ equals StoppedWavingSize, the total recorded when
 * the user stopped it.
 */
#include "desktop/TrayStatus.h"

#include "desktop/Desktop.h"
#include "desktop/TrayTip.h"
#include "ui/QtText.h"

namespace vorlane {

TrayStatus::TrayStatus(Desktop& desktop) : desktop_(desktop)
{
    IconTimer.setInterval(kWaveFrameMilliseconds);
    connect(&IconTimer, &QTimer::timeout, this, &TrayStatus::IconTimerTimer);
}

void TrayStatus::AddTrayIcon()
{
    TrayImage = static_cast<int>(TrayPicture::NoMail);
    TrayTip.clear();
    desktop_.AddTrayIcon(TrayImage, TrayTip);
    trayAdded_ = true;
}

void TrayStatus::RemoveTrayIcon()
{
    if (trayAdded_) {
        trayAdded_ = false;
        desktop_.RemoveTrayIcon();
    }
}

void TrayStatus::UpdateTrayIcon()
{
    desktop_.UpdateTrayIcon(TrayImage, TrayTip);
}

void TrayStatus::Show(TrayPicture picture, const std::string& tip)
{
    TrayImage = static_cast<int>(picture);
    TrayTip = LimitTrayTip(tip);
    UpdateTrayIcon();
}

void TrayStatus::ShowCheckingStatus(const std::string& host)
{
    Show(TrayPicture::Polling, S(tr("Checking for new mail at: %1").arg(Q(host))));
}

void TrayStatus::ShowSynchronizingStatus(const std::string& timeServer)
{
    Show(TrayPicture::Synchronizing, S(tr("Synchronizing time with %1").arg(Q(timeServer))));
}

void TrayStatus::UpdateTrayStatus(int count)
{
    TrayMailCount_ = count;
    auto picture = count != 0 ? TrayPicture::MailWaiting : TrayPicture::NoMail;
    // Example: a count of 3 gives the plural message and 1 the singular. A count of 0 gives "No
    // new mail", or the hint to add a mailbox when none is set up.
    QString tip = count > 1         ? tr("You have %1 new mail messages").arg(count)
                  : count != 0      ? tr("You have %1 new mail message").arg(count)
                  : mailboxesSetUp_ ? tr("No new mail")
                                    : tr(kNoMailboxTip);
    tip += retrying_;
    if (TotalMailSize_ == StoppedWavingSize)
        picture = TrayPicture::NoMail;
    Show(picture, S(tip));
    if (TrayMailCount_ > 0 && TotalMailSize_ != StoppedWavingSize)
        IconTimer.start();
    else
        IconTimer.stop();
}

void TrayStatus::ShowPausedState()
{
    // The waving goes on if it was on; its next frame replaces the picture.
    Show(TrayPicture::Paused, S(tr("Paused: the RAS connection is not active.")));
}

void TrayStatus::MailReadElsewhere(std::int64_t size)
{
    // Only a waving the user stopped at the current total follows the total down. Stopped at 5000
    // with 5000 waiting, a drop to 3000 moves both to 3000, so UpdateTrayStatus keeps it stopped.
    if (StoppedWavingSize == TotalMailSize_)
        StoppedWavingSize = size;
    TotalMailSize_ = size;
}

void TrayStatus::ShowWaitingForNetwork()
{
    // As while paused: the waving goes on if it was on.
    Show(TrayPicture::Paused, S(tr(kWaitingForNetworkTip)));
}

void TrayStatus::SetRetrying(int mailboxes, const std::string& firstName, int minutes)
{
    if (mailboxes <= 0)
        retrying_.clear();
    else if (mailboxes == 1)
        retrying_ = tr("; retrying '%1' in %2 min").arg(Q(firstName)).arg(minutes);
    else
        retrying_ = tr("; retrying %1 mailboxes").arg(mailboxes);
}

void TrayStatus::IconTimerTimer()
{
    // The frames run 3, 4, 5, 6, 7 and then 2 again, one every 100 ms, so picture 8 is never used.
    if (++WaveFrame == 8)
        WaveFrame = 2;
    TrayImage = WaveFrame;
    UpdateTrayIcon();
}

void TrayStatus::StopWavingMenuItemClick()
{
    IconTimer.stop();
    StoppedWavingSize = TotalMailSize_;
    TrayImage = static_cast<int>(TrayPicture::NoMail);
    UpdateTrayIcon();
}

} // namespace vorlane
