/*
 * Collects functions under a mutex and runs them in batches on the thread that calls drain. The
 * waiting methods test the list under that same mutex, so work posted before the wait began ends
 * it at once.
 */
#include "platform/runtime/MainThreadQueue.hpp"

#include <chrono>

#include "platform/runtime/UncaughtErrors.hpp"

namespace platform::runtime {

namespace {
MainThreadQueue* g_current = nullptr;
}

void MainThreadQueue::post(std::function<void()> f)
{
    {
        std::lock_guard lock(_mutex);
        _functions.push_back(std::move(f));
    }
    _posted.notify_all();
}

std::size_t MainThreadQueue::drain()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Swapping empties the shared list and lets the batch run unlocked, so a running function
        // can call post without deadlocking; what it adds stays for a later batch.
        batch.swap(_functions);
    }
    for (auto& f : batch)
        UncaughtErrors::guard([&] { f(); });
    return batch.size();
}

bool MainThreadQueue::waitForWork(int timeoutMillis)
{
    std::unique_lock lock(_mutex);
    return _posted.wait_for(lock, std::chrono::milliseconds(timeoutMillis), [this] { return !_functions.empty(); });
}

bool MainThreadQueue::waitForWorkUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(_mutex);
    return _posted.wait_until(lock, deadline, [this] { return !_functions.empty(); });
}

std::size_t MainThreadQueue::pending() const
{
    std::lock_guard lock(_mutex);
    return _functions.size();
}

MainThreadQueue* MainThreadQueue::current()
{
    return g_current;
}

void MainThreadQueue::setCurrent(MainThreadQueue* queue)
{
    g_current = queue;
}

} // namespace platform::runtime
