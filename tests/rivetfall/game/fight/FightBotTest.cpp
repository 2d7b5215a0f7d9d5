#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "rivetfall/game/fight/FightBot.hpp"
#include "rivetfall/game/fight/FightEventBus.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "support/AllocationCount.hpp"

using platform::runtime::Value;
using rivetfall::game::board::ChainBoard;
using rivetfall::game::board::TileCombo;
using rivetfall::game::fight::FightBot;
using rivetfall::game::fight::FightContext;
using rivetfall::testing::BoardRobot;

using testing_support::AllocationCount;

namespace {

class FightBotTest : public testing::Test {
  protected:
    void SetUp() override
    {
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({
            "powerupStrengthBonusAmount": 3, "fusionThreshold": 6, "lengthBonusModifier": 0.5,
            "bonusPowerupThreshold": 8, "chainReactionThresholds": [5, 8, 11],
            "elementalModifiers": [[1, 1, 1, 1], [1, 1, 1.5, 0.5], [1, 0.5, 1, 1.5], [1, 1.5, 0.5, 1]],
            "frenzyMeter": {"bonusMultiplier": 1.5}, "powerUpMaxes": [20, 10, 8, 15]})");
        context = std::make_unique<FightContext>(FightContext::Seeds{5, 6});
        owner.elementValue = 1;
        enemy.elementValue = 2;
        rivetfall::game::board::BoardLayout layout;
        layout.rows = 7;
        layout.columns = 7;
        board = std::make_shared<ChainBoard>(*context, layout);
        board->setupForPlayer(0, &owner, &enemy, rivetfall::testing::weights({30, 25, 20, 10, 0, 0, 8, 1, 0}), Value());
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    std::unique_ptr<FightContext> context;
    BoardRobot owner{0};
    BoardRobot enemy{1};
    std::shared_ptr<ChainBoard> board;
};

} // namespace

// The bot tests hundreds of chains a turn: once its lists and the board's have grown, the
// chain rule allocates nothing and a whole search allocates only the chain it hands back.
TEST_F(FightBotTest, AWarmSearchAllocatesOnlyTheChainItChooses)
{
    FightBot bot(*board, owner, enemy, context->logicRandom());
    ASSERT_FALSE(bot.chooseChain().empty());
    const std::size_t evaluations = bot.evaluations();

    ChainBoard::TileList chain{board->tileAt(3, 3)};
    for (const auto& next : board->getSurroundingTiles(*chain.back()))
        if (board->canChain(chain, next)) {
            chain.push_back(next);
            break;
        }
    ASSERT_EQ(chain.size(), 2u);
    const auto around = board->getSurroundingTiles(*chain.back());
    const auto signature = TileCombo::calculateSignature(chain);
    int accepted = 0;
    long allocations = 0;
    {
        const AllocationCount count;
        for (const auto& next : around)
            accepted += (board->canChain(chain, next) ? 1 : 0) + (board->canChain(chain, signature, next) ? 1 : 0);
        allocations = count.value();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(accepted, 0);

    ChainBoard::TileList chosen;
    {
        const AllocationCount count;
        chosen = bot.chooseChain();
        allocations = count.value();
    }
    EXPECT_EQ(allocations, 1);
    EXPECT_GE(chosen.size(), 2u);
    EXPECT_EQ(bot.evaluations(), 2 * evaluations);
}

// A shield is worth only what the robot can still hold of it: all of the chain's strength with
// room to spare, the room when it is less, next to nothing on a full shield.
TEST_F(FightBotTest, ADefenseChainIsWorthOnlyTheShieldItsRobotCanStillHold)
{
    const ChainBoard::TileList chain{FightContext::makeDataTile(2), FightContext::makeDataTile(2),
                                     FightContext::makeDataTile(2)};
    FightBot bot(*board, owner, enemy, context->logicRandom());
    const double strength = bot.score(chain); // no capacity set: the whole strength
    ASSERT_GT(strength, 2.0);
    struct Case {
        double capacity, shield, expected;
    };
    for (const Case& c : {Case{100, 0, strength}, Case{100, 100 - strength + 1, strength - 1},
                          Case{50, 50, 0.05 * strength}, Case{50, 60, 0.05 * strength}}) {
        bot.setShieldCapacity(c.capacity);
        owner.shield = c.shield;
        EXPECT_DOUBLE_EQ(bot.score(chain), c.expected) << c.capacity << " " << c.shield;
    }
}

// The bot draws only chains the board takes on release: a run through a fusion tile counts only as
// an equipment combo of the owner's, and a power-up after a fusion tile does not make a run of it.
TEST_F(FightBotTest, AChainTheBoardRefusesOnReleaseIsNeverChosen)
{
    using rivetfall::game::board::GameTile;
    auto tile = [](int type) { return FightContext::makeDataTile(type); };
    auto bomb = [&] {
        auto t = tile(7);
        t->setPowerUpType(rivetfall::game::meters::PowerUpTypes::BOMB_PHYSICAL);
        return t;
    };
    FightBot bot(*board, owner, enemy, context->logicRandom());
    struct Case {
        const char* name;
        ChainBoard::TileList chain;
        bool withCombo, expected;
    };
    const Case cases[] = {
        {"two fists", {tile(0), tile(0)}, false, true},
        {"one fist", {tile(0)}, false, false},
        {"fists then a fusion", {tile(0), tile(0), tile(4)}, false, false},
        {"fist, fusion, power-up", {tile(0), tile(4), bomb()}, false, false},
        {"fist, fusion, fist without a combo", {tile(0), tile(4), tile(0)}, false, true},
        {"fist, fusion, fist with the combo", {tile(0), tile(4), tile(0)}, true, true},
        {"fists, fusion, shields without a combo", {tile(0), tile(0), tile(4), tile(2)}, false, true},
        {"fists and a bomb", {tile(0), bomb(), tile(0)}, false, true},
    };
    for (const Case& c : cases) {
        owner.comboList.clear();
        if (c.withCombo)
            owner.comboList.push_back(std::make_shared<TileCombo>(Value::list({Value("physical"), Value("physical")})));
        EXPECT_EQ(bot.releasable(c.chain), c.expected) << c.name;
    }
}

namespace {

struct CountedStock : rivetfall::game::meters::IPowerUpStock {
    int getNumPowerUps(int) const override { return count; }
    void usePowerUp(int) override { --count; }
    int count = 1;
};

} // namespace

// An energy chain is worth half its strength while one of the player's meters wants charging (a
// slot the player owns, holding fewer ready uses than it owns power-ups), next to nothing else.
TEST_F(FightBotTest, AnEnergyChainIsWorthSomethingOnlyWhileAMeterWantsCharging)
{
    using rivetfall::game::meters::PowerUpMeterModel;
    const ChainBoard::TileList chain{FightContext::makeDataTile(3), FightContext::makeDataTile(3),
                                     FightContext::makeDataTile(3)};
    rivetfall::game::fight::FightEventBus events;
    CountedStock stock;
    PowerUpMeterModel owned(0, events, stock);
    PowerUpMeterModel locked(1, events, stock);
    owned.setupForPlayer(0, true, rivetfall::game::meters::PowerUpTypes::BOMB);
    locked.setupForPlayer(0, false, rivetfall::game::meters::PowerUpTypes::BOMB);
    FightBot bot(*board, owner, enemy, context->logicRandom());
    bot.setMeters({&owned});
    const double wanted = bot.score(chain);
    ASSERT_GT(wanted, 0.0);
    bot.setMeters({});
    EXPECT_DOUBLE_EQ(bot.score(chain), 0.1 * wanted) << "no meter";
    bot.setMeters({&locked});
    EXPECT_DOUBLE_EQ(bot.score(chain), 0.1 * wanted) << "a slot the player does not own";
    owned.fill(); // one ready use of the one owned
    bot.setMeters({&locked, &owned});
    EXPECT_DOUBLE_EQ(bot.score(chain), 0.1 * wanted) << "every owned power-up ready";
    stock.count = 2;
    EXPECT_DOUBLE_EQ(bot.score(chain), wanted) << "a second power-up to charge for";
}
