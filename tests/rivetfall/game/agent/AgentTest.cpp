/*
 * Drives a robot's agent through a fight's event bus and clock, and checks how it spends stat
 * points when it is installed, when it acts, which behaviour it picks next and how it reports bad
 * records. Behaviours are put together as JSON text and given to the enemy robot, with the player
 * as its opponent. The clock moves a behaviour from one action to the next, TURN_COMPLETE events
 * finish actions, and a finished attack leads to a new choice among the behaviours. Robots, record
 * and log are rebuilt for each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/agent/AgentAction.hpp"
#include "rivetfall/game/agent/BehaviourState.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::runtime::Value;
using rivetfall::game::fight::FightContext;
using rivetfall::game::robot::GameRobot;
using rivetfall::testing::action;
using rivetfall::testing::agentData;
using rivetfall::testing::FakeRecord;
using testing::ElementsAre;

namespace {

const std::string PHYSICAL_ATTACK = action("BasicAttackAgentAction", R"(["physical", 10, 20, 1])");
const std::string ELEMENTAL_ATTACK = action("BasicAttackAgentAction", R"(["elemental", 10, 20, 1])");
const std::string ONE_TURN_WAIT = action("WaitAgentAction", R"([1])");

// Joins the action texts with commas into one behaviour record. Both parts are spliced in
// unquoted, so each action must be a whole JSON object and conditions a whole JSON list; with one
// wait and no conditions the result has a single entry in "actions" and an empty "conditions".
std::string behaviour(const std::vector<std::string>& actions, const std::string& conditions = "[]")
{
    std::string list;
    for (const auto& a : actions)
        list += (list.empty() ? "" : ", ") + a;
    return R"({"actions": [)" + list + R"(], "conditions": )" + conditions + "}";
}

// The fight data is a base class and not a member because bases are constructed before members, so
// it is in place by the time the fight and the record below are built.
class AgentTest : public testing::Test, rivetfall::testing::FightDataInstalled {
  protected:
    void SetUp() override
    {
        // The type has to be on the record before the robot is created from it. Its maxima of 100
        // are the caps that apply where a distribution gives -1 for a stat.
        enemyRecord->type = std::make_shared<rivetfall::data::RobotData>(
            "tank", Value::parse(R"({"physicalStrengthMax": 100, "elementalStrengthMax": 100,
                                    "defenseStrengthMax": 100, "shieldCapacityMax": 100})"));
        player = GameRobot::create(0, std::make_shared<FakeRecord>(), fight);
        enemy = GameRobot::create(1, enemyRecord, fight);
        // Recording starts after both robots exist, so the log holds what the test itself causes.
        rivetfall::testing::recordEvents(fight, log);
    }
    void TearDown() override
    {
        // The robots go first, while the engine state they were created under still stands.
        player->dispose();
        enemy->dispose();
        rivetfall::testing::tearDownEngineState();
    }

    // The default distribution puts the whole weight on the physical stat, for tests that look
    // only at behaviours. The returned agent belongs to the enemy robot, so the reference must not
    // be used after another call replaces that agent.
    rivetfall::game::agent::Agent& setAgent(const std::string& behaviours,
                                            const std::string& distribution =
                                                R"({"chanceOfPhysical": 1, "chanceOfElemental": 0,
                                                    "chanceOfDefense": 0, "chanceOfShieldCapacity": 0})")
    {
        enemy->setAgent(agentData(behaviours, distribution), player);
        return *enemy->agent();
    }
    // In these tests a wait finishes on the opponent's turn (player 0), while an attack of the
    // enemy finishes on its own (player 1).
    void turnComplete(int playerId)
    {
        fight.events().dispatchEventWith("TURN_COMPLETE", Value::map({{"playerId", playerId}}));
    }
    std::vector<double> stats() const
    {
        return {enemyRecord->physical, enemyRecord->elemental, enemyRecord->defense, enemyRecord->capacity};
    }

    // Changing these seeds can move results that are pinned to their draws, such as the split of
    // 57 and 43.
    FightContext fight{{.logic = 11, .cosmetic = 2}};
    std::shared_ptr<FakeRecord> enemyRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<GameRobot> player;
    std::shared_ptr<GameRobot> enemy;
    std::vector<std::string> log;
};

} // namespace

TEST_F(AgentTest, WeightsOfOneOneZeroZeroSpendAHundredPointsAboutHalfOnEachOfTheFirstTwoStats)
{
    setAgent("[" + behaviour({PHYSICAL_ATTACK}) + "]",
             R"({"extraUnspentPoints": 100, "chanceOfPhysical": 1, "chanceOfElemental": 1,
                 "chanceOfDefense": 0, "chanceOfShieldCapacity": 0})");
    // Pinned for the seed: the draws of one fight are the same on every machine.
    EXPECT_EQ(stats(), (std::vector<double>{57, 43, 0, 0}));
}

TEST_F(AgentTest, StatsSpendOnlyWhileAtOrBelowTheirCapsAndStopWhenNoWeightedCandidateIsLeft)
{
    struct Case {
        std::string name;
        std::string distribution;
        std::vector<double> start;
        int unspent;
        std::vector<double> end;
    };
    // A stat is compared with its cap before a point is added, which is why it can end one above.
    // In the third case 4.9 points become 4 and the cap 5.7 becomes 5: at 5 the stat still takes a
    // point, at 6 it takes no more, and the other three points go nowhere because the remaining
    // weights are 0. In the last two cases the totals are 2 - 3 = -1 and 2 + 1 = 3.
    const std::vector<Case> cases{
        {"a cap of 0 still lets the stat reach 1",
         R"({"extraUnspentPoints": 10, "maxPhysical": 0, "chanceOfPhysical": 1, "chanceOfElemental": 0,
             "chanceOfDefense": 0, "chanceOfShieldCapacity": 0})",
         {0, 0, 0, 0},
         0,
         {1, 0, 0, 0}},
        {"every stat above its cap",
         R"({"extraUnspentPoints": 10, "maxPhysical": 2, "maxElemental": 2, "maxDefense": 2, "maxShieldCapacity": 2,
             "chanceOfPhysical": 1, "chanceOfElemental": 1, "chanceOfDefense": 1, "chanceOfShieldCapacity": 1})",
         {3, 3, 3, 3},
         0,
         {3, 3, 3, 3}},
        {"a stat at its cap ends one above; fractional caps and points are cut; -1 takes the type's cap",
         R"({"extraUnspentPoints": 4.9, "maxPhysical": 5.7, "maxElemental": -1, "chanceOfPhysical": 1,
             "chanceOfElemental": 0, "chanceOfDefense": 0, "chanceOfShieldCapacity": 0})",
         {5, 0, 0, 0},
         0,
         {6, 0, 0, 0}},
        {"the robot's own unspent points count, negative totals spend nothing",
         R"({"extraUnspentPoints": -3, "chanceOfPhysical": 0, "chanceOfElemental": 0, "chanceOfDefense": 1,
             "chanceOfShieldCapacity": 0})",
         {0, 0, 0, 0},
         2,
         {0, 0, 0, 0}},
        {"the robot's own unspent points count",
         R"({"extraUnspentPoints": 1, "chanceOfPhysical": 0, "chanceOfElemental": 0, "chanceOfDefense": 0,
             "chanceOfShieldCapacity": 1})",
         {0, 0, 0, 0},
         2,
         {0, 0, 0, 3}},
    };
    // The cases share one record and installing an agent writes to its stats, so all five values
    // are set again before each round.
    for (const auto& c : cases) {
        enemyRecord->physical = c.start[0];
        enemyRecord->elemental = c.start[1];
        enemyRecord->defense = c.start[2];
        enemyRecord->capacity = c.start[3];
        enemyRecord->unspent = c.unspent;
        setAgent("[" + behaviour({PHYSICAL_ATTACK}) + "]", c.distribution);
        EXPECT_EQ(stats(), c.end) << c.name;
        EXPECT_EQ(enemyRecord->unspent, c.unspent) << "the record's points are not reduced";
    }
}

TEST_F(AgentTest, TheAgentActsFromTheFirstMatchStartUntilMatchEndAndOnlyWhileBothRobotsLive)
{
    auto& agent = setAgent("[" + behaviour({ONE_TURN_WAIT, PHYSICAL_ATTACK}) + "]");
    auto& wait = *agent.currentBehaviour().actions()[0];
    fight.clocks().advance(1);
    EXPECT_FALSE(wait.running()) << "nothing runs before the match starts";
    fight.events().dispatchEventWith("MATCH_START");
    EXPECT_TRUE(wait.running());
    // The turn event finishes the wait, but the index moves on only with the next clock step. That
    // gap lets the pause and the dead robot be tested one after the other on the same finished
    // action.
    turnComplete(0);
    EXPECT_TRUE(wait.isComplete());
    agent.setOverrideActive(false);
    fight.clocks().advance(1);
    EXPECT_EQ(agent.currentBehaviour().currentActionIndex(), 0u) << "paused: the behaviour does not step on";
    agent.setOverrideActive(true);
    enemyRecord->healthValue = 0;
    fight.clocks().advance(1);
    EXPECT_EQ(agent.currentBehaviour().currentActionIndex(), 0u) << "a dead robot freezes the agent";
    enemyRecord->healthValue = 50;
    // A step this small is enough once nothing holds the agent back, so the two whole seconds
    // before it were really ignored.
    fight.clocks().advance(0.001);
    EXPECT_EQ(agent.currentBehaviour().currentActionIndex(), 1u);
    fight.events().dispatchEventWith("MATCH_END");
    EXPECT_FALSE(agent.active());
    fight.events().dispatchEventWith("MATCH_START");
    EXPECT_FALSE(agent.active()) << "a second match start is not heard";
}

TEST_F(AgentTest, TwoBehavioursWithoutConditionsTakeTurnsAfterEachCompletedAttackAndWaitsNeverSwitch)
{
    auto& agent =
        setAgent("[" + behaviour({ONE_TURN_WAIT, PHYSICAL_ATTACK}) + ", " + behaviour({ELEMENTAL_ATTACK}) + "]");
    fight.events().dispatchEventWith("MATCH_START");
    turnComplete(0);
    fight.clocks().advance(0.001);
    EXPECT_EQ(agent.currentBehaviourIndex(), 0u) << "a completed wait asks for no re-choice";
    // The attack needs its 1.75 seconds on the clock before the turn event can finish it. The
    // switch then happens inside that event, with no further clock step.
    fight.clocks().advance(1.75);
    turnComplete(1);
    EXPECT_EQ(agent.currentBehaviourIndex(), 1u);
    EXPECT_TRUE(agent.currentBehaviour().currentAction().running()) << "the new behaviour starts at once";
    fight.clocks().advance(1.75);
    turnComplete(1);
    EXPECT_EQ(agent.currentBehaviourIndex(), 0u);
    EXPECT_EQ(agent.currentBehaviour().currentActionIndex(), 0u) << "restarted from its first action";
    std::vector<std::string> moves;
    // Cut to 28 characters, which is the length of "SELECTION_COMPLETE p1 type 0", so the rest of
    // the line plays no part in the comparison.
    for (const auto& line : log)
        if (line.starts_with("SELECTION_COMPLETE"))
            moves.push_back(line.substr(0, 28));
    EXPECT_THAT(moves, ElementsAre("SELECTION_COMPLETE p1 type 0", "SELECTION_COMPLETE p1 type 1"));
}

TEST_F(AgentTest, ABehaviourIsTakenOnlyWhenItsConditionsHoldAndEachConditionKnowsItsOwner)
{
    const auto holds = rivetfall::testing::fixedCondition(false).toJson().dump();
    auto& agent =
        setAgent("[" + behaviour({PHYSICAL_ATTACK}) + ", " + behaviour({ELEMENTAL_ATTACK}, "[" + holds + "]") + "]");
    const auto& condition = agent.behaviours()[1]->conditions().at(0);
    EXPECT_EQ(condition->params().get("owner").asObject<GameRobot>(), enemy);
    // The owner is put into the condition's own params. Agent data can serve more than one robot,
    // so writing the owner into it would leak one robot into another's conditions.
    EXPECT_FALSE(agent.agentData()->behaviours().at(1).get("conditions").at(0).get("args").at(0).has("owner"))
        << "the shared agent record is left as it was";
    fight.events().dispatchEventWith("MATCH_START");
    fight.clocks().advance(1.75);
    turnComplete(1);
    EXPECT_EQ(agent.currentBehaviourIndex(), 0u);
    // Changes the live condition and not the record, so the next choice sees the new answer
    // without a new agent.
    condition->params().set("holds", true);
    fight.clocks().advance(0.001);
    EXPECT_EQ(agent.currentBehaviourIndex(), 0u) << "only a completed action leads to a re-choice";
    fight.clocks().advance(1.75);
    turnComplete(1);
    EXPECT_EQ(agent.currentBehaviourIndex(), 1u);
}

TEST_F(AgentTest, AConditionThatThrowsDuringTheReChoiceSkipsItsBehaviourAndIsLoggedOnce)
{
    std::vector<std::string> lines;
    // The sink holds a reference to a local list, so it has to be taken out again before the test
    // returns.
    tindrel::utils::Debugger::setSink([&lines](const std::string& line) { lines.push_back(line); });
    const std::string throwing = R"([{"classType": "com.quorvane.test.ThrowingCondition", "args": [{}]}])";
    auto& agent = setAgent("[" + behaviour({PHYSICAL_ATTACK}) + ", " + behaviour({ELEMENTAL_ATTACK}, throwing) + ", " +
                           behaviour({ELEMENTAL_ATTACK}) + "]");
    fight.events().dispatchEventWith("MATCH_START");
    std::vector<std::size_t> chosen;
    for (int attack = 0; attack < 3; ++attack) {
        fight.clocks().advance(1.75);
        turnComplete(1);
        chosen.push_back(agent.currentBehaviourIndex());
    }
    // From 0 the choice passes over the throwing behaviour 1 and lands on 2, then wraps round to
    // 0, then skips 1 again. Two skips, yet one log line.
    EXPECT_THAT(chosen, ElementsAre(2u, 0u, 2u));
    tindrel::utils::Debugger::setSink(nullptr);
    EXPECT_THAT(lines, ElementsAre("[ERROR][Agent] Behaviour 1 of AgentData [testAgent] skipped: Invalid comparison "
                                   "data in AgentHealthCondition."));
}

TEST_F(AgentTest, BadBehaviourRecordsFailWithTheirTexts)
{
    struct Case {
        std::string behaviours;
        std::string message;
    };
    // An empty action list and a missing one share a text. The last case fails because the
    // condition's first argument is a plain true, which leaves no object to hold the owner.
    const std::vector<Case> cases{
        {R"([{"actions": []}])", "A behaviour of an agent has no actions."},
        {R"([{"conditions": []}])", "A behaviour of an agent has no actions."},
        {R"([{"actions": [{"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical"]]}]}])",
         "An action of a behaviour is no AgentAction: com.quorvane.rivetfall.game::TileCombo"},
        {"[" + behaviour({PHYSICAL_ATTACK}, R"([{"classType": "com.quorvane.test.FixedCondition", "args": [true]}])") +
             "]",
         "A behaviour condition needs a params object as its first argument."},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { setAgent(c.behaviours); },
                    testing::ThrowsMessage<platform::runtime::Error>(testing::StrEq(c.message)))
            << c.behaviours;
}
