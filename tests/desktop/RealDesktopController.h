/*
 * Wires a TProtocolForm controller to a real QtDesktop with the real settings and about dialogs,
 * over a registry file in a temporary directory that holds one mailbox, Home, whose server answers
 * "+OK 3 3000". The constructor writes the settings before the controller exists and then calls
 * FormCreate, so the first pass runs at once. OpenSettings goes through the controller's own menu
 * handler and then finds the dialog among the top-level widgets. The destructor detaches the
 * handler because controller, declared after desktop, is destroyed first.
 */
#pragma once

#include "app/ProtocolForm.h"
#include "config/SettingsStore.h"
#include "desktop/QtDesktop.h"
#include "servers/ScriptedServer.h"
#include "support/TempDir.h"
#include "timesync/RecordingClockSetter.h"
#include "ui/AboutForm.h"
#include "ui/SettingsForm.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace vorlane::test {

// The controller on the real desktop with its real dialogs, one mailbox with mail waiting: the
// icon waves from the first pass on.
struct RealDesktopController
{
    RealDesktopController()
    {
        Settings settings;
        settings.ConnectionTimeout = 10;
        WriteSettings(store, settings, {{"Home", "joe", "127.0.0.1", 10, "secret"}});
        // Dialogs are built on demand; the settings factory ignores its bool, lists no phone book
        // entries and keeps the autostart folder inside the temporary directory.
        desktop.SetDialogs(
            [this](bool) -> QDialog* {
                SettingsFormServices services;
                services.listPhoneBookEntries = [] { return std::nullopt; };
                services.autostartFolder = dir / "autostart";
                return new TSettingsForm(store, std::move(services));
            },
            []() -> QDialog* { return new TAboutForm; });
        controller = std::make_unique<TProtocolForm>(TProtocolForm::Environment{
            store, desktop, clock, (dir / "Vorlane.log").string(), server.Port()});
        desktop.SetHandler(controller.get());
        controller->FormCreate();
    }
    ~RealDesktopController() { desktop.SetHandler(nullptr); }

    // The settings dialog that is open now, waiting for it a few seconds.
    QDialog* OpenSettings()
    {
        // Waits up to 5 s for a visible TSettingsForm and returns null if none appears.
        controller->SettingsMenuItemClick();
        TSettingsForm* form = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* settings = qobject_cast<TSettingsForm*>(widget);
                        settings != nullptr && settings->isVisible())
                        form = settings;
                return form != nullptr;
            },
            5000);
        return form;
    }

    // Members are initialised in this order: store needs dir, and controller is built from store,
    // desktop, clock and server's port.
    TempDir dir{"real-desktop"};
    RegistryStore store{dir / "registry.reg", SettingsFileOptions()};
    ScriptedServer server{ScriptedServer::Pop3("+OK 3 3000")};
    RecordingClockSetter clock;
    QtDesktop desktop;
    std::unique_ptr<TProtocolForm> controller;
};

} // namespace vorlane::test
