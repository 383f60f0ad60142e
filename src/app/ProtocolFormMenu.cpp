// The controller's answers to the tray: its clicks, its menu's commands and a notification's
// actions.
#include "app/ProtocolForm.h"

namespace vorlane {

void TProtocolForm::TrayRightButtonUp()
{
    gate_.ShowMenu();
}

void TProtocolForm::PopupMenuPopup()
{
    gate_.SetWaving(Waving());
}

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

void TProtocolForm::AboutMenuItemClick()
{
    if (gate_.Begin(Work::About))
        desktop_.OpenAbout([this] { gate_.End(Work::About); });
}

void TProtocolForm::StartMailClientMenuItemClick()
{
    if (!settings.MailClient.empty())
        pass_.StartMailClient(settings.MailClient);
}

void TProtocolForm::NotificationActionInvoked(NotificationAction action)
{
    switch (action) {
    case NotificationAction::OpenMailClient:
        StartMailClientMenuItemClick();
        break;
    case NotificationAction::StopWaving:
        if (Waving())
            StopWavingMenuItemClick();
        break;
    }
}

void TProtocolForm::StopWavingMenuItemClick()
{
    tray_.StopWavingMenuItemClick();
    gate_.SetWaving(false);
}

void TProtocolForm::SynchronizeTimeMenuItemClick()
{
    gate_.Run(Work::SynchronizeNow, [this] { SynchronizeNow(); });
}

} // namespace vorlane
