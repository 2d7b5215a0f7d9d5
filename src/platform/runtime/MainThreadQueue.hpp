#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::runtime {

/// Hands results of background work (SQL statements) to the main thread. Workers post from any
/// thread; the main loop drains between ticks, so every posted function runs on the main thread,
/// never concurrently with game code, in the order it was posted. A posted function must not
/// keep its target alive: it checks a weak reference on entry.
class MainThreadQueue {
public:
    /// Any thread.
    void post(std::function<void()> f);
    /// Main thread: runs everything posted so far, each inside the uncaught-error boundary.
    /// Functions posted while draining wait for the next drain. Returns how many ran.
    std::size_t drain();
    /// Blocks up to timeoutMillis until something is waiting; true when something is.
    bool waitForWork(int timeoutMillis);
    /// Blocks until something is waiting or the steady clock reaches `deadline`; true when
    /// something is.
    bool waitForWorkUntil(std::chrono::steady_clock::time_point deadline);
    std::size_t pending() const;

    /// The queue of the running application (or of a test); not owned.
    static MainThreadQueue* current();
    static void setCurrent(MainThreadQueue* queue);

private:
    mutable std::mutex _mutex;
    std::condition_variable _posted;
    std::vector<std::function<void()>> _functions;
};

} // namespace platform::runtime
