#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "rivetfall/game/BoardTestSupport.hpp"
#include "rivetfall/game/FightTestSupport.hpp"
#include "rivetfall/game/fight/HeadlessFight.hpp"

using rivetfall::game::fight::HeadlessMission;
using rivetfall::game::fight::HeadlessResult;
using rivetfall::game::fight::playHeadlessMission;
using rivetfall::testing::action;

namespace {

// The soak test plays a thousand fights. Under AddressSanitizer and UndefinedBehaviorSanitizer
// (an unoptimised build whose every allocation is checked) they take over two minutes, so there
// it plays the first hundred: the sanitizers look for memory and arithmetic faults, which the
// same code paths show in a hundred fights, while the optimised build keeps the full count.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t SOAK_FIGHTS = 100;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::uint64_t SOAK_FIGHTS = 100;
#else
constexpr std::uint64_t SOAK_FIGHTS = 1000;
#endif
#else
constexpr std::uint64_t SOAK_FIGHTS = 1000;
#endif

class HeadlessMissionTest : public testing::Test {
  protected:
    void SetUp() override
    {
        rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({
            "upgradePointValue": 0.5, "actionEffectThreshold_Super": 20, "countdownStepTime": 0.5,
            "coinsPerTileDefault": 1, "coinsPerTileFrenzy": 2, "bonusRoundTileCost": 3,
            "bonusRoundTileCostIncrease": 2, "bonusRoundMinTiles": 2, "bonusRoundMaxTiles": 6,
            "powerupStrengthBonusAmount": 3, "powerupHealthAmount": 20, "powerupBombAmount": 15,
            "powerupConverterAmount": 4, "fusionThreshold": 6, "lengthBonusModifier": 0.5,
            "bonusPowerupThreshold": 8, "chainReactionThresholds": [5, 8, 11],
            "frenzyMeter": {"bonusMultiplier": 1.5},
            "elementalModifiers": [[1, 1, 1, 1], [1, 1, 1.5, 0.5], [1, 0.5, 1, 1.5], [1, 1.5, 0.5, 1]]})");
        rivetfall::testing::installAgentConstructor();
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    static HeadlessMission mission(std::uint64_t seed)
    {
        HeadlessMission m;
        m.seed = seed;
        m.moves = 35;
        m.dropWeights = rivetfall::testing::weights({30, 25, 20, 10, 0, 0, 8, 0, 0});
        const auto agent = rivetfall::testing::agentData(
            "[" + std::string(R"({"actions": [)") + action("WaitAgentAction", "[2]") + ", " +
            action("BasicAttackAgentAction", R"(["physical", 10, 18, 0.5])") + "]}]");
        m.opponents = {{40, 0, 0, agent}, {50, 1, 1, agent}, {60, 2, 2, agent}};
        m.breakPointAfter = 0;
        return m;
    }
};

} // namespace

TEST_F(HeadlessMissionTest, TheBotPlaysAWholeMissionOfThreeOpponentsToItsEndAndTheSameSeedGivesTheSameLog)
{
    const HeadlessResult first = playHeadlessMission(mission(7));
    const HeadlessResult second = playHeadlessMission(mission(7));
    ASSERT_TRUE(first.ended);
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.ticks, second.ticks);
    EXPECT_GT(first.chainEvaluations, 0U);
    // The countdown's 2.25 s end within the 69th tick of 1000/30 ms.
    EXPECT_EQ(first.log.front(), "2300 MATCH_START");
    EXPECT_THAT(first.log, testing::Contains(testing::HasSubstr("SELECTION_COMPLETE p0")));
    EXPECT_THAT(first.log, testing::Contains(testing::HasSubstr("SELECTION_COMPLETE p1")));
    EXPECT_EQ(first.fightsWon == 3, first.won);
}

// A thousand seeded fights (a hundred under the sanitizers), one opponent each: every one ends,
// won or lost, within the tick bound, and a second run of every fiftieth gives the same log.
TEST_F(HeadlessMissionTest, AThousandSeededFightsAllEndAndRepeatThemselves)
{
    int won = 0;
    for (std::uint64_t seed = 1; seed <= SOAK_FIGHTS; ++seed) {
        HeadlessMission single = mission(seed);
        single.opponents.resize(1);
        single.opponents[0].maxHealth = 90 + static_cast<double>(seed % 3) * 20;
        single.moves = 10;
        const HeadlessResult result = playHeadlessMission(single, false);
        ASSERT_TRUE(result.ended) << "seed " << seed << " stuck after " << result.ticks << " ticks";
        won += result.won ? 1 : 0;
        if (seed % 50 == 0) {
            const HeadlessResult a = playHeadlessMission(single);
            const HeadlessResult b = playHeadlessMission(single);
            ASSERT_EQ(a.log, b.log) << "seed " << seed;
        }
    }
    EXPECT_GT(won, 0) << won;
    EXPECT_LT(won, static_cast<int>(SOAK_FIGHTS)) << won;
}
