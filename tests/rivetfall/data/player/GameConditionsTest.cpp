/*
 * Builds game conditions from descriptors, as the engine does for data files, and checks when each
 * one holds. The conditions take their answers from the current player, the tutorial counts, the
 * mission run in progress or, for behaviour conditions, an owner passed in their parameters. They
 * look this up each time they are asked, so tests keep one condition and change the state around
 * it. The current player and the singletons are shared state, which the fixture sets up and clears
 * around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/condition/behaviour/IBehaviourOwner.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "tindrel/data/StaticDataManager.hpp"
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
        // This takes a plain pointer. The fixture stays the owner, so TearDown has to clear it
        // before the player is destroyed.
        PlayerInfo::setCurrent(player.get());
    }
    void TearDown() override
    {
        // A test may leave a run here that was made from one of this player's missions, so it is
        // dropped while the player still exists.
        rivetfall::core::Rivetfall::destroyInstance();
        PlayerInfo::setCurrent(nullptr);
        // The tutorial counts sit in a singleton of their own, apart from the player. Without
        // this, completions of "intro" would carry over into the next test.
        TutorialManager::dispose();
        PlayerRecordsTest::TearDown();
    }

    // Builds a condition through the engine from its short class name and its parameters as JSON
    // text. The parsed parameters are the single constructor argument. The result is null if the
    // object built is not a Condition, while errors thrown during construction reach the caller.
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
    // A count of 0 means exactly no wins, while 2 means two or more.
    auto never = make("MissionCompleteCondition", R"({"missionId": "m1", "completeCount": 0})");
    auto twice = make("MissionCompleteCondition", R"({"missionId": "m1", "completeCount": 2})");
    auto unknown = make("MissionCompleteCondition", R"({"missionId": "nowhere", "completeCount": 0})");
    std::vector<std::string> answers;
    for (int wins : {0, 1, 2, 5}) {
        player->getMissionsByKey("m1")->numTimesBeat = wins;
        // Each answer is two digits, the "never" condition first and the "twice" condition second.
        // No wins gives "10", one win satisfies neither and gives "00", and two or five wins give
        // "01".
        answers.push_back(std::to_string(never->isSatisfied()) + std::to_string(twice->isSatisfied()));
    }
    EXPECT_THAT(answers, testing::ElementsAre("10", "00", "01", "01"));
    // An unknown mission does not count as one with no wins, so even a count of 0 is not
    // satisfied.
    EXPECT_FALSE(unknown->isSatisfied());
}

TEST_F(GameConditionsTest, TutorialCountsMustMatchExactlyAndTheStatusIsCappedAtTheCount)
{
    auto once = make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": 1})");
    // Here -1 asks for a step that has not been completed yet: it holds at first and stops at the
    // first completion.
    auto never = make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": -1})");
    auto twice = make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": 2})");
    EXPECT_FALSE(once->isSatisfied());
    EXPECT_TRUE(never->isSatisfied());
    TutorialManager::instance().countCompletion("intro");
    EXPECT_TRUE(once->isSatisfied());
    EXPECT_FALSE(never->isSatisfied());
    TutorialManager::instance().countCompletion("intro");
    TutorialManager::instance().countCompletion("intro");
    // Three completions do not satisfy a count of 1, unlike the mission condition, where more wins
    // are enough.
    EXPECT_FALSE(once->isSatisfied());
    // Three completions are shown as 2 of 2, and a count of 0 below caps them to "0/0".
    EXPECT_EQ(twice->status(), "2/2");
    EXPECT_EQ(make("TutorialStepCompleteCondition", R"({"stepId": "intro", "completeCount": 0})")->status(), "0/0");
}

TEST_F(GameConditionsTest, TheTutorialCountsTravelWithThePlayersSave)
{
    TutorialManager::instance().countCompletion("intro");
    const Value saved = player->serialize();
    EXPECT_EQ(saved.get("tutorial").dump(), R"({"completedTutorialSteps":{"intro":1}})");
    // Throws the live counts away, so that the 1 read back can only come from the save.
    TutorialManager::dispose();
    PlayerInfo read;
    read.deserialize(saved);
    EXPECT_EQ(TutorialManager::instance().completionsOf("intro"), 1);
    // A save without tutorial data leaves the present counts alone and does not reset them.
    read.deserialize(Value::map());
    EXPECT_EQ(TutorialManager::instance().completionsOf("intro"), 1);
}

TEST_F(GameConditionsTest, LevelComparesTheActiveRobotsLevelAndNeedsAComparison)
{
    auto upToFive = make("LevelCondition", R"({"level": 5, "comparison": "lte"})");
    // Without an active robot the answer is false; the missing robot is not treated as level 0,
    // which would pass "lte" 5.
    EXPECT_FALSE(upToFive->isSatisfied());
    player->addRobot("A", bolt);
    player->setActiveRobot(0);
    player->activeRobot()->setLevel(5);
    EXPECT_TRUE(upToFive->isSatisfied());
    player->activeRobot()->setLevel(6);
    EXPECT_FALSE(upToFive->isSatisfied());
    // A missing comparison is refused while the condition is being built, not at the first test.
    EXPECT_THROW(make("LevelCondition", R"({"level": 5})"), platform::runtime::Error);

    int rechecks = 0;
    // The same keyed callback is given to both add and remove. The event is sent once while it is
    // registered and once after, so a total of 1 shows both that the condition listens and that
    // removal works.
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
    // Statuses 0 and 1 both count as not unlocked; only 2 makes this condition fail.
    for (int status : {0, 1, 2}) {
        player->setAttachPointStatus("head", status);
        answers.push_back(locked->isSatisfied());
    }
    EXPECT_THAT(answers, testing::ElementsAre(true, true, false));

    auto owned = make("PowerUpUnlockCondition", R"({"type": "awardSlot", "greaterThanEqual": 1})");
    auto unlocked = make("PowerUpUnlockCondition", R"({"type": "unlockSlot", "greaterThanEqual": 1})");
    // Adding a slot raises the count behind "awardSlot" but not the one behind "unlockSlot", so
    // the two have to be tracked separately.
    player->addPowerUpSlot();
    EXPECT_TRUE(owned->isSatisfied());
    EXPECT_FALSE(unlocked->isSatisfied());
    EXPECT_FALSE(make("AlwaysFalseCondition", "{}")->isSatisfied());
}

namespace {

/// A battle robot at a set health fraction whose foe's board holds a set number of bombs.
struct FakeOwner : rivetfall::data::condition::behaviour::IBehaviourOwner {
    // A fraction, where 1.0 is full health.
    double health = 1.0;
    std::int32_t bombs = -1;
    double healthPercent() const override { return health; }
    std::int32_t foeActiveBombCount() const override { return bombs; }
};

// Does for behaviour conditions what make() does for the others, but takes a Value and not JSON
// text, because the owner is a live object that JSON cannot express.
std::shared_ptr<Condition> behaviour(const std::string& kind, const std::shared_ptr<FakeOwner>& owner,
                                     const std::string& comparison, const Value& value)
{
    const Value params = Value::map({{"owner", owner}, {"comparison", comparison}, {"value", value}});
    return std::dynamic_pointer_cast<Condition>(tindrel::Engine::createObject(
        Value::map({{"classType", "com.quorvane.rivetfall.data.condition.behaviour::" + kind},
                    {"args", Value::list({params})}})));
}

} // namespace

TEST_F(GameConditionsTest, MissionActiveHoldsForTheLastRunBegunUntilAnotherBegins)
{
    Value tweakables = tindrel::data::StaticDataManager::instance()
                           .getStaticData<rivetfall::data::TweakableData>(rivetfall::data::TweakableData::RECORD_KEY)
                           ->data();
    // Puts the score formula into the stored record before the first GameInfo is made.
    tweakables.set("baseScoreFormula", Value::parse(R"({"tileScores": [], "fusionTileScoreBonus": [],
        "chainMultiplier": 1, "botsBeatMultiplier": 1})"));
    auto active = make("MissionActiveCondition", R"({"missionId": "m1"})");
    auto unknown = make("MissionActiveCondition", R"({"missionId": "nowhere"})");
    auto without = make("MissionActiveCondition", "{}");
    // No run has begun yet.
    EXPECT_FALSE(active->isSatisfied());
    auto& game = rivetfall::core::Rivetfall::instance();
    auto first = std::make_shared<rivetfall::data::GameInfo>(*player->getMissionsByKey("m1"));
    game.setGameInfo(first);
    EXPECT_TRUE(active->isSatisfied());
    // Finishing the mission does not clear the run, so the condition goes on holding until
    // setGameInfo replaces it.
    first->finishMission(true);
    EXPECT_TRUE(active->isSatisfied());
    // An id that matches no mission and a missing id both give false, even while a run is set.
    EXPECT_FALSE(unknown->isSatisfied());
    EXPECT_FALSE(without->isSatisfied());
    game.setGameInfo(std::make_shared<rivetfall::data::GameInfo>(*player->getMissionsByKey("m2")));
    EXPECT_FALSE(active->isSatisfied());
}

TEST_F(GameConditionsTest, BehaviourConditionsCompareTheOwnersHealthAndTheFoesBombs)
{
    auto owner = std::make_shared<FakeOwner>();
    struct Case {
        const char* kind;
        double health;
        std::int32_t bombs;
        const char* comparison;
        Value value;
        bool holds;
    };
    // The limit is compared with the health fraction as it stands. That is why a limit of 50 holds
    // at full health: 1.0 is less than 50, and 50 is not read as half. An empty value makes the
    // comparison false. A bomb count of -1 is compared like other numbers and equals only -1.
    const Case cases[] = {
        {"AgentHealthCondition", 0.6, -1, "<", 0.5, false},
        {"AgentHealthCondition", 0.4, -1, "<", 0.5, true},
        {"AgentHealthCondition", 1.0, -1, "<", 50, true},
        {"AgentHealthCondition", 0.5, -1, ">=", 0.5, true},
        {"AgentHealthCondition", 0.5, -1, ">", 0.5, false},
        {"AgentHealthCondition", 0.5, -1, "<", Value(), false},
        {"BombCountCondition", 1.0, -1, "==", -1, true},
        {"BombCountCondition", 1.0, 0, "==", 0, true},
        {"BombCountCondition", 1.0, 2, "<=", 1, false},
        {"BombCountCondition", 1.0, 2, ">", 1, true},
    };
    for (const auto& c : cases) {
        // One owner serves every case, so both fields are set before the condition is built and
        // asked.
        owner->health = c.health;
        owner->bombs = c.bombs;
        EXPECT_EQ(behaviour(c.kind, owner, c.comparison, c.value)->isSatisfied(), c.holds)
            << c.kind << " " << c.health << "/" << c.bombs << " " << c.comparison << " " << c.value.dump();
    }
    // The robot owns its behaviours' conditions; they do not keep it alive.
    auto held = behaviour("AgentHealthCondition", owner, "<", 50);
    // Watches the owner without keeping it alive; it expires below only if the condition holds no
    // strong reference.
    const std::weak_ptr<FakeOwner> watched = owner;
    owner.reset();
    EXPECT_TRUE(watched.expired());
    // The health was last set to 1.0, which is below 50, so false here comes from the missing
    // owner and not from the comparison.
    EXPECT_FALSE(held->isSatisfied());
}

TEST_F(GameConditionsTest, AWordComparisonIsBuiltButThrowsItsTextAtTheFirstTest)
{
    auto owner = std::make_shared<FakeOwner>();
    for (const char* kind : {"AgentHealthCondition", "BombCountCondition"}) {
        // LevelCondition takes words such as "lte", but these two take symbols only. The wrong
        // word passes construction, which the null check confirms, and the error comes from
        // isSatisfied().
        auto condition = behaviour(kind, owner, "gte", 0.5);
        ASSERT_NE(condition, nullptr);
        EXPECT_THAT([&] { condition->isSatisfied(); },
                    testing::ThrowsMessage<platform::runtime::Error>(testing::StrEq(
                        std::string("Invalid comparison data in ") + kind +
                        ". Acceptable values include \"==\", \">\", \"<\", \">=\", \"<=\"")));
    }
}
