/*
 * Plays one seeded duel on a virtual clock and compares its entire event log with a pinned list.
 * Each clock step may fire the player's timer, which hits the enemy or raises a shield directly,
 * or let the enemy's agent announce a move on the event bus, which onMove turns into a hit or a
 * shield. Both sides report the end of a move as TURN_COMPLETE on that same bus, and note stamps
 * the listened events with the virtual time. A Duel has to be owned by a shared_ptr, then started,
 * run and disposed in that order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"

using platform::runtime::Value;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::fight::FightContext;
using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using rivetfall::game::robot::GameRobot;
using rivetfall::testing::action;
using rivetfall::testing::FakeRecord;

namespace {

/// Plays a whole fight without a screen: the player's robot acts on a fixed rhythm, the enemy's
/// agent decides for itself, and a referee resolves the enemy's moves the way the battle does.
class Duel : public std::enable_shared_from_this<Duel> {
  public:
    // Only the logic seed varies between duels; the cosmetic seed stays 1. The records get their
    // values before the robots are created from them.
    explicit Duel(std::uint64_t seed) : fight({.logic = seed, .cosmetic = 1})
    {
        playerRecord->maxHealthValue = 60;
        playerRecord->baseShield = 30;
        enemyRecord->maxHealthValue = 70;
        enemyRecord->elementValue = 1;
        player = GameRobot::create(0, playerRecord, fight);
        enemy = GameRobot::create(1, enemyRecord, fight);
    }

    // Must not be called from the constructor: schedulePlayerMove relies on weak_from_this, which
    // is empty until a shared_ptr owns the Duel, and the player would then never move. Listeners
    // and agent are in place before MATCH_START goes out, so the log can open with that event at 0
    // ms.
    void start()
    {
        // The log listens first, so each event is noted before anything it causes.
        for (const char* name : {"MATCH_START", "BLOCK_INPUT", "SELECTION_COMPLETE", "WAIT_AGENT_ACTION_ACTIVATED",
                                 "SHIELD_CHANGED", "HEALTH_CHANGED", "ROBOT_DEFEATED", "TURN_COMPLETE"})
            fight.events().addEventListener(name, FightEventBus::Listener::member(this, &Duel::note));
        // SELECTION_COMPLETE now has two listeners: note writes the move down first, then onMove
        // carries it out, so a hit's HEALTH_CHANGED line follows the move that dealt it.
        fight.events().addEventListener(SelectionCompleteEvent::SELECTION_COMPLETE,
                                        FightEventBus::Listener::member(this, &Duel::onMove));
        const std::string combo =
            R"({"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical", "elemental"]]})";
        // Two action lists that the agent plays in turn and then repeats: wait one turn and strike
        // with a combo of strength 10 to 14, then a basic physical attack of 6 to 12. The pinned
        // log shows the combos at 12, 11, 11 and 13 and the basic attacks at 11, 10, 12 and 6.
        enemy->setAgent(
            rivetfall::testing::agentData("[" + std::string(R"({"actions": [)") + action("WaitAgentAction", "[1]") +
                                              ", " + action("ComboAttackAgentAction", "[" + combo + ", 10, 14, 1]") +
                                              "]}, " + R"({"actions": [)" +
                                              action("BasicAttackAgentAction", R"(["physical", 6, 12, 0.5])") + "]}]",
                                          R"({"extraUnspentPoints": 6, "chanceOfPhysical": 1, "chanceOfElemental": 1,
                                "chanceOfDefense": 0, "chanceOfShieldCapacity": 0})"),
            player);
        fight.events().dispatchEventWith("MATCH_START");
        schedulePlayerMove();
    }

    // Advances the fight until a robot is dead or the time is used up. The step must be above
    // zero, or t would never reach the limit.
    void run(double seconds, double step)
    {
        // Deaths are checked between steps, so the step that kills a robot still finishes: the log
        // has a TURN_COMPLETE after ROBOT_DEFEATED, both at 17800.
        for (double t = 0; t < seconds && !player->isDead() && !enemy->isDead(); t += step)
            fight.clocks().advance(step);
    }

    void dispose()
    {
        player->dispose();
        enemy->dispose();
    }

    // Declared before the robots, so it is constructed first and destroyed last; the robots are
    // created with it and must not outlive it.
    FightContext fight;
    std::shared_ptr<FakeRecord> playerRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<FakeRecord> enemyRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<GameRobot> player;
    std::shared_ptr<GameRobot> enemy;
    // One line per listened event, in order of arrival: the time in milliseconds, a space, then
    // the event's description.
    std::vector<std::string> log;

  private:
    // Rounds to the nearest millisecond, since a step of 1/30 s is no whole number of them: 113
    // steps are 3766.67 ms and print as 3767, where cutting off would give 3766.
    std::string timeStamp()
    {
        return std::to_string(static_cast<int>(std::lround(fight.clocks().elapsed() * 1000))) + " ";
    }

    void note(const FightEvent& event)
    {
        log.push_back(timeStamp() + rivetfall::testing::describe(event.type, event.data));
    }

    // Ends a move of either side. The agent's wait depends on it: at 2000 the player's
    // TURN_COMPLETE is followed at once by the BLOCK_INPUT of the enemy's next move.
    void completeTurn(int playerId)
    {
        fight.events().dispatchEventWith("TURN_COMPLETE", Value::map({{"playerId", playerId}}));
    }

    /// The enemy's moves, resolved as the battle resolves them.
    void onMove(const FightEvent& event)
    {
        // The player's own moves call the robots directly and send no selection event, so just the
        // moves of robot 1 are resolved here.
        const auto move = event.data.asObject<SelectionCompleteEvent>();
        if (!move || move->playerId != 1)
            return;
        // Passed on as a callback because a hit may finish later than it starts: the attack of
        // 5033 meets a shield, and its turn completes at 5633, after the reflected damage has
        // landed.
        const auto done = [this] { completeTurn(1); };
        // The combo is tested first because a combo move carries tile type -1, which would
        // otherwise fall through to the last branch and do no damage.
        if (move->combo || move->tileType == 0 || move->tileType == 1)
            player->handleAttack(enemy, move->tileType, move->combo, move->strength, done);
        else if (move->tileType == 2) {
            enemy->activateShield(move->strength, GameRobot::SHIELD_TYPE_NORMAL);
            // Raising a shield takes no callback, so the turn is ended here. The last branch ends
            // it too, so that a move without effect still passes the turn.
            done();
        } else
            done();
    }

    /// Every two seconds the player attacks, raises a physical shield of 20 or attacks elementally.
    void schedulePlayerMove()
    {
        // The callback sits in a clock that belongs to this Duel, so a shared_ptr in it would make
        // the Duel keep itself alive; the weak pointer avoids that cycle.
        fight.clocks().loop().delayCall(2.0, [weak = weak_from_this()] {
            const auto self = weak.lock();
            // Returning without a new delay ends the rhythm for good once either robot is dead.
            if (!self || self->player->isDead() || self->enemy->isDead())
                return;
            // Cycles through 0, 1, 2: a type 0 hit of 9, the shield, a type 1 hit of 7. In the log
            // these come at 2000, 4033 and 6067.
            const int kind = self->moves++ % 3;
            if (kind == 1) {
                self->player->activateShield(20, GameRobot::SHIELD_TYPE_PHYSICAL);
                self->completeTurn(0);
            } else {
                self->enemy->handleAttack(self->player, kind == 0 ? 0 : 1, nullptr, kind == 0 ? 9 : 7, [weak] {
                    if (const auto s = weak.lock())
                        s->completeTurn(0);
                });
            }
            // The call fires once, so each move books the next. The two seconds count from the
            // step in which this move ran, so a move that comes one step late shifts the later
            // ones as well: 4033, 6067, 8100.
            self->schedulePlayerMove();
        });
    }

    // Counts the moves the player has made; its remainder by 3 picks the next one.
    int moves = 0;
};

class HeadlessDuelTest : public testing::Test, rivetfall::testing::FightDataInstalled {
  protected:
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

} // namespace

// The sums show how close the fight is. The player loses 12 + 11 + 10 + 12 + 13 = 58 of 60 health.
// The enemy has lost 59 of 70 when its hit of 6 meets the shield of 20; 14 would come back, but
// the log gives -11, the health it had left. A change in timing, event order or random draws can
// alter these lines.
TEST_F(HeadlessDuelTest, TwoRobotsAndAnAgentOnAVirtualClockGiveThePinnedEventLogForTheirSeed)
{
    const auto duel = std::make_shared<Duel>(2026);
    duel->start();
    duel->run(60, 1.0 / 30);
    // Comes before the comparison, so a listened event sent during disposal would count as part of
    // the log too.
    duel->dispose();
    // The player's physical shields of 20 send back what the enemy's hits leave of them; the
    // last reflection ends the fight.
    const std::vector<std::string> expected{"0 MATCH_START",
                                            "0 WAIT_AGENT_ACTION_ACTIVATED action",
                                            "2000 HEALTH_CHANGED playerId=1 delta=-9",
                                            "2000 TURN_COMPLETE playerId=0",
                                            "2000 BLOCK_INPUT block=true dim=true",
                                            "3767 SELECTION_COMPLETE p1 type -1 strength 12 tiles 3 combo",
                                            "3767 HEALTH_CHANGED playerId=0 delta=-12",
                                            "3767 TURN_COMPLETE playerId=1",
                                            "3767 BLOCK_INPUT block=false",
                                            "3767 BLOCK_INPUT block=true dim=true",
                                            "4033 SHIELD_CHANGED playerId=0 delta=20 shieldType=1 typeChanged=true",
                                            "4033 TURN_COMPLETE playerId=0",
                                            "5033 SELECTION_COMPLETE p1 type 0 strength 11 tiles 1",
                                            "5033 SHIELD_CHANGED playerId=0 delta=-20 shieldType=1 typeChanged=true",
                                            "5633 HEALTH_CHANGED playerId=1 delta=-9",
                                            "5633 TURN_COMPLETE playerId=1",
                                            "5633 BLOCK_INPUT block=false",
                                            "5633 WAIT_AGENT_ACTION_ACTIVATED action",
                                            "6067 HEALTH_CHANGED playerId=1 delta=-7",
                                            "6067 TURN_COMPLETE playerId=0",
                                            "6067 BLOCK_INPUT block=true dim=true",
                                            "7833 SELECTION_COMPLETE p1 type -1 strength 11 tiles 3 combo",
                                            "7833 HEALTH_CHANGED playerId=0 delta=-11",
                                            "7833 TURN_COMPLETE playerId=1",
                                            "7833 BLOCK_INPUT block=false",
                                            "7833 BLOCK_INPUT block=true dim=true",
                                            "8100 HEALTH_CHANGED playerId=1 delta=-9",
                                            "8100 TURN_COMPLETE playerId=0",
                                            "9100 SELECTION_COMPLETE p1 type 0 strength 10 tiles 1",
                                            "9100 HEALTH_CHANGED playerId=0 delta=-10",
                                            "9100 TURN_COMPLETE playerId=1",
                                            "9100 BLOCK_INPUT block=false",
                                            "9100 WAIT_AGENT_ACTION_ACTIVATED action",
                                            "10133 SHIELD_CHANGED playerId=0 delta=20 shieldType=1 typeChanged=true",
                                            "10133 TURN_COMPLETE playerId=0",
                                            "10133 BLOCK_INPUT block=true dim=true",
                                            "11900 SELECTION_COMPLETE p1 type -1 strength 11 tiles 3 combo",
                                            "11900 SHIELD_CHANGED playerId=0 delta=-20 shieldType=1 typeChanged=true",
                                            "12167 HEALTH_CHANGED playerId=1 delta=-7",
                                            "12167 TURN_COMPLETE playerId=0",
                                            "12500 HEALTH_CHANGED playerId=1 delta=-9",
                                            "12500 TURN_COMPLETE playerId=1",
                                            "12500 BLOCK_INPUT block=false",
                                            "12500 BLOCK_INPUT block=true dim=true",
                                            "13733 SELECTION_COMPLETE p1 type 0 strength 12 tiles 1",
                                            "13733 HEALTH_CHANGED playerId=0 delta=-12",
                                            "13733 TURN_COMPLETE playerId=1",
                                            "13733 BLOCK_INPUT block=false",
                                            "13733 WAIT_AGENT_ACTION_ACTIVATED action",
                                            "14200 HEALTH_CHANGED playerId=1 delta=-9",
                                            "14200 TURN_COMPLETE playerId=0",
                                            "14200 BLOCK_INPUT block=true dim=true",
                                            "15967 SELECTION_COMPLETE p1 type -1 strength 13 tiles 3 combo",
                                            "15967 HEALTH_CHANGED playerId=0 delta=-13",
                                            "15967 TURN_COMPLETE playerId=1",
                                            "15967 BLOCK_INPUT block=false",
                                            "15967 BLOCK_INPUT block=true dim=true",
                                            "16200 SHIELD_CHANGED playerId=0 delta=20 shieldType=1 typeChanged=true",
                                            "16200 TURN_COMPLETE playerId=0",
                                            "17233 SELECTION_COMPLETE p1 type 0 strength 6 tiles 1",
                                            "17233 SHIELD_CHANGED playerId=0 delta=-20 shieldType=1 typeChanged=true",
                                            "17800 HEALTH_CHANGED playerId=1 delta=-11",
                                            "17800 ROBOT_DEFEATED playerId=1",
                                            "17800 TURN_COMPLETE playerId=1",
                                            "17800 BLOCK_INPUT block=false"};
    EXPECT_EQ(duel->log, expected);
}
