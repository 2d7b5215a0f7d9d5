/*
 * Runs GameInfoFightRun, the link between a fight and the mission run it belongs to, and checks
 * what it records in GameInfo. Some tests call it directly: they draw an opponent, start a match,
 * report health changes and step through the mission's fights. Others put it under a real
 * FightController with two robots and feed in tile selections through the fight's events, moving
 * the clocks by hand. The last two read the mission's steps through it to see when the board
 * changes and how it is set up. Records, current player and random source are shared state,
 * prepared before each test and cleared after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightController.hpp"
#include "rivetfall/game/fight/GameInfoFightRun.hpp"
#include "rivetfall/game/fight/PlainRobotRecord.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/game/robot/IRobotRecord.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"

using platform::runtime::Value;
using rivetfall::data::GameInfo;
using rivetfall::data::MissionData;
using rivetfall::data::MissionRandom;
using rivetfall::data::player::MissionInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::game::fight::GameInfoFightRun;
using rivetfall::game::fight::IFightRun;
using testing::ElementsAre;
using testing::Pair;

namespace {

// Stands in for the real save and counts the requests, reporting success each time.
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
        // Values go into the shared tweakable record before a test creates its GameInfo.
        tweakables.set("baseScoreFormula", Value::parse(R"({"tileScores": [{"maxIndex": 99, "score": 10}],
            "fusionTileScoreBonus": [0], "chainMultiplier": 5, "botsBeatMultiplier": 100})"));
        rivetfall::testing::addRecord<rivetfall::data::AgentData>(
            "grunt", R"({"behaviours": [{}], "avaiableBotTypes": ["bolt"], "botName": "Grunt"})");
        // The part both steps have in common: the opponent is always the agent "grunt", at level 3
        // or 4.
        const std::string step = R"("agentSelectFunction": "agentSelect", "agentSelectArgs": {"agentKey": "grunt"},
            "agentLevelFunction": "levelRange", "agentLevelArgs": {"agentLevelMin": 3, "agentLevelMax": 4})";
        // The first step is a single fight; the second has a bot count of -1, which has no end.
        fights =
            rivetfall::testing::addRecord<MissionData>("fights", R"({"totalMoves": 20, "steps": [{"numBots": 1, )" +
                                                                     step + R"(}, {"numBots": -1, )" + step + "}]}");
        player = std::make_unique<PlayerInfo>();
        PlayerInfo::setCurrent(player.get());
        // addRobot returns the index that setActiveRobot expects.
        player->setActiveRobot(player->addRobot("A", bolt));
        // A fixed seed makes mission draws the same on every run; TearDown removes the generator
        // again.
        MissionRandom::seed(3);
    }
    void TearDown() override
    {
        // The current run and player are plain pointers to objects that end with the test, so both
        // are cleared here.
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
    // Counted before the draw, so that items added to the player by mistake would show up.
    const std::size_t owned = player->ownedEquipment().size();
    // Draws of 0.0 pick the low end of each range, which makes the level 3 out of 3 to 4.
    rivetfall::testing::FixedRandom random({0.0, 0.0});
    const auto picked = run.pickOpponent(random);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->agent->key(), "grunt");
    // Level 3 of bolt: 46 + 4 x 3, and 4 more from its own helm.
    EXPECT_EQ(picked->record->maxHealth(), 62);
    EXPECT_EQ(picked->record->health(), 62);
    EXPECT_EQ(player->ownedEquipment().size(), owned) << "the enemy's base items are not the player's";
    // Opens the match record for the opponent picked above, so the pick has to come first.
    run.startMatch();
    ASSERT_TRUE(game.match());
    EXPECT_EQ(game.match()->opponent->name(), "Grunt");
    EXPECT_EQ(game.match()->agent->key(), "grunt");

    // The player hit first: first blood goes; a repair counts nothing.
    run.recordHealthChange(0, -5);
    run.recordHealthChange(0, 3);
    // Index 0 is the player and 1 the enemy, and a loss is a negative change. The enemy's loss of
    // 12.5 is recorded as 12, cut to a whole number.
    run.recordHealthChange(1, -12.5);
    EXPECT_FALSE(game.match()->firstBlood);
    EXPECT_EQ(game.match()->damageTaken, 5);
    EXPECT_EQ(game.match()->numHitsTaken, 1);
    EXPECT_EQ(game.match()->damageDealt, 12);
    EXPECT_EQ(game.match()->numHitsDealt, 1);

    // The request is passed on to the save object given to the constructor.
    run.savePlayer();
    EXPECT_EQ(save.saves, 1);
}

TEST_F(GameInfoFightRunTest, AStepOfBotCountMinusOneNeverEnds)
{
    MissionInfo mission(fights);
    GameInfo game(mission);
    GameInfoFightRun run(game);
    // The first step has one fight, so the first advance already moves on to the endless step.
    EXPECT_EQ(run.advance(), IFightRun::NextStep::NewStep);
    for (int fight = 0; fight < 5; ++fight)
        EXPECT_EQ(run.advance(), IFightRun::NextStep::SameStep);
}

namespace {

/// A fight of the controller on a mission run of the game's: the player's active robot against
/// an enemy of 100 health, without a presenter (attacks hit at once), the countdown run out.
struct RunFight {
    // Builds the fight and brings it to the point where attacks are accepted. The order matters:
    // the controller is started, then shown its opponent, then told that both robots are ready,
    // and only then does the countdown run.
    RunFight(GameInfo& game, const std::shared_ptr<rivetfall::data::player::RobotInfo>& playerInfo) : run(game)
    {
        using rivetfall::game::fight::FightController;
        using rivetfall::game::robot::GameRobot;
        run.setOpponent(playerInfo, nullptr, nullptr);
        player = GameRobot::create(0, std::make_shared<rivetfall::game::robot::RobotInfoRecord>(playerInfo), fight);
        // A plain record with its health set directly, so that damage can be planned against
        // exactly 100.
        auto enemyRecord = std::make_shared<rivetfall::game::fight::PlainRobotRecord>();
        enemyRecord->maxHealthValue = 100;
        enemy = GameRobot::create(1, enemyRecord, fight);
        controller = std::make_shared<FightController>(
            fight, player,
            FightController::Ports{
                .run = &run, .presenter = nullptr, .kelvo = nullptr, .meters = {}, .nextOpponent = {}});
        controller->start();
        controller->showNextOpponent(enemy);
        controller->onRobotReady(0);
        controller->onRobotReady(1);
        // One second on the clocks is enough for the countdown to run out.
        advance(1.0);
    }
    // The controller uses both robots, so it is disposed of before them.
    ~RunFight()
    {
        controller->dispose();
        player->dispose();
        enemy->dispose();
    }
    // Moves the fight's clocks in steps of an eighth of a second, so 1.5 takes 12 steps. A time
    // that is not a multiple is rounded up: 1.3 takes 11 steps, or 1.375 seconds. The small margin
    // keeps rounding from adding a step.
    void advance(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += 0.125)
            fight.clocks().advance(0.125);
    }
    // Plays a finished selection for one side, as if it came from the board. The event receives
    // the chain by address; the chain is a parameter of this method and so lives until the
    // dispatch has returned.
    void send(int playerId, std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> chain, double strength,
              int tileType, std::shared_ptr<rivetfall::game::board::TileCombo> combo = nullptr)
    {
        fight.events().dispatchEventWith(rivetfall::events::SelectionCompleteEvent::SELECTION_COMPLETE,
                                         Value(std::make_shared<rivetfall::events::SelectionCompleteEvent>(
                                             playerId, &chain, nullptr, strength, tileType, std::move(combo), true)));
    }

    // Members are built in this order and destroyed in reverse. The context therefore exists
    // before the robots and the controller made with it and outlives them, and the run outlives
    // the controller that points to it.
    rivetfall::game::fight::FightContext fight{{.logic = 5, .cosmetic = 6}};
    GameInfoFightRun run;
    std::shared_ptr<rivetfall::game::robot::GameRobot> player;
    std::shared_ptr<rivetfall::game::robot::GameRobot> enemy;
    std::shared_ptr<rivetfall::game::fight::FightController> controller;
};

class GameInfoFightTest : public GameInfoFightRunTest {
  protected:
    void SetUp() override
    {
        GameInfoFightRunTest::SetUp();
        Value tweakables = tweakableRecord();
        // Values are JSON text, so "3" becomes a number and the entries in braces become objects.
        // The tests below rely on the bonus of 500 and on the durability loss of 3 with a
        // multiplier of 1.
        for (const auto& [key, value] :
             {std::pair<const char*, const char*>{"bonusRoundTileCost", "3"}, {"bonusRoundTileCostIncrease", "2"},
              {"bonusRoundMinTiles", "2"}, {"bonusRoundMaxTiles", "6"}, {"kelvoMode", R"({"koBonus": 500})"},
              {"durabilityLossByBotLevel", R"({"0": 3})"}, {"durabilityLossDefeatMultiplier", "1"}})
            tweakables.set(key, Value::parse(value));
    }
    // Makes a tile without a board. The default -1 means no power-up and appears as such in the
    // tile counts.
    static std::shared_ptr<rivetfall::game::board::GameTile> tile(int type, int powerUpType = -1)
    {
        auto made = rivetfall::game::fight::FightContext::makeDataTile(type);
        made->setPowerUpType(powerUpType);
        return made;
    }
};

} // namespace

TEST_F(GameInfoFightTest, TheKnockOutInKelvoModeAddsTheKoBonusToTheRunsKelvoModeScore)
{
    for (const bool kelvoMode : {true, false}) {
        SCOPED_TRACE(kelvoMode ? "in kelvo mode" : "out of kelvo mode");
        // Each pass gets its own mission, run and fight, so the enemy is back at 100 health and
        // the score starts from 0.
        MissionInfo mission(fights);
        GameInfo game(mission);
        RunFight fight(game, player->activeRobot());
        fight.player->setFrenzyActive(kelvoMode);
        fight.send(0, {tile(0), tile(0), tile(0)}, 150, 0); // lethal: the finishing blow hits 1.2 s later
        // Waits past the 1.2 seconds of the finishing blow, since the bonus is due only at the
        // knock-out.
        fight.advance(1.5);
        ASSERT_TRUE(fight.enemy->isDead());
        EXPECT_EQ(game.kelvoModeScore, kelvoMode ? 500 : 0);
    }
}

TEST_F(GameInfoFightTest, ThePlayersTilesAndCombosAreCountedInTheRunAndTheComboWearsItsItemWhenTheMissionEnds)
{
    using rivetfall::game::meters::PowerUpTypes;
    MissionInfo mission(fights);
    GameInfo game(mission);
    RunFight fight(game, player->activeRobot());
    // Tiles are counted by type and power-up, joined by "::". The player's two chains hold types
    // 0, 7, 0 and 0, 4, 1, so plain type 0 reaches 3 and the others 1 each. The health tile has a
    // key of its own.
    fight.send(0, {tile(0), tile(7, PowerUpTypes::HEALTH), tile(0)}, 5, 0);
    const auto combo = std::make_shared<rivetfall::game::board::TileCombo>(
        Value::parse(R"(["physical", "elemental"])"), Value(), Value(), Value(), Value(), Value(), Value::list());
    // Combo use is counted under this attachment point, which also decides the item that wears.
    combo->attachmentPoint = "head";
    fight.send(0, {tile(0), tile(4), tile(1)}, 5, -1, combo);
    fight.send(1, {tile(0)}, 2, 0); // the enemy's moves count nothing
    EXPECT_THAT(game.iconsUsed(), ElementsAre(Pair("0::-1", 3), Pair("1::-1", 1), Pair("4::-1", 1),
                                              Pair("7::" + std::to_string(PowerUpTypes::HEALTH), 1)));
    EXPECT_THAT(game.attachPointsUsed(), ElementsAre(Pair("head", 1)));

    // The completion, with its list of worn items, is read only after the mission has ended;
    // quitting ends it without playing on.
    fight.controller->quitMission();
    ASSERT_TRUE(fight.controller->completion());
    const auto& worn = fight.controller->completion()->itemsDegraded;
    ASSERT_EQ(worn.size(), 1U);
    EXPECT_EQ(worn[0].attachPoint, "head");
    // The table gives a loss of 3 and the multiplier of 1 leaves it unchanged. The helm then
    // stands at 7, down from 10.
    EXPECT_EQ(worn[0].durabilityDecrease, 3);
    EXPECT_EQ(player->activeRobot()->getEquipment("head")->curDurability, 7);
}

// A won fight that moves the run to a new step needs a new board only when that step names a
// layout, and the layout or its drop-weight list is not the previous step's.
TEST_F(GameInfoFightRunTest, ANewStepNeedsANewBoardWhenItNamesALayoutThatOrWhoseDropWeightsDiffer)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool changes;
    };
    // Layout "a" followed by "b" changes the board. "a" followed by "a" does so only if the drop
    // weights differ. Drop weights alone change nothing, because the second step must name a
    // layout itself.
    for (const Case& c : {
             Case{"another layout", R"({"gameBoardLayout": "a"})", R"({"gameBoardLayout": "b"})", true},
             Case{"the same layout, drop weights of its own", R"({"gameBoardLayout": "a"})",
                  R"({"gameBoardLayout": "a", "dropWeights": [1, 1, 1, 1, 0, 0, 0, 0, 0]})", true},
             Case{"the same layout, neither with drop weights", R"({"gameBoardLayout": "a"})",
                  R"({"gameBoardLayout": "a"})", false},
             Case{"a layout after none", "{}", R"({"gameBoardLayout": "a"})", true},
             Case{"drop weights without a layout", R"({"gameBoardLayout": "a"})",
                  R"({"dropWeights": [0, 1, 1, 1, 0, 0, 0, 0, 0]})", false},
             Case{"no set-up at all", "{}", "{}", false},
         }) {
        SCOPED_TRACE(c.name);
        // Two bots in the first step and one in the second give exactly one advance within a step,
        // one to a new step and one past the end. The record is registered again under the same
        // key for each case, and the returned object is the one used.
        const auto data = rivetfall::testing::addRecord<MissionData>(
            "boards", std::string(R"({"totalMoves": 20, "steps": [{"numBots": 2, "boardSetup": )") + c.first +
                          R"(}, {"numBots": 1, "boardSetup": )" + c.second + "}]}");
        MissionInfo mission(data);
        GameInfo game(mission);
        GameInfoFightRun run(game);
        ASSERT_EQ(run.advance(), IFightRun::NextStep::SameStep);
        // The answer describes the latest advance, so it is asked again after each one.
        EXPECT_FALSE(run.stepChangesBoard()) << "the same step keeps its board";
        ASSERT_EQ(run.advance(), IFightRun::NextStep::NewStep);
        EXPECT_EQ(run.stepChangesBoard(), c.changes);
        EXPECT_EQ(run.advance(), IFightRun::NextStep::MissionOver);
        EXPECT_FALSE(run.stepChangesBoard()) << "past the last step there is no board";
    }
}

// The set-up record is the mission record's for the current step: the layout carried from the
// step that named it, the kelvo maximum the current step's own.
TEST_F(GameInfoFightRunTest, TheBoardSetUpIsTheMissionRecordsForTheCurrentStep)
{
    // The second step leaves out both the layout and the meter maximum, to show that only the
    // first is carried over.
    const auto data = rivetfall::testing::addRecord<MissionData>("boards", R"({"totalMoves": 20, "steps": [
        {"numBots": 1, "boardSetup": {"gameBoardLayout": "a", "frenzyMeterMax": 30}},
        {"numBots": 1, "boardSetup": {"dropWeights": [0, 1, 1, 1, 0, 0, 0, 0, 0]}}]})");
    MissionInfo mission(data);
    GameInfo game(mission);
    GameInfoFightRun run(game);
    // Before the first advance, the run is already on the first step.
    Value setup = run.boardSetup();
    EXPECT_EQ(setup.get("gameBoardLayout"), Value("a"));
    EXPECT_EQ(setup.get("frenzyMeterMax"), Value(30));
    // This member is not in the mission record; the set-up adds it.
    EXPECT_EQ(setup.get("dataForCurrentStep"), Value(true));
    ASSERT_EQ(run.advance(), IFightRun::NextStep::NewStep);
    setup = run.boardSetup();
    EXPECT_EQ(setup.get("gameBoardLayout"), Value("a"));
    EXPECT_EQ(setup.get("dropWeights"), Value::parse("[0, 1, 1, 1, 0, 0, 0, 0, 0]"));
    // The 30 of the first step is not carried over; a step that gives no maximum reports -1.
    EXPECT_EQ(setup.get("frenzyMeterMax"), Value(-1));
}
