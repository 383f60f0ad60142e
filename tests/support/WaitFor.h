#pragma once

#include <chrono>
#include <thread>

namespace vorlane::test {

// Waits until the condition holds, asking again every 50 ms; false when it does not within the
// time given. For tests that watch other processes, without an event loop of their own.
template <typename Condition> bool WaitFor(Condition condition, std::chrono::milliseconds within)
{
    const auto end = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace vorlane::test
