// Events cached per second by the analytics cache, and what one cache write costs the main
// thread (building the record and handing the statement to the database thread). Prints
// figures; it asserts nothing.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/runtime/MainThreadQueue.hpp"
#include "tindrel/analytics/tallyra/AnalyticSQLCacher.hpp"
#include "tindrel/analytics/tallyra/TallyraAwardEvent.hpp"

using namespace tindrel::analytics;
using Clock = std::chrono::steady_clock;

// Opens an analytics cache on a fresh temporary folder and pushes 2000 award events through it
// from one thread. Control alternates between handing over an event and draining the main-thread
// queue, where the completion callbacks that move the count arrive. Two clocks run side by side:
// one around the cacheEvent calls alone, the other from the first event until the last completion.
// The queue must be current before the cache is built, and it is declared outside the inner block
// so that it outlives the cache.
int main()
{
    const auto folder = std::filesystem::temp_directory_path() / ("rivetfall-cache-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::runtime::MainThreadQueue queue;
    platform::runtime::MainThreadQueue::setCurrent(&queue);
    {
        constexpr int EVENTS = 2000;
        // Keep every row, so the figure is the write alone.
        tallyra::AnalyticSQLCacher cache({}, 0, "bench.db", folder.string());
        // Abandonment ends the wait as well, so a database that cannot open leads to the message
        // below instead of an endless loop.
        while (!cache.ready() && !cache.abandoned())
            if (queue.waitForWork(1000))
                queue.drain();
        if (!cache.ready()) {
            std::printf("the cache did not open\n");
            return 1;
        }
        int cached = 0;
        Clock::duration onMainThread{};
        const auto start = Clock::now();
        for (int i = 0; i < EVENTS; ++i) {
            auto event = std::make_shared<tallyra::TallyraAwardEvent>("currency", "botbucks", "Bot Bucks", "Bot Bucks",
                                                                      i, 1, "mission");
            const auto before = Clock::now();
            cache.cacheEvent(event, [&](const std::shared_ptr<IAnalyticEvent>&) { ++cached; });
            // The event is built before this clock starts, so its construction counts towards the
            // overall rate but not towards the main-thread cost.
            onMainThread += Clock::now() - before;
            queue.drain();
        }
        // Events still in flight after the last hand-over are waited for here, so the elapsed time
        // covers completed writes and not just queued ones.
        while (cached < EVENTS)
            if (queue.waitForWork(1000))
                queue.drain();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("analytics cache: %d events cached in %.3f s: %.0f events per second\n", EVENTS, seconds,
                    EVENTS / seconds);
        std::printf("analytics cache: one cache write costs the main thread %.2f us\n",
                    std::chrono::duration<double, std::micro>(onMainThread).count() / EVENTS);
    }
    platform::runtime::MainThreadQueue::setCurrent(nullptr);
    std::filesystem::remove_all(folder);
    return 0;
}
