#pragma once

#include "app/Work.h"
#include "desktop/PopupMenuState.h"

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

namespace vorlane {

// The one place that knows what the program is busy with. All work begins and ends here, and
// this alone decides what follows from it: the minute tick stops while a conversation or the
// settings dialog keeps it waiting and comes a full minute after they end; the menu's enabled
// states follow the work; work that cannot begin now waits and runs, in the order it came, as
// soon as it can; and an exit ends the program once the running conversation has returned.
class WorkGate : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMilliseconds = 60000;

    // showMenu: draws the menu's state. tick: the minute tick's work (run as Work::Tick).
    // quit: ends the program. failed: gets what a failure that ended a piece of work said; no
    // failure leaves the work for the event loop.
    WorkGate(std::function<void(const PopupMenuState&)> showMenu, std::function<void()> tick,
             std::function<void()> quit, std::function<void(const std::string&)> failed);

    // Runs the work now when its kind may begin, else keeps it to run when it may. Work of the
    // same kind and key is kept once, and work that runs does what waited of its kind and key.
    // Returns whether it ran now. Work ends when the function returns, also when it throws.
    bool Run(Work kind, const std::function<void()>& work, const std::string& key = {});
    // Calls the function as soon as work of the kind may begin (now or later), leaving the
    // beginning to it: for work that outlives a function.
    void WhenFree(Work kind, const std::function<void()>& function, const std::string& key = {});
    // For work that outlives a function, a dialog: begins it when its kind may begin.
    bool Begin(Work kind);
    void End(Work kind);
    bool Running(Work kind) const { return running_.Has(kind); }
    bool Conversing() const { return running_.Conversing(); }
    bool Waits(Work kind) const;

    // The minute tick comes from now on (the first one runs at start, before this).
    void StartTicking();
    bool Ticking() const { return timer_.isActive(); }

    // The menu as the settings make it (entries, default item), with the states of the work.
    void SetMenu(const PopupMenuState& menu, const MenuFacts& facts);
    void SetWaving(bool waving);
    const PopupMenuState& Menu() const { return menu_; }
    // Draws the menu again (before it opens).
    void ShowMenu();

    // Nothing begins from now on and nothing waiting runs; the program ends as soon as no
    // conversation runs (at once when none does).
    void RequestExit();
    bool ExitRequested() const { return exiting_; }

private:
    struct Waiting
    {
        Work kind;
        std::string key;
        std::function<void()> work;
        bool begins; // the gate begins and ends it (Run), or the function does (WhenFree)
    };

    // After every change of the running work: the tick, the menu, the end of the program.
    void Changed();
    void Keep(Work kind, const std::string& key, const std::function<void()>& work, bool begins);
    void Forget(Work kind, const std::string& key);
    void RunWaiting();

    std::function<void(const PopupMenuState&)> showMenu_;
    std::function<void()> quit_;
    std::function<void(const std::string&)> failed_;
    RunningWork running_;
    std::deque<Waiting> waiting_;
    QTimer timer_;
    bool ticking_ = false; // the tick has been started once
    bool exiting_ = false;
    bool quitting_ = false;
    bool drainPlanned_ = false;
    PopupMenuState menu_;
    MenuFacts facts_;
};

} // namespace vorlane
