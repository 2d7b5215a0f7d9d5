#pragma once
// What the main loop does between ticks, for tests: a URL session and a main-thread queue of
// their own, installed as current while the loop exists, pumped until a condition holds or a
// deadline passes. Waiting is on network activity, never a sleep.
#include <chrono>
#include <functional>

#include "platform/runtime/MainThreadQueue.hpp"
#include "platform/runtime/UrlLoader.hpp"

namespace testing_support {

class NetworkLoop {
public:
    NetworkLoop()
    {
        platform::runtime::UrlSession::setCurrent(&session);
        platform::runtime::MainThreadQueue::setCurrent(&queue);
    }
    ~NetworkLoop()
    {
        platform::runtime::UrlSession::setCurrent(nullptr);
        platform::runtime::MainThreadQueue::setCurrent(nullptr);
    }
    NetworkLoop(const NetworkLoop&) = delete;
    NetworkLoop& operator=(const NetworkLoop&) = delete;

    void pumpOnce()
    {
        session.pump(2);
        drained += queue.drain();
        if (session.activeTransfers() == 0)
            queue.waitForWork(2);
    }

    /// True when the condition came to hold before the deadline.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pumpOnce();
        }
        return true;
    }

    /// How many main-thread functions have run so far.
    std::size_t drained = 0;
    platform::runtime::UrlSession session;
    platform::runtime::MainThreadQueue queue;
};

} // namespace testing_support
