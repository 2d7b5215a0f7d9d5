/*
 * Drives a FightController through fights on a hand-stepped clock and checks what it tells its
 * neighbours. The fixture builds two robots on one FightContext and gives the controller a run
 * kept in plain fields, a presenter that holds back chosen completions, and the Kelvo meter. A
 * test starts a match, dispatches selection events, lets time pass in ticks and runs the held
 * completions itself. It then compares the log of fight events, stamped in milliseconds, with what
 * the run and the presenter have noted. Robots, meter and controller share the context's event
 * bus, so the order of set-up and disposal matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/fight/FightController.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"
#include "rivetfall/game/fight/HeadlessFightPresenter.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

using platform::runtime::Value;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::fight::FightContext;
using rivetfall::game::fight::FightController;
using rivetfall::game::fight::IFightRun;
using rivetfall::game::meters::FrenzyMeterModel;
using rivetfall::game::meters::PowerUpTypes;
using rivetfall::game::robot::GameRobot;
using rivetfall::testing::FakeRecord;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// The mission run in plain fields.
struct FakeRun : IFightRun {
    // The tests count down from 20, so one spent move reads as 19. Tests about the last move write
    // 1 here, before the match or in the middle of it.
    int moves = 20;
    bool open = false;
    int matchesStarted = 0;
    int matchesFinished = 0;
    int score = 0;
    int botBucks = 0;
    int millis = 0;
    std::vector<int> chains;
    std::vector<int> streaks;
    std::vector<bool> missionsFinished;
    std::vector<NextStep> steps; // what advance answers, in order; MissionOver when none is left
    std::vector<rivetfall::game::fight::PickedOpponent> opponents; // what pickOpponent hands out
    std::vector<std::string> healthChanges;

    int remainingMoves() const override { return moves; }
    void setRemainingMoves(int value) override { moves = value; }
    int addSelectionScore(const std::vector<std::shared_ptr<rivetfall::game::board::GameTile>>& chain,
                          double multiplier) override
    {
        // Ten points a tile, times the controller's multiplier, rounded to the nearest whole
        // number: three tiles score 30 at a multiplier of 1 and 240 at 8. The fixed rate lets a
        // test read the multiplier back from the score.
        const int added = static_cast<int>(std::lround(10.0 * static_cast<double>(chain.size()) * multiplier));
        score += added;
        return added;
    }
    void recordChain(int length) override { chains.push_back(length); }
    void recordHitStreak(int streak) override { streaks.push_back(streak); }
    void addMatchBotBucks(int amount) override { botBucks += amount; }
    void addMatchXP(int) override {}
    void startMatch() override
    {
        // True from here until finishMatch, and it is what matchOpen answers. Starts and ends have
        // counters of their own, so a fight begun but not closed shows as a difference between the
        // two.
        open = true;
        ++matchesStarted;
    }
    bool matchOpen() const override { return open; }
    void addMatchMillis(int value) override { millis += value; }
    void finishMatch() override
    {
        open = false;
        ++matchesFinished;
    }
    rivetfall::data::MissionCompleteInfo finishMission(bool won) override
    {
        missionsFinished.push_back(won);
        rivetfall::data::MissionCompleteInfo record;
        // Two keys for a win and none for a loss make the outcome readable in the presenter's
        // summary line. outOfMoves is not touched here, so a value found in it later was written
        // by the controller.
        record.keysUnlocked = won ? 2 : 0;
        return record;
    }
    void savePlayer() override { ++saves; }
    int saves = 0;
    std::optional<rivetfall::game::fight::PickedOpponent> pickOpponent(tindrel::utils::IRandom&) override
    {
        // An empty list means that there is nobody left to fight. Otherwise the opponents come out
        // in the order in which the test listed them, each one once, and the random source goes
        // unused.
        if (opponents.empty())
            return std::nullopt;
        auto next = opponents.front();
        opponents.erase(opponents.begin());
        return next;
    }
    void recordHealthChange(int playerId, double delta) override
    {
        // The cast drops the fraction towards zero, so a delta of -7.5 would be noted as "-7". The
        // test that reads this list deals in whole numbers.
        healthChanges.push_back(std::to_string(playerId) + " " + std::to_string(static_cast<int>(delta)));
    }
    NextStep advance() override
    {
        // A test that lists no steps therefore has a mission of a single fight: its first win is
        // also the mission's last.
        if (steps.empty())
            return NextStep::MissionOver;
        const NextStep next = steps.front();
        steps.erase(steps.begin());
        return next;
    }
};

/// Presents on the fight's clocks, and notes and keeps for the test to run the completions of
/// the offer, the bombs' explosions, the end of a fight and the summary.
struct HeldPresenter : rivetfall::game::fight::HeadlessFightPresenter {
    explicit HeldPresenter(rivetfall::game::fight::FightClocks& clocks) : HeadlessFightPresenter(clocks, 0.5) {}
    std::vector<std::string> shown;
    std::function<void(int)> accept;
    Done decline;
    std::vector<Done> bombs;
    Done fightEnd;
    Done summary;
    std::vector<int> countdown;

    void showCountdownStep(int step, bool last, Done done) override
    {
        // Noted first and then passed on. The base presenter receives `done`, so the countdown
        // goes on along the fight's clocks as it would without this override.
        countdown.push_back(step);
        HeadlessFightPresenter::showCountdownStep(step, last, std::move(done));
    }
    void offerExtraMoves(std::function<void(int)> onAccept, Done onDecline) override
    {
        shown.push_back("offer");
        // Neither callback runs here, so the offer stays open until the test calls accept with a
        // number of moves or calls decline. What the controller does in between can be checked at
        // leisure.
        accept = std::move(onAccept);
        decline = std::move(onDecline);
    }
    // Attacks hit at once; the finishing blow keeps its timeline.
    void playAttack(int, int, const rivetfall::game::fight::AttackPresentation&, Done onHit) override { onHit(); }
    void playSpecialAttack(int, int, const std::string& name, Done onHit) override
    {
        shown.push_back("special " + name);
        onHit();
    }
    void throwBomb(int target, Done, Done exploded) override
    {
        shown.push_back("bomb at " + std::to_string(target));
        // The list keeps its entries after they have run, so the index is the order of throwing
        // within the whole test: bombs[1] is the second bomb even when the first has long
        // exploded. The other completion handed in is dropped.
        bombs.push_back(std::move(exploded));
    }
    void showFightEnd(bool won, bool outOfMoves, Done done) override
    {
        shown.push_back(std::string(won ? "won" : "lost") + (outOfMoves ? " out of moves" : ""));
        // Held until the test runs it; the controller goes on to the next fight, the bonus rounds
        // or the summary from there. A later fight's end replaces the earlier one.
        fightEnd = std::move(done);
    }
    void showBonusRound(int round, int tiles, Done onHit) override
    {
        // The second number is the count of tiles in the round, not the count of rounds: "bonus 1
        // of 2" is round one with two tiles.
        shown.push_back("bonus " + std::to_string(round) + " of " + std::to_string(tiles));
        onHit();
    }
    void showSummary(int status, const rivetfall::data::MissionCompleteInfo* record, Done continued) override
    {
        // Without a record the line holds the status alone, as in "summary -1" at a break point.
        // With one it adds the keys, and the words "out of moves" when the flag is set and true;
        // an unset flag and a false one read the same here, so tests look at completion() to tell
        // them apart.
        shown.push_back("summary " + std::to_string(status) +
                        (record ? " keys " + std::to_string(record->keysUnlocked) +
                                      (record->outOfMoves.value_or(false) ? " out of moves" : "")
                                : ""));
        summary = std::move(continued);
    }
};

// `bonus` is spliced in as the last members of the JSON object. The fixed text before it ends in a
// comma, so it has to hold at least one member and no closing brace. Many expected numbers below
// come from these values, among them the step of 0.5 s, the bomb amount of 15 and the coin rates
// of 1 and 2.
void addControllerTweakables(const std::string& bonus = R"("bonusRoundTileCost": 3, "bonusRoundTileCostIncrease": 2,
                                                             "bonusRoundMinTiles": 2, "bonusRoundMaxTiles": 6)")
{
    rivetfall::testing::addRecord<rivetfall::data::TweakableData>(
        "tweakables", R"({"upgradePointValue": 0.5, "actionEffectThreshold_Super": 20, "countdownStepTime": 0.5,
                         "coinsPerTileDefault": 1, "coinsPerTileFrenzy": 2, "powerupBombAmount": 15,
                         "powerUpMaxes": [20, 10, 15, 30], "lowHealthWarningPercent": 0.25,
                         "powerupStrengthBonusAmount": 3, "powerupHealthAmount": 20, "powerupConverterAmount": 4,
                         "fusionThreshold": 6, "lengthBonusModifier": 0.5, "bonusPowerupThreshold": 8,
                         "chainReactionThresholds": [5, 8, 11],
                         "frenzyMeter": {"max": 30, "scoreMultipliers": [1, 2, 3], "iconValue": 1,
                                         "chainLengthModifier": 1, "activatedNumTurns": 2,
                                         "segmentPercentageToRemoveOnHit": 0.5, "bonusMultiplier": 1.5},
                         "kelvoMode": {"koBonus": 500}, )" +
                          bonus + "}");
}

// A base class rather than a call in SetUp, because C++ builds bases before members: the fixture's
// Kelvo meter reads its settings in its own initialiser, and the tweakables have to be installed
// by then.
struct ControllerDataInstalled {
    ControllerDataInstalled()
    {
        addControllerTweakables();
        rivetfall::testing::installAgentConstructor();
    }
};

class FightControllerTest : public testing::Test, ControllerDataInstalled {
  protected:
    void SetUp() override
    {
        // The damage figures rest on this 100: a blow of 150 is logged as delta=-100, and one of
        // 120 counts as lethal until a shield takes part of it.
        enemyRecord->maxHealthValue = 100;
        player = GameRobot::create(0, playerRecord, fight);
        enemy = GameRobot::create(1, enemyRecord, fight);
        // The log listens first, so each event is noted before anything it causes.
        for (const char* name : {"MATCH_START", "MATCH_END", "SCORE_CHANGED", "SHIELD_CHANGED", "HEALTH_CHANGED",
                                 "ROBOT_DEFEATED", "TURN_COMPLETE"})
            fight.events().addEventListener(
                name, rivetfall::game::fight::FightEventBus::Listener::keyed(
                          this, "log", [this](const rivetfall::game::fight::FightEvent& event) {
                              // An entry is the elapsed time in milliseconds followed by the
                              // event's description, for example "2250 TURN_COMPLETE playerId=0"
                              // for a turn that ends 2.25 s into the test. Comparing whole entries
                              // checks time, order and contents at once.
                              log.push_back(std::to_string(std::lround(fight.clocks().elapsed() * 1000)) + " " +
                                            rivetfall::testing::describe(event.type, event.data));
                          }));
        kelvo.setupForPlayer(0, true);
        // The ports hold plain pointers to fixture members, which therefore have to outlive the
        // controller's use of them. The lambda reads nextEnemy when it is called, so a test may
        // set the next robot as late as just before the fight's end is continued.
        controller = std::make_shared<FightController>(
            fight, player,
            FightController::Ports{
                .run = &run, .presenter = &presenter, .kelvo = &kelvo, .meters = {}, .nextOpponent = [this](bool) {
                    return nextEnemy;
                }});
        controller->start();
    }
    void TearDown() override
    {
        // The controller goes first because it works with both robots, the meter and the
        // presenter; the robots follow, and the shared engine state is torn down last. Tests that
        // replace `controller` or `player` store the new one in the same member, so that it is
        // disposed here.
        controller->dispose();
        player->dispose();
        enemy->dispose();
        if (nextEnemy)
            nextEnemy->dispose();
        rivetfall::testing::tearDownEngineState();
    }

    void advance(double seconds)
    {
        // Time moves in whole ticks, and a span that is no multiple of a tick is rounded up: 0.25
        // s takes two ticks, and so would 0.2 s. The small margin stops a rounding error in the
        // subtraction from adding one tick too many.
        for (double t = 0; t < seconds - 1e-9; t += TICK)
            fight.clocks().advance(TICK);
    }
    /// The first opponent, both robots ready and the full countdown run out.
    void startMatch()
    {
        controller->showNextOpponent(enemy);
        controller->onRobotReady(0);
        controller->onRobotReady(1);
        // Four steps of 0.5 s and the quarter second after them. This is why events in tests that
        // begin here carry the stamp 2250 until the test advances the clock again.
        advance(2.25);
        // Drops MATCH_START and whatever came before it, so a test's expectations begin with its
        // own first action.
        log.clear();
    }
    // Plays one finished selection for a robot. Tile type 0 attacks the other robot, 2 raises the
    // sender's shield and 3 gives energy; `strength` is the amount before shields and caps. The
    // event is given the address of a local chain, which is gone when this call returns, so the
    // helper suits effects that are complete within the dispatch.
    void send(int playerId, int tileType, double strength, bool valid, std::size_t tiles = 3)
    {
        std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> chain;
        for (std::size_t i = 0; i < tiles; ++i)
            chain.push_back(FightContext::makeDataTile(tileType));
        fight.events().dispatchEventWith(SelectionCompleteEvent::SELECTION_COMPLETE,
                                         Value(std::make_shared<SelectionCompleteEvent>(
                                             playerId, &chain, nullptr, strength, tileType, nullptr, valid)));
    }

    // An eighth of a second has an exact binary form, so adding ticks up brings no drift and the
    // logged milliseconds can be compared exactly.
    static constexpr double TICK = 0.125;
    // Has to stand before the presenter and the meter: members are initialised in the order of
    // declaration, and those two take the clocks and the event bus from it.
    FightContext fight{{.logic = 5, .cosmetic = 6}};
    std::shared_ptr<FakeRecord> playerRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<FakeRecord> enemyRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<GameRobot> player;
    std::shared_ptr<GameRobot> enemy;
    // What the nextOpponent port answers. Null until a test sets it, hence the check in TearDown.
    std::shared_ptr<GameRobot> nextEnemy;
    FakeRun run;
    HeldPresenter presenter{fight.clocks()};
    FrenzyMeterModel kelvo{FrenzyMeterModel::Settings::read(), fight.events()};
    std::shared_ptr<FightController> controller;
    std::vector<std::string> log;
};

} // namespace

TEST_F(FightControllerTest, TheFullCountdownShowsFourStepsAndStartsTheMatchAQuarterSecondAfterTheLastStepEnds)
{
    controller->showNextOpponent(enemy);
    advance(1.0);
    controller->onRobotReady(1);
    controller->onRobotReady(0);
    // t0 = 1 s, a step of 0.5 s: MATCH_START at 1 + 4 x 0.5 + 0.25.
    advance(3.0);
    // Step 0 is the fight step, the one that is also shown alone when a fight follows a plain win.
    EXPECT_THAT(presenter.countdown, ElementsAre(3, 2, 1, 0));
    EXPECT_THAT(log, ElementsAre("3250 MATCH_START"));
    // A full countdown uses up its own request, so the next opponent gets the short form unless
    // something asks for the long one again.
    EXPECT_FALSE(controller->doCountdown());
    // The match clock runs from the frame of the fight step on (2.5 s to 4 s), not during 3, 2 and 1.
    EXPECT_EQ(run.millis, 1625);
}

TEST_F(FightControllerTest, AnOpponentAfterAPlainWinGetsTheFightStepAloneAndOneAfterABreakPointTheFullCountdown)
{
    // One answer for each of the two wins below. With a third win the list would be empty and the
    // mission over.
    run.steps = {IFightRun::NextStep::SameStep, IFightRun::NextStep::BreakPoint};
    startMatch();
    nextEnemy = GameRobot::create(1, std::make_shared<FakeRecord>(), fight);
    // Damage dealt straight to the robot defeats it but ends no turn. The chain sent next
    // completes the turn, and that is what lets the end sequence run and show "won".
    enemy->takeDamage(0, nullptr, 500, 0, false);
    send(0, 0, 1, true);
    ASSERT_THAT(presenter.shown, ElementsAre("won"));
    presenter.fightEnd();
    presenter.countdown.clear();
    advance(2.0); // the next opponent comes 2 s after the won fight
    EXPECT_EQ(controller->enemy(), nextEnemy);
    // The player's robot is not announced again: it has been ready since the first fight, and the
    // new enemy is the one being waited for.
    controller->onRobotReady(1);
    advance(1.0);
    EXPECT_THAT(presenter.countdown, ElementsAre(0));

    // The second win is a break point: the summary, and on its continue the full countdown.
    kelvo.fill();
    ASSERT_TRUE(kelvo.touch());
    ASSERT_TRUE(player->frenzyActive());
    // The robot now in the fight is struck before nextEnemy is given the third one. In the other
    // order the blow would fall on a robot that has not yet entered.
    nextEnemy->takeDamage(0, nullptr, 500, 0, false);
    const auto third = GameRobot::create(1, std::make_shared<FakeRecord>(), fight);
    nextEnemy = third;
    send(0, 0, 1, true);
    presenter.fightEnd();
    EXPECT_EQ(presenter.shown.back(), "summary -1");
    // Kelvo mode cut short by the summary leaves neither raised rates nor a charge.
    EXPECT_FALSE(player->frenzyActive());
    EXPECT_EQ(kelvo.value(), 0.0);
    presenter.countdown.clear();
    // Running the summary's continue is what brings in the third opponent, without the wait of 2 s
    // that follows a plain win.
    presenter.summary();
    controller->onRobotReady(1);
    advance(2.25);
    EXPECT_THAT(presenter.countdown, ElementsAre(3, 2, 1, 0));
    EXPECT_EQ(run.matchesStarted, 3);
}

TEST_F(FightControllerTest, ARobotWhosePuppetNeverBecomesReadyStartsTheCountdownAfterTheTimeOut)
{
    controller->showNextOpponent(enemy);
    controller->onRobotReady(0);
    // One tick short of the limit nothing may have started, and the tick after it starts the
    // countdown. The pair pins the time-out to the tick.
    advance(FightController::READY_TIME_OUT - TICK);
    EXPECT_THAT(presenter.countdown, IsEmpty());
    advance(TICK);
    EXPECT_TRUE(controller->matchReady());
    advance(2.25);
    // The time-out of 5 s plus the 2.25 s of the full countdown.
    EXPECT_THAT(log, ElementsAre("7250 MATCH_START"));
}

TEST_F(FightControllerTest, APlayerAttackLandsOnceSpendsOneMoveAndCompletesTheTurn)
{
    startMatch();
    send(0, 0, 12, true);
    // The score comes before the damage and the turn's end comes last. Listeners to TURN_COMPLETE
    // can thus count on the hit having been applied.
    EXPECT_THAT(log, ElementsAre("2250 SCORE_CHANGED", "2250 HEALTH_CHANGED playerId=1 delta=-12",
                                 "2250 TURN_COMPLETE playerId=0"));
    EXPECT_EQ(run.moves, 19);
    // Ten points for each of three tiles, so the multiplier was 1.
    EXPECT_EQ(run.score, 30);
    EXPECT_EQ(kelvo.value(), 3.0); // three tiles of a chain length modifier of 1
    EXPECT_THAT(run.chains, ElementsAre(3));
    EXPECT_THAT(run.streaks, ElementsAre(1));
    // An attack below the armour earns nothing and only ends the turn.
    log.clear();
    send(0, 0, 12, false);
    EXPECT_THAT(log, ElementsAre("2250 TURN_COMPLETE playerId=0"));
    // The weak attack still costs its move, although it brings no score and no damage.
    EXPECT_EQ(run.moves, 18);
}

TEST_F(FightControllerTest, AnAttackOnARobotAlreadyDownCompletesTheTurnSoTheEndSequenceRuns)
{
    startMatch();
    // A defeat from outside a turn: the end sequence is marked as in progress but waits for a
    // TURN_COMPLETE. If the next hit were dropped without completing the turn, the fight would
    // stay in that state.
    enemy->takeDamage(0, nullptr, 500, 0, false);
    ASSERT_TRUE(controller->endSequenceInProgress());
    log.clear();
    // A second hit (a bomb or a combo's follow-up) on the fallen robot.
    controller->attackPlayer(0, {}, 0, 5, nullptr, true);
    EXPECT_THAT(log, ElementsAre("2250 TURN_COMPLETE playerId=0"));
    EXPECT_THAT(presenter.shown, ElementsAre("won"));
    EXPECT_EQ(run.moves, 20); // the fight's last move costs none
}

TEST_F(FightControllerTest, AMeterBombIsRefusedDuringTheEnemysMoveAndCompletesThePlayersTurnWhenItLands)
{
    startMatch();
    // Stands for the enemy's move: while input is blocked, the player's meters are refused. The
    // refusal has to leave no bomb pending, or a later turn would wait for an explosion that does
    // not come.
    fight.events().dispatchEventWith("BLOCK_INPUT", Value::map({{"block", true}, {"dim", true}}));
    EXPECT_FALSE(controller->activatePowerUpFromMeter(PowerUpTypes::BOMB, 10));
    EXPECT_EQ(controller->bombExplosionsPending(), 0);
    send(1, 0, 8, true, 1);
    fight.events().dispatchEventWith("BLOCK_INPUT", Value::map({{"block", false}}));
    EXPECT_EQ(run.moves, 20); // no move spent off turn
    log.clear();

    ASSERT_TRUE(controller->activatePowerUpFromMeter(PowerUpTypes::BOMB, 10));
    // The first bomb is still in the air, since the presenter holds its explosion, and the turn it
    // belongs to is not over.
    EXPECT_FALSE(controller->activatePowerUpFromMeter(PowerUpTypes::BOMB, 10)); // one at a time
    ASSERT_EQ(presenter.bombs.size(), 1U);
    presenter.bombs[0]();
    EXPECT_THAT(log, ElementsAre("2250 HEALTH_CHANGED playerId=1 delta=-10", "2250 TURN_COMPLETE playerId=0"));
    // A bomb from a meter costs a move just as a chain does.
    EXPECT_EQ(run.moves, 19);
}

TEST_F(FightControllerTest, BombsThrownBackByTheEnemyHitByTheirCountdownLeftAndCompleteTheEnemysTurnOnce)
{
    startMatch();
    // Countdown 2 of 4 and 4 of 4 of "powerupBombAmount" 15.
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> chain{
        fight.makeTile(7, 0, 0, -1, PowerUpTypes::BOMB_PHYSICAL, 4.0),
        fight.makeTile(7, 1, 0, -1, PowerUpTypes::BOMB_ENERGY, 4.0)};
    // The bombs were made with a countdown of 4, and this leaves 2 on the first. It hits for 15 x
    // 2/4 = 7.5, while the untouched one hits for 15 x 4/4 = 15.
    chain[0]->setPowerUpStrength(2.0);
    fight.events().dispatchEventWith(
        SelectionCompleteEvent::SELECTION_COMPLETE,
        Value(std::make_shared<SelectionCompleteEvent>(1, &chain, nullptr, 0, 7, nullptr, false)));
    // The chain's own completion waits for the bombs in flight.
    EXPECT_THAT(log, IsEmpty());
    ASSERT_EQ(presenter.bombs.size(), 2U);
    presenter.bombs[0]();
    // One bomb is still flying, so there is no TURN_COMPLETE yet. The last explosion brings it,
    // once for both bombs.
    EXPECT_THAT(log, ElementsAre("2250 HEALTH_CHANGED playerId=0 delta=-7.5"));
    presenter.bombs[1]();
    EXPECT_THAT(log, ElementsAre("2250 HEALTH_CHANGED playerId=0 delta=-7.5", "2250 HEALTH_CHANGED playerId=0 delta=-15",
                                 "2250 TURN_COMPLETE playerId=1"));
}

TEST_F(FightControllerTest, ABombChainedAtCountdownZeroHitsForTheWholeAmountAndOneWhoseThrowerDiedForNothing)
{
    startMatch();
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> chain{
        fight.makeTile(7, 0, 0, -1, PowerUpTypes::BOMB_DEFENSE, 4.0), FightContext::makeDataTile(3)};
    // A fraction like that of the bombs thrown back would give 15 x 0/4 = 0. The expected hit is
    // the full 15, so a countdown of zero is a case of its own.
    chain[0]->setPowerUpStrength(0.0);
    fight.events().dispatchEventWith(
        SelectionCompleteEvent::SELECTION_COMPLETE,
        Value(std::make_shared<SelectionCompleteEvent>(0, &chain, nullptr, 2, 3, nullptr, false)));
    ASSERT_EQ(presenter.bombs.size(), 1U);
    presenter.bombs[0]();
    EXPECT_THAT(log, ElementsAre("2250 HEALTH_CHANGED playerId=1 delta=-15", "2250 TURN_COMPLETE playerId=0"));
    log.clear();
    ASSERT_TRUE(controller->activatePowerUpFromMeter(PowerUpTypes::BOMB, 10));
    // The thrower falls while the bomb is in the air. The log is cleared after this, so that what
    // remains comes from the explosion alone.
    player->takeDamage(0, nullptr, 500, 0, false);
    log.clear();
    presenter.bombs[1]();
    EXPECT_THAT(log, ElementsAre("2250 TURN_COMPLETE playerId=0")) << "no damage, and the turn still completes";
}

TEST_F(FightControllerTest, TheLastMoveWithANonLethalChainOpensTheOfferAndADeclineLosesForLackOfMoves)
{
    // Set before the match, so the first chain takes the count to 0 while the enemy still has 88
    // of its 100 health.
    run.moves = 1;
    startMatch();
    send(0, 0, 12, true);
    EXPECT_THAT(presenter.shown, ElementsAre("offer"));
    EXPECT_EQ(run.moves, 0);
    EXPECT_EQ(log.back(), "2250 HEALTH_CHANGED playerId=1 delta=-12"); // TURN_COMPLETE is held back
    // While the offer is open it is nobody's turn to act. Holding TURN_COMPLETE back keeps the
    // enemy from moving before the player has answered.
    EXPECT_FALSE(controller->isPlayersTurn());
    log.clear();
    presenter.decline();
    // Declining defeats the player's robot without a change of health, closes the match and then
    // releases the turn that was held back.
    EXPECT_THAT(log, ElementsAre("2250 ROBOT_DEFEATED playerId=0", "2250 MATCH_END", "2250 TURN_COMPLETE playerId=0"));
    EXPECT_THAT(presenter.shown, ElementsAre("offer", "lost out of moves"));
    presenter.fightEnd();
    EXPECT_THAT(presenter.shown.back(), "summary 0 keys 0 out of moves");
    ASSERT_TRUE(controller->completion());
    EXPECT_EQ(controller->completion()->outOfMoves, true);
    EXPECT_THAT(run.missionsFinished, ElementsAre(false));
    EXPECT_EQ(run.matchesFinished, 1);
}

TEST_F(FightControllerTest, AnAcceptedOfferAddsItsMovesAndCompletesTheTurn)
{
    run.moves = 1;
    startMatch();
    send(0, 0, 12, true);
    log.clear();
    presenter.accept(5);
    EXPECT_THAT(log, ElementsAre("2250 TURN_COMPLETE playerId=0"));
    // The count was 0 when the offer opened, so 5 is what was accepted; completing the held turn
    // takes no second move.
    EXPECT_EQ(run.moves, 5);
    EXPECT_TRUE(controller->isPlayersTurn());
}

TEST_F(FightControllerTest, TheMissionsLastWinPlaysTheBonusRoundsOfTheMovesLeftAndEndsWon)
{
    run.moves = 8; // the winning move costs none
    startMatch();
    enemy->takeDamage(0, nullptr, 500, 0, false);
    send(0, 0, 1, true);
    // The run has no steps left, so continuing from here leads to the end of the mission. The
    // presenter lands bonus hits at once, which lets both rounds and the summary happen within
    // this one call.
    presenter.fightEnd();
    EXPECT_THAT(presenter.shown, ElementsAre("won", "bonus 1 of 2", "bonus 2 of 2", "summary 1 keys 2"));
    // The bonus rounds use up the 8 moves that were left.
    EXPECT_EQ(run.moves, 0);
    EXPECT_THAT(run.missionsFinished, ElementsAre(true));
    EXPECT_TRUE(controller->missionWon());
}

TEST_F(FightControllerTest, QuittingClosesTheFightsRecordSendsMatchEndAndSavesThePlayerAtOnce)
{
    startMatch();
    controller->quitMission();
    EXPECT_THAT(log, ElementsAre("2250 MATCH_END"));
    EXPECT_FALSE(run.open);
    EXPECT_THAT(run.missionsFinished, ElementsAre(false));
    // Quitting saves the player itself, while the loss that reaches the summary in the next test
    // leaves the count at 0.
    EXPECT_EQ(run.saves, 1);
    ASSERT_TRUE(controller->completion());
    // Unset, not false: after quitting, the question of how the fight was lost has no answer.
    EXPECT_FALSE(controller->completion()->outOfMoves.has_value());
}

TEST_F(FightControllerTest, ALossWithTheRobotStandingIsOutOfMovesInTheSummarysRecordAndAKnockOutIsNot)
{
    startMatch();
    player->takeDamage(0, nullptr, 500, 0, false);
    // The enemy's own chain ends the turn in which the player fell; until then the end sequence
    // would not show "lost".
    send(1, 0, 1, true, 1);
    ASSERT_THAT(presenter.shown, ElementsAre("lost"));
    presenter.fightEnd();
    EXPECT_EQ(presenter.shown.back(), "summary 0 keys 0");
    // Set and false, in contrast to the unset value after quitting. The true case is the declined
    // offer further up.
    EXPECT_EQ(controller->completion()->outOfMoves, false);
    EXPECT_EQ(run.saves, 0);
}

TEST_F(FightControllerTest, CoinTilesPayPerTileAndTwiceWhenABeamHitsThemOffTheChainAndMoreInKelvoMode)
{
    startMatch();
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> coins{
        FightContext::makeDataTile(6), FightContext::makeDataTile(6), FightContext::makeDataTile(6)};
    // One beam from a coin that is not part of the chain to a plain tile. It pays 1 for each of
    // its two tiles and 1 more for the coin, so 3.
    std::vector<rivetfall::events::ChainReactionEntry> beams{
        {.tileA = FightContext::makeDataTile(6), .tileB = FightContext::makeDataTile(0)}};
    fight.events().dispatchEventWith(SelectionCompleteEvent::SELECTION_COMPLETE,
                                     Value(std::make_shared<SelectionCompleteEvent>(0, &coins, &beams, 0, 6, nullptr,
                                                                                    false)));
    // Three coins at 1; the beam: 1 for each tile it hits and 1 more for the coin off the chain.
    EXPECT_EQ(run.botBucks, 3 + 3);
    EXPECT_EQ(controller->lastCoins(), 3);
    EXPECT_EQ(log.back(), "2250 TURN_COMPLETE playerId=0");
    // Raises the rate on the robot directly, without the meter, so no count of turns is running.
    // Three coins at 2 then add 6 to the 6 already earned.
    player->setFrenzyActive(true);
    fight.events().dispatchEventWith(SelectionCompleteEvent::SELECTION_COMPLETE,
                                     Value(std::make_shared<SelectionCompleteEvent>(0, &coins, nullptr, 0, 6, nullptr,
                                                                                    false)));
    EXPECT_EQ(run.botBucks, 6 + 6);
    EXPECT_EQ(run.score, 0); // coins earn no score
}

TEST_F(FightControllerTest, ABonusHitScoresWithEightForRoundOneAndCompletesNoTurn)
{
    startMatch();
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> tiles{
        FightContext::makeDataTile(0), FightContext::makeDataTile(1), FightContext::makeDataTile(2)};
    // The last two arguments mark the selection as a bonus hit and give its round, 1. Because of
    // the mark it charges no Kelvo meter, ends no turn and costs no move.
    fight.events().dispatchEventWith(SelectionCompleteEvent::SELECTION_COMPLETE,
                                     Value(std::make_shared<SelectionCompleteEvent>(
                                         0, &tiles, nullptr, 0, -1, nullptr, false, std::nullopt, Value(), true, 1)));
    // The factor (3 + 1)^1.5 is 8, so the score is 30 x 8.
    EXPECT_EQ(run.score, 240); // 10 a tile x 3 x (3 + 1)^1.5
    EXPECT_EQ(kelvo.value(), 0.0);
    EXPECT_THAT(log, ElementsAre("2250 SCORE_CHANGED"));
    EXPECT_EQ(run.moves, 20);
}

TEST_F(FightControllerTest, AConverterInAChainWaitsForThePlayersNextChainAndOneFromAMeterActsAtOnce)
{
    startMatch();
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> chain{
        fight.makeTile(7, 0, 0, -1, PowerUpTypes::CONVERTER, 4.0), FightContext::makeDataTile(3)};
    fight.events().dispatchEventWith(SelectionCompleteEvent::SELECTION_COMPLETE,
                                     Value(std::make_shared<SelectionCompleteEvent>(0, &chain, nullptr, 2, 3, nullptr,
                                                                                    false)));
    EXPECT_TRUE(controller->tileConversionPending());
    send(1, 0, 5, true, 1); // the enemy's move leaves it waiting
    EXPECT_TRUE(controller->tileConversionPending());
    // The player's next chain releases the converter, even though it is a weak one marked as not
    // valid.
    send(0, 2, 5, false);
    EXPECT_FALSE(controller->tileConversionPending());
    // From a meter there is no chain to wait for, so the flag stays down. This fixture gives the
    // controller no board, and the flag is what can be checked here.
    ASSERT_TRUE(controller->activatePowerUpFromMeter(PowerUpTypes::CONVERTER, 4));
    EXPECT_FALSE(controller->tileConversionPending());
}

namespace {

struct Stock : rivetfall::game::meters::IPowerUpStock {
    // Two in stock, so after one use 1 is left, which shows that a refused spend has taken
    // nothing.
    int owned = 2;
    int getNumPowerUps(int) const override { return owned; }
    void usePowerUp(int) override { --owned; }
};

} // namespace

TEST_F(FightControllerTest, EnergyChargesThePlayersMeterWhichSpendsOnlyOnThePlayersTurnAndItsBombReachesTheEnemy)
{
    Stock stock;
    rivetfall::game::meters::PowerUpMeterModel meter(0, fight.events(), stock);
    meter.setupForPlayer(0, true, PowerUpTypes::BOMB);
    // The list of meters is fixed when a controller is made, so this test needs a new one. The old
    // one is disposed first; otherwise both would answer the same selections.
    controller->dispose();
    controller = std::make_shared<FightController>(
        fight, player, FightController::Ports{.run = &run, .presenter = &presenter, .kelvo = &kelvo, .meters = {&meter}, .nextOpponent = {}});
    controller->start();
    EXPECT_FALSE(meter.spend()); // before the match
    startMatch();
    send(0, 3, 15, false); // an energy chain of strength 15 fills the bomb meter's one use
    EXPECT_EQ(meter.activeCount(), 1);
    // During the enemy's move the meter is the enemy's to act in, and spends nothing.
    fight.events().dispatchEventWith("BLOCK_INPUT", Value::map({{"block", true}}));
    EXPECT_FALSE(meter.spend());
    send(1, 0, 4, true, 1);
    fight.events().dispatchEventWith("BLOCK_INPUT", Value::map({{"block", false}}));
    log.clear();
    ASSERT_TRUE(meter.spend());
    EXPECT_EQ(stock.owned, 1);
    ASSERT_THAT(presenter.shown, ElementsAre("bomb at 1"));
    EXPECT_FALSE(meter.spend()); // nobody's turn while the bomb flies
    presenter.bombs[0]();
    // The damage is the configured bomb amount of 15. The tests that call activatePowerUpFromMeter
    // themselves pass 10 and see 10.
    EXPECT_THAT(log, ElementsAre("2250 HEALTH_CHANGED playerId=1 delta=-15", "2250 TURN_COMPLETE playerId=0"));
}

TEST_F(FightControllerTest, KelvoModeFromTheMeterPaysTheRaisedCoinRateUntilItsTurnsRunOut)
{
    startMatch();
    kelvo.fill();
    ASSERT_TRUE(kelvo.touch()); // ACTIVATE_FRENZY for two of the player's turns
    EXPECT_TRUE(player->frenzyActive());
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> coins{
        FightContext::makeDataTile(6), FightContext::makeDataTile(6), FightContext::makeDataTile(6)};
    // Three turns against a mode that lasts two: 3 coins x 2, again 3 x 2, and then 3 x 1 make 15.
    for (int turn = 0; turn < 3; ++turn)
        fight.events().dispatchEventWith(SelectionCompleteEvent::SELECTION_COMPLETE,
                                         Value(std::make_shared<SelectionCompleteEvent>(0, &coins, nullptr, 0, 6,
                                                                                        nullptr, false)));
    // Two turns at 2 a coin, then DEACTIVATE_FRENZY and the plain 1.
    EXPECT_EQ(run.botBucks, 6 + 6 + 3);
    EXPECT_FALSE(player->frenzyActive());
    EXPECT_EQ(kelvo.value(), 0.0);
}

TEST_F(FightControllerTest, APartlyChargedKelvoMeterEmptiesAtTheCountdownAndAFullOneStaysFull)
{
    // Two tiles out of a maximum of 30 charge the meter partly, before the match has begun.
    kelvo.add({FightContext::makeDataTile(0), FightContext::makeDataTile(0)});
    ASSERT_GT(kelvo.value(), 0.0);
    startMatch();
    EXPECT_EQ(kelvo.value(), 0.0);
    kelvo.fill();
    // The first countdown has used up the request for the full form. Without this line the second
    // would be the fight step alone.
    controller->setDoCountdown(true);
    controller->showNextOpponent(enemy);
    controller->onRobotReady(0);
    controller->onRobotReady(1);
    advance(2.25);
    EXPECT_EQ(kelvo.value(), kelvo.max());
}

TEST_F(FightControllerTest, TheNextOpponentIsDrawnFromTheRunWithItsRecordAndAgentWhenNoneIsGiven)
{
    auto drawn = std::make_shared<FakeRecord>();
    drawn->maxHealthValue = 70;
    const auto agent = rivetfall::testing::agentData(
        "[" + std::string(R"({"actions": [)") + rivetfall::testing::action("WaitAgentAction", "[2]") + "]}]");
    // Leaves out nextOpponent further down, so the controller has to ask the run. The cast removes
    // const because the picked opponent holds its agent data as non-const.
    run.opponents = {{.agent = std::const_pointer_cast<rivetfall::data::AgentData>(agent), .record = drawn}};
    controller->dispose();
    controller = std::make_shared<FightController>(
        fight, player, FightController::Ports{.run = &run, .presenter = &presenter, .kelvo = &kelvo, .meters = {}, .nextOpponent = {}});
    controller->start();
    controller->showNextOpponent(enemy);
    controller->onRobotReady(0);
    controller->onRobotReady(1);
    advance(2.25);
    run.steps = {IFightRun::NextStep::SameStep};
    enemy->takeDamage(0, nullptr, 500, 0, false);
    send(0, 0, 1, true);
    presenter.fightEnd();
    advance(2.0);
    ASSERT_NE(controller->enemy(), enemy);
    // Compares addresses: the robot has to work on the very record that was drawn, so that changes
    // to its health reach the run's data.
    EXPECT_EQ(&controller->enemy()->record(), drawn.get());
    EXPECT_EQ(drawn->healthValue, 70); // at the full health of its record
    EXPECT_NE(controller->enemy()->agent(), nullptr);
    EXPECT_EQ(run.matchesStarted, 2);
    // Nothing left to draw: the fight is not replaced.
    EXPECT_FALSE(controller->showNextOpponent());
    // This robot was made by the controller and is not held by any fixture member, so TearDown
    // would not dispose it.
    controller->enemy()->dispose();
}

TEST_F(FightControllerTest, HealthChangesInAFightAreRecordedAndThePlayersLowHealthWarningFollowsItsFraction)
{
    playerRecord->maxHealthValue = 100;
    // The robot was made before its maximum was changed, so its present health has to be raised to
    // 100 as well. The fractions below are then easy to read.
    player->record().setHealth(100);
    enemy->takeDamage(0, nullptr, 5, 0, false); // no fight open yet: not recorded
    startMatch();
    struct Step {
        double damage; // below 0 a repair
        bool warning;
    };
    // 25 % is the warning's fraction: exactly at it shows none.
    for (const Step& step : {Step{76, true}, Step{-1, false}, Step{10, true}, Step{-30, false}}) {
        if (step.damage > 0)
            player->takeDamage(0, nullptr, step.damage, 0, false);
        else
            player->handleRepair(0, -step.damage);
        EXPECT_EQ(controller->lowHealthWarningActive(), step.warning) << player->record().health();
    }
    enemy->takeDamage(0, nullptr, 12, 0, false);
    EXPECT_THAT(run.healthChanges, ElementsAre("0 -76", "0 1", "0 -10", "0 30", "1 -12"));
}

TEST_F(FightControllerTest, ALethalPlayerAttackPlaysTheFinishingBlowsTimelineAndTheWinSlidesTheRobotBack)
{
    run.steps = {IFightRun::NextStep::SameStep};
    // The agent is set before the match so that the test can see it running and then stopped by
    // the blow.
    enemy->setAgent(rivetfall::testing::agentData("[" + std::string(R"({"actions": [)") +
                                                  rivetfall::testing::action("WaitAgentAction", "[2]") + "]}]"),
                    player);
    startMatch(); // t = 2.25 s
    kelvo.fill();
    // 150 against 100 health and no shield is lethal, which selects the finishing blow instead of
    // the plain attack that lands at once.
    send(0, 0, 150, true);
    EXPECT_TRUE(controller->finishingBlow());
    EXPECT_FALSE(kelvo.touch()) << "the meter takes no touches from the blow's start";
    // The score is given when the blow starts; health, defeat and the turn's end wait for the hit.
    EXPECT_THAT(log, ElementsAre("2250 SCORE_CHANGED"));
    advance(0.625); // 2.875 s
    EXPECT_TRUE(enemy->agent()->active());
    // The stop is due at 2.25 + 0.7 = 2.95 s, between two ticks, so it is seen at 3.0 s.
    advance(0.125); // 0.7 s after the start: the agent stops
    EXPECT_FALSE(enemy->agent()->active());
    advance(0.375); // 3.375 s: before the hit at 1.2 s
    EXPECT_FALSE(enemy->isDead());
    // The hit is due at 2.25 + 1.2 = 3.45 s and falls on the tick at 3.5 s, hence the stamps of
    // 3500. The logged delta is -100, the health that was left, and not the blow's 150.
    advance(0.125);
    EXPECT_TRUE(enemy->isDead());
    EXPECT_THAT(log, ElementsAre("2250 SCORE_CHANGED", "3500 HEALTH_CHANGED playerId=1 delta=-100",
                                 "3500 ROBOT_DEFEATED playerId=1", "3500 MATCH_END", "3500 TURN_COMPLETE playerId=0"));
    // The win sequence: a one-second wait on the queue's clock (which a tick's tweens run
    // ahead of), the half-second slide back, then the win's pictures.
    advance(1.25);
    EXPECT_THAT(presenter.shown, IsEmpty());
    // The slide back begins at 4.375 s and takes half a second, so "won" appears on the tick at
    // 4.875 s and not at 4.75 s.
    advance(0.125);
    EXPECT_THAT(presenter.shown, ElementsAre("won"));
    // Checks that these entries are present. Their order and whatever else the presenter logged
    // are left open.
    EXPECT_THAT(presenter.log(), testing::IsSupersetOf({"2.250 finishing blow 0 on 1", "3.500 wait 1.000",
                                                        "4.375 robot return"}));
    // Set only now, which is early enough: the controller asks for the next opponent after the end
    // of the fight is continued.
    nextEnemy = GameRobot::create(1, std::make_shared<FakeRecord>(), fight);
    presenter.fightEnd();
    advance(2.0);
    ASSERT_EQ(controller->enemy(), nextEnemy);
    EXPECT_TRUE(kelvo.touch()) << "the next fight gives the meter its touches back";
}

namespace {

/// An enemy that waits `wait` ("[1, \"timer\"]" or "[1]") and then lands a physical attack of 5
/// after a wind-up of half a second.
std::shared_ptr<const rivetfall::data::AgentData> waitThenAttack(const std::string& wait)
{
    // One entry with two actions in sequence, the wait and then the attack. The tests below rely
    // on the enemy starting over with the wait after its attack.
    return rivetfall::testing::agentData(
        "[" + std::string(R"({"actions": [)") + rivetfall::testing::action("WaitAgentAction", wait) + ", " +
        rivetfall::testing::action("BasicAttackAgentAction", R"(["physical", 5, 5.4, 0.5])") + "]}]");
}

/// A chain of data tiles of the types given.
std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> dataTiles(const std::vector<int>& types)
{
    std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> tiles;
    for (const int type : types)
        tiles.push_back(FightContext::makeDataTile(type));
    return tiles;
}

} // namespace

TEST_F(FightControllerTest, AnEnemyOnATimerWhoseAttackLandsWhileThePlayersBombFliesHasItsTurnCompletedByTheExplosion)
{
    enemy->setAgent(waitThenAttack(R"([1, "timer"])"), player);
    startMatch(); // t = 2.25 s: the enemy waits one second, then winds up for 1.25 s
    // The bomb's explosion stays with the test, so the player's turn is still open when the
    // enemy's timer runs out.
    ASSERT_TRUE(controller->activatePowerUpFromMeter(PowerUpTypes::BOMB, 10));
    advance(4.0);
    // The enemy's attack landed while the bomb was held in the air: its turn waits for the bomb.
    ASSERT_THAT(log, ElementsAre(testing::HasSubstr("HEALTH_CHANGED playerId=0 delta=-5")));
    ASSERT_EQ(presenter.bombs.size(), 1U);
    log.clear();
    presenter.bombs[0]();
    // The explosion settles both turns, the player's first and then the enemy's that was waiting
    // behind it. One move is spent, since the enemy's completion costs the player nothing.
    EXPECT_THAT(log, ElementsAre("6250 HEALTH_CHANGED playerId=1 delta=-10", "6250 TURN_COMPLETE playerId=0",
                                 "6250 TURN_COMPLETE playerId=1"));
    EXPECT_EQ(run.moves, 19);
    EXPECT_TRUE(controller->isPlayersTurn()) << "the enemy's input block is released";
    // The enemy goes on acting: one second's wait and the wind-up later it hits again.
    log.clear();
    // Shows that the enemy's turn was really closed: an agent still waiting for its completion
    // would not attack again.
    advance(3.0);
    EXPECT_THAT(log, ElementsAre(testing::HasSubstr("HEALTH_CHANGED playerId=0 delta=-5"),
                                 testing::HasSubstr("TURN_COMPLETE playerId=1")));
}

TEST_F(FightControllerTest, AShieldComboCompletesItsTurnOnceSpendingOneMoveAndOnTheLastMoveOpensOneOffer)
{
    startMatch();
    const auto combo = std::make_shared<rivetfall::game::robot::ShieldCombo>(
        Value::parse(R"(["defense", "defense"])"), Value(), Value(), Value("normal"), Value::list());
    // Lives for the whole test, unlike the chain in `send`, because the combo does its work one
    // tick after the dispatch.
    auto chain = dataTiles({2, 4, 2});
    auto sendCombo = [&] {
        fight.events().dispatchEventWith(
            SelectionCompleteEvent::SELECTION_COMPLETE,
            Value(std::make_shared<SelectionCompleteEvent>(0, &chain, nullptr, 10, -1, combo, false)));
        advance(TICK); // the combo raises its shield at the animation clock's next advance
    };
    sendCombo();
    // Stamped 2375, one tick after the dispatch. The combo brings a single TURN_COMPLETE although
    // its effect comes later than the selection itself.
    EXPECT_THAT(log, ElementsAre("2375 SHIELD_CHANGED playerId=0 delta=10 shieldType=0 typeChanged=true",
                                 "2375 TURN_COMPLETE playerId=0"));
    EXPECT_EQ(run.moves, 19);
    // Puts the fight on its last move without playing the others. The same combo now raises the
    // shield and opens the offer, which holds the turn's end back; typeChanged is false because
    // the shield is already of that type.
    run.moves = 1;
    log.clear();
    sendCombo();
    EXPECT_THAT(log, ElementsAre("2500 SHIELD_CHANGED playerId=0 delta=10 shieldType=0 typeChanged=false"));
    EXPECT_THAT(presenter.shown, ElementsAre("offer"));
    EXPECT_EQ(run.moves, 0);
}

TEST_F(FightControllerTest, AnEnemyThatSurvivesAFinishingBlowBehindAShieldRaisedMeanwhileActsAgain)
{
    enemy->setAgent(waitThenAttack("[1]"), player);
    startMatch(); // t = 2.25 s
    kelvo.fill();
    // Lethality is judged here, at the start of the blow, on the health and shield of this moment.
    // The damage is worked out at the hit, so the two can disagree.
    send(0, 0, 120, true); // lethal against 100 health and no shield
    ASSERT_TRUE(controller->finishingBlow());
    advance(0.25);
    // Asks for 60 and gets the cap of 50.
    send(1, 2, 60, true, 1); // a shield of 50, the most the enemy holds, rises before the hit
    advance(1.0);            // the hit at 1.2 s: 70 of 120 get through
    ASSERT_FALSE(enemy->isDead());
    // 120 - 50 = 70 gets through, and 100 - 70 = 30 remains.
    EXPECT_EQ(enemy->health(), 30);
    EXPECT_FALSE(controller->endSequenceInProgress());
    // The blow had stopped the agent on its way. As the fight goes on, the agent has to be started
    // again, or the enemy would stand idle.
    EXPECT_TRUE(enemy->agent()->active());
    EXPECT_TRUE(kelvo.touch()) << "the meter takes touches again while the fight goes on";
    // The player's turn ended with the hit: the enemy's one-turn wait is over and it attacks.
    log.clear();
    advance(2.0);
    EXPECT_THAT(log, testing::Contains(testing::HasSubstr("HEALTH_CHANGED playerId=0 delta=-5")));
}

TEST_F(FightControllerTest, APhysicalShieldTypeLeftOnThePlayersRecordIsClearedWhenTheFightIsSetUp)
{
    // A lost mission left its physical shield type on the player's record.
    controller->dispose();
    player->dispose();
    // Both fields are filled in before the robot is made and checked before a new controller
    // exists, so it is the robot's creation that clears them.
    playerRecord->shieldTypeValue = GameRobot::SHIELD_TYPE_PHYSICAL;
    playerRecord->shieldValue = 12;
    player = GameRobot::create(0, playerRecord, fight);
    EXPECT_EQ(player->shieldType(), GameRobot::SHIELD_TYPE_INVALID);
    EXPECT_EQ(player->shield(), 0);
    controller = std::make_shared<FightController>(
        fight, player,
        FightController::Ports{.run = &run, .presenter = &presenter, .kelvo = &kelvo, .meters = {}, .nextOpponent = {}});
    controller->start();
    startMatch();
    send(0, 2, 10, false); // a plain shield
    // typeChanged is true because the robot starts from the invalid type. A physical type left in
    // place would have shown up in this entry.
    EXPECT_THAT(log, ElementsAre("2250 SHIELD_CHANGED playerId=0 delta=10 shieldType=0 typeChanged=true",
                                 "2250 TURN_COMPLETE playerId=0"));
    EXPECT_EQ(player->shieldType(), GameRobot::SHIELD_TYPE_NORMAL);
}

TEST_F(FightControllerTest, ADisposedControllerStartsNoMatchAndRaisesNoShieldFromItsPendingCalls)
{
    for (const bool withPresenter : {true, false}) {
        SCOPED_TRACE(withPresenter ? "with a presenter" : "without a presenter");
        // On the second pass this disposes a controller that the end of the first pass has already
        // disposed, so dispose has to bear being called twice.
        controller->dispose();
        // With no presenter the countdown has nobody to show it, yet a pending call could still
        // start the match. Both ways are tried.
        controller = std::make_shared<FightController>(fight, player,
                                                       FightController::Ports{.run = &run,
                                                                              .presenter = withPresenter ? &presenter
                                                                                                         : nullptr,
                                                                              .kelvo = &kelvo,
                                                                              .meters = {},
                                                                              .nextOpponent = {}});
        controller->start();
        controller->showNextOpponent(enemy);
        controller->onRobotReady(0);
        controller->onRobotReady(1);
        advance(1.0); // half-way through the countdown
        log.clear();
        controller->dispose();
        // Longer than the 1.25 s still missing from the countdown, so a start left pending would
        // have come due and been logged.
        advance(3.0);
        EXPECT_THAT(log, IsEmpty());
    }
    // A shield combo waits for the animation clock's next advance; the controller is gone by then.
    controller = std::make_shared<FightController>(
        fight, player,
        FightController::Ports{.run = &run, .presenter = &presenter, .kelvo = &kelvo, .meters = {}, .nextOpponent = {}});
    controller->start();
    const auto combo = std::make_shared<rivetfall::game::robot::ShieldCombo>(
        Value::parse(R"(["defense", "defense"])"), Value(), Value(), Value("normal"), Value::list());
    auto chain = dataTiles({2, 4, 2});
    fight.events().dispatchEventWith(
        SelectionCompleteEvent::SELECTION_COMPLETE,
        Value(std::make_shared<SelectionCompleteEvent>(0, &chain, nullptr, 10, -1, combo, false)));
    controller->dispose();
    // Not started; it gives TearDown a live controller to dispose. The tick that follows is the
    // one on which the combo would have raised its shield.
    controller = std::make_shared<FightController>(
        fight, player,
        FightController::Ports{.run = &run, .presenter = &presenter, .kelvo = &kelvo, .meters = {}, .nextOpponent = {}});
    log.clear();
    advance(TICK);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(player->shield(), 0);
}

TEST_F(FightControllerTest, TheKelvoMeterTakesNoTouchesAfterADefeatThatWasNoFinishingBlowUntilTheNextFight)
{
    run.steps = {IFightRun::NextStep::SameStep};
    nextEnemy = GameRobot::create(1, std::make_shared<FakeRecord>(), fight);
    startMatch();
    // The enemy falls to damage of no finishing blow (a bomb, a reflected shot).
    kelvo.fill();
    // Damage given directly goes past the attack path, so no finishing blow starts. The meter has
    // to be closed by the defeat itself.
    enemy->takeDamage(0, nullptr, 500, 0, false);
    ASSERT_FALSE(controller->finishingBlow());
    EXPECT_FALSE(kelvo.touch());
    send(0, 0, 1, true); // the turn of the defeat ends
    presenter.fightEnd();
    advance(2.0);
    ASSERT_EQ(controller->enemy(), nextEnemy);
    controller->onRobotReady(1);
    advance(1.0);
    // Reset before the fill, so that the touch is tried on a fresh full charge and does not depend
    // on what the change of fights left in the meter.
    kelvo.reset();
    kelvo.fill();
    EXPECT_TRUE(kelvo.touch()) << "the next fight gives the meter its touches back";
    // The player falls.
    kelvo.reset();
    kelvo.fill();
    // The same rule for the other side: the player's own defeat closes the meter too.
    player->takeDamage(0, nullptr, 500, 0, false);
    EXPECT_FALSE(kelvo.touch());
}

namespace {

/// The controller's fight with the player's board on it.
class FightSpecialsTest : public FightControllerTest {
  protected:
    void SetUp() override
    {
        // The base comes first because the board needs the fight and both robots that it creates.
        FightControllerTest::SetUp();
        rivetfall::game::board::BoardLayout layout;
        layout.rows = 7;
        layout.columns = 7;
        board = std::make_shared<rivetfall::game::board::ChainBoard>(fight, layout);
        // The weights after the first four are zero. The test on throwing bombs back counts on a
        // fresh board without an armed bomb.
        board->setupForPlayer(0, player.get(), enemy.get(), rivetfall::testing::weights({1, 1, 1, 1, 0, 0, 0, 0, 0}),
                              Value());
        controller->setBoard(board.get());
        startMatch();
    }
    void TearDown() override
    {
        // The controller holds a plain pointer to the board, so it has to let go before the board
        // is disposed. The base then disposes the controller and the robots.
        controller->setBoard(nullptr);
        board->dispose();
        FightControllerTest::TearDown();
    }
    void special(const std::string& name, const std::string& data)
    {
        std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> none;
        // A special of the enemy: an empty chain, no strength and no tile type, with the name and
        // its JSON settings carrying the meaning. Like the chain in `send`, `none` lives no longer
        // than the dispatch.
        fight.events().dispatchEventWith(
            SelectionCompleteEvent::SELECTION_COMPLETE,
            Value(std::make_shared<SelectionCompleteEvent>(1, &none, nullptr, 0, -1, nullptr, false, name,
                                                           Value::parse(data))));
    }
    std::shared_ptr<rivetfall::game::board::ChainBoard> board;
};

} // namespace

TEST_F(FightSpecialsTest, FreezeLocksTilesUntilTheBoardHoldsItsCapAndThenOnlyEndsTheEnemysTurn)
{
    // n from [2, 3): two tiles a freeze.
    special("freeze", R"({"strengthMin": 2, "strengthMax": 3, "enemyMaxFrozenTiles": 3})");
    EXPECT_EQ(board->lockedTileCount(), 2);
    special("freeze", R"({"strengthMin": 2, "strengthMax": 3, "enemyMaxFrozenTiles": 3})");
    // The cap is compared with the tiles already locked, before the freeze: 2 is below 3, so two
    // more freeze and the board ends above the cap with 4.
    EXPECT_EQ(board->lockedTileCount(), 4);
    log.clear();
    // Now 4 is not below 4. No tile freezes and no special is shown, but the turn still has to
    // complete or the fight would stand still.
    special("freeze", R"({"strengthMin": 2, "strengthMax": 3, "enemyMaxFrozenTiles": 4})");
    EXPECT_EQ(board->lockedTileCount(), 4) << "at the frozen cap nothing freezes";
    EXPECT_EQ(enemy->currentAnimation(), "idle");
    EXPECT_THAT(log, ElementsAre("2250 TURN_COMPLETE playerId=1"));
    EXPECT_THAT(presenter.shown, ElementsAre("special freeze", "special freeze"));
}

TEST_F(FightSpecialsTest, ThrowingBombsBackSendsEachArmedBombOnceAndWithoutOneTheEnemyPlaysItsDefeat)
{
    // There is no bomb on the board yet, so nothing can be thrown. The enemy's turn ends at once.
    special("sendBoardBombToPlayer", R"({"strengthMin": 1, "strengthMax": 2})");
    EXPECT_EQ(enemy->currentAnimation(), "defeat");
    EXPECT_THAT(log, ElementsAre("2250 TURN_COMPLETE playerId=1"));
    EXPECT_THAT(presenter.shown, IsEmpty());

    board->addBombs(3, -1, PowerUpTypes::BOMB_PHYSICAL, 4);
    advance(1.0); // the tiles turn into bombs
    ASSERT_EQ(board->getBombs(true).size(), 3U);
    // Asks for five bombs while the board has three. The number thrown is limited by what is
    // there, and no bomb goes twice.
    special("sendBoardBombToPlayer", R"({"strengthMin": 5, "strengthMax": 6})");
    EXPECT_THAT(presenter.shown, ElementsAre("special sendBoardBombToPlayer", "bomb at 0", "bomb at 0", "bomb at 0"));
    // The bombs leave the board when they are thrown, before they explode, so another throw in the
    // meantime could not take them again.
    EXPECT_TRUE(board->getBombs(true).empty());
    log.clear();
    for (auto& exploded : presenter.bombs)
        exploded();
    // With their countdown untouched at 4 of 4 the bombs hit for the whole 15. The turn completes
    // once, after the last of the three.
    EXPECT_THAT(log, ElementsAre("3250 HEALTH_CHANGED playerId=0 delta=-15", "3250 HEALTH_CHANGED playerId=0 delta=-15",
                                 "3250 HEALTH_CHANGED playerId=0 delta=-15", "3250 TURN_COMPLETE playerId=1"));
}
