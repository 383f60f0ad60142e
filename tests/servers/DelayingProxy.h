#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlane::test {

// A TCP relay on 127.0.0.1 in front of a server on 127.0.0.1: what the server sends reaches the
// client `delay` later (the latency of a slow link, not its bandwidth: replies sent one after
// the other arrive one after the other, each late by the delay); what the client sends goes on
// at once. It counts the bytes both ways and records the client's command lines. It runs on a
// thread of its own, so it keeps its time whatever the test's event loop does, and it serves
// any number of connections at once.
//
// It also plays the link of a laptop's day: frozen (Wi-Fi gone, a suspend) it forwards nothing
// either way and closes nothing, and a connection made meanwhile is taken but waits as well;
// resumed, it delivers what waited and goes on; cut, it ends every connection at once.
class DelayingProxy
{
public:
    DelayingProxy(int serverPort, std::chrono::milliseconds delay);
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;
    ~DelayingProxy();

    int Port() const { return port_; }

    struct Traffic
    {
        std::uint64_t toServer = 0;
        std::uint64_t toClient = 0;
        std::vector<std::string> commands; // the client's lines, without CR LF
    };
    // What went through since the last call.
    Traffic Take();

    // The delay of every reply from now on.
    void SetDelay(std::chrono::milliseconds delay);
    // The dead link: nothing goes through either way, nothing is closed.
    void Freeze();
    void Resume();
    bool Frozen() const { return frozen_; }
    // Ends every open connection: the client sees a reset (or, with reset false, a close).
    void Cut(bool reset = true);
    // The connections taken so far, and those open now.
    int Connections() const { return accepted_; }
    int OpenConnections() const { return open_; }

private:
    struct Link;

    void Run();
    // Takes a new connection and connects it to the server; false when the server refused.
    void Accept();
    // Moves what can move on one link; false when the link has ended.
    bool Serve(Link& link, short clientEvents, short serverEvents);
    void Record(const char* data, std::size_t size, Link& link);
    void Wake();

    int serverPort_;
    std::atomic<long long> delayMs_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::atomic<bool> frozen_{false};
    std::atomic<int> cut_{0}; // 1: cut with a reset, 2: cut with a close
    std::atomic<int> accepted_{0};
    std::atomic<int> open_{0};
    std::mutex mutex_;
    Traffic traffic_;
    std::vector<std::unique_ptr<Link>> links_; // the thread's own
    std::thread thread_;
};

} // namespace vorlane::test
