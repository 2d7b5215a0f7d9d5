#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/Engine.hpp"

using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using rivetfall::tutorial::TutorialManager;
using tindrel::data::condition::Condition;

namespace {

class GameConditionsTest : public rivetfall::testing::PlayerRecordsTest {
protected:
    void SetUp() override
    {
        PlayerRecordsTest::SetUp();
        player = std::make_unique<PlayerInfo>();
        PlayerInfo::setCurrent(player.get());
    }
    void TearDown() override
    {
        PlayerInfo::setCurrent(nullptr);
        TutorialManager::dispose();
        PlayerRecordsTest::TearDown();
    }

    static std::shared_ptr<Condition> make(const std::string& kind, const std::string& params)
    {
        const Value descriptor = Value::map({{"classType", "com.quorvane.rivetfall.data.condition::" + kind},
                                             {"args", Value::list({Value::parse(params)})}});
        return std::dynamic_pointer_cast<Condition>(tindrel::Engine::createObject(descriptor));
    }

    std::unique_ptr<PlayerInfo> player;
};

} // namespace

TEST_F(GameConditionsTest, MissionCompleteAsksForNoWinsAtZeroAndAtLeastTheCountOtherwise)
{
    auto never = make("MissionCompleteCondition", R"({"missionId": "m1", "completeCount": 0})");
    auto twice = make("MissionCompleteCondition", R"({"missionId": "m1", "completeCount": 2})");
    auto unknown = make("MissionCompleteCondition", R"({"missionId": "nowhere", "completeCount": 0})");
    std::vector<std::string> answers;
    for (int wins : {0, 1, 2, 5}) {
        player->getMissionsByKey("m1")->numTimesBeat = wins;
        answers.push_back(std::to_string(never->isSatisfied()) + std::to_string(twice->isSatisfied()));
    }
    EXPECT_THAT(answers, testing::ElementsAre("10", "00", "01", "01"));
    EXPECT_FALSE(unknown->isSatisfied());
}

TEST_F(GameConditionsTest, TutorialCountsMustMatchExactlyAndTheStatusIsCappedAtTheCount)
{
    auto once = make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": 1})");
    auto never = make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": -1})");
    auto twice = make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": 2})");
    EXPECT_FALSE(once->isSatisfied());
    EXPECT_TRUE(never->isSatisfied());
    TutorialManager::instance().countCompletion("intro");
    EXPECT_TRUE(once->isSatisfied());
    EXPECT_FALSE(never->isSatisfied());
    TutorialManager::instance().countCompletion("intro");
    TutorialManager::instance().countCompletion("intro");
    EXPECT_FALSE(once->isSatisfied());
    EXPECT_EQ(twice->status(), "2/2");
    EXPECT_EQ(make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": 0})")->status(), "0/0");
}

TEST_F(GameConditionsTest, TheTutorialCountsTravelWithThePlayersSave)
{
    TutorialManager::instance().countCompletion("intro");
    const Value saved = player->serialize();
    EXPECT_EQ(saved.get("tutorial").dump(), R"({"completedTutorialSteps":{"intro":1}})");
    TutorialManager::dispose();
    PlayerInfo read;
    read.deserialize(saved);
    EXPECT_EQ(TutorialManager::instance().completionsOf("intro"), 1);
    read.deserialize(Value::map());
    EXPECT_EQ(TutorialManager::instance().completionsOf("intro"), 1);
}

TEST_F(GameConditionsTest, LevelComparesTheActiveRobotsLevelAndNeedsAComparison)
{
    auto upToFive = make("LevelCondition", R"({"level": 5, "comparison": "lte"})");
    EXPECT_FALSE(upToFive->isSatisfied());
    player->addRobot("A", bolt);
    player->setActiveRobot(0);
    player->activeRobot()->setLevel(5);
    EXPECT_TRUE(upToFive->isSatisfied());
    player->activeRobot()->setLevel(6);
    EXPECT_FALSE(upToFive->isSatisfied());
    EXPECT_THROW(make("LevelCondition", R"({"level": 5})"), platform::runtime::Error);

    int rechecks = 0;
    const Condition::ChangeCallback recheck = Condition::ChangeCallback::keyed(this, "recheck", [&] { ++rechecks; });
    upToFive->addEventListeners(recheck);
    tindrel::events::GlobalEventBus::dispatchEventWith("ROBOT_LEVEL_UP_COMPLETE");
    upToFive->removeEventListeners(recheck);
    tindrel::events::GlobalEventBus::dispatchEventWith("ROBOT_LEVEL_UP_COMPLETE");
    EXPECT_EQ(rechecks, 1);
}

TEST_F(GameConditionsTest, AttachPointAndPowerUpSlotConditionsReadThePlayer)
{
    auto locked = make("AttachPointCondition", R"({"attachPoint": "head", "unlocked": false})");
    std::vector<bool> answers;
    for (int status : {0, 1, 2}) {
        player->setAttachPointStatus("head", status);
        answers.push_back(locked->isSatisfied());
    }
    EXPECT_THAT(answers, testing::ElementsAre(true, true, false));

    auto owned = make("PowerUpUnlockCondition", R"({"type": "awardSlot", "greaterThanEqual": 1})");
    auto unlocked = make("PowerUpUnlockCondition", R"({"type": "unlockSlot", "greaterThanEqual": 1})");
    player->addPowerUpSlot();
    EXPECT_TRUE(owned->isSatisfied());
    EXPECT_FALSE(unlocked->isSatisfied());
    EXPECT_FALSE(make("AlwaysFalseCondition", "{}")->isSatisfied());
}
