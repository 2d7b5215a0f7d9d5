#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/ComboTestSupport.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightDecisionLog.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"

using platform::runtime::Value;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::fight::FightContext;
using rivetfall::game::fight::FightDecisionLog;
using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// A fight on a bus of its own, driven by the events the fight's rules send, with the robots'
/// healths in two fields that the script changes as the rules would.
class FightDecisionLogTest : public rivetfall::testing::FightDataInstalled, public testing::Test {
  protected:
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    std::shared_ptr<FightDecisionLog> attach()
    {
        return FightDecisionLog::attach(
            fight->events(),
            [this](int id) -> std::optional<double> {
                if (id == 1 && !enemyPresent)
                    return std::nullopt;
                return health[static_cast<std::size_t>(id)];
            },
            [this](const std::string& line) { lines.push_back(line); });
    }

    void send(const std::string& type, const Value& data = {}) { fight->events().dispatchEventWith(type, data); }
    void chain(int playerId, int type, double strength, const std::vector<std::string>& tiles, bool combo = false,
               std::optional<std::string> special = std::nullopt, bool bonus = false)
    {
        const auto selection = rivetfall::testing::chain(tiles);
        std::shared_ptr<rivetfall::game::board::TileCombo> made;
        if (combo)
            made = std::make_shared<rivetfall::game::board::TileCombo>(Value::parse(R"(["physical", "physical"])"));
        send(SelectionCompleteEvent::SELECTION_COMPLETE,
             Value(std::make_shared<SelectionCompleteEvent>(playerId, &selection, nullptr, strength, type, made, true,
                                                            special, Value(), bonus, bonus ? 1 : -1)));
    }
    void hit(int playerId, double delta)
    {
        health[static_cast<std::size_t>(playerId)] += delta;
        send("HEALTH_CHANGED", Value::map({{"playerId", playerId}, {"delta", delta}}));
    }
    void turn(int playerId) { send("TURN_COMPLETE", Value::map({{"playerId", playerId}})); }

    std::unique_ptr<FightContext> fight = std::make_unique<FightContext>(FightContext::Seeds{});
    std::array<double, 2> health{100, 60};
    bool enemyPresent = true;
    std::vector<std::string> lines;
};

TEST_F(FightDecisionLogTest, EachDecisionIsOneLineWrittenWhenItsTurnCompletesOrADefeatEndsIt)
{
    const auto log = attach();
    send("MATCH_START");
    chain(0, 0, 12, {"P", "P", "P"});
    hit(1, -12);
    EXPECT_THAT(lines, IsEmpty()) << "the turn has not completed";
    turn(0);
    chain(1, 7, 0, {}, false, "freeze");
    turn(1);
    send("ACTIVATE_FRENZY", Value::map({{"playerId", 0}, {"numTurns", 3}}));
    chain(0, 0, 20.5, {"P", "P", "H"}, true);
    hit(1, -8);
    hit(0, -3); // reflected: the mover's own health, not the damage it did
    turn(0);
    send("DEACTIVATE_FRENZY", Value::map({{"playerId", 0}}));
    // A repair from a meter ends no turn: its line follows the handling of its event.
    send("ACTIVATE_POWERUP", Value::map({{"playerId", 0}, {"powerUpType", 1}, {"powerUpStrength", 20}}));
    // A thrown bomb's line waits for the explosion; here it knocks the enemy out.
    send("ACTIVATE_POWERUP", Value::map({{"playerId", 0}, {"powerUpType", 2}, {"powerUpStrength", 0}}));
    hit(1, -40);
    send("ROBOT_DEFEATED", Value::map({{"playerId", 1}}));
    turn(0);
    send("MATCH_END");
    // The bonus rounds' strikes after the last fight are nobody's decision.
    chain(0, 0, 30, {"P", "P"}, false, std::nullopt, true);
    log->missionEnded(true);

    EXPECT_THAT(
        lines,
        ElementsAre(
            "DECISION fight=1 turn=1 side=player chain type=0 strength=12 tiles=3 damage=12 playerHealth=100 "
            "enemyHealth=48",
            "DECISION fight=1 turn=1 side=enemy chain type=7 strength=0 tiles=0 special=freeze damage=0 "
            "playerHealth=100 "
            "enemyHealth=48",
            "DECISION fight=1 turn=2 side=player chain type=0 strength=20.5 tiles=3 combo powerups=1 kelvo damage=8 "
            "playerHealth=97 enemyHealth=40",
            "DECISION fight=1 turn=3 side=player powerup=HEALTH strength=20 damage=0 playerHealth=97 enemyHealth=40",
            "DECISION fight=1 turn=4 side=player powerup=BOMB strength=0 damage=40 playerHealth=97 enemyHealth=0 "
            "defeated=enemy",
            "MISSION_RESULT won"));
}

// The rules answer some moves at once, inside the move's own event: a log that joins after
// them still sees the move before its damage and its turn.
TEST_F(FightDecisionLogTest, ALogThatJoinsAfterTheRulesStillSeesEachMoveBeforeWhatItCauses)
{
    auto rules = std::make_shared<int>(0);
    fight->events().addEventListener(SelectionCompleteEvent::SELECTION_COMPLETE,
                                     FightEventBus::Listener::keyed(rules.get(), "answer", [this](const FightEvent& e) {
                                         const int id = e.data.asObject<SelectionCompleteEvent>()->playerId;
                                         hit(1 - id, -5);
                                         turn(id);
                                     }));
    const auto log = attach();
    send("MATCH_START");
    chain(1, 0, 5, {"P", "P", "P"});
    chain(0, 2, 9, {"D", "D", "D", "D"});
    EXPECT_THAT(lines, ElementsAre("DECISION fight=1 turn=1 side=enemy chain type=0 strength=5 tiles=3 damage=5 "
                                   "playerHealth=95 enemyHealth=60",
                                   "DECISION fight=1 turn=1 side=player chain type=2 strength=9 tiles=4 damage=5 "
                                   "playerHealth=95 enemyHealth=55"));
}

TEST_F(FightDecisionLogTest, UnfinishedDecisionsAreWrittenAtTheFightsEndAndTheLogMayOutliveItsBus)
{
    const auto log = attach();
    send("MATCH_START");
    chain(0, 0, 6, {"P", "P", "P"});
    // A side decides again without its turn having completed: the first is written as it stands.
    chain(0, 1, 7, {"E", "E", "E"});
    send("MATCH_START"); // and one still open when the next fight starts is written then
    chain(1, 0, 4, {"P", "P"});
    enemyPresent = false;
    send("MATCH_END"); // the player quits while the enemy's move is under way
    fight.reset();
    log->missionEnded(false);
    EXPECT_THAT(lines, ElementsAre("DECISION fight=1 turn=1 side=player chain type=0 strength=6 tiles=3 damage=0 "
                                   "playerHealth=100 enemyHealth=60",
                                   "DECISION fight=1 turn=2 side=player chain type=1 strength=7 tiles=3 damage=0 "
                                   "playerHealth=100 enemyHealth=60",
                                   "DECISION fight=2 turn=1 side=enemy chain type=0 strength=4 tiles=2 damage=0 "
                                   "playerHealth=100 enemyHealth=-",
                                   "MISSION_RESULT lost"));
}

} // namespace
