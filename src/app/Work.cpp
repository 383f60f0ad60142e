/*
 * The rules of the work gate as plain functions of the running work: which kinds talk over the
 * socket, which kind may begin beside which, when the minute tick may run, and the menu states
 * these imply.
 */
#include "app/Work.h"

namespace vorlane {

bool RunningWork::Conversing() const
{
    // Only these four kinds use the client socket; the dialogs and the reload do not count.
    return Has(Work::Tick) || Has(Work::CheckNow) || Has(Work::FolderNews) ||
           Has(Work::SynchronizeNow);
}

bool CanBegin(Work kind, const RunningWork& running)
{
    // With the settings dialog open, CheckNow may begin (no conversation, no reload) while Tick
    // and FolderNews may not; About waits only for another About.
    switch (kind) {
    case Work::Tick:
    case Work::FolderNews:
        return !running.Conversing() && !running.Has(Work::Settings) &&
               !running.Has(Work::SettingsReload);
    case Work::CheckNow:
    case Work::SynchronizeNow:
        return !running.Conversing() && !running.Has(Work::SettingsReload);
    case Work::SettingsReload:
        return !running.Conversing() && !running.Has(Work::SettingsReload);
    case Work::Settings:
        return !running.Conversing() && !running.Has(Work::Settings);
    case Work::About:
        return !running.Has(Work::About);
    }
    // Reached only by a value outside the enumeration.
    return false;
}

bool TickRuns(const RunningWork& running)
{
    return !running.Conversing() && !running.Has(Work::Settings) &&
           !running.Has(Work::SettingsReload);
}

void ApplyWorkStates(PopupMenuState& menu, const RunningWork& running, const MenuFacts& facts)
{
    const bool free = !running.Conversing();
    menu[MenuCommand::About].enabled = !running.Has(Work::About);
    menu[MenuCommand::Settings].enabled = free && !running.Has(Work::Settings);
    menu[MenuCommand::Checknow].enabled = free && facts.mailboxes;
    menu.checkNowSubmenuEnabled = free;
    menu[MenuCommand::SynchronizeTime].enabled = free && facts.synchronizeTime;
    menu[MenuCommand::StartMailClient].enabled = facts.startClient;
    // A check mark, not the enabled state: ticked while the mail program starts on new mail.
    menu[MenuCommand::StartMailClient].checked = free && facts.startClient;
    menu[MenuCommand::StopWaving].enabled = facts.waving;
    menu[MenuCommand::Exit].enabled = true;
}

} // namespace vorlane
