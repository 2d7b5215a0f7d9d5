/*
 * Drives a manager of named feedbacks through starts and ends and compares the events it sends.
 * The fixture gives it a deferral that just queues into a hand-run loop, and records the type of
 * each event heard. A test therefore changes feedbacks, reads active and count straight away, then
 * runs the loop to see what is announced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "rivetfall/ui/FeedbackManager.hpp"

using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using rivetfall::ui::FeedbackManager;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Stands in for the game loop: queued functions run at the next run.
struct Loop {
    void queue(std::function<void()> f) { pending.push_back(std::move(f)); }
    void run()
    {
        // Takes the whole queue out before calling anything, so a function that queues another
        // adds to the new list. That one waits for the next run and does not disturb this loop.
        auto due = std::move(pending);
        pending.clear();
        for (auto& f : due)
            f();
    }
    std::vector<std::function<void()>> pending;
};

class FeedbackManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& name : {FeedbackManager::FEEDBACK_ACTIVE, FeedbackManager::FEEDBACK_INACTIVE}) {
            feedback.events().addEventListener(
                name, FightEventBus::Listener::keyed(this, name, [this](const FightEvent& e) { heard.push_back(e.type); }));
        }
    }

    // Declared before the manager, whose deferral reaches it through this, so it is built first
    // and destroyed last.
    Loop loop;
    FeedbackManager feedback{[this](std::function<void()> f) { loop.queue(std::move(f)); }};
    std::vector<std::string> heard;
};

} // namespace

TEST_F(FeedbackManagerTest, TwoFeedbacksGiveOneActiveOnTheNextRunAndInactiveOnlyAfterBothEnd)
{
    feedback.activate(FeedbackManager::MAKING_SELECTION);
    feedback.activate(FeedbackManager::DAMAGE);
    EXPECT_TRUE(feedback.active());
    EXPECT_THAT(heard, IsEmpty()) << "never from inside activate";
    loop.run();
    EXPECT_THAT(heard, ElementsAre("FEEDBACK_ACTIVE"));
    feedback.deactivate(FeedbackManager::MAKING_SELECTION);
    // DAMAGE is still going, so this run has no change to tell and the list keeps its one entry.
    loop.run();
    EXPECT_THAT(heard, ElementsAre("FEEDBACK_ACTIVE"));
    feedback.deactivate(FeedbackManager::DAMAGE);
    EXPECT_FALSE(feedback.active());
    loop.run();
    EXPECT_THAT(heard, ElementsAre("FEEDBACK_ACTIVE", "FEEDBACK_INACTIVE"));
}

TEST_F(FeedbackManagerTest, TheSameNameTwiceCountsOnceAndEndsWithOneDeactivation)
{
    feedback.activate(FeedbackManager::FRENZY);
    feedback.activate(FeedbackManager::FRENZY);
    EXPECT_EQ(feedback.count(), 1);
    feedback.deactivate(FeedbackManager::FRENZY);
    EXPECT_FALSE(feedback.active());
    // Ending a name that has already ended, or was never started, is ignored and must not take the
    // count below 0.
    feedback.deactivate(FeedbackManager::FRENZY);
    feedback.deactivate("UNKNOWN");
    EXPECT_EQ(feedback.count(), 0);
}

TEST_F(FeedbackManagerTest, ANameStartedAndEndedWithinOneRunGivesOnlyInactive)
{
    feedback.activate(FeedbackManager::DAMAGE);
    feedback.deactivate(FeedbackManager::DAMAGE);
    // When the queued work runs the name is already over, so no FEEDBACK_ACTIVE comes before the
    // single inactive event.
    loop.run();
    EXPECT_THAT(heard, ElementsAre("FEEDBACK_INACTIVE"));
}

TEST(FeedbackManagerLifetimeTest, AQueuedCheckOutlivingTheManagerDoesNothing)
{
    Loop loop;
    auto feedback = std::make_unique<FeedbackManager>([&](std::function<void()> f) { loop.queue(std::move(f)); });
    feedback->activate(FeedbackManager::DAMAGE);
    // The loop still holds what activate queued. Running it now must not reach into the destroyed
    // manager.
    feedback.reset();
    loop.run();
    // An empty deferral is refused at construction, since the manager could announce nothing
    // without one.
    EXPECT_THROW(FeedbackManager(FeedbackManager::Deferral{}), platform::runtime::Error);
}
