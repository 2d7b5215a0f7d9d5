/*
 * Drives PowerUpMeterModel as a fight would: chains add charge, full charges become ready uses,
 * and a ready use is spent when match and turn allow it. A meter is bound to a player and a
 * power-up type first, and its maximum is looked up at that moment, so the tweakables record has
 * to be installed before binding. Owned power-ups come from the in-memory Stock. Events sent on
 * the shared bus are flattened to text lines in `sent`, which lets a test compare content and
 * order together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using rivetfall::game::meters::PowerUpMeterModel;
using rivetfall::game::meters::PowerUpTypes;
using testing::ElementsAre;

namespace {

// A type without an entry counts as 0 owned. Spending has no floor: operator[] creates a missing
// entry at 0 and the decrement takes it to -1, so the meter has to check ownership before it calls
// usePowerUp.
struct Stock : rivetfall::game::meters::IPowerUpStock {
    int getNumPowerUps(int type) const override
    {
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    void usePowerUp(int type) override { --counts[type]; }
    std::map<int, int> counts;
};

class PowerUpMeterModelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The maxima are indexed by power-up type, so HEALTH (1) charges against 10 and BOMB (2)
        // against 15.
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>(
            "tweakables", R"({"powerUpMaxes": [20, 10, 15, 30], "powerupBombAmount": 25})");
        for (const char* name : {"POWERUP_READY", "ACTIVATE_POWERUP"}) {
            bus.addEventListener(name, FightEventBus::Listener::keyed(this, name, [this](const FightEvent& e) {
                                     std::string line = e.type;
                                     // Fields are written in this fixed order and left out when
                                     // null, so an expected line names just the fields its event
                                     // carries.
                                     for (const char* field : {"type", "playerId", "powerUpType", "powerUpStrength"}) {
                                         if (!e.data.get(field).isNull())
                                             line += std::string(" ") + field + "=" + e.data.get(field).toString();
                                     }
                                     sent.push_back(line);
                                 }));
        }
        stock.counts = {{PowerUpTypes::HEALTH, 3}, {PowerUpTypes::BOMB, 2}};
        health.setupForPlayer(0, true, PowerUpTypes::HEALTH);
        bomb.setupForPlayer(0, true, PowerUpTypes::BOMB);
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    // Both calls are needed before spend() can succeed: one opens the match, the other gives the
    // turn to player 0, the owner of the meters.
    void startPlayersTurn(PowerUpMeterModel& meter)
    {
        meter.onMatchStart();
        meter.setTurnPlayerId(0);
    }

    // Members are initialised in declaration order, so the bus and the stock must stay above the
    // meters that receive them.
    FightEventBus bus;
    Stock stock;
    PowerUpMeterModel health{0, bus, stock};
    PowerUpMeterModel bomb{1, bus, stock};
    std::vector<std::string> sent;
};

} // namespace

TEST_F(PowerUpMeterModelTest, AChainOf25ReadiesTwoUsesOfAMaximumOf10AndKeepsTheRest)
{
    // 25 against a maximum of 10 takes 10 twice and leaves 5. The text then reads ready uses over
    // owned ones, 2/3.
    health.add(25);
    EXPECT_EQ(health.activeCount(), 2);
    EXPECT_DOUBLE_EQ(health.value(), 5.0);
    EXPECT_EQ(health.amountText(), "2/3");
    EXPECT_TRUE(health.readyShown());
    EXPECT_THAT(sent, ElementsAre("POWERUP_READY type=1", "POWERUP_READY type=1"));
}

TEST_F(PowerUpMeterModelTest, WithEveryOwnedUseReadyAFurtherChainLeavesTheMeterFull)
{
    // 30 readies both owned bombs exactly. The next 4 cannot ready a third, so the meter shows its
    // full 15 rather than 4, and no event is sent.
    bomb.add(30);
    EXPECT_EQ(bomb.activeCount(), 2);
    sent.clear();
    bomb.add(4);
    EXPECT_EQ(bomb.activeCount(), 2);
    EXPECT_DOUBLE_EQ(bomb.value(), 15.0);
    EXPECT_DOUBLE_EQ(bomb.fillFraction(), 1.0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PowerUpMeterModelTest, EveryMeterChargesFromTheSameChainAgainstItsOwnMaximum)
{
    health.add(12);
    bomb.add(12);
    EXPECT_EQ(health.activeCount(), 1);
    EXPECT_DOUBLE_EQ(health.value(), 2.0);
    EXPECT_EQ(bomb.activeCount(), 0);
    EXPECT_DOUBLE_EQ(bomb.value(), 12.0);
}

TEST_F(PowerUpMeterModelTest, ASlotWithoutPowerUpsOrNotOwnedShowsTheEmptyTextAndNeverCharges)
{
    // The stock has no converters. With a maximum of 30, a chain of 100 would otherwise ready
    // three uses.
    PowerUpMeterModel converter(2, bus, stock);
    converter.setupForPlayer(0, true, PowerUpTypes::CONVERTER);
    converter.add(100);
    EXPECT_DOUBLE_EQ(converter.value(), 0.0);
    EXPECT_EQ(converter.amountText(), "");
    EXPECT_FALSE(converter.readyShown());

    // Three HEALTH power-ups are in stock, so it is the false ownership flag alone that stops the
    // charge.
    PowerUpMeterModel locked(2, bus, stock);
    locked.setupForPlayer(0, false, PowerUpTypes::HEALTH);
    locked.add(100);
    EXPECT_DOUBLE_EQ(locked.value(), 0.0);
    EXPECT_EQ(locked.amountText(), "");

    // A meter set up for player 1 stays unbound at type -1 and ignores charge, whatever the stock
    // holds.
    PowerUpMeterModel enemys(0, bus, stock);
    enemys.setupForPlayer(1, true, PowerUpTypes::HEALTH);
    EXPECT_EQ(enemys.type(), -1);
    enemys.add(100);
    EXPECT_DOUBLE_EQ(enemys.value(), 0.0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PowerUpMeterModelTest, SpendingAReadyUseSendsItsStrengthAndUsesOnePowerUpUp)
{
    bomb.add(15);
    startPlayersTurn(bomb);
    // Drops the POWERUP_READY event from charging, so that only the activation is compared.
    sent.clear();
    EXPECT_TRUE(bomb.spend());
    EXPECT_THAT(sent, ElementsAre("ACTIVATE_POWERUP playerId=0 powerUpType=2 powerUpStrength=25"));
    EXPECT_EQ(stock.getNumPowerUps(PowerUpTypes::BOMB), 1);
    // Spending lowers both sides of the text: no use is ready and one bomb is still owned.
    EXPECT_EQ(bomb.amountText(), "0/1");
    EXPECT_FALSE(bomb.readyShown());
    EXPECT_FALSE(bomb.spend()) << "no use is ready";
}

TEST_F(PowerUpMeterModelTest, AReadyUseCannotBeSpentBeforeTheMatchAfterADefeatOrDuringTheEnemysTurn)
{
    // One ready use is kept throughout, so each refusal comes from the match or turn state and not
    // from missing charge. A refused spend must leave that use in place for the last one to
    // succeed.
    health.add(10);
    health.setTurnPlayerId(0);
    EXPECT_FALSE(health.spend()) << "before the first match start";
    health.onMatchStart();
    health.setTurnPlayerId(1);
    EXPECT_FALSE(health.spend()) << "during the enemy's attack";
    health.setTurnPlayerId(-1);
    EXPECT_FALSE(health.spend()) << "between turns";
    health.setTurnPlayerId(0);
    health.onRobotDefeated();
    EXPECT_FALSE(health.spend()) << "after a defeat";
    // The turn still belongs to player 0, so a new match start is enough to allow spending again.
    health.onMatchStart();
    EXPECT_TRUE(health.spend());
    EXPECT_EQ(stock.getNumPowerUps(PowerUpTypes::HEALTH), 2);
}

TEST_F(PowerUpMeterModelTest, OnlyAnEnergyPreviewAimedAtTheOwnerShowsTheBand)
{
    health.onSelectionPreview(3, 0, 6, true);
    EXPECT_TRUE(health.previewShown());
    EXPECT_DOUBLE_EQ(health.previewAmount(), 6.0);
    health.onSelectionPreview(3, 1, 9, true);
    EXPECT_DOUBLE_EQ(health.previewAmount(), 6.0) << "aimed at the enemy: unchanged";
    // A false last argument hides the band even though the preview is aimed at the owner.
    health.onSelectionPreview(3, 0, 2, false);
    EXPECT_FALSE(health.previewShown()) << "a one-tile energy chain";
    health.onSelectionPreview(3, 0, 6, true);
    health.onSelectionPreview(0, 1, 12, true);
    EXPECT_FALSE(health.previewShown()) << "an attack preview hides the band";
    EXPECT_DOUBLE_EQ(health.previewAmount(), 6.0);
    // Real charge clears the previewed amount, which had outlived the hidden band.
    health.add(1);
    EXPECT_DOUBLE_EQ(health.previewAmount(), 0.0);
}

TEST_F(PowerUpMeterModelTest, TheScriptedFillReadiesOneMissingUse)
{
    health.add(4);
    // With 4 of 10 charged, the fill completes just the current use and leaves nothing over.
    health.fill();
    EXPECT_EQ(health.activeCount(), 1);
    EXPECT_DOUBLE_EQ(health.value(), 0.0);
}

TEST_F(PowerUpMeterModelTest, AMissingOrNonPositiveMaximumIsRefusedAtBinding)
{
    // SetUp already installed a full list of maxima, so it is removed before a shorter one takes
    // its place.
    rivetfall::testing::tearDownEngineState();
    rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({"powerUpMaxes": [20, 0]})");
    PowerUpMeterModel meter(0, bus, stock);
    // With the list [20, 0], type 1 finds a 0, type 3 lies past the end and type -1 before the
    // start. The last two share one message form.
    struct Case {
        int type;
        std::string error;
    };
    for (const Case& c : {Case{1, "powerUpMaxes must be above 0 for power-up type 1"},
                          Case{3, "powerUpMaxes has no maximum for power-up type 3"},
                          Case{-1, "powerUpMaxes has no maximum for power-up type -1"}}) {
        try {
            meter.setupForPlayer(0, true, c.type);
            // Reached only when binding did not throw; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << c.type;
        } catch (const platform::runtime::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}
