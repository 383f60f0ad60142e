// Vorlane: a tray program that checks POP3 mailboxes and sets the clock from a time server.
#include "app/Application.h"
#include "app/ProtocolForm.h"
#include "auth/AccessTokens.h"
#include "auth/OnlineAccounts.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessCheck.h"
#include "cli/InstanceChannel.h"
#include "cli/SignInCommand.h"
#include "cli/SingleInstance.h"
#include "config/SettingsStore.h"
#include "desktop/QtDesktop.h"
#include "net/KeychainPasswordStore.h"
#include "net/RasBinding.h"
#include "net/TimedatedClockSetter.h"
#include "timesync/ClockSetter.h"
#include "ui/AboutForm.h"
#include "ui/SettingsForm.h"
#include "ui/Translations.h"
#include "util/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <sys/prctl.h>

namespace {

// The --check path needs only a core application and takes no lock. Any exception, such as a
// settings file that cannot be read, is printed and exits with 2.
int RunHeadlessCheck(int argc, char** argv, bool json)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlane"));
    auto store = vorlane::UserRegistryStore();
    vorlane::KeychainPasswordStore passwords;
    vorlane::AccessTokens tokens(&passwords);
    try {
        vorlane::HeadlessCheck check{store,
                                     vorlane::DetermineLogFileName(),
                                     vorlane::HeadlessCheck::DefaultLastCheckFile(),
                                     110,
                                     &passwords,
                                     &tokens};
        // Mail port 110, as the tray program uses.
        return check.Run(json, std::cout);
    } catch (const std::exception& failure) {
        std::cerr << "vorlane: " << failure.what() << '\n';
        return 2;
    }
}

// The browser sign-in of one entry; a running instance hears of it. Without a desktop (over
// SSH) the address is only printed.
int RunSignIn(int argc, char** argv, const std::string& entryName, const QString& socket)
{
    // A desktop is assumed when WAYLAND_DISPLAY or DISPLAY is set. Only then is the GUI
    // application made and the browser opened.
    const bool desktop = std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("DISPLAY");
    std::unique_ptr<QCoreApplication> application;
    if (desktop)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlane"));
    auto store = vorlane::UserRegistryStore();
    vorlane::KeychainPasswordStore passwords;
    vorlane::AccessTokens tokens(&passwords);
    try {
        vorlane::SignInCommand signIn{store, tokens, desktop};
        const int code = signIn.Run(entryName, std::cout, std::cerr);
        // Only a successful sign-in is announced, with 2 seconds to deliver it. Whether a running
        // instance took the word does not change the exit code.
        if (code == 0)
            vorlane::InstanceChannel::Send(socket, vorlane::kSignedInWord, 2000);
        return code;
    } catch (const std::exception& failure) {
        std::cerr << "vorlane: " << failure.what() << '\n';
        return 2;
    }
}

// Another instance runs: it gets the command.
int HandOver(int argc, char** argv, const vorlane::StartCommand& command, const QString& socket)
{
    QCoreApplication application(argc, argv);
    // The running instance gets 2 seconds to answer; Send keeps retrying while it may still be
    // starting.
    if (vorlane::InstanceChannel::Send(socket, command.InstanceWord(), 2000))
        return 0;
    std::cerr << "vorlane: Vorlane runs already, but did not take the command.\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Passwords are in memory while a poll or the settings need them: a crash must not write
    // them into a core dump or a crash report.
    ::prctl(PR_SET_DUMPABLE, 0L, 0L, 0L, 0L);
    using Action = vorlane::StartCommand::Action;
    // The program's name stays the first argument, as ParseCommandLine expects.
    const auto command = vorlane::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (command.action == Action::Exit) {
        (command.outputIsError ? std::cerr : std::cout) << command.output;
        return command.exitCode;
    }
    // --check, and --sign-in below, run before any lock is taken, so they work beside a running
    // tray instance and never become one.
    if (command.action == Action::Check)
        return RunHeadlessCheck(argc, argv, command.json);

    const auto socket =
        vorlane::InstanceChannel::SocketPath(vorlane::SingleInstance::LockFileName());
    if (command.action == Action::SignIn)
        return RunSignIn(argc, argv, command.entryName, socket);
    // A Failed lock does not stop the start; the program goes on without the channel.
    vorlane::SingleInstance instance;
    const auto lock = instance.TryAcquire();
    if (lock == vorlane::SingleInstance::Lock::HeldByAnother)
        return HandOver(argc, argv, command, socket);
    // --quit with nobody holding the lock exits 0. A Failed lock ends here too.
    if (command.action == Action::Quit)
        return 0; // nothing runs that could end
    vorlane::Application application(argc, argv);
    vorlane::Application::setApplicationName(QStringLiteral("Vorlane"));
    // The windows in the user's language; the log and the command line stay English.
    vorlane::LoadTranslations(application);
    std::vector<std::string> startupProblems;
    if (lock == vorlane::SingleInstance::Lock::Failed)
        startupProblems.push_back(instance.FailureText());
    // The tray program keeps running with no window open.
    vorlane::Application::setQuitOnLastWindowClosed(false);

    auto store = vorlane::UserRegistryStore();
    vorlane::QtDesktop desktop;
    // The clock directly when the process may set it, else through systemd-timedated.
    vorlane::SystemClockSetter directClock;
    vorlane::TimedatedClockSetter timedated(vorlane::RasBinding::SystemBusAddress());
    vorlane::FallbackClockSetter clock(directClock, timedated);
    vorlane::KeychainPasswordStore passwords;
    vorlane::AccessTokens tokens(&passwords);
    vorlane::TProtocolForm::Environment environment{
        store,     desktop, clock, vorlane::DetermineLogFileName(),
        110,       37,      {},    std::move(startupProblems),
        &passwords};
    environment.tokens = &tokens;
    vorlane::TProtocolForm controller(std::move(environment));
    // Exceptions that reach the application are reported through the controller.
    application.SetExceptionHandler(
        [&](const std::string& text) { controller.ApplicationException(text); });
    desktop.SetHandler(&controller);
    // The settings and About dialogs are built fresh each time they are asked for. firstStart is
    // passed on to the settings form.
    desktop.SetDialogs(
        [&](bool firstStart) -> QDialog* {
            vorlane::SettingsFormServices services;
            services.passwords = &passwords;
            services.signIn.tokens = &tokens;
            services.signIn.onlineAccounts = [](std::string* failure) {
                vorlane::OnlineAccounts accounts;
                // The query of the online accounts is limited to 5 seconds.
                return accounts.MailAccounts(std::chrono::seconds(5), failure);
            };
            services.firstStart = firstStart;
            return new vorlane::TSettingsForm(store, std::move(services));
        },
        []() -> QDialog* { return new vorlane::TAboutForm; });
    vorlane::InstanceChannel channel;
    // Only the holder of the lock listens. After a Failed lock, later starts cannot reach this
    // one, which is what FailureText warns of.
    if (lock == vorlane::SingleInstance::Lock::Acquired)
        channel.Listen(socket, [&](const std::string& word) { controller.CarryOutCommand(word); });

    controller.FormCreate();
    // The first pass may already have asked to exit.
    if (controller.ExitRequested())
        return 0;
    // A command given to this very start, once the first pass is over (which checked already).
    if (command.action == Action::Settings || command.action == Action::StopWaving)
        controller.CarryOutCommand(command.InstanceWord());
    // The event loop's result becomes the exit code.
    return vorlane::Application::exec();
}
