#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/IRobotRecord.hpp"
#include "rivetfall/game/fight/GameInfoFightRun.hpp"

using platform::runtime::Value;
using rivetfall::data::GameInfo;
using rivetfall::data::MissionData;
using rivetfall::data::MissionRandom;
using rivetfall::data::player::MissionInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::game::fight::GameInfoFightRun;
using rivetfall::game::fight::IFightRun;

namespace {

struct CountingSave : rivetfall::game::fight::IPlayerSave {
    int saves = 0;
    bool savePlayerData() override
    {
        ++saves;
        return true;
    }
};

class GameInfoFightRunTest : public rivetfall::testing::PlayerRecordsTest {
  protected:
    void SetUp() override
    {
        PlayerRecordsTest::SetUp();
        Value tweakables = tweakableRecord();
        tweakables.set("baseScoreFormula", Value::parse(R"({"tileScores": [{"maxIndex": 99, "score": 10}],
            "fusionTileScoreBonus": [0], "chainMultiplier": 5, "botsBeatMultiplier": 100})"));
        rivetfall::testing::addRecord<rivetfall::data::AgentData>(
            "grunt", R"({"behaviours": [{}], "avaiableBotTypes": ["bolt"], "botName": "Grunt"})");
        const std::string step = R"("agentSelectFunction": "agentSelect", "agentSelectArgs": {"agentKey": "grunt"},
            "agentLevelFunction": "levelRange", "agentLevelArgs": {"agentLevelMin": 3, "agentLevelMax": 4})";
        fights =
            rivetfall::testing::addRecord<MissionData>("fights", R"({"totalMoves": 20, "steps": [{"numBots": 1, )" +
                                                                     step + R"(}, {"numBots": -1, )" + step + "}]}");
        player = std::make_unique<PlayerInfo>();
        PlayerInfo::setCurrent(player.get());
        player->setActiveRobot(player->addRobot("A", bolt));
        MissionRandom::seed(3);
    }
    void TearDown() override
    {
        GameInfo::setCurrent(nullptr);
        PlayerInfo::setCurrent(nullptr);
        MissionRandom::set(nullptr);
        PlayerRecordsTest::TearDown();
    }

    std::shared_ptr<MissionData> fights;
    std::unique_ptr<PlayerInfo> player;
};

} // namespace

TEST_F(GameInfoFightRunTest, TheDrawnOpponentHasItsLevelsHealthAndItsOwnBaseItemsAndOpensTheNextFightsRecord)
{
    MissionInfo mission(fights);
    GameInfo game(mission);
    CountingSave save;
    GameInfoFightRun run(game, &save);
    run.setOpponent(player->activeRobot(), nullptr, nullptr);
    const std::size_t owned = player->ownedEquipment().size();
    rivetfall::testing::FixedRandom random({0.0, 0.0});
    const auto picked = run.pickOpponent(random);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->agent->key(), "grunt");
    // Level 3 of bolt: 46 + 4 x 3, and 4 more from its own helm.
    EXPECT_EQ(picked->record->maxHealth(), 62);
    EXPECT_EQ(picked->record->health(), 62);
    EXPECT_EQ(player->ownedEquipment().size(), owned) << "the enemy's base items are not the player's";
    run.startMatch();
    ASSERT_TRUE(game.match());
    EXPECT_EQ(game.match()->opponent->name(), "Grunt");
    EXPECT_EQ(game.match()->agent->key(), "grunt");

    // The player hit first: first blood goes; a repair counts nothing.
    run.recordHealthChange(0, -5);
    run.recordHealthChange(0, 3);
    run.recordHealthChange(1, -12.5);
    EXPECT_FALSE(game.match()->firstBlood);
    EXPECT_EQ(game.match()->damageTaken, 5);
    EXPECT_EQ(game.match()->numHitsTaken, 1);
    EXPECT_EQ(game.match()->damageDealt, 12);
    EXPECT_EQ(game.match()->numHitsDealt, 1);

    run.savePlayer();
    EXPECT_EQ(save.saves, 1);
}

TEST_F(GameInfoFightRunTest, AStepOfBotCountMinusOneNeverEnds)
{
    MissionInfo mission(fights);
    GameInfo game(mission);
    GameInfoFightRun run(game);
    EXPECT_EQ(run.advance(), IFightRun::NextStep::NewStep);
    for (int fight = 0; fight < 5; ++fight)
        EXPECT_EQ(run.advance(), IFightRun::NextStep::SameStep);
}
