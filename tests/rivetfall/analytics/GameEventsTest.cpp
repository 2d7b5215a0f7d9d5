/*
 * Pins the exact JSON of the game's analytics events and the way a mission key leads to a quest
 * chain with its number of steps. The fixture files two worlds in the static-data store and makes
 * the chain lookup read them, so the chain totals expected below come from real records. The last
 * test then installs a lookup of its own to see which world keys are asked for. Store and lookup
 * are process-wide, so the fixture's destructor resets both.
 */
#include <gmock/gmock.h>

#include "platform/runtime/Value.hpp"
#include "rivetfall/analytics/MissionBeginEvent.hpp"
#include "rivetfall/analytics/MissionEndEvent.hpp"
#include "rivetfall/analytics/MissionQuestChain.hpp"
#include "rivetfall/analytics/TallyraActiveBotChangedEvent.hpp"
#include "rivetfall/analytics/TallyraBotUpgradeEvent.hpp"
#include "rivetfall/analytics/TallyraGameOverEvent.hpp"
#include "rivetfall/analytics/TallyraMatchEndEvent.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace rivetfall::analytics {
namespace {

// Stops right before the value of statsUpdate, so an expected text goes on with true or false as
// its own event requires.
const std::string HEAD = R"("user":null,"statsUpdate":)";

/// Two worlds in the static-data store, counted by the game's own lookup of stored worlds.
class TheGamesEvents : public ::testing::Test {
protected:
    TheGamesEvents()
    {
        auto& store = tindrel::data::StaticDataManager::instance();
        // One key has a padded number and the other has none, so a mission key such as
        // "world_02_05" can reach "world_2" only through the lookup's fallback spelling.
        for (const auto& [key, count] : {std::pair<const char*, int>{"world_01", 12}, {"world_2", 8}})
            store.addParsedStaticData(tindrel::data::StaticDataClass::of<data::WorldData>(),
                                      std::make_shared<data::WorldData>(
                                          key, platform::runtime::Value::parse(
                                                   "{\"missionCount\": " + std::to_string(count) + "}")));
        MissionQuestChain::useStoredWorlds();
    }
    ~TheGamesEvents() override
    {
        // The lookup is static and would outlive this fixture, so it is cleared before the store
        // it reads is disposed of.
        MissionQuestChain::setWorldMissionCount(nullptr);
        tindrel::data::StaticDataManager::dispose();
    }
};

TEST_F(TheGamesEvents, WriteTheirKeysInOrder)
{
    // The numbers after the key are the level and then the physical, elemental, defense and
    // unassigned points; the JSON writes the points first and the bot after them. Whole texts are
    // compared, so a changed key order fails too.
    TallyraBotUpgradeEvent upgrade("bot_fire", 4, 2, 1, 0, 3);
    TallyraActiveBotChangedEvent changed("bot_fire", 1);
    TallyraGameOverEvent gameOver("world_01_03", true, 93.5, 40, 120, "bot_fire", 5, 9100);
    TallyraMatchEndEvent matchEnd("world_01_03_step2", 31, 4, 15, 0, "bot_fire", 5, 60, "agent_easy", "bot_ice", 3, 0,
                                  false);
    EXPECT_EQ(upgrade.eventData().dump(), R"({"event":"botUpgrade",)" + HEAD +
                                              R"(false,"physical":2,"elemental":1,"defense":0,"unassigned":3,)"
                                              R"("botType":"bot_fire","botLevel":4})");
    // No earlier bot was given, which is written as an empty oldBotType and level -1 rather than
    // by leaving the keys out.
    EXPECT_EQ(changed.eventData().dump(), R"({"event":"activeBotChanged",)" + HEAD +
                                              R"(false,"botType":"bot_fire","botLevel":1,"oldBotType":"","oldBotLevel":-1})");
    EXPECT_EQ(gameOver.eventData().dump(), R"({"event":"gameOver",)" + HEAD +
                                               R"(true,"duration":93.5,"botBucks":40,"xp":120,"botType":"bot_fire",)"
                                               R"("botLevel":5,"score":9100,"mission":"world_01_03","result":"won"})");
    // The duration 31 is written as 31.0 because it is a floating-point value, while the counts
    // stay whole numbers. The final false becomes "loss".
    EXPECT_EQ(matchEnd.eventData().dump(),
              R"({"event":"matchEnd",)" + HEAD +
                  R"(false,"mission":"world_01_03_step2","duration":31.0,"movesLeft":4,"botBucks":15,"xp":0,)"
                  R"("agentType":"agent_easy","botType":"bot_fire","botLevel":5,"botHealth":60,"opponentType":"bot_ice",)"
                  R"("opponentLevel":3,"opponentHealth":0,"result":"loss"})");
}

TEST_F(TheGamesEvents, MissionQuestsCountAgainstTheirWorld)
{
    // The step is the 3 passed in, not a number read from the key; only the chain name and its
    // total of 12 come from "world_01_03".
    MissionBeginEvent begin("world_01_03", 3);
    MissionEndEvent won("world_01_03", 3, true);
    MissionEndEvent lost("world_01_03", 3, false);
    EXPECT_EQ(begin.eventData().dump(), R"({"event":"questBegin",)" + HEAD +
                                            R"(true,"name":"world_01_03","chainName":"world_01","chainStepNumber":3,)"
                                            R"("chainTotalSteps":12})");
    EXPECT_EQ(won.eventData().dump(), R"({"event":"questEnd",)" + HEAD +
                                          R"(false,"name":"world_01_03","chainName":"world_01","chainStepNumber":3,)"
                                          R"("chainTotalSteps":12})");
    // The last constructor argument picks the event name: true gives questEnd, false gives
    // questFail.
    EXPECT_EQ(lost.eventName(), "questFail");
}

TEST_F(TheGamesEvents, MissionChainsFollowTheKeysPieces)
{
    struct Case {
        const char* key;
        const char* chain;
        std::int32_t total;
    };
    // The chain name is made of the key's first two pieces, except for tutorials. It keeps that
    // spelling even when the total is found under the second candidate, and a world that is not
    // found gives a total of 0, not an error.
    for (const Case& c : {Case{"world_02_05", "world_02", 8},        // found as its second candidate "world_2"
                          Case{"myTutorial_01", "world_01", 12},     // tutorials count against the first world
                          Case{"world_Tutorial_x", "world_01", 12},
                          Case{"world_09_01", "world_09", 0},        // no such world
                          Case{"solo", "solo", 0},                   // one piece: "solo", then "solo_0"
                          Case{"world_xx_1", "world_xx", 0}}) {
        const auto chain = MissionQuestChain::of(c.key);
        EXPECT_EQ(chain.chainName, c.chain) << c.key;
        EXPECT_EQ(chain.totalSteps, c.total) << c.key;
    }
    std::vector<std::string> asked;
    // Finding nothing makes the lookup go through its candidates to the end. The lambda refers to
    // a local vector, so it must not be called after this test; the fixture's destructor removes
    // it.
    MissionQuestChain::setWorldMissionCount([&](const std::string& world) -> std::optional<std::int32_t> {
        asked.push_back(world);
        return std::nullopt;
    });
    MissionQuestChain::of("solo");
    MissionQuestChain::of("world_xx_1");
    // The second candidate ends in the plain number of the second piece, and in 0 if that piece is
    // absent or not a number: "xx" gives "world_0".
    EXPECT_THAT(asked, ::testing::ElementsAre("solo", "solo_0", "world_xx", "world_0"));
}

} // namespace
} // namespace rivetfall::analytics
