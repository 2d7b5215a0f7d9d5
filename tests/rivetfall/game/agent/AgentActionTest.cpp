/*
 * Tests the attack and wait actions of an enemy agent against a real FightContext with two robots.
 * A test builds actions from JSON, start() gives them to the enemy's agent and sends MATCH_START,
 * and time then moves only when the test advances the clocks. Events leave through a relay that
 * fills a text log and collects the SelectionCompleteEvents as moves. Turns do not end by
 * themselves: a test reports them through turnComplete().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/agent/AgentAction.hpp"
#include "rivetfall/game/agent/BehaviourState.hpp"
#include "rivetfall/game/agent/IWaitCounter.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"

using platform::runtime::Value;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::agent::AgentAction;
using rivetfall::game::agent::AttackAgentAction;
using rivetfall::game::agent::WaitAgentAction;
using rivetfall::game::fight::FightContext;
using rivetfall::game::robot::GameRobot;
using rivetfall::testing::action;
using rivetfall::testing::FakeRecord;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Records the calls a wait makes to its counter as plain text, so that kind, values and order can
// be compared in one list.
struct FakeCounter : rivetfall::game::agent::IWaitCounter {
    void setType(bool isTime) override { log.push_back(isTime ? "time" : "turns"); }
    void updateCount(double remaining) override { log.push_back(Value(remaining).toString()); }
    std::vector<std::string> log;
};

// FightDataInstalled is a base class and not a member because bases are built before the members,
// so its setup is in place when the FightContext below is made.
class AgentActionTest : public testing::Test, rivetfall::testing::FightDataInstalled {
  protected:
    void SetUp() override
    {
        // The enemy's element shows up again in the tiles of its attacks; 3 is distinct from the
        // tile types used with it.
        enemyRecord->elementValue = 3;
        player = GameRobot::create(0, playerRecord, fight);
        enemy = GameRobot::create(1, enemyRecord, fight);
        fight.events().setRelay([this](const std::string& type, const Value& data) {
            log.push_back(rivetfall::testing::describe(type, data));
            if (const auto event = data.asObject<SelectionCompleteEvent>())
                moves.push_back(event);
            // The move counter binds itself as soon as a wait announces itself.
            if (type == "WAIT_AGENT_ACTION_ACTIVATED")
                data.get("action").asObject<WaitAgentAction>()->setMoveCounter(counter);
        });
    }
    // The robots are disposed while the engine state still exists; the teardown comes last.
    void TearDown() override
    {
        player->dispose();
        enemy->dispose();
        rivetfall::testing::tearDownEngineState();
    }

    /// An agent of one behaviour of the given actions, started.
    AgentAction& start(const std::vector<std::string>& actions)
    {
        std::string list;
        for (const auto& a : actions)
            list += (list.empty() ? "" : ", ") + a;
        // One behaviour holds all the actions, run in list order and then again from the first.
        enemy->setAgent(rivetfall::testing::agentData(R"([{"actions": [)" + list + "]}]"), player);
        fight.events().dispatchEventWith("MATCH_START");
        // The reference belongs to the agent, so it must not be used once another agent has been
        // set.
        return *enemy->agent()->currentBehaviour().actions()[0];
    }
    void turnComplete(int playerId)
    {
        fight.events().dispatchEventWith("TURN_COMPLETE", Value::map({{"playerId", playerId}}));
    }

    FightContext fight{{.logic = 5, .cosmetic = 6}};
    std::shared_ptr<FakeRecord> playerRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<FakeRecord> enemyRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<GameRobot> player;
    std::shared_ptr<GameRobot> enemy;
    std::shared_ptr<FakeCounter> counter = std::make_shared<FakeCounter>();
    std::vector<std::string> log;
    std::vector<std::shared_ptr<SelectionCompleteEvent>> moves;
};

} // namespace

// Rounding to the nearest whole number explains the shares: between 10 and 20, the value 10 gets
// only the draws below 10.5, while 11 gets those from 10.5 to 11.5.
TEST_F(AgentActionTest, TheDrawGivesTheBoundsHalfTheShareOfEachStrengthBetweenThem)
{
    std::map<double, int> counts;
    std::map<double, int> narrow;
    for (int i = 0; i < 20000; ++i) {
        // Midpoints of 20000 equal slices stand in for random draws, which makes the counts exact:
        // 1000 for either bound and 2000 for the nine values between.
        const double u = (i + 0.5) / 20000;
        ++counts[AttackAgentAction::strengthAt(10, 20, u)];
        ++narrow[AttackAgentAction::strengthAt(1.2, 1.4, u)];
    }
    std::map<double, int> expected{{10, 1000}, {20, 1000}};
    for (int s = 11; s <= 19; ++s)
        expected[s] = 2000;
    EXPECT_EQ(counts, expected);
    // Both bounds round to 1, so the result may lie below the minimum of 1.2.
    EXPECT_EQ(narrow, (std::map<double, int>{{1, 20000}}));
}

TEST_F(AgentActionTest, AnAttackWithAWindUpOfTwoBlocksInputFiresAtTwoSeventyFiveAndCompletesOnTheEnemysTurn)
{
    auto& attack = start({action("BasicAttackAgentAction", R"(["elemental", 10, 20, 2])")});
    // The log takes each event after its listeners, so the block taken inside the start comes first.
    EXPECT_THAT(log, ElementsAre("BLOCK_INPUT block=true dim=true", "MATCH_START"));
    // The wind-up of 2 follows a lead of 0.75, so 2.74 is just short of the fire step.
    fight.clocks().advance(2.74);
    EXPECT_THAT(moves, IsEmpty());
    EXPECT_EQ(enemy->currentAnimation(), "windup_big_attack");
    fight.clocks().advance(0.01);
    ASSERT_EQ(moves.size(), 1u);
    const auto& move = *moves[0];
    EXPECT_EQ(move.playerId, 1);
    EXPECT_EQ(move.tileType, 1);
    EXPECT_TRUE(move.isValidAttack);
    EXPECT_EQ(move.combo, nullptr);
    // The strength is drawn, so only its range is checked.
    EXPECT_GE(move.strength, 10);
    EXPECT_LE(move.strength, 20);
    ASSERT_EQ(move.selection.size(), 1u);
    // The event's selection carries a tile made for the attack, with the type from the arguments
    // and the element from the enemy's record.
    EXPECT_EQ(move.selection[0]->type(), 1);
    EXPECT_EQ(move.selection[0]->element(), 3);
    EXPECT_EQ(move.selection[0]->radius(), 0.0);
    EXPECT_EQ(move.bonusRoundNumber, -1);
    turnComplete(0);
    EXPECT_FALSE(attack.isComplete()) << "the player's turn does not complete an enemy attack";
    turnComplete(1);
    EXPECT_TRUE(attack.isComplete());
    // The block is released by a listener of TURN_COMPLETE, and is therefore logged before that
    // event itself.
    EXPECT_THAT(std::vector(log.end() - 2, log.end()),
                ElementsAre("BLOCK_INPUT block=false", "TURN_COMPLETE playerId=1"));
}

TEST_F(AgentActionTest, AWindUpTimeOfZeroFiresWhenTheWindUpAnimationHasPlayed)
{
    start({action("BasicAttackAgentAction", R"(["physical", 10, 20, 0])")});
    fight.clocks().advance(0.75);
    // With a time of 0 the length of the wind-up animation takes the place of the fixed time,
    // after the same lead of 0.75.
    fight.clocks().advance(enemy->timings().animationPass - 0.01);
    EXPECT_THAT(moves, IsEmpty());
    fight.clocks().advance(0.01);
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(AgentActionTest, ComboAndSpecialMovesCarryTheirTilesAndData)
{
    start(
        {action(
             "ComboAttackAgentAction",
             R"([{"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical", "elemental"]]}, 10, 20, 1])"),
         action("ComboAttackAgentAction",
                R"([{"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["defense"]]}, 3, 4, 1])"),
         action("SpecialAttackAgentAction", R"(["freeze", {"pattern": "ring"}, 5, 9, 1])")});
    // Each action needs 0.75 + 1 to fire and the enemy's turn to complete; the small extra step
    // lets the behaviour move on to the next action.
    for (int move = 0; move < 3; ++move) {
        fight.clocks().advance(1.75);
        turnComplete(1);
        fight.clocks().advance(0.001);
    }
    ASSERT_EQ(moves.size(), 3u);
    std::vector<std::pair<int, int>> tiles;
    for (const auto& tile : moves[0]->selection)
        tiles.emplace_back(tile->type(), tile->element());
    // A fusion tile (type 4, no element) stands between the two named tiles, which carry the
    // enemy's element 3.
    EXPECT_THAT(tiles, ElementsAre(std::pair{0, 3}, std::pair{4, -1}, std::pair{1, 3}));
    EXPECT_EQ(moves[0]->tileType, -1);
    EXPECT_NE(moves[0]->combo, nullptr);
    // A combo of one name needs no fusion, so its selection is a single defense tile.
    EXPECT_EQ(moves[1]->selection.size(), 1u);
    EXPECT_EQ(moves[1]->selection[0]->type(), 2);
    const auto& special = *moves[2];
    // A special attack sends no drawn strength: its bounds travel inside the attack data, merged
    // with the entries given by the action.
    EXPECT_EQ(special.strength, 0);
    EXPECT_THAT(special.selection, IsEmpty());
    EXPECT_EQ(special.specialAttackName, "freeze");
    EXPECT_EQ(special.specialAttackData, Value::parse(R"({"pattern": "ring", "strengthMin": 5, "strengthMax": 9})"));
}

TEST_F(AgentActionTest, StrengthBoundsThatAreNotBothPositiveWithTheMinimumBelowFailWithTheKindsText)
{
    // The second value holds the arguments that come before the bounds; the special attack has two
    // of them, so the bounds land in the right place for each kind.
    const std::vector<std::pair<std::string, std::string>> kinds{
        {"BasicAttackAgentAction", R"("physical")"},
        {"ComboAttackAgentAction", R"({"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical"]]})"},
        {"SpecialAttackAgentAction", R"("freeze", {})"}};
    for (const auto& [kind, first] : kinds)
        for (const char* bounds : {"20, 10", "10, 10", "0, 5", "-2, 5", "-5, -2"})
            EXPECT_THAT(
                [&] {
                    tindrel::Engine::createObject(Value::parse(action(kind, "[" + first + ", " + bounds + ", 1]")));
                },
                testing::ThrowsMessage<platform::runtime::Error>(testing::StrEq(
                    "Invalid data in " + kind +
                    ". Strength values must be greater than 0 and maxStrength must be greater than minStrength.")))
                << kind << " " << bounds;
    EXPECT_THAT(
        [&] {
            // The strength bounds 1 and 2 are valid here, so the refusal can only come from the 3
            // given as attack data.
            tindrel::Engine::createObject(
                Value::parse(action("SpecialAttackAgentAction", R"(["freeze", 3, 1, 2, 1])")));
        },
        testing::ThrowsMessage<platform::runtime::Error>(
            testing::StrEq("The attack data of a SpecialAttackAgentAction must be an object.")));
}

TEST_F(AgentActionTest, ATurnWaitCountsOnlyThePlayersTurnsAndStartsAgainFromItsFullAmount)
{
    struct Case {
        double amount;
        int turnsToComplete;
        double remainingAtEnd;
    };
    // A wait ends once the remaining count is 0 or less. 1.5 goes to 0.5 and then -0.5, so it
    // takes two turns; 0 still needs one turn and ends at -1.
    for (const auto& c : {Case{1.5, 2, -0.5}, Case{0, 1, -1}, Case{2, 2, 0}}) {
        // The counter is shared by the cases, and front() below must be this case's first entry.
        counter->log.clear();
        auto& wait =
            static_cast<WaitAgentAction&>(start({action("WaitAgentAction", "[" + Value(c.amount).toString() + "]")}));
        // The wait announces itself while MATCH_START is being handled, so its entry sits just
        // before that one.
        EXPECT_EQ(log.end()[-2], "WAIT_AGENT_ACTION_ACTIVATED action");
        turnComplete(1);
        EXPECT_EQ(wait.remaining(), c.amount) << "the enemy's own turn does not count";
        for (int turn = 1; turn < c.turnsToComplete; ++turn)
            turnComplete(0);
        EXPECT_FALSE(wait.isComplete()) << c.amount;
        turnComplete(0);
        EXPECT_TRUE(wait.isComplete()) << c.amount;
        EXPECT_EQ(wait.remaining(), c.remainingAtEnd);
        EXPECT_EQ(counter->log.front(), "turns");
        EXPECT_EQ(counter->log.back(), Value(c.remainingAtEnd).toString());
        // Completion alone does not restart the wait; the behaviour picks its next action when the
        // clock moves.
        fight.clocks().advance(0.001);
        EXPECT_TRUE(wait.running()) << "its behaviour of one action comes back to it";
        EXPECT_EQ(wait.remaining(), c.amount);
        enemy->agent()->dispose();
    }
}

TEST_F(AgentActionTest, ATimerWaitCountsTheAgentsUpdateTimeAndOneOfZeroEndsOnItsFirstUpdate)
{
    // A second action gives the behaviour somewhere to go, so the finished timer stays complete
    // instead of starting again.
    const std::string then = action("WaitAgentAction", "[1]");
    auto& timer = static_cast<WaitAgentAction&>(start({action("WaitAgentAction", R"([1.5, "timer"])"), then}));
    // The amount is given in seconds but counted and shown in milliseconds.
    EXPECT_THAT(counter->log, ElementsAre("time", "1500"));
    fight.clocks().advance(1.0);
    EXPECT_EQ(timer.remaining(), 500);
    enemy->agent()->setOverrideActive(false);
    fight.clocks().advance(1.0);
    EXPECT_EQ(timer.remaining(), 500) << "a paused agent's timer stands still";
    enemy->agent()->setOverrideActive(true);
    fight.clocks().advance(0.5);
    EXPECT_TRUE(timer.isComplete());
    // The paused second left no entry, and the following turn wait reports to the same counter
    // within the advance that ended the timer.
    EXPECT_THAT(counter->log, ElementsAre("time", "1500", "500", "0", "turns", "1"));
    enemy->agent()->dispose();
    auto& zero = start({action("WaitAgentAction", R"([0, "timer"])"), then});
    fight.clocks().advance(0.001);
    EXPECT_TRUE(zero.isComplete());
    EXPECT_EQ(enemy->agent()->currentBehaviour().currentActionIndex(), 1u);
}

TEST_F(AgentActionTest, ADisposedAttackCancelsItsPendingWindUpAndReleasesItsBlock)
{
    // Both ways of timing the wind-up must be cancellable: the fixed time and the animation's
    // length.
    for (const char* windUp : {"2", "0"}) {
        moves.clear();
        auto& attack =
            start({action("BasicAttackAgentAction", std::string(R"(["physical", 10, 20, )") + windUp + "]")});
        // One second is past the lead of 0.75, so the wind-up itself is under way when the attack
        // is disposed.
        fight.clocks().advance(1);
        attack.dispose();
        EXPECT_EQ(log.back(), "BLOCK_INPUT block=false") << windUp;
        // Long enough to pass the fire step at 2.75, had it still been pending.
        fight.clocks().advance(5);
        EXPECT_THAT(moves, IsEmpty()) << windUp;
        enemy->agent()->dispose();
    }
}

TEST_F(AgentActionTest, AnAttackWhoseEnemyIsDeadAtTheFireStepSendsNothingAndStillReleasesTheBlock)
{
    auto& attack = start({action("BasicAttackAgentAction", R"(["physical", 10, 20, 1])")});
    // The player dies after the attack has started, so health has to be read at the fire step and
    // not at the start.
    playerRecord->healthValue = 0;
    fight.clocks().advance(1.75);
    EXPECT_THAT(moves, IsEmpty());
    // No turn will follow an attack that was not sent, so the action completes by itself, without
    // a TURN_COMPLETE.
    EXPECT_TRUE(attack.isComplete());
    EXPECT_EQ(log.back(), "BLOCK_INPUT block=false");
}
