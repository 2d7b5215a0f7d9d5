#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/runtime/Application.hpp"
#include "platform/runtime/MainThreadQueue.hpp"

using platform::runtime::Application;
using platform::runtime::ApplicationOptions;
using platform::runtime::MainThreadQueue;
using Steady = std::chrono::steady_clock;

TEST(MainThreadQueueTest, AWaitUntilADeadlineEndsWithTheFirstPostFromAnotherThreadOrEmptyAtTheDeadline)
{
    MainThreadQueue queue;
    EXPECT_FALSE(queue.waitForWorkUntil(Steady::now() + std::chrono::milliseconds(5)));

    // The deadline is far off: only the post can end the wait before the test's own time-out.
    std::thread worker([&queue] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.post([] {});
    });
    EXPECT_TRUE(queue.waitForWorkUntil(Steady::now() + std::chrono::hours(1)));
    worker.join();
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.drain(), 1u);

    // Work waiting already ends the wait at once, deadline passed or not.
    queue.post([] {});
    EXPECT_TRUE(queue.waitForWorkUntil(Steady::now() - std::chrono::seconds(1)));
}

TEST(MainLoopTest, WorkPostedToTheMainThreadRunsBetweenFramesWithoutWaitingForTheNextFrame)
{
    // A loader's file reads run one after the other, each posting the next as it ends. The loop
    // takes them as they come, not one a frame: the whole chain is done by the second frame.
    const auto storage = std::filesystem::temp_directory_path() / ("rivetfall-main-loop-test-" + std::to_string(::getpid()));
    ApplicationOptions options;
    options.headless = true;
    options.frameRate = 10;
    options.storageDirectory = storage.string();
    {
        Application application(options);
        constexpr int CHAIN = 20;
        int ran = 0;
        int frames = 0;
        int ranAtSecondFrame = -1;
        std::function<void()> step = [&] {
            if (++ran < CHAIN)
                application.mainThreadQueue().post(step);
        };
        application.setFrameHandler([&](double) {
            ++frames;
            if (frames == 1) {
                application.mainThreadQueue().post(step);
            } else {
                ranAtSecondFrame = ran;
                application.exit();
            }
        });
        EXPECT_EQ(application.run(), 0);
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(ranAtSecondFrame, CHAIN);
    }
    std::filesystem::remove_all(storage);
}
