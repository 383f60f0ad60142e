#include "app/ProtocolForm.h"

#include "app/Finally.h"
#include "app/InstanceCommands.h"
#include "auth/AccessTokens.h"
#include "config/Migration.h"
#include "config/RegistryError.h"
#include "config/SettingsStore.h"
#include "mail/NewMail.h"
#include "net/ConnectionGate.h"
#include "net/RasBinding.h"
#include "net/SocketErrors.h"
#include "ui/QtText.h"
#include "util/Log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>

namespace vorlane {

namespace {

// The gate keeps one pass for the network's return, however many reports ask for it.
const std::string kNetworkBackKey = "network";

} // namespace

TProtocolForm::TProtocolForm(Environment environment, QObject* parent)
    : QObject(parent), store_(environment.store), desktop_(environment.desktop),
      log_(settings, std::move(environment.logFileName)), wait_(ClientSocket), tray_(desktop_),
      mail_(ClientSocket, wait_, log_, tray_, environment.mailPort, environment.passwords,
            std::move(environment.cacheFolder), environment.tokens),
      time_(ClientSocket, wait_, log_,
            {tray_, desktop_, store_, environment.clock, environment.timePort,
             [this](const SocketFailure& failure) {
                 mail_.SetErrorDetail(SocketErrorSentence(failure.number));
             }}),
      pass_({mail_, desktop_, tray_, store_, log_}, settings),
      watches_(
          environment.passwords, [this](const std::string& text) { log_.LogMessage(text); },
          nullptr, environment.tokens),
      marking_({[this](const std::string& name) { return EntryNamed(name); },
                [this, passwords = environment.passwords,
                 tokens = environment.tokens](const TMailServer& entry) {
                    return FetchEntrySecret(
                        entry, passwords, tokens, ImapTaskSession::kDefaultTimeout,
                        [this](const std::string& line) { log_.LogMessage(line); });
                },
                [this](const std::string& text) { log_.LogMessage(text); },
                [this](const std::string& name) { PollSoon(name); },
                [this](const std::string& lines) {
                    desktop_.ShowFailureNotification(
                        S(Translated(Tr("MarkAsRead", "Marking as read failed"))), lines);
                }}),
      gate_([this](const PopupMenuState& menu) { desktop_.UpdateMenu(menu); }, [this] { Tick(); },
            environment.quit ? environment.quit : [] { QCoreApplication::quit(); },
            [this](const std::string& failure) { ApplicationException(failure); }),
      startupProblems_(std::move(environment.startupProblems)), tokens_(environment.tokens)
{
    connect(&watches_, &ImapWatches::newsArrived, this, &TProtocolForm::MailboxNews);
    if (environment.tokens != nullptr)
        connect(environment.tokens, &AccessTokens::signInNeeded, this,
                [this](const QString& user, const QString& host, const QString& sentence) {
                    SignInNeeded(user.toStdString(), host.toStdString(), sentence.toStdString());
                });
    // One connection per IMAP entry: its polls run in its watch's connection.
    watches_.SetPlan([this](const TMailServer& entry) {
        return ImapCheck::Plan{settings.DisplayHeaders, &mail_.CacheOf(entry), nullptr};
    });
    mail_.SetSessions([this](const TMailServer& entry) { return watches_.SessionOf(entry.Name); });
    connect(&network_, &NetworkWatch::wentDown, this, &TProtocolForm::NetworkWentDown);
    connect(&network_, &NetworkWatch::cameBack, this,
            [this] { NetworkBack("the network is back"); });
    connect(&sleep_, &SleepWatch::aboutToSleep, this, &TProtocolForm::GoingToSleep);
    connect(&sleep_, &SleepWatch::resumed, this, [this] { NetworkBack("resumed from suspend"); });
    if (!environment.extraCaCertificates.isEmpty())
        ClientSocket.AddCaCertificates(environment.extraCaCertificates);
    marking_.SetCaCertificates(environment.extraCaCertificates);
}

TProtocolForm::~TProtocolForm()
{
    FormDestroy();
}

void TProtocolForm::RunStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& failure) {
        ApplicationException(failure.what());
    }
}

void TProtocolForm::FormCreate()
{
    // The very first start: the user has never had the chance to set anything up.
    const bool firstStart = !std::filesystem::exists(store_.Path());
    RunStep([this] { store_.RemoveInterruptedSaves(); });
    RunStep([this] { MigrateOldSettings(); });
    RunStep([this] { LoadSettings(); });
    RunStep([this] {
        tray_.AddTrayIcon();
        trayAdded_ = true;
    });
    for (const auto& problem : std::exchange(startupProblems_, {}))
        desktop_.ShowMessage(problem);
    if (firstStart)
        RunStep([this] { OpenSettings(true); });
    // With the settings dialog of a first start open, the first pass waits for its end.
    RunStep([this] { IntervalTimerTimer(); });
    gate_.StartTicking();
}

void TProtocolForm::FormDestroy()
{
    tray_.RemoveTrayIcon();
    MailServers_.clear();
    pass_.Clear();
}

void TProtocolForm::ExitMenuItemClick()
{
    // Nothing begins any more; the windows open now close at once, and the work that opened
    // them runs to its end.
    gate_.RequestExit();
    desktop_.CloseWindows();
    watches_.Pause();
}

void TProtocolForm::CarryOutCommand(const std::string& word)
{
    log_.LogMessage("Command from another start: " + word);
    if (word == kQuitWord) {
        ExitMenuItemClick();
    } else if (word == kStopWavingWord) {
        if (Waving())
            StopWavingMenuItemClick();
    } else if (word == kSettingsWord) {
        if (gate_.Running(Work::Settings))
            desktop_.RaiseOpenWindow();
        else
            gate_.WhenFree(Work::Settings, [this] { OpenSettings(); });
    } else if (word == kCheckNowWord) {
        ChecknowMenuItemClick(-1);
    } else if (word == kSignedInWord) {
        if (tokens_ != nullptr)
            tokens_->ForgetHeld();
    }
}

void TProtocolForm::IntervalTimerTimer()
{
    gate_.Run(Work::Tick, [this] { Tick(); });
}

void TProtocolForm::Tick()
{
    pass_.SetNetworkDown(network_.Down());
    if (IsNetworkAvailable() && network_.Down()) {
        // Nothing is checked: the network's return brings the check. The minutes count on.
        watches_.Pause();
        pass_.PollDue(MailServers_);
        tray_.ShowWaitingForNetwork();
    } else if (IsNetworkAvailable()) {
        watches_.Resume();
        pass_.PollDue(MailServers_);
        time_.SynchronizeIfDue(settings);
    } else {
        // The gate holds work back: the folders' open connections close too.
        watches_.Pause();
        ShowPausedState();
    }
}

void TProtocolForm::ChecknowMenuItemClick(int tag)
{
    gate_.Run(
        Work::CheckNow, [this, tag] { CheckNow(tag); }, std::to_string(tag));
}

void TProtocolForm::CheckNow(int tag)
{
    tray_.StopWavingForWork();
    if (tag == -1) {
        for (auto& entry : MailServers_)
            entry.ResetSchedule();
    } else if (tag >= 0 && static_cast<std::size_t>(tag) < MailServers_.size()) {
        MailServers_[static_cast<std::size_t>(tag)].ResetSchedule();
    }
    pass_.PollDue(MailServers_);
}

void TProtocolForm::MailboxNews(const std::string& entryName)
{
    log_.LogMessage("IMAP watch [" + entryName + "]: news of the folder.");
    PollSoon(entryName);
}

void TProtocolForm::PollSoon(const std::string& entryName)
{
    if (std::find(newsOf_.begin(), newsOf_.end(), entryName) == newsOf_.end())
        newsOf_.push_back(entryName);
    // Work in progress or an open settings dialog first: their end takes the news up.
    gate_.Run(Work::FolderNews, [this] { PollNews(); });
}

void TProtocolForm::PollNews()
{
    const auto news = std::exchange(newsOf_, {});
    if (IsNetworkAvailable())
        pass_.PollNamed(MailServers_, news);
}

void TProtocolForm::GoingToSleep()
{
    log_.LogMessage("Suspend: the connections are closed.");
    watches_.Close([this] { sleep_.ReadyToSleep(); });
}

void TProtocolForm::NetworkWentDown()
{
    log_.LogMessage("Network: down; mail is checked once it is back.");
    pass_.SetNetworkDown(true);
    watches_.Pause();
    if (!gate_.Conversing())
        tray_.ShowWaitingForNetwork();
}

void TProtocolForm::NetworkBack(const std::string& why)
{
    pass_.SetNetworkDown(network_.Down());
    if (network_.Down()) {
        log_.LogMessage("Network: " + why + "; waiting for the network.");
        tray_.ShowWaitingForNetwork();
        return; // the network's return brings the check
    }
    log_.LogMessage("Network: " + why + "; every mailbox is checked.");
    // However many reports come together, they are one pass.
    gate_.Run(
        Work::Tick, [this] { CheckEveryEntry(); }, kNetworkBackKey);
}

void TProtocolForm::CheckEveryEntry()
{
    if (!IsNetworkAvailable() || network_.Down()) {
        Tick();
        return;
    }
    // Connections opened before may be dead under the new network.
    if (watches_.Paused())
        watches_.Resume();
    else
        watches_.Reopen();
    for (auto& entry : MailServers_)
        entry.MakeDue(); // but not what waits for the user
    pass_.PollDue(MailServers_);
}

void TProtocolForm::ApplicationException(const std::string& text)
{
    const auto sentence = SocketErrorSentence(text);
    if (!sentence.empty() && wait_.Current() != nullptr)
        wait_.Current()->MarkFailed();
    mail_.SetErrorDetail(sentence);
}

void TProtocolForm::MigrateOldSettings()
{
    try {
        vorlane::MigrateOldSettings(store_);
    } catch (const std::exception& failure) {
        ApplicationException(failure.what());
        try {
            store_.Read();
        } catch (const std::exception&) {
            return; // a file that cannot be read is told by the load that follows
        }
        startupProblems_.push_back(
            S(tr("Vorlane could not take over the settings of its older version:\r\n%1")
                  .arg(Q(EscapeLogText(failure.what())))));
    }
}

void TProtocolForm::LoadSettings()
{
    ClearMailServers();
    std::string problem;
    std::vector<std::string> unreadable;
    try {
        const auto root = store_.Read();
        const LoadSettingsHooks hooks{[this](const std::string& text) { log_.LogMessage(text); },
                                      [this](int seconds) { wait_.SetConnectionTimeout(seconds); },
                                      [&](const RegistryError& error) {
                                          unreadable.push_back(
                                              DescribeSettingsProblem(error, store_.Path()));
                                      }};
        vorlane::LoadSettings(root, settings, MailServers_, hooks);
        watches_.SetLinkTimings(std::chrono::seconds(settings.IdleHeartbeat),
                                std::chrono::seconds(settings.ConnectionTimeout));
        watches_.Watch(MailServers_);
        // Only from settings that could be read: what belonged to entries that are gone, or
        // whose host or user changed, is dropped.
        mail_.KeepHeaderCaches(MailServers_);
        if (!unreadable.empty())
            problem = S(Translated(UnreadableValuesMessage(unreadable)));
    } catch (const RegistryFileError& error) {
        // Nothing is loaded and the file stays as it is, for the user to see or to replace.
        problem = S(Translated(UnreadableFileMessage(error)));
    }
    BuildCheckNowMenu();
    SelectDefaultItem(PopupMenu, settings.IconClickAction);
    UpdateMenu();
    TellSettingsProblem(problem);
}

void TProtocolForm::SignInNeeded(const std::string& user, const std::string& host,
                                 const std::string& sentence)
{
    std::string names;
    for (const auto& entry : MailServers_)
        if (entry.UserName == user && entry.Host == host)
            names += (names.empty() ? "'" : ", '") + entry.Name + "'";
    if (names.empty())
        return;
    const auto text = "Vorlane must be signed in again to check " + names + ": " + sentence +
                      "\r\nOpen the settings, edit the entry and sign in there; until then it is "
                      "not checked.";
    log_.LogMessage("Sign-in: " + text);
    // From the event loop: it may come while a poll waits for the token.
    QTimer::singleShot(0, this, [this, text] { desktop_.ShowMessage(text); });
}

void TProtocolForm::TellSettingsProblem(const std::string& text)
{
    if (text == toldSettingsProblem_)
        return;
    toldSettingsProblem_ = text;
    if (text.empty())
        return;
    if (trayAdded_)
        desktop_.ShowMessage(text);
    else
        startupProblems_.push_back(text);
}

void TProtocolForm::BuildCheckNowMenu()
{
    tray_.SetMailboxesSetUp(!MailServers_.empty());
    PopupMenu.mailboxesSetUp = !MailServers_.empty();
    PopupMenu.checkNowEntries.clear();
    PopupMenu.allIsDefault = false;
    if (MailServers_.size() >= 2)
        for (const auto& entry : MailServers_)
            PopupMenu.checkNowEntries.push_back(entry.Name);
    UpdateMenu();
}

void TProtocolForm::UpdateMenu()
{
    gate_.SetMenu(PopupMenu,
                  {!MailServers_.empty(), settings.SyncronizeTime, settings.StartClient, Waving()});
}

void TProtocolForm::ClearMailServers()
{
    MailServers_.clear();
}

bool TProtocolForm::IsNetworkAvailable()
{
    if (!settings.ConnectionType)
        return true;
    // Bound and released at every check: NetworkManager may come and go.
    RasBinding ras;
    if (!ras.LoadRas())
        return false;
    const auto active = ras.RasEnumConnections();
    const bool result = active && FirstSelectedConnectionIsUp(*active, settings.RasConnection);
    ras.UnloadRas();
    if (result)
        log_.LogMessage("Active RAS Connection found.");
    return result;
}

void TProtocolForm::ShowPausedState()
{
    tray_.ShowPausedState();
}

void TProtocolForm::SettingsMenuItemClick()
{
    OpenSettings();
}

void TProtocolForm::OpenSettings(bool firstStart)
{
    if (!gate_.Begin(Work::Settings)) {
        if (gate_.Running(Work::Settings))
            desktop_.RaiseOpenWindow();
        return;
    }
    desktop_.OpenSettings(firstStart, [this](bool accepted) {
        if (gate_.ExitRequested()) {
            gate_.End(Work::Settings); // closed by the exit: nothing is read any more
            return;
        }
        // A pass that runs now uses the entries: they are read anew after it.
        gate_.Run(Work::SettingsReload, [this] { ReloadSettings(); });
        // A new or changed entry is polled right away, not a minute later.
        if (accepted)
            IntervalTimerTimer();
    });
}

void TProtocolForm::ReloadSettings()
{
    // Whatever the reload does, the dialog counts as closed afterwards, and the minute tick
    // comes a full minute after that.
    const Finally closed([this] { gate_.End(Work::Settings); });
    LoadSettings();
    if (IsNetworkAvailable())
        tray_.UpdateTrayStatus(tray_.TrayMailCount());
    else
        ShowPausedState();
}

void TProtocolForm::SynchronizeNow()
{
    tray_.StopWavingForWork();
    time_.SynchronizeNow(settings);
}

} // namespace vorlane
