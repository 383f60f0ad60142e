// The controller's answers to the tray: its clicks, its menu's commands and a notification's
// actions.
#include "app/ProtocolForm.h"

#include <algorithm>

namespace vorlane {

// A right click draws the menu anew through the gate, which first applies the states of the work
// that runs now, so the menu offers only what may begin at this moment.
void TProtocolForm::TrayRightButtonUp()
{
    gate_.ShowMenu();
}

// The waving may have changed without the gate hearing of it; handing it over here makes "Stop
// Waving" match the icon as the menu opens.
void TProtocolForm::PopupMenuPopup()
{
    gate_.SetWaving(Waving());
}

// Each choice that would start work first asks the gate's menu whether it is enabled, so a double
// click during a conversation does nothing instead of leaving work to wait; starting the mail
// program and stopping the waving are not gated.
void TProtocolForm::TrayDoubleClick()
{
    switch (static_cast<DoubleClickAction>(settings.IconClickAction)) {
    case DoubleClickAction::CheckMail:
        if (gate_.Menu()[MenuCommand::Checknow].enabled)
            ChecknowMenuItemClick(-1); // "&All", or "Check now" itself: every entry
        break;
    case DoubleClickAction::SynchronizeTime:
        if (gate_.Menu()[MenuCommand::SynchronizeTime].enabled)
            SynchronizeTimeMenuItemClick();
        break;
    case DoubleClickAction::StartMailClient:
        StartMailClientMenuItemClick();
        break;
    case DoubleClickAction::StartClientStopWaving:
        // The mail program starts first; the waving then stops only if the icon still waves.
        StartMailClientMenuItemClick();
        if (Waving())
            StopWavingMenuItemClick();
        break;
    case DoubleClickAction::StopWaving:
        if (Waving())
            StopWavingMenuItemClick();
        break;
    case DoubleClickAction::Nothing:
        break;
    }
}

// A click on a command that the gate has disabled since the menu was drawn is dropped here.
void TProtocolForm::MenuCommandClick(MenuCommand command)
{
    if (!gate_.Menu()[command].enabled)
        return;
    switch (command) {
    case MenuCommand::About:
        AboutMenuItemClick();
        break;
    case MenuCommand::Settings:
        SettingsMenuItemClick();
        break;
    case MenuCommand::Checknow:
        if (!PopupMenu.HasCheckNowSubmenu()) // with a submenu, the submenu opens instead
            ChecknowMenuItemClick(-1);
        break;
    case MenuCommand::SynchronizeTime:
        SynchronizeTimeMenuItemClick();
        break;
    case MenuCommand::StartMailClient:
        StartMailClientMenuItemClick();
        break;
    case MenuCommand::StopWaving:
        StopWavingMenuItemClick();
        break;
    case MenuCommand::Exit:
        ExitMenuItemClick();
        break;
    }
}

// Begin fails while the box is already open (About waits only for another About), so a second
// click does nothing; the box's closing ends the work and enables the item again.
void TProtocolForm::AboutMenuItemClick()
{
    if (gate_.Begin(Work::About))
        desktop_.OpenAbout([this] { gate_.End(Work::About); });
}

void TProtocolForm::StartMailClientMenuItemClick()
{
    // With no mail program set, nothing happens.
    if (!settings.MailClient.empty())
        pass_.StartMailClient(settings.MailClient);
}

// Notification actions bypass the menu's enabled states: marking and stopping the waving run
// whatever work runs.
void TProtocolForm::NotificationActionInvoked(NotificationAction action,
                                              const std::vector<AnnouncedMessages>& markable)
{
    switch (action) {
    case NotificationAction::OpenMailClient:
        StartMailClientMenuItemClick();
        break;
    case NotificationAction::MarkAsRead:
        // The checks that follow bring the count down; the icon stops once nothing is unseen.
        marking_.Mark(markable);
        break;
    case NotificationAction::Dismiss:
        if (Waving())
            StopWavingMenuItemClick();
        break;
    }
}

void TProtocolForm::NotificationServerGone()
{
    log_.LogMessage("Desktop notifications: the notification server went away, and with it the "
                    "notification of new mail and its actions.");
}

const TMailServer* TProtocolForm::EntryNamed(const std::string& name) const
{
    // The first entry with that name wins; the pointer lasts only as long as MailServers_ is
    // unchanged.
    const auto found = std::find_if(MailServers_.begin(), MailServers_.end(),
                                    [&](const TMailServer& entry) { return entry.Name == name; });
    return found != MailServers_.end() ? &*found : nullptr;
}

void TProtocolForm::StopWavingMenuItemClick()
{
    // The tray stops first, then the gate hears of it, so "Stop Waving" becomes disabled.
    tray_.StopWavingMenuItemClick();
    gate_.SetWaving(false);
}

void TProtocolForm::SynchronizeTimeMenuItemClick()
{
    // While a conversation or a settings reload runs, the synchronization waits in the gate;
    // repeated clicks meanwhile are kept once, as they share the kind and the empty key.
    gate_.Run(Work::SynchronizeNow, [this] { SynchronizeNow(); });
}

} // namespace vorlane
