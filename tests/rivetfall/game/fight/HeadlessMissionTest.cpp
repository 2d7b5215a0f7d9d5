#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <utility>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "rivetfall/game/fight/FightBot.hpp"
#include "rivetfall/game/fight/FightPorts.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"
#include "rivetfall/game/fight/HeadlessFight.hpp"
#include "rivetfall/game/fight/IPlayerHoldings.hpp"
#include "rivetfall/game/fight/PlainRobotRecord.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "support/Sanitizers.hpp"
#include "tindrel/data/StaticDataManager.hpp"

using rivetfall::game::fight::HeadlessMission;
using rivetfall::game::fight::HeadlessResult;
using rivetfall::game::fight::playHeadlessMission;
using rivetfall::testing::action;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// The soak test plays a thousand fights. Under AddressSanitizer and UndefinedBehaviorSanitizer
// (an unoptimised build whose every allocation is checked) they take over two minutes, so there
// it plays the first hundred: the sanitizers look for memory and arithmetic faults, which the
// same code paths show in a hundred fights, while the optimised build keeps the full count.
constexpr std::uint64_t SOAK_FIGHTS = rivetfall::testing::rounds(1000, 100);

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
            "frenzyMeter": {"bonusMultiplier": 1.5, "max": 12, "scoreMultipliers": [1, 2, 3], "iconValue": 1,
                            "chainLengthModifier": 1, "activatedNumTurns": 3, "segmentPercentageToRemoveOnHit": 0.1},
            "kelvoMode": {"koBonus": 500}, "needMoreMovesPurchaseReward": 4, "needMoreDialogPurchaseQBitsCost": 5,
            "powerUpMaxes": [20, 10, 8, 15], "lowHealthWarningPercent": 0.25,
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

namespace {

using platform::runtime::Value;
using rivetfall::game::fight::IFightRun;

/// A mission run in plain fields whose steps each hold a number of fights and a board set-up
/// record; every opponent is a plain robot of `enemyHealth` driven by `agent`.
class SteppedRun : public IFightRun {
  public:
    struct Step {
        int fights = 1;
        Value boardSetup;
        /// Whether moving to this step needs a new board.
        bool changesBoard = false;
        /// The mission breaks for a summary after the step.
        bool breakPoint = false;
    };
    /// The opponents' agents are taken in turn, the first fight's first.
    SteppedRun(std::vector<Step> steps, std::vector<std::shared_ptr<const rivetfall::data::AgentData>> agents)
        : _steps(std::move(steps)), _agents(std::move(agents))
    {
    }
    int remainingMoves() const override { return moves; }
    void setRemainingMoves(int value) override { moves = value; }
    int addSelectionScore(const std::vector<std::shared_ptr<rivetfall::game::board::GameTile>>&, double) override
    {
        return 0;
    }
    void recordChain(int) override {}
    void recordHitStreak(int) override {}
    void addMatchBotBucks(int) override {}
    void addMatchXP(int) override {}
    void startMatch() override { _open = true; }
    bool matchOpen() const override { return _open; }
    void addMatchMillis(int) override {}
    void finishMatch() override { _open = false; }
    rivetfall::data::MissionCompleteInfo finishMission(bool playerWon) override
    {
        finished = playerWon;
        return {};
    }
    std::optional<rivetfall::game::fight::PickedOpponent> pickOpponent(tindrel::utils::IRandom&) override
    {
        if (_step >= _steps.size())
            return std::nullopt;
        auto record = std::make_shared<rivetfall::game::fight::PlainRobotRecord>();
        record->maxHealthValue = enemyHealth;
        record->healthValue = enemyHealth;
        const auto& agent = _agents[_picked++ % _agents.size()];
        return rivetfall::game::fight::PickedOpponent{
            .agent = std::const_pointer_cast<rivetfall::data::AgentData>(agent), .record = record};
    }
    Value boardSetup() const override { return _step < _steps.size() ? _steps[_step].boardSetup : Value(); }
    NextStep advance() override
    {
        _changesBoard = false;
        if (++_won < _steps[_step].fights)
            return NextStep::SameStep;
        _won = 0;
        if (++_step >= _steps.size())
            return NextStep::MissionOver;
        _changesBoard = _steps[_step].changesBoard;
        return _steps[_step - 1].breakPoint ? NextStep::BreakPoint : NextStep::NewStep;
    }
    bool stepChangesBoard() const override { return _changesBoard; }
    std::size_t stepsLeft() const { return _steps.size() - std::min(_step, _steps.size()); }

    int moves = 60;
    double enemyHealth = 30;
    /// How finishMission was told the mission ended; none before it ends.
    std::optional<bool> finished;

  private:
    std::vector<Step> _steps;
    std::vector<std::shared_ptr<const rivetfall::data::AgentData>> _agents;
    std::size_t _picked = 0;
    std::size_t _step = 0;
    int _won = 0;
    bool _open = false;
    bool _changesBoard = false;
};

std::shared_ptr<rivetfall::game::fight::PlainRobotRecord> steppedPlayer()
{
    auto record = std::make_shared<rivetfall::game::fight::PlainRobotRecord>();
    record->maxHealthValue = 200;
    record->healthValue = 200;
    record->physical = 3;
    record->elemental = 3;
    return record;
}

rivetfall::game::board::BoardLayout narrowLayout()
{
    rivetfall::game::board::BoardLayout layout;
    layout.rows = 5;
    layout.columns = 6;
    return layout;
}

/// The player's tile types of each fight's chains, from the fight's "MATCH_START" to its
/// "ROBOT_DEFEATED" (the bonus rounds after the last fight are not the player's chains).
std::vector<std::set<std::string>> chainTypesByFight(const std::vector<std::string>& log)
{
    std::vector<std::set<std::string>> fights;
    bool inFight = false;
    for (const auto& line : log) {
        if (line.find(" MATCH_START") != std::string::npos) {
            fights.emplace_back();
            inFight = true;
        }
        if (line.find(" ROBOT_DEFEATED") != std::string::npos)
            inFight = false;
        const auto at = line.find("SELECTION_COMPLETE p0 type ");
        if (at != std::string::npos && inFight)
            fights.back().insert(line.substr(at + 27, line.find(' ', at + 27) - at - 27));
    }
    return fights;
}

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

    // The end is the mission run's own: on a run of three fights the run is told how the
    // mission ended, and it is won exactly when the run has no step left.
    SteppedRun run({{.fights = 1, .boardSetup = Value(), .changesBoard = false, .breakPoint = true},
                    {.fights = 2, .boardSetup = Value()}},
                   {mission(7).opponents[0].agent});
    run.enemyHealth = 50;
    const HeadlessResult onRun = playHeadlessMission(mission(7), run, steppedPlayer());
    ASSERT_TRUE(onRun.ended);
    EXPECT_EQ(run.finished, std::optional<bool>(onRun.won));
    EXPECT_EQ(run.stepsLeft() == 0, onRun.won);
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

TEST_F(HeadlessMissionTest, TheBotSpendsItsMetersAndStartsKelvoModeWhenTheyAreReady)
{
    HeadlessMission m = mission(11);
    m.kelvoMeter = true;
    m.powerUpMeters = {rivetfall::game::meters::PowerUpTypes::BOMB, rivetfall::game::meters::PowerUpTypes::HEALTH};
    // A board of mostly energy tiles, so that the bot charges its meters between its attacks.
    m.dropWeights = rivetfall::testing::weights({10, 10, 5, 60, 0, 0, 5, 0, 0});
    const HeadlessResult first = playHeadlessMission(m);
    const HeadlessResult second = playHeadlessMission(m);
    ASSERT_TRUE(first.ended);
    EXPECT_EQ(first.log, second.log);
    EXPECT_GT(first.powerUpsSpent, 0);
    EXPECT_GT(first.kelvoModes, 0);
    EXPECT_THAT(first.log, testing::Contains(testing::HasSubstr("ACTIVATE_POWERUP")));
    EXPECT_THAT(first.log, testing::Contains(testing::HasSubstr("ACTIVATE_FRENZY")));
}

// The decision lines of a mission with meters and kelvo mode: the same seed gives the same
// lines; each side's turns count up from 1 in every fight; a fight won ends on a line that
// defeated the enemy; the mission's result comes last.
TEST_F(HeadlessMissionTest, TheDecisionLinesOfAMissionRepeatThemselvesAndEndWithItsResult)
{
    HeadlessMission m = mission(11);
    m.kelvoMeter = true;
    m.powerUpMeters = {rivetfall::game::meters::PowerUpTypes::BOMB, rivetfall::game::meters::PowerUpTypes::HEALTH};
    m.dropWeights = rivetfall::testing::weights({10, 10, 5, 60, 0, 0, 5, 0, 0});
    const HeadlessResult first = playHeadlessMission(m);
    const HeadlessResult second = playHeadlessMission(m);
    ASSERT_TRUE(first.ended);
    ASSERT_FALSE(first.decisions.empty());
    EXPECT_EQ(first.decisions, second.decisions);
    EXPECT_EQ(first.decisions.back(), first.won ? "MISSION_RESULT won" : "MISSION_RESULT lost");
    EXPECT_TRUE(playHeadlessMission(m, false).decisions.empty());

    const std::regex form(
        R"(DECISION fight=(\d+) turn=(\d+) side=(player|enemy) (chain type=-?\d+ strength=[-0-9.e]+ )"
        R"(tiles=\d+( combo)?( special=\w+)?( powerups=\d+)?|powerup=[A-Z_]+ strength=[-0-9.e]+))"
        R"(( kelvo)? damage=[-0-9.e]+ playerHealth=[-0-9.e]+ enemyHealth=[-0-9.e]+( defeated=(player|enemy))?)");
    std::map<std::pair<int, std::string>, int> lastTurn;
    std::set<int> fightsEndedByTheEnemysDefeat;
    for (std::size_t i = 0; i + 1 < first.decisions.size(); ++i) {
        std::smatch fields;
        ASSERT_TRUE(std::regex_match(first.decisions[i], fields, form)) << first.decisions[i];
        const int fight = std::stoi(fields[1]);
        EXPECT_EQ(std::stoi(fields[2]), ++lastTurn[std::make_pair(fight, fields[3].str())]) << first.decisions[i];
        if (fields[10] == "enemy")
            fightsEndedByTheEnemysDefeat.insert(fight);
    }
    EXPECT_EQ(static_cast<int>(fightsEndedByTheEnemysDefeat.size()), first.fightsWon);
    EXPECT_THAT(first.decisions, testing::Contains(testing::HasSubstr("side=enemy chain")));
    EXPECT_THAT(first.decisions, testing::Contains(testing::HasSubstr("side=player powerup=")));
    EXPECT_THAT(first.decisions, testing::Contains(testing::HasSubstr(" kelvo ")));
}

// Enemies on short timers act between the player's moves, also while the player's bombs fly:
// every fight still ends. The timers differ by seed, so that some run out just before a bomb
// thrown after the bot's moment of thought explodes.
TEST_F(HeadlessMissionTest, FightsAgainstEnemiesOnTimersAllEndWhileThePlayerThrowsBombs)
{
    int bombs = 0;
    for (std::uint64_t seed = 1; seed <= rivetfall::testing::rounds(60, 20); ++seed) {
        const std::string timer = "[" + std::to_string(0.3 + 0.05 * static_cast<double>(seed % 6)) + R"(, "timer"])";
        const auto agent = rivetfall::testing::agentData(
            "[" + std::string(R"({"actions": [)") + action("WaitAgentAction", timer) + ", " +
            action("BasicAttackAgentAction", R"(["physical", 2, 4, 0.05])") + "]}]");
        HeadlessMission m = mission(seed);
        m.opponents = {{120, 0, 0, agent}};
        m.moves = 12;
        m.powerUpMeters = {rivetfall::game::meters::PowerUpTypes::BOMB};
        m.powerUpsOwned = 6;
        m.dropWeights = rivetfall::testing::weights({20, 10, 5, 60, 0, 0, 5, 0, 0});
        const HeadlessResult result = playHeadlessMission(m, false);
        ASSERT_TRUE(result.ended) << "seed " << seed << " stuck after " << result.ticks << " ticks";
        bombs += result.powerUpsSpent;
    }
    EXPECT_GT(bombs, 0);
}

TEST_F(HeadlessMissionTest, AMissingKelvoStrengthMultiplierIsTheTweakablesErrorWhenTheBoardIsSetUp)
{
    using rivetfall::data::TweakableData;
    platform::runtime::Value tweakables = tindrel::data::StaticDataManager::instance()
                                              .getStaticData<TweakableData>(TweakableData::RECORD_KEY)
                                              ->data();
    // Without the member, then without the whole "frenzyMeter" record: both would make every
    // chain of kelvo mode worth nothing.
    tweakables.get("frenzyMeter").asMap().erase("bonusMultiplier");
    for (const bool whole : {false, true}) {
        if (whole)
            tweakables.asMap().erase("frenzyMeter");
        EXPECT_THAT([] { playHeadlessMission(mission(3)); },
                    ThrowsMessage<platform::runtime::Error>(
                        StrEq(TweakableData::PATH_NOT_FOUND + "frenzyMeter.bonusMultiplier")))
            << (whole ? "no frenzyMeter" : "no bonusMultiplier");
    }
}

TEST(FightBotAnswerTest, TheBotBuysMovesWhenItHasTheBucksAndTheEnemyIsLowOnThreeDrawsOfFour)
{
    using rivetfall::game::fight::FightBot;
    struct Case {
        int bucks, cost;
        double enemyFraction, draw;
        int expected;
        std::size_t draws;
    };
    for (const Case& c : {Case{10, 10, 0.3, 0.5, 5, 1}, Case{10, 10, 0.3, 0.8, 0, 1}, Case{9, 10, 0.3, 0.0, 0, 0},
                          Case{50, 10, 0.5, 0.0, 0, 0}, Case{50, 0, 0.49, 0.7, 5, 1}}) {
        rivetfall::testing::FixedRandom random({c.draw});
        EXPECT_EQ(FightBot::answerExtraMoves(random, c.bucks, c.cost, c.enemyFraction, 5), c.expected)
            << c.bucks << " " << c.enemyFraction << " " << c.draw;
        EXPECT_EQ(random.next, c.draws);
    }
}

namespace {

struct Stock : rivetfall::game::meters::IPowerUpStock {
    int getNumPowerUps(int) const override { return 2; }
    void usePowerUp(int) override {}
};

} // namespace

TEST_F(HeadlessMissionTest, TheBotSpendsARepairOnlyWhenItsRobotIsLowAndAFullKelvoMeterAtOnce)
{
    using rivetfall::game::fight::FightBot;
    using rivetfall::game::meters::PowerUpMeterModel;
    using rivetfall::game::meters::PowerUpTypes;
    rivetfall::game::fight::FightEventBus events;
    Stock stock;
    PowerUpMeterModel health(0, events, stock);
    PowerUpMeterModel bomb(1, events, stock);
    health.setupForPlayer(0, true, PowerUpTypes::HEALTH);
    bomb.setupForPlayer(0, true, PowerUpTypes::BOMB);
    std::vector<PowerUpMeterModel*> meters{&health, &bomb};
    for (PowerUpMeterModel* meter : meters) {
        meter->fill();
        meter->onMatchStart();
        meter->setTurnPlayerId(0);
    }
    EXPECT_TRUE(FightBot::usePowerUp(meters, 0.8));
    EXPECT_EQ(health.activeCount(), 1) << "no repair at 80 %";
    EXPECT_EQ(bomb.activeCount(), 0);
    EXPECT_FALSE(FightBot::usePowerUp(meters, 0.5));
    EXPECT_TRUE(FightBot::usePowerUp(meters, 0.3));
    EXPECT_EQ(health.activeCount(), 0);

    rivetfall::game::meters::FrenzyMeterModel kelvo(rivetfall::game::meters::FrenzyMeterModel::Settings::read(),
                                                    events);
    kelvo.setupForPlayer(0, true);
    EXPECT_FALSE(FightBot::useKelvo(kelvo));
    kelvo.fill();
    EXPECT_TRUE(FightBot::useKelvo(kelvo));
    EXPECT_FALSE(FightBot::useKelvo(kelvo)) << "kelvo mode already runs";
}


// The second step names another layout, its own drop weights and a kelvo maximum: the second
// fight is played on a new board of that size, drawing from those weights, with that maximum.
TEST_F(HeadlessMissionTest, AStepThatNamesAnotherLayoutAndDropWeightsPlaysItsFightOnANewBoard)
{
    const Value physical = rivetfall::testing::weights({60, 0, 10, 0, 0, 0, 0, 0, 0});
    const Value elemental = rivetfall::testing::weights({0, 60, 10, 0, 0, 0, 0, 0, 0});
    Value first = Value::map();
    first.set("dropWeights", physical);
    first.set("frenzyMeterMax", -1);
    first.set("dataForCurrentStep", true);
    Value second = Value::map();
    second.set("gameBoardLayout", "narrow5x6");
    second.set("dropWeights", elemental);
    second.set("frenzyMeterMax", 20);
    second.set("dataForCurrentStep", true);
    HeadlessMission m = mission(5);
    m.kelvoMeter = true;
    m.boardLayouts = [](const std::string& name) {
        return name == "narrow5x6" ? narrowLayout() : rivetfall::game::fight::defaultBoardLayout(name);
    };
    SteppedRun run({{.fights = 1, .boardSetup = first}, {.fights = 1, .boardSetup = second, .changesBoard = true}},
                   {m.opponents[0].agent});
    const HeadlessResult result = playHeadlessMission(m, run, steppedPlayer());
    ASSERT_TRUE(result.ended);
    ASSERT_EQ(result.fightsWon, 2) << "the second step's fight is played";
    EXPECT_TRUE(result.won);
    EXPECT_EQ(run.finished, std::optional<bool>(true)) << "the run's last step ends the mission won";
    ASSERT_EQ(result.boards.size(), 2U);
    EXPECT_EQ(result.boards[0].layout, rivetfall::game::fight::DEFAULT_BOARD_LAYOUT);
    EXPECT_EQ(std::pair(result.boards[0].rows, result.boards[0].columns), std::pair(7, 7));
    EXPECT_EQ(result.boards[0].kelvoMax, 12) << "-1 keeps the meter's own maximum";
    EXPECT_EQ(result.boards[1].layout, "narrow5x6");
    EXPECT_EQ(std::pair(result.boards[1].rows, result.boards[1].columns), std::pair(5, 6));
    EXPECT_EQ(result.boards[1].fightsWonBefore, 1);
    EXPECT_TRUE(result.boards[1].dropWeights.sameRef(elemental));
    EXPECT_EQ(result.boards[1].kelvoMax, 20);
    const auto fights = chainTypesByFight(result.log);
    ASSERT_EQ(fights.size(), 2U);
    EXPECT_EQ(fights[0].count("1"), 0U) << "the first board holds no elemental tile";
    EXPECT_EQ(fights[1].count("0"), 0U) << "the second board holds no physical tile";
    EXPECT_EQ(fights[1].count("1"), 1U);
}

// A new step that keeps the board (the run says so) plays on the board of the step before, and
// a mission run without a set-up of its own plays on the default board with the tweakable weights.
TEST_F(HeadlessMissionTest, AStepThatKeepsTheBoardPlaysOnTheBoardOfTheStepBefore)
{
    using rivetfall::data::TweakableData;
    tindrel::data::StaticDataManager::instance()
        .getStaticData<TweakableData>(TweakableData::RECORD_KEY)
        ->data()
        .set("dropWeights", rivetfall::testing::weights({60, 0, 10, 0, 0, 0, 0, 0, 0}));
    Value second = Value::map();
    second.set("dropWeights", rivetfall::testing::weights({0, 60, 10, 0, 0, 0, 0, 0, 0}));
    second.set("frenzyMeterMax", 20);
    second.set("dataForCurrentStep", true);
    HeadlessMission m = mission(5);
    m.dropWeights = Value();
    SteppedRun run({{.fights = 1, .boardSetup = Value()}, {.fights = 1, .boardSetup = second}}, {m.opponents[0].agent});
    const HeadlessResult result = playHeadlessMission(m, run, steppedPlayer());
    ASSERT_TRUE(result.ended);
    ASSERT_EQ(result.fightsWon, 2);
    ASSERT_EQ(result.boards.size(), 1U);
    EXPECT_EQ(result.boards[0].layout, rivetfall::game::fight::DEFAULT_BOARD_LAYOUT);
    const auto fights = chainTypesByFight(result.log);
    ASSERT_EQ(fights.size(), 2U);
    EXPECT_EQ(fights[1].count("1"), 0U) << "no elemental tile falls on the kept board";
}

TEST_F(HeadlessMissionTest, TheStepsStartingPatternIsTheFirstFillOfItsBoard)
{
    const char* rows[] = {"physical", "elemental", "defense", "energy", "coin", "physical", "elemental"};
    Value pattern = Value::list();
    for (const char* type : rows) {
        Value row = Value::list();
        for (int column = 0; column < 7; ++column)
            row.push(column == 3 && std::string(type) == "coin" ? "physical.fixed" : type);
        pattern.push(row);
    }
    Value startingPattern = Value::map();
    startingPattern.set("conditions", Value::list());
    startingPattern.set("pattern", pattern);
    Value setup = Value::map();
    setup.set("startingPattern", startingPattern);
    setup.set("dataForCurrentStep", true);
    HeadlessMission m = mission(9);
    SteppedRun run({{.fights = 1, .boardSetup = setup}}, {m.opponents[0].agent});
    const HeadlessResult result = playHeadlessMission(m, run, steppedPlayer(), false);
    ASSERT_EQ(result.boards.size(), 1U);
    std::vector<int> expected;
    for (const int type : {0, 1, 2, 3, 6, 0, 1})
        for (int column = 0; column < 7; ++column)
            expected.push_back(type == 6 && column == 3 ? 0 : type);
    EXPECT_EQ(result.boards[0].firstFill, expected);
}

TEST_F(HeadlessMissionTest, ALayoutNameThatTheLookupDoesNotKnowIsAnErrorWhenTheBoardIsBuilt)
{
    Value setup = Value::map();
    setup.set("gameBoardLayout", "gameBoardWide_9x7");
    setup.set("dataForCurrentStep", true);
    HeadlessMission m = mission(9);
    SteppedRun run({{.fights = 1, .boardSetup = setup}}, {m.opponents[0].agent});
    EXPECT_THAT([&] { playHeadlessMission(m, run, steppedPlayer(), false); },
                ThrowsMessage<platform::runtime::Error>(
                    StrEq(rivetfall::game::fight::UNKNOWN_BOARD_LAYOUT + "[gameBoardWide_9x7].")));
}

namespace {

/// The player's holdings in plain fields.
struct PlainHoldings : rivetfall::game::fight::IPlayerHoldings {
    int getNumPowerUps(int type) const override
    {
        const auto found = owned.find(type);
        return found == owned.end() ? 0 : found->second;
    }
    void usePowerUp(int type) override { --owned[type]; }
    std::vector<int> powerUpAssignments() const override { return assigned; }
    int powerUpSlotsOwned() const override { return slots; }
    bool kelvoModeUnlocked() const override { return kelvo; }
    int premiumCurrency() const override { return premium; }
    void spendPremiumCurrency(int amount) override { premium -= amount; }

    std::map<int, int> owned;
    std::vector<int> assigned;
    int slots = 0;
    bool kelvo = true;
    int premium = 0;
};

} // namespace

namespace {

/// The soak's player: stats, a repair and a bomb meter, and an arm whose physical-elemental
/// combo fires when a chain joins those two types through a fusion tile.
std::shared_ptr<rivetfall::game::fight::PlainRobotRecord> soakPlayer()
{
    auto record = steppedPlayer();
    record->maxHealthValue = 90;
    record->healthValue = 90;
    record->defense = 2;
    const std::string combo = R"({"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical", "elemental"]]})";
    record->items = {{"armRight",
                      std::make_shared<rivetfall::data::BotEquipmentData>(
                          "comboArm", Value::parse(R"({"attachmentPoints": [{"point": "armRight", "triggerAction": )" +
                                                   combo + "}]}")),
                      0}};
    return record;
}

/// The agents of the soak's opponents: one on a short timer, one that freezes tiles, one that
/// puts bombs on the player's board and sends them back at the player.
std::vector<std::shared_ptr<const rivetfall::data::AgentData>> soakAgents(std::uint64_t seed)
{
    using rivetfall::testing::agentData;
    const std::string timer = "[" + std::to_string(0.4 + 0.05 * static_cast<double>(seed % 5)) + R"(, "timer"])";
    auto timed = agentData("[" + std::string(R"({"actions": [)") + action("WaitAgentAction", timer) + ", " +
                           action("BasicAttackAgentAction", R"(["physical", 2, 5, 0.2])") + "]}]");
    auto freezer = agentData("[" + std::string(R"({"actions": [)") + action("WaitAgentAction", "[1.5]") + ", " +
                             action("SpecialAttackAgentAction",
                                    R"(["freeze", {"strengthMin": 2, "strengthMax": 4, "enemyMaxFrozenTiles": 6}, 1, 2, 0.5])") +
                             ", " + action("BasicAttackAgentAction", R"(["elemental", 8, 14, 0.4])") + "]}]");
    auto bomber = agentData(
        "[" + std::string(R"({"actions": [)") + action("WaitAgentAction", "[1.5]") + ", " +
        action("SpecialAttackAgentAction",
               R"(["addBombToBoard", {"strengthMin": 1, "strengthMax": 3, "tileTypeToConvert": "physical",
                   "bombType": "BOMB_PHYSICAL", "bombStrength": 6}, 1, 2, 0.5])") +
        ", " + action("WaitAgentAction", "[1]") + ", " +
        action("SpecialAttackAgentAction", R"(["sendBoardBombToPlayer", {"strengthMin": 1, "strengthMax": 3}, 1, 2, 0.5])") +
        ", " + action("BasicAttackAgentAction", R"(["physical", 6, 10, 0.4])") + "]}]");
    std::vector<std::shared_ptr<const rivetfall::data::AgentData>> agents{timed, freezer, bomber};
    std::rotate(agents.begin(), agents.begin() + static_cast<std::ptrdiff_t>(seed % 3), agents.end());
    return agents;
}

/// A mission of the game's whole content: two steps of three opponents, a break point between
/// them, the second on a board of another layout with fusion and coin tiles and a kelvo maximum
/// of its own; the player with its combo and its holdings: bomb and repair slots, the kelvo
/// meter and, on two seeds of three, the currency for more moves.
struct SoakMission {
    explicit SoakMission(std::uint64_t seed)
        : run({{.fights = 2,
                .boardSetup = setup(rivetfall::testing::weights({30, 25, 15, 20, 12, 0, 6, 0, 0}), "", -1),
                .breakPoint = true},
               {.fights = 1,
                .boardSetup = setup(rivetfall::testing::weights({25, 25, 10, 20, 15, 0, 8, 0, 0}), "narrow5x6", 8),
                .changesBoard = true}},
              soakAgents(seed))
    {
        run.moves = 22 + static_cast<int>(seed % 4) * 3;
        run.enemyHealth = 70 + static_cast<double>(seed % 3) * 15;
        using rivetfall::game::meters::PowerUpTypes;
        holdings.owned = {{PowerUpTypes::BOMB, 3}, {PowerUpTypes::HEALTH, 3}};
        holdings.assigned = {PowerUpTypes::BOMB, PowerUpTypes::HEALTH, PowerUpTypes::CONVERTER};
        holdings.slots = 2;
        holdings.premium = static_cast<int>(seed % 3) * 5;
        mission.seed = seed;
        mission.holdings = &holdings;
        mission.boardLayouts = [](const std::string& name) {
            return name == "narrow5x6" ? narrowLayout() : rivetfall::game::fight::defaultBoardLayout(name);
        };
    }
    static Value setup(const Value& weights, const std::string& layout, double kelvoMax)
    {
        Value record = Value::map();
        if (!layout.empty())
            record.set("gameBoardLayout", layout);
        record.set("dropWeights", weights);
        record.set("frenzyMeterMax", kelvoMax);
        record.set("dataForCurrentStep", true);
        return record;
    }
    HeadlessResult play(bool keepLog) { return playHeadlessMission(mission, run, soakPlayer(), keepLog); }

    SteppedRun run;
    PlainHoldings holdings;
    HeadlessMission mission;
};

} // namespace

// A thousand seeded missions of the whole content (a hundred under the sanitizers): every one
// ends within the tick bound, by its run's own end; the same seed repeats its log; some are won
// and some lost; every kind of fight event the log keeps turns up, and so do the enemy's three
// specials, the player's combos, bombs and repairs, the second step's board and the bonus rounds.
TEST_F(HeadlessMissionTest, AThousandSeededMissionsOfTheWholeContentEndRepeatThemselvesAndShowEveryKindOfEvent)
{
    using rivetfall::game::meters::PowerUpTypes;
    const std::vector<std::string> kinds{
        "MATCH_START",    "MATCH_END",     "SELECTION_COMPLETE", "HEALTH_CHANGED",  "SHIELD_CHANGED",
        "ROBOT_DEFEATED", "TURN_COMPLETE", "ACTIVATE_POWERUP",   "ACTIVATE_FRENZY", "DEACTIVATE_FRENZY"};
    const std::vector<std::string> features{
        "special freeze", "special addBombToBoard", "special sendBoardBombToPlayer",
        " combo",
        "ACTIVATE_POWERUP playerId=0 powerUpType=" + std::to_string(PowerUpTypes::BOMB),
        "ACTIVATE_POWERUP playerId=0 powerUpType=" + std::to_string(PowerUpTypes::HEALTH)};
    std::map<std::string, int> seen;
    std::map<std::string, int> featuresSeen;
    int won = 0;
    int lost = 0;
    int secondSteps = 0;
    int bonusRounds = 0;
    for (std::uint64_t seed = 1; seed <= SOAK_FIGHTS; ++seed) {
        SoakMission soak(seed);
        const HeadlessResult result = soak.play(true);
        ASSERT_TRUE(result.ended) << "seed " << seed << " stuck after " << result.ticks << " ticks";
        ASSERT_EQ(soak.run.finished, std::optional<bool>(result.won)) << "seed " << seed;
        (result.won ? won : lost) += 1;
        secondSteps += result.boards.size() > 1 ? 1 : 0;
        for (const auto& line : result.log) {
            const auto name = line.find(' ') + 1;
            ++seen[line.substr(name, line.find(' ', name) - name)];
            for (const auto& feature : features)
                featuresSeen[feature] += line.find(feature) != std::string::npos ? 1 : 0;
        }
        // The bonus rounds are the player's hits after the last enemy fell.
        const auto last = std::find_if(result.log.rbegin(), result.log.rend(), [](const std::string& line) {
            return line.find("ROBOT_DEFEATED") != std::string::npos;
        });
        bonusRounds += result.won && std::any_of(result.log.rbegin(), last, [](const std::string& line) {
            return line.find("SELECTION_COMPLETE p0") != std::string::npos;
        });
        if (seed % 50 == 0) {
            SoakMission again(seed);
            ASSERT_EQ(again.play(true).log, result.log) << "seed " << seed;
        }
    }
    for (const auto& kind : kinds)
        EXPECT_GT(seen[kind], 0) << kind;
    // The player's combos are rare (a few in a thousand missions): the hundred missions of a
    // sanitizer build need not show every feature, and the full run must.
    if (!rivetfall::testing::UNDER_SANITIZER) {
        for (const auto& feature : features) {
            EXPECT_GT(featuresSeen[feature], 0) << feature;
        }
    }
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
    EXPECT_GT(secondSteps, 0) << "no mission reached its second step";
    EXPECT_GT(bonusRounds, 0);
    // The figures go to the test report (--gtest_output), for a look at what the soak played.
    RecordProperty("won", won);
    RecordProperty("lost", lost);
    RecordProperty("secondSteps", secondSteps);
    RecordProperty("bonusRounds", bonusRounds);
    for (const auto& [kind, count] : seen)
        RecordProperty(kind, count);
    RecordProperty("specials", featuresSeen[features[0]] + featuresSeen[features[1]] + featuresSeen[features[2]]);
    RecordProperty("combos", featuresSeen[features[3]]);
    RecordProperty("bombsThrown", featuresSeen[features[4]]);
    RecordProperty("repairs", featuresSeen[features[5]]);
}


// The player plays with what it has: only the slots it owns spend, each from the power-ups of its
// assigned type; kelvo mode starts only when unlocked; more moves are bought only with premium
// currency enough for the price, which is spent.
TEST_F(HeadlessMissionTest, TheHeadlessRunPlaysWithThePlayersOwnMetersKelvoLockAndBalance)
{
    using rivetfall::game::meters::PowerUpTypes;
    struct Case {
        const char* name;
        bool kelvo;
        int premium;
    };
    for (const Case& c : {Case{"locked, no currency", false, 0}, Case{"unlocked, rich", true, 500},
                          Case{"unlocked, one short of the price", true, 4}}) {
        SCOPED_TRACE(c.name);
        int bombs = 0, repairs = 0, kelvoModes = 0, offers = 0, frenzies = 0;
        int spent = 0;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            PlainHoldings holdings;
            holdings.owned = {{PowerUpTypes::BOMB, 2}, {PowerUpTypes::HEALTH, 5}};
            holdings.assigned = {PowerUpTypes::BOMB, PowerUpTypes::HEALTH, PowerUpTypes::CONVERTER};
            holdings.slots = 1; // the repair's slot is not the player's
            holdings.kelvo = c.kelvo;
            holdings.premium = c.premium;
            HeadlessMission m = mission(seed);
            m.holdings = &holdings;
            m.dropWeights = rivetfall::testing::weights({25, 15, 5, 45, 0, 0, 5, 0, 0});
            SteppedRun run({{.fights = 1, .boardSetup = Value()}}, {m.opponents[0].agent});
            run.moves = 14;
            run.enemyHealth = 110;
            const HeadlessResult result = playHeadlessMission(m, run, steppedPlayer());
            ASSERT_TRUE(result.ended);
            EXPECT_EQ(holdings.owned[PowerUpTypes::BOMB], 2 - result.powerUpsSpent) << "seed " << seed;
            EXPECT_EQ(holdings.owned[PowerUpTypes::HEALTH], 5) << "seed " << seed;
            EXPECT_EQ(holdings.premium, c.premium - 5 * result.offersAccepted) << "seed " << seed;
            for (const auto& line : result.log) {
                bombs += line.find("ACTIVATE_POWERUP playerId=0 powerUpType=2") != std::string::npos;
                repairs += line.find("ACTIVATE_POWERUP playerId=0 powerUpType=1") != std::string::npos;
                frenzies += line.find("ACTIVATE_FRENZY") != std::string::npos;
            }
            kelvoModes += result.kelvoModes;
            offers += result.offersAccepted;
            spent += result.powerUpsSpent;
        }
        EXPECT_GT(bombs, 0);
        EXPECT_EQ(bombs, spent);
        EXPECT_EQ(repairs, 0);
        EXPECT_EQ(kelvoModes > 0, c.kelvo);
        EXPECT_EQ(frenzies > 0, c.kelvo);
        EXPECT_EQ(offers > 0, c.premium >= 5);
    }
}
