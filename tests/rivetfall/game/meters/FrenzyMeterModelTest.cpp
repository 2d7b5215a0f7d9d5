/*
 * Exercises the frenzy meter from charging to release. Chains of tiles are valued and added up to
 * a maximum, the value selects a score segment, and a touch on a full meter starts a mode that is
 * announced on the event bus and counted down by the player's turns. The fixture records bus
 * events and segment rises so tests can check their order as well as the meter's state. Tuning
 * comes from shared engine records, which must be loaded before set-up and cleared after each
 * test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

using rivetfall::game::board::GameTile;
using rivetfall::game::fight::FightContext;
using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using rivetfall::game::meters::FrenzyMeterModel;
using testing::ElementsAre;

namespace {

using Chain = std::vector<std::shared_ptr<GameTile>>;

// Makes a separate tile for each type, in the given order, so mixed chains can be built.
Chain chainOf(std::initializer_list<int> types)
{
    Chain chain;
    for (const int type : types)
        chain.push_back(FightContext::makeDataTile(type));
    return chain;
}

// The power-up kind is stored apart from the tile type, so both have to be set before the meter
// can tell one bomb from another.
std::shared_ptr<GameTile> powerUpTile(int kind)
{
    auto tile = FightContext::makeDataTile(GameTile::TILE_TYPE_POWERUP);
    tile->setPowerUpType(kind);
    return tile;
}

// Max 100, five segments, a chain of n physical tiles worth n^1 x 4, three kelvo turns.
FrenzyMeterModel::Settings settings()
{
    FrenzyMeterModel::Settings s;
    s.max = 100;
    s.scoreMultipliers = {1, 2, 3, 4, 5};
    s.iconValue = 4;
    s.chainLengthModifier = 1;
    s.activatedNumTurns = 3;
    return s;
}

class FrenzyMeterModelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Must be loaded before setupForPlayer below, which reads the hit share and throws if it
        // is missing. The meter itself is constructed earlier, from settings(), without needing
        // this record.
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>(
            "tweakables", R"({"frenzyMeter": {"segmentPercentageToRemoveOnHit": 0.5}})");
        for (const char* name : {"ACTIVATE_FRENZY", "DEACTIVATE_FRENZY"}) {
            // Each event becomes one string, such as "ACTIVATE_FRENZY 0 3". The turn count is left
            // out when the event carries none, as on deactivation.
            bus.addEventListener(name, FightEventBus::Listener::keyed(this, name, [this](const FightEvent& e) {
                                     sent.push_back(e.type + " " + std::to_string(e.data.get("playerId").toInt()) +
                                                    (e.data.get("numTurns").isNull()
                                                         ? ""
                                                         : " " + std::to_string(e.data.get("numTurns").toInt())));
                                 }));
        }
        meter.setOnSegmentRise([this](int index) { rises.push_back(index); });
        meter.setupForPlayer(0, true);
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    // The amount should be a multiple of 4, since the tile count is cut to a whole number. All
    // entries point to the same tile, which is enough here because the value depends on the type
    // and the count.
    void charge(double amount)
    {
        // A plain physical chain of n tiles is worth 4n here.
        meter.add(Chain(static_cast<std::size_t>(amount / 4), FightContext::makeDataTile(0)));
    }

    // Declared before the meter, so the bus exists when the meter is constructed with it and is
    // destroyed after it.
    FightEventBus bus;
    FrenzyMeterModel meter{settings(), bus};
    std::vector<std::string> sent;
    std::vector<int> rises;
};

} // namespace

TEST_F(FrenzyMeterModelTest, PlainChainsOfDefenseEnergyOrCoinTilesOrTheirBombsAddNothing)
{
    // Types 0 and 1 may be mixed: three tiles give 3^1 x 4 = 12.
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(chainOf({0, 1, 0})), 12.0);
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(chainOf({2, 2, 2})), 0.0);
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(chainOf({3, 3, 3})), 0.0);
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(chainOf({6, 6, 6})), 0.0);
    // A single defense bomb cancels the whole chain, even though the two tiles before it would be
    // worth 8 by themselves.
    Chain withDefenseBomb = chainOf({0, 0});
    withDefenseBomb.push_back(powerUpTile(rivetfall::game::meters::PowerUpTypes::BOMB_DEFENSE));
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(withDefenseBomb), 0.0);
    Chain withPhysicalBomb = chainOf({0, 0});
    withPhysicalBomb.push_back(powerUpTile(rivetfall::game::meters::PowerUpTypes::BOMB_PHYSICAL));
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(withPhysicalBomb), 12.0);
}

TEST_F(FrenzyMeterModelTest, AComboJoiningDefenseAndEnergyAddsNothingWhileOtherCombosCountEveryTile)
{
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(chainOf({2, 2, 4, 3, 3})), 0.0);
    // The type 4 tile makes this a combo. Type 2 tiles count here because the other side is type
    // 0, and the power-up counts too: 6 x 4 = 24.
    Chain combo = chainOf({0, 0, 4, 2, 2});
    combo.push_back(powerUpTile(rivetfall::game::meters::PowerUpTypes::HEALTH));
    EXPECT_DOUBLE_EQ(meter.calculateFrenzyValue(combo), 24.0);

    auto modifier = settings();
    modifier.chainLengthModifier = 1.5;
    modifier.iconValue = 2;
    FrenzyMeterModel curved(modifier, bus);
    // The exponent applies to the chain length before the icon value multiplies it: 4^1.5 x 2 = 8
    // x 2 = 16.
    EXPECT_DOUBLE_EQ(curved.calculateFrenzyValue(chainOf({0, 0, 0, 0})), 16.0);
}

TEST_F(FrenzyMeterModelTest, ASegmentBoundaryBelongsToTheUpperSegmentAndOnlyRisesPlayEffects)
{
    EXPECT_EQ(meter.currentMultiplierIndex(), 0) << "construction evaluates the first segment";
    EXPECT_EQ(meter.currentScoreMultiplier(), 1);
    // Five segments of 20 each: 16 stays in segment 0, and the next 4 reach exactly 20, which
    // already belongs to segment 1.
    charge(16);
    EXPECT_EQ(meter.currentMultiplierIndex(), 0);
    EXPECT_EQ(meter.currentScoreMultiplier(), 1);
    EXPECT_EQ(meter.currentScoreColor(), 0xFFF06556u);
    charge(4);
    EXPECT_EQ(meter.currentMultiplierIndex(), 1);
    EXPECT_EQ(meter.currentScoreMultiplier(), 2);
    EXPECT_EQ(meter.currentScoreColor(), 0xFFF0B256u);
    // Fifty tiles overshoot, so the value is capped at 100. A full meter would compute as segment
    // 5 and is held at the last index, 4.
    charge(200);
    EXPECT_DOUBLE_EQ(meter.value(), 100.0);
    EXPECT_EQ(meter.currentMultiplierIndex(), 4);
    EXPECT_EQ(meter.currentScoreColor(), 0xFF56E1F0u);
    // The jump from segment 1 to 4 is reported once, with the segment reached, not once for each
    // segment passed.
    EXPECT_THAT(rises, ElementsAre(1, 4));
    meter.reset();
    EXPECT_EQ(meter.currentMultiplierIndex(), 0);
    EXPECT_THAT(rises, ElementsAre(1, 4)) << "a fall plays nothing";
}

TEST_F(FrenzyMeterModelTest, AFullMeterSendsNothingUntilTouchedAndKelvoModeEndsAfterThreePlayerTurns)
{
    meter.touch();
    EXPECT_FALSE(meter.frenzyAttackEngaged()) << "a touch while filling does nothing";
    // Filling makes the meter active but leaves the mode waiting for a touch, so no event has been
    // sent yet.
    meter.fill();
    EXPECT_TRUE(meter.active());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(meter.touch());
    EXPECT_FALSE(meter.touch()) << "a touch while kelvo mode runs does nothing";
    EXPECT_THAT(sent, ElementsAre("ACTIVATE_FRENZY 0 3"));
    // Turns of player 1 do not count: after turns by 0, 1 and 0, the three turns have dropped to
    // 1. The next turn of player 0 ends the mode and empties the meter.
    meter.onTurnComplete(0);
    meter.onTurnComplete(1);
    meter.onTurnComplete(0);
    EXPECT_EQ(meter.activeTurnsRemaining(), 1);
    EXPECT_THAT(sent, ElementsAre("ACTIVATE_FRENZY 0 3"));
    meter.onTurnComplete(0);
    EXPECT_THAT(sent, ElementsAre("ACTIVATE_FRENZY 0 3", "DEACTIVATE_FRENZY 0"));
    EXPECT_FALSE(meter.active());
    EXPECT_DOUBLE_EQ(meter.value(), 0.0);
}

TEST_F(FrenzyMeterModelTest, TouchesAreRefusedWhileTouchHandlingIsOff)
{
    meter.fill();
    meter.disableTouch();
    // The refused touch does not use up the full charge, so the same meter can still be touched
    // once handling is back on.
    EXPECT_FALSE(meter.touch());
    meter.enableTouch();
    EXPECT_TRUE(meter.touch());
}

TEST_F(FrenzyMeterModelTest, HealthChangesOfThePlayerDrainAPartialChargeButNotAFullOne)
{
    EXPECT_DOUBLE_EQ(meter.amountToRemoveOnHit(), 10.0) << "100 / 5 segments x 0.5";
    charge(24);
    // A health change of the other player leaves the charge alone.
    meter.onHealthChanged(1);
    EXPECT_DOUBLE_EQ(meter.value(), 24.0);
    meter.onHealthChanged(0);
    EXPECT_DOUBLE_EQ(meter.value(), 14.0);
    // The value is now 14, inside segment 0, but a drain does not recompute the index by itself.
    // That takes an update after onMatchStart.
    EXPECT_EQ(meter.currentMultiplierIndex(), 1) << "the segment follows at the next update";
    meter.update();
    EXPECT_EQ(meter.currentMultiplierIndex(), 1) << "the update waits for the match start";
    meter.onMatchStart();
    meter.update();
    EXPECT_EQ(meter.currentMultiplierIndex(), 0);
    // Two more hits take 14 to 4 and then to 0, not -6. Stopping at zero leaves no debt, so the
    // next chain counts in full.
    meter.onHealthChanged(0);
    meter.onHealthChanged(0);
    EXPECT_DOUBLE_EQ(meter.value(), 0.0);
    charge(8);
    EXPECT_DOUBLE_EQ(meter.value(), 8.0) << "the next chain shows its full gain";
    meter.fill();
    meter.onHealthChanged(0);
    EXPECT_DOUBLE_EQ(meter.value(), 100.0);
}

TEST_F(FrenzyMeterModelTest, SwitchingChargingOffStopsChainsButNotTheScriptedFill)
{
    // The switch is checked when a chain is added, not in fill, so a scripted fill still works
    // while chains add nothing.
    meter.setChargingDisabled(true);
    charge(40);
    EXPECT_DOUBLE_EQ(meter.value(), 0.0);
    meter.fill();
    EXPECT_TRUE(meter.active());
}

TEST_F(FrenzyMeterModelTest, ALockedMeterIgnoresEverythingUntilUnlocked)
{
    FrenzyMeterModel locked(settings(), bus);
    locked.setupForPlayer(0, false);
    EXPECT_TRUE(locked.disabled());
    locked.add(chainOf({0, 0, 0}));
    // A locked meter refuses fill as well, unlike one whose charging is merely switched off.
    // Nothing is stored for later: after unlocking, the value is just the 12 of the new chain.
    locked.fill();
    EXPECT_DOUBLE_EQ(locked.value(), 0.0);
    locked.unlock();
    locked.add(chainOf({0, 0, 0}));
    EXPECT_DOUBLE_EQ(locked.value(), 12.0);
}

TEST_F(FrenzyMeterModelTest, AMaximumOverrideStaysWhenTheNextSetUpKeepsTheMaximum)
{
    meter.setupForPlayer(0, true, 50);
    // Leaving out the maximum keeps the 50 set before instead of returning to the 100 from the
    // settings. The hit amount follows it: 50 / 5 x 0.5 = 5.
    meter.setupForPlayer(0, true);
    EXPECT_DOUBLE_EQ(meter.max(), 50.0);
    EXPECT_DOUBLE_EQ(meter.amountToRemoveOnHit(), 5.0);
    // With a maximum of 50, each segment is 10 wide, so 40 lands in segment 4; with 100 it would
    // be segment 2.
    charge(40);
    EXPECT_EQ(meter.currentMultiplierIndex(), 4);
}

TEST_F(FrenzyMeterModelTest, ASegmentPastTheColourTableTakesTheLastColour)
{
    auto seven = settings();
    seven.scoreMultipliers = {1, 2, 3, 4, 5, 6, 7};
    FrenzyMeterModel meterOfSeven(seven, bus);
    // No setupForPlayer is needed for this: a newly constructed meter accepts a fill.
    meterOfSeven.fill();
    EXPECT_EQ(meterOfSeven.currentMultiplierIndex(), 6);
    EXPECT_EQ(meterOfSeven.currentScoreMultiplier(), 7);
    EXPECT_EQ(meterOfSeven.currentScoreColor(), 0xFF56E1F0u);
    // An index below the table gives white rather than being clamped to the first colour.
    EXPECT_EQ(FrenzyMeterModel::colorForSegment(-1), FrenzyMeterModel::WHITE);
}

TEST(FrenzyMeterSettingsTest, TheTuningIsReadAndAnEmptyOrMissingTableOrAMissingKeyIsRefused)
{
    struct Case {
        const char* json;
        std::string error;
    };
    // An empty table and a missing one fail differently: the first has its own message, the second
    // reports the path of the key not found.
    const std::vector<Case> cases = {
        {R"({"frenzyMeter": {"max": 100, "scoreMultipliers": [], "iconValue": 1, "chainLengthModifier": 1, "activatedNumTurns": 3}})",
         FrenzyMeterModel::NO_MULTIPLIERS},
        {R"({"frenzyMeter": {"max": 100, "iconValue": 1, "chainLengthModifier": 1, "activatedNumTurns": 3}})",
         "Could not find TweakableData at frenzyMeter.scoreMultipliers"},
        {R"({"frenzyMeter": {"max": 0, "scoreMultipliers": [1], "iconValue": 1, "chainLengthModifier": 1, "activatedNumTurns": 3}})",
         FrenzyMeterModel::MAX_NOT_POSITIVE},
        {R"({"frenzyMeter": {"max": 100, "scoreMultipliers": [1], "chainLengthModifier": 1, "activatedNumTurns": 3}})",
         "Could not find TweakableData at frenzyMeter.iconValue"},
    };
    for (const auto& c : cases) {
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", c.json);
        try {
            (void)FrenzyMeterModel::Settings::read();
            // Reached only if read() did not throw, which is itself a failure for each of these
            // cases.
            ADD_FAILURE() << c.json;
        } catch (const platform::runtime::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.json;
        }
        // Clears the record before the next case loads its own under the same key. This test has
        // no fixture, so it must clean up by hand.
        rivetfall::testing::tearDownEngineState();
    }

    rivetfall::testing::addRecord<rivetfall::data::TweakableData>(
        "tweakables",
        R"({"frenzyMeter": {"max": 80, "scoreMultipliers": [1, 2.7, 3], "iconValue": 2, "chainLengthModifier": 1.2, "activatedNumTurns": 4}})");
    const auto read = FrenzyMeterModel::Settings::read();
    EXPECT_DOUBLE_EQ(read.max, 80.0);
    EXPECT_THAT(read.scoreMultipliers, ElementsAre(1, 2, 3)) << "a fraction is cut toward zero";
    EXPECT_EQ(read.activatedNumTurns, 4);
    FightEventBus bus;
    FrenzyMeterModel meter(read, bus);
    // The tuning above has no segmentPercentageToRemoveOnHit. Reading the settings and
    // constructing the meter still succeed; the gap shows up only when a player is set up.
    EXPECT_THROW(meter.setupForPlayer(0, true), platform::runtime::Error) << "the hit share is read at set-up";
    rivetfall::testing::tearDownEngineState();
}
