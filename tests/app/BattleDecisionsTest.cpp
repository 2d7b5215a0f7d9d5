/*
 * Plays two short fights through one app::BattleDecisions and compares the log lines that come
 * out. The fixture collects the lines from Debugger's sink, playerHits sends a fight's events over
 * its bus, and the test supplies the health values through a callback. The order of the lines
 * counts, since ElementsAre compares them one by one.
 */
#include "app/BattleDecisions.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::runtime::Value;
using rivetfall::game::fight::FightContext;
using testing::ElementsAre;
using tindrel::utils::Debugger;

namespace {

// The fight data base is named first, so it is constructed before the constructor body here runs.
class BattleDecisionsTest : public rivetfall::testing::FightDataInstalled, public testing::Test {
  protected:
    BattleDecisionsTest()
    {
        Debugger::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~BattleDecisionsTest() override
    {
        // The sink holds a pointer to this fixture and has to go before the lines it writes to.
        Debugger::setSink(nullptr);
        rivetfall::testing::tearDownEngineState();
    }
    /// One fight's move of the player: a chain of three that takes 5 off the enemy.
    static void playerHits(FightContext& fight, double& enemyHealth)
    {
        const auto tiles = rivetfall::testing::chain({"P", "P", "P"});
        fight.events().dispatchEventWith("MATCH_START");
        fight.events().dispatchEventWith("SELECTION_COMPLETE",
                                         Value(std::make_shared<rivetfall::events::SelectionCompleteEvent>(
                                             0, &tiles, nullptr, 5, 0, nullptr, true)));
        // Lowered before the two events that follow, so a listener that asks for the health then
        // gets the value after the hit: 30 - 5 = 25.
        enemyHealth -= 5;
        fight.events().dispatchEventWith("HEALTH_CHANGED", Value::map({{"playerId", 1}, {"delta", -5}}));
        fight.events().dispatchEventWith("TURN_COMPLETE", Value::map({{"playerId", 0}}));
    }

    std::vector<std::string> lines;
};

TEST_F(BattleDecisionsTest, EachBattlesDecisionsAndTheMissionsResultAreTheGamesLogLines)
{
    app::BattleDecisions decisions;
    double enemyHealth = 30;
    // Reads enemyHealth by reference, so later hits show through it. Id 0 is the player with a
    // fixed 50; other ids give the enemy's health.
    auto health = [&](int id) -> std::optional<double> { return id == 0 ? 50.0 : enemyHealth; };
    {
        FightContext first({});
        decisions.fightCreated(first.events(), health);
        playerHits(first, enemyHealth);
    }
    // The next battle's fight takes over from the last one, whose bus has gone.
    FightContext second({});
    decisions.fightCreated(second.events(), health);
    playerHits(second, enemyHealth);
    decisions.missionEnded(true);
    decisions.missionEnded(false); // a mission that ends without a fight of its own
    // Both fights are logged as fight=1 turn=1, so the numbering starts again with each
    // fightCreated. Only the enemy's health runs on, from 25 to 20, because the test keeps it in
    // one variable.
    EXPECT_THAT(lines, ElementsAre("[INFO][FightDecisionLog] DECISION fight=1 turn=1 side=player chain type=0 "
                                   "strength=5 tiles=3 damage=5 playerHealth=50 enemyHealth=25",
                                   "[INFO][FightDecisionLog] DECISION fight=1 turn=1 side=player chain type=0 "
                                   "strength=5 tiles=3 damage=5 playerHealth=50 enemyHealth=20",
                                   "[INFO][FightDecisionLog] MISSION_RESULT won",
                                   "[INFO][FightDecisionLog] MISSION_RESULT lost"));
}

} // namespace
