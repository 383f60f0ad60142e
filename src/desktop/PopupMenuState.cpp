/*
 * Gives each tray menu command its English caption and marks which item a double click on the tray
 * icon performs. MenuCaption only maps commands to text, which the tray translates.
 * SelectDefaultItem rewrites the isDefault flags, or allIsDefault, of a PopupMenuState in place.
 */
#include "desktop/PopupMenuState.h"

#include "util/Text.h"

namespace vorlane {

const char* MenuCaption(MenuCommand command)
{
    switch (command) {
    case MenuCommand::About:
        return VORLANE_TR_NOOP("vorlane::QtDesktop", "&About");
    case MenuCommand::Settings:
        return VORLANE_TR_NOOP("vorlane::QtDesktop", "&Settings");
    case MenuCommand::Checknow:
        return VORLANE_TR_NOOP("vorlane::QtDesktop", "Check &now");
    case MenuCommand::SynchronizeTime:
        return VORLANE_TR_NOOP("vorlane::QtDesktop", "Synchronize &time");
    case MenuCommand::StartMailClient:
        return VORLANE_TR_NOOP("vorlane::QtDesktop", "Start &Mail client");
    case MenuCommand::StopWaving:
        return VORLANE_TR_NOOP("vorlane::QtDesktop", "Stop &Waving");
    case MenuCommand::Exit:
        return VORLANE_TR_NOOP("vorlane::QtDesktop", "E&xit");
    }
    // Reached only for a value outside the enum's seven commands.
    return "";
}

void SelectDefaultItem(PopupMenuState& menu, int iconClickAction)
{
    // Clears every top-level mark before setting one, so at most one item is drawn bold.
    const auto makeDefault = [&menu](MenuCommand command) {
        for (auto& item : menu.items)
            item.isDefault = false;
        menu[command].isDefault = true;
    };
    // The stored setting is a plain int; Nothing (5) and any unlisted number, say 9, take the
    // default branch.
    switch (static_cast<DoubleClickAction>(iconClickAction)) {
    case DoubleClickAction::CheckMail:
        // With a submenu only "All" is marked; the top-level marks are left as they were.
        if (menu.HasCheckNowSubmenu())
            menu.allIsDefault = true; // the submenu's own level only
        else
            makeDefault(MenuCommand::Checknow);
        break;
    case DoubleClickAction::SynchronizeTime:
        makeDefault(MenuCommand::SynchronizeTime);
        break;
    case DoubleClickAction::StartMailClient:
    case DoubleClickAction::StartClientStopWaving:
        makeDefault(MenuCommand::StartMailClient);
        break;
    case DoubleClickAction::StopWaving:
        makeDefault(MenuCommand::StopWaving);
        break;
    default:
        for (auto& item : menu.items)
            item.isDefault = false;
        break;
    }
}

} // namespace vorlane
