/*
 * Keeps the running work, a queue of waiting work and the minute timer; Begin and End go through
 * Changed, which stops or restarts the timer, redraws the menu, ends the program on exit and plans
 * a drain of the queue from the event loop. Run wraps its work in Begin and End itself, whereas
 * WhenFree only waits until the kind could begin and leaves the beginning to the function.
 */
#include "app/WorkGate.h"

#include "app/Finally.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vorlane {

WorkGate::WorkGate(std::function<void(const PopupMenuState&)> showMenu, std::function<void()> tick,
                   std::function<void()> quit, std::function<void(const std::string&)> failed)
    : showMenu_(std::move(showMenu)), quit_(std::move(quit)), failed_(std::move(failed))
{
    timer_.setInterval(kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this, tick = std::move(tick)] {
        // The timer stops while the tick cannot begin, so it never waits here.
        Run(Work::Tick, tick);
    });
}

bool WorkGate::Run(Work kind, const std::function<void()>& work, const std::string& key)
{
    // Refused work waits with begins set, so the drain later runs it through Run again.
    if (!Begin(kind)) {
        Keep(kind, key, work, true);
        return false;
    }
    // This run does what waited under the same kind and key, so that entry goes.
    Forget(kind, key);
    const Finally end([this, kind] { End(kind); });
    // Every failure, with what() or an empty text, goes to failed_; none leaves for the event
    // loop.
    try {
        work();
    } catch (const std::exception& failure) {
        failed_(failure.what());
    } catch (...) {
        failed_({});
    }
    return true;
}

void WorkGate::WhenFree(Work kind, const std::function<void()>& function, const std::string& key)
{
    if (exiting_)
        return;
    if (!CanBegin(kind, running_)) {
        Keep(kind, key, function, false);
        return;
    }
    Forget(kind, key);
    function();
}

void WorkGate::Keep(Work kind, const std::string& key, const std::function<void()>& work,
                    bool begins)
{
    // The first work kept for a kind and key stays; later work with the same pair is dropped. Once
    // exiting, nothing is kept.
    const bool kept = std::any_of(waiting_.begin(), waiting_.end(),
                                  [&](const Waiting& w) { return w.kind == kind && w.key == key; });
    if (!exiting_ && !kept)
        waiting_.push_back({kind, key, work, begins});
}

void WorkGate::Forget(Work kind, const std::string& key)
{
    std::erase_if(waiting_, [&](const Waiting& w) { return w.kind == kind && w.key == key; });
}

bool WorkGate::Waits(Work kind) const
{
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [kind](const Waiting& w) { return w.kind == kind; });
}

bool WorkGate::Begin(Work kind)
{
    if (exiting_ || !CanBegin(kind, running_))
        return false;
    running_.Add(kind);
    Changed();
    return true;
}

void WorkGate::End(Work kind)
{
    // Ending a kind that does not run changes nothing and calls no Changed.
    if (!running_.Has(kind))
        return;
    running_.Remove(kind);
    Changed();
}

void WorkGate::StartTicking()
{
    ticking_ = true;
    Changed();
}

void WorkGate::SetMenu(const PopupMenuState& menu, const MenuFacts& facts)
{
    menu_ = menu;
    facts_ = facts;
    ShowMenu();
}

void WorkGate::SetWaving(bool waving)
{
    facts_.waving = waving;
    ShowMenu();
}

void WorkGate::ShowMenu()
{
    ApplyWorkStates(menu_, running_, facts_);
    showMenu_(menu_);
}

void WorkGate::RequestExit()
{
    exiting_ = true;
    waiting_.clear();
    Changed();
}

void WorkGate::Changed()
{
    // A full minute after the work that kept the tick waiting, not earlier.
    const bool tick = ticking_ && !exiting_ && TickRuns(running_);
    // The timer starts only when inactive, so a running countdown is not reset; stopped during
    // work, it restarts with a full minute.
    if (!tick)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
    ShowMenu();
    if (exiting_) {
        // quitting_ makes quit_ run once, however often Changed comes afterwards.
        if (!running_.Conversing() && !std::exchange(quitting_, true))
            quit_();
        return;
    }
    // drainPlanned_ allows only one drain in the event queue at a time.
    if (!waiting_.empty() && !drainPlanned_) {
        // From the event loop, not from the clean-up of the work that just ended.
        drainPlanned_ = true;
        QTimer::singleShot(0, this, &WorkGate::RunWaiting);
    }
}

void WorkGate::RunWaiting()
{
    drainPlanned_ = false;
    // Waiting work is taken in order; the first kind that may begin is moved out before erasing,
    // as Run and WhenFree may change waiting_. One item runs per drain: with Settings open and
    // Tick then CheckNow waiting, CheckNow runs and Tick stays.
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (CanBegin(it->kind, running_)) {
            auto next = std::move(*it);
            waiting_.erase(it);
            if (next.begins)
                Run(next.kind, next.work, next.key);
            else
                WhenFree(next.kind, next.work, next.key);
            // What else waits is looked at when this ends (or at once, if it did not wait).
            if (!waiting_.empty() && !drainPlanned_) {
                // Run's End already planned a drain through Changed; this covers a WhenFree that
                // ran without changing the work.
                drainPlanned_ = true;
                QTimer::singleShot(0, this, &WorkGate::RunWaiting);
            }
            return;
        }
    }
}

} // namespace vorlane
