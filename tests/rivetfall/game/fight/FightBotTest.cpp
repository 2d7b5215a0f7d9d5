#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "rivetfall/game/BoardTestSupport.hpp"
#include "rivetfall/game/fight/FightBot.hpp"
#include "support/AllocationCount.hpp"


using platform::runtime::Value;
using rivetfall::game::FightContext;
using rivetfall::game::GameBoard;
using rivetfall::game::TileCombo;
using rivetfall::game::fight::FightBot;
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
            "frenzyMeter": {"bonusMultiplier": 1.5}})");
        context = std::make_unique<FightContext>(FightContext::Seeds{5, 6});
        owner.elementValue = 1;
        enemy.elementValue = 2;
        rivetfall::game::BoardLayout layout;
        layout.rows = 7;
        layout.columns = 7;
        board = std::make_shared<GameBoard>(*context, layout);
        board->setupForPlayer(0, &owner, &enemy, rivetfall::testing::weights({30, 25, 20, 10, 0, 0, 8, 1, 0}), Value());
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    std::unique_ptr<FightContext> context;
    BoardRobot owner{0};
    BoardRobot enemy{1};
    std::shared_ptr<GameBoard> board;
};

} // namespace

// The bot tests hundreds of chains a turn: once its lists and the board's have grown, the
// chain rule allocates nothing and a whole search allocates only the chain it hands back.
TEST_F(FightBotTest, AWarmSearchAllocatesOnlyTheChainItChooses)
{
    FightBot bot(*board, owner, enemy, context->logicRandom());
    ASSERT_FALSE(bot.chooseChain().empty());
    const std::size_t evaluations = bot.evaluations();

    GameBoard::TileList chain{board->tileAt(3, 3)};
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

    GameBoard::TileList chosen;
    {
        const AllocationCount count;
        chosen = bot.chooseChain();
        allocations = count.value();
    }
    EXPECT_EQ(allocations, 1);
    EXPECT_GE(chosen.size(), 2u);
    EXPECT_EQ(bot.evaluations(), 2 * evaluations);
}
