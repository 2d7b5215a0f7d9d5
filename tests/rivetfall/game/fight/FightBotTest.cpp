#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "rivetfall/game/BoardTestSupport.hpp"
#include "rivetfall/game/fight/FightBot.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define FIGHT_BOT_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIGHT_BOT_TEST_UNDER_ASAN 1
#endif
#endif

using platform::runtime::Value;
using rivetfall::game::FightContext;
using rivetfall::game::GameBoard;
using rivetfall::game::TileCombo;
using rivetfall::game::fight::FightBot;
using rivetfall::testing::BoardRobot;

namespace {

/// Counts the allocations this thread makes while one is alive. Without a sanitizer the test
/// program's own operator new (below) reports them; AddressSanitizer brings its own operator
/// new, so under it the sanitizer's allocation hook does.
class AllocationCount {
  public:
    AllocationCount()
    {
        s_count = 0;
        s_counting = true;
    }
    ~AllocationCount() { s_counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long value() const { return s_count; }

    static void record()
    {
        if (s_counting)
            ++s_count;
    }

  private:
    static inline thread_local bool s_counting = false;
    static inline thread_local long s_count = 0;
};

} // namespace

#ifdef FIGHT_BOT_TEST_UNDER_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
const int allocationHooks = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, std::size_t) { AllocationCount::record(); }, [](const volatile void*) {});
} // namespace
#else
// Not inlined: GCC would then see free() taking what operator new returned, and warn.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    AllocationCount::record();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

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
