/*
 * Plays a whole mission without a screen: a bot moves for the player while the fight's clock is
 * stepped in fixed ticks, and the outcome is gathered in a HeadlessResult. Both public functions
 * end in play(), which wires the robots, meters, board and FightController to one FightContext,
 * then loops until the mission is over, no enemy is left or the tick limit is reached. Listeners
 * on the fight's bus fill the tallies and the optional log as events pass. The lambdas share
 * play()'s local variables by reference, so the order in which those are set up and disposed
 * matters.
 */
#include "rivetfall/game/fight/HeadlessFight.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/fight/FightBot.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/fight/FightController.hpp"
#include "rivetfall/game/fight/FightDecisionLog.hpp"
#include "rivetfall/game/fight/HeadlessFightPresenter.hpp"
#include "rivetfall/game/fight/IPlayerHoldings.hpp"
#include "rivetfall/game/fight/PlainRobotRecord.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"

namespace rivetfall::game::fight {

using platform::runtime::Value;

namespace {

constexpr double TICK_SECONDS = 1.0 / 30.0;
/// Seconds the bot waits, once it may move, before it draws.
constexpr double THINK_TIME = 0.4;
/// The battle screen's power-up meters, one per slot, and the types of the slots a player has
/// not assigned.
constexpr int POWERUP_SLOTS = 3;
const std::vector<int> DEFAULT_POWERUP_ASSIGNMENTS{1, 2, 3};

/// The mission run in plain fields: moves, score, bucks and the steps of the mission.
class HeadlessRun : public IFightRun {
  public:
    HeadlessRun(int moves, int fights, int breakPointAfter)
        : _moves(moves), _fights(fights), _breakPointAfter(breakPointAfter)
    {
    }
    int remainingMoves() const override { return _moves; }
    void setRemainingMoves(int moves) override { _moves = moves; }
    int addSelectionScore(const std::vector<std::shared_ptr<board::GameTile>>& chain, double multiplier) override
    {
        // Ten points a tile times the multiplier, rounded to the nearest whole number with halves
        // going up: 5 tiles at 1.5 give 75, and 3 tiles at 1.25 give 37.5 and so 38.
        const int added = static_cast<int>(std::lround(10.0 * static_cast<double>(chain.size()) * multiplier));
        score += added;
        return added;
    }
    void recordChain(int) override {}
    void recordHitStreak(int) override {}
    void addMatchBotBucks(int amount) override { botBucks += amount; }
    void addMatchXP(int) override {}
    void startMatch() override { _open = true; }
    bool matchOpen() const override { return _open; }
    void addMatchMillis(int) override {}
    void finishMatch() override { _open = false; }
    data::MissionCompleteInfo finishMission(bool) override { return {}; }
    NextStep advance() override
    {
        // The win is counted first, and the end of the mission is tested before the break point,
        // so the last win never reports one. With 4 fights and _breakPointAfter 1, the wins give
        // SameStep, BreakPoint, SameStep and MissionOver; a negative _breakPointAfter gives no
        // break point.
        const int won = ++_won;
        if (won >= _fights)
            return NextStep::MissionOver;
        return won == _breakPointAfter + 1 ? NextStep::BreakPoint : NextStep::SameStep;
    }

    int score = 0;
    int botBucks = 0;

  private:
    int _moves;
    int _fights;
    int _breakPointAfter;
    int _won = 0;
    bool _open = false;
};

/// The player's power-ups in plain counts, by type.
class HeadlessStock : public meters::IPowerUpStock {
  public:
    HeadlessStock(const std::vector<int>& types, int owned)
    {
        // The count is set, not added: a type listed twice still has `owned` pieces, shared by its
        // meters.
        for (const int type : types)
            _owned[type] = owned;
    }
    int getNumPowerUps(int type) const override
    {
        const auto found = _owned.find(type);
        return found == _owned.end() ? 0 : found->second;
    }
    void usePowerUp(int type) override
    {
        if (_owned[type] > 0)
            --_owned[type];
    }

  private:
    std::map<int, int> _owned;
};

// Builds the text of one log line. A move is spelled out from its event object; for other events
// the four listed keys are added, in that order, where the record has them, as in "HEALTH_CHANGED
// playerId=1 delta=-12". Data that is neither leaves the bare name.
std::string describe(const std::string& type, const Value& data)
{
    if (const auto move = data.asObject<events::SelectionCompleteEvent>())
        return type + " p" + std::to_string(move->playerId) + " type " + std::to_string(move->tileType) + " strength " +
               Value(move->strength).toString() + " tiles " + std::to_string(move->selection.size()) +
               (move->combo ? " combo" : "") + (move->specialAttackName ? " special " + *move->specialAttackName : "");
    std::string line = type;
    if (data.isMap())
        for (const char* key : {"playerId", "delta", "block", "powerUpType"})
            if (data.has(key))
                line += std::string(" ") + key + "=" + data.get(key).toString();
    return line;
}

} // namespace

// Works out what a new board is built from. The caller's weights and the StepBoard defaults stand
// unless the record is a map and either this is the first load or the step marks the data as its
// own.
StepBoard stepBoard(const Value& record, bool initialLoad, Value defaultWeights)
{
    StepBoard board;
    board.dropWeights = std::move(defaultWeights);
    if (!record.isMap() || !(initialLoad || record.get("dataForCurrentStep") == Value(true)))
        return board;
    if (const Value layout = record.get("gameBoardLayout"); layout.isString())
        board.layout = layout.asString();
    // A null entry keeps the default weights, so a step may name a layout without a list.
    if (const Value weights = record.get("dropWeights"); !weights.isNull())
        board.dropWeights = weights;
    board.startingPattern = record.get("startingPattern");
    if (const Value max = record.get("frenzyMeterMax"); max.isNumber())
        board.kelvoMax = max.asNumber();
    return board;
}

// Knows a single layout, 7 by 7, and throws for any other name, so a mission that uses more
// layouts must bring its own lookup.
board::BoardLayout defaultBoardLayout(const std::string& name)
{
    if (name != DEFAULT_BOARD_LAYOUT)
        throw platform::runtime::Error(UNKNOWN_BOARD_LAYOUT + "[" + name + "].");
    board::BoardLayout layout;
    layout.rows = 7;
    layout.columns = 7;
    return layout;
}

namespace {

/// Plays the mission on the given run and player record, or, without them, on a run and record
/// in plain fields with the mission's own opponents.
HeadlessResult play(const HeadlessMission& mission, IFightRun* outerRun,
                    std::shared_ptr<robot::IRobotRecord> outerPlayer, bool keepLog)
{
    HeadlessResult result;
    // One mission seed feeds both random streams. The xor with a non-zero constant makes the
    // second seed differ from the first whatever the mission's seed is, and the same mission seed
    // gives the same pair again.
    FightContext fight({.logic = mission.seed, .cosmetic = mission.seed ^ 0x9e3779b97f4a7c15ULL});
    const std::vector<std::string> logged{
        "MATCH_START",    "MATCH_END",     "SELECTION_COMPLETE", "HEALTH_CHANGED",  "SHIELD_CHANGED",
        "ROBOT_DEFEATED", "TURN_COMPLETE", "ACTIVATE_POWERUP",   "ACTIVATE_FRENZY", "DEACTIVATE_FRENZY"};
    // The log listens first, so each event is noted before anything it causes.
    if (keepLog)
        for (const auto& name : logged)
            fight.events().addEventListener(
                name, FightEventBus::Listener::keyed(&result, "log", [&](const FightEvent& event) {
                    // The time is the fight's clock in whole milliseconds, so an event at 1.5
                    // seconds starts its line with 1500.
                    result.log.push_back(std::to_string(std::lround(fight.clocks().elapsed() * 1000)) + " " +
                                         describe(event.type, event.data));
                }));

    // The tallies of what happened, kept with or without the log.
    double matchStartedAt = -1.0;
    fight.events().addEventListener("SELECTION_COMPLETE",
                                    FightEventBus::Listener::keyed(&result, "tally", [&](const FightEvent& event) {
                                        const auto move = event.data.asObject<events::SelectionCompleteEvent>();
                                        if (!move)
                                            return;
                                        if (move->playerId == 0) {
                                            ++result.playerMoves;
                                            if (move->combo)
                                                ++result.playerCombos;
                                            return;
                                        }
                                        // An enemy move is counted by the first test that fits, so
                                        // a special attack that also has the combo flag counts
                                        // only as a special. Thrown bombs are counted by tile: a
                                        // chain of 3 adds 3, while the other tallies go up by 1 a
                                        // move.
                                        if (move->specialAttackName)
                                            ++result.enemySpecials[*move->specialAttackName];
                                        else if (move->combo)
                                            ++result.enemyCombos;
                                        else if (move->tileType == board::TileTypes::TILE_TYPE_POWERUP)
                                            result.bombsThrownBack += static_cast<int>(move->selection.size());
                                        else
                                            ++result.enemyBasics[move->tileType];
                                    }));
    fight.events().addEventListener(
        "WAIT_AGENT_ACTION_ACTIVATED",
        FightEventBus::Listener::keyed(&result, "tally", [&](const FightEvent&) { ++result.enemyWaits; }));
    fight.events().addEventListener(
        board::ChainBoard::BOMB_ADDED,
        FightEventBus::Listener::keyed(&result, "tally", [&](const FightEvent&) { ++result.bombsPlanted; }));
    fight.events().addEventListener(
        "ACTIVATE_POWERUP", FightEventBus::Listener::keyed(&result, "tally", [&](const FightEvent& event) {
            if (event.data.isMap() && event.data.get("powerUpType").toNumber() == meters::PowerUpTypes::BOMB)
                ++result.playerBombs;
        }));
    fight.events().addEventListener("MATCH_START",
                                    FightEventBus::Listener::keyed(&result, "tally", [&](const FightEvent&) {
                                        matchStartedAt = fight.clocks().elapsed();
                                    }));
    fight.events().addEventListener("MATCH_END",
                                    FightEventBus::Listener::keyed(&result, "tally", [&](const FightEvent&) {
                                        // A negative start time means that no fight is being
                                        // timed. Setting it back to -1 keeps a second MATCH_END
                                        // from adding the same time again and lets the end of
                                        // play() see whether a fight was cut off.
                                        if (matchStartedAt >= 0.0)
                                            result.fightSeconds += fight.clocks().elapsed() - matchStartedAt;
                                        matchStartedAt = -1.0;
                                    }));

    std::shared_ptr<robot::IRobotRecord> playerRecord = outerPlayer;
    if (!playerRecord) {
        auto plain = std::make_shared<PlainRobotRecord>();
        plain->maxHealthValue = mission.playerHealth;
        plain->physical = mission.playerPhysical;
        plain->elemental = mission.playerElemental;
        plain->defense = mission.playerDefense;
        playerRecord = plain;
    }
    auto player = robot::GameRobot::create(0, playerRecord, fight);

    std::vector<std::shared_ptr<robot::GameRobot>> enemies;
    std::size_t nextIndex = 0;
    // Hands out the mission's own opponents in list order, and null once they are used up. Each is
    // also kept in `enemies`, so it lives to the end and is disposed there even after the
    // controller has moved on.
    auto makeEnemy = [&]() -> std::shared_ptr<robot::GameRobot> {
        if (nextIndex >= mission.opponents.size())
            return nullptr;
        const HeadlessOpponent& spec = mission.opponents[nextIndex++];
        auto record = std::make_shared<PlainRobotRecord>();
        record->maxHealthValue = spec.maxHealth;
        record->physical = spec.physical;
        record->elemental = spec.elemental;
        // nextIndex has already moved on by one, so the first four opponents get 1, 2, 3 and 0,
        // and then the row repeats.
        record->elementValue = static_cast<int>(nextIndex % 4);
        auto enemy = robot::GameRobot::create(1, record, fight);
        enemy->setAgent(spec.agent, player);
        enemies.push_back(enemy);
        return enemy;
    };

    HeadlessRun run(mission.moves, static_cast<int>(mission.opponents.size()), mission.breakPointAfter);
    IFightRun& activeRun = outerRun ? *outerRun : run;
    HeadlessFightPresenter presenter(fight.clocks(), data::TweakableData::getNumberData("countdownStepTime"));
    std::unique_ptr<FightBot> bot;
    std::shared_ptr<FightController> controller;
    // Answers an offer with the number of moves bought, 0 for a refusal. `controller` and `bot`
    // are captured by reference because both are filled in later; the controller must exist by the
    // time of the call, and without a bot or an enemy the offer is counted but refused.
    presenter.setOfferAnswer([&] {
        ++result.offersMade;
        const auto& enemy = controller->enemy();
        if (!bot || !enemy)
            return 0;
        const double maxHealth = enemy->record().maxHealth();
        // The share of health the enemy has left: 30 of 120 gives 0.25. A maximum of 0 reads as
        // full health and avoids the division.
        const double fraction = maxHealth > 0 ? enemy->record().health() / maxHealth : 1.0;
        if (mission.holdings) {
            // The player buys with its own premium currency, at the game's price.
            const int cost = data::TweakableData::getIntData("needMoreDialogPurchaseQBitsCost");
            const int moves = bot->answerExtraMoves(mission.holdings->premiumCurrency(), cost, fraction,
                                                    data::TweakableData::getIntData("needMoreMovesPurchaseReward"));
            if (moves > 0) {
                // The price is taken only once the bot has agreed, so a refusal costs nothing.
                mission.holdings->spendPremiumCurrency(cost);
                ++result.offersAccepted;
            }
            return moves;
        }
        // A run of the game's keeps its bucks to itself: the bot buys nothing there.
        const int bucks = outerRun ? 0 : run.botBucks;
        const int moves = bot->answerExtraMoves(bucks, mission.extraMovesCost, fraction, mission.acceptExtraMoves);
        if (moves > 0) {
            run.botBucks -= mission.extraMovesCost;
            ++result.offersAccepted;
        }
        return moves;
    });
    std::unique_ptr<meters::FrenzyMeterModel> kelvo;
    if (mission.kelvoMeter || mission.holdings)
        kelvo = std::make_unique<meters::FrenzyMeterModel>(meters::FrenzyMeterModel::Settings::read(), fight.events());
    // Without holdings there is nothing to unlock, so a meter the mission asks for is open at
    // once.
    const bool kelvoUnlocked = !mission.holdings || mission.holdings->kelvoModeUnlocked();
    HeadlessStock stock(mission.powerUpMeters, mission.powerUpsOwned);
    std::vector<std::unique_ptr<meters::PowerUpMeterModel>> meterModels;
    std::vector<meters::PowerUpMeterModel*> meters;
    if (mission.holdings) {
        std::vector<int> assigned = mission.holdings->powerUpAssignments();
        if (assigned.empty())
            assigned = DEFAULT_POWERUP_ASSIGNMENTS;
        const int owned = mission.holdings->powerUpSlotsOwned();
        // The row ends at the third slot or at the end of the assignments, whichever comes first.
        // With 2 slots owned, slots 0 and 1 pass true and slot 2 still gets its meter, but with
        // false.
        for (int slot = 0; slot < POWERUP_SLOTS && slot < static_cast<int>(assigned.size()); ++slot) {
            meterModels.push_back(std::make_unique<meters::PowerUpMeterModel>(slot, fight.events(), *mission.holdings));
            meterModels.back()->setupForPlayer(0, slot < owned, assigned[static_cast<std::size_t>(slot)]);
            meters.push_back(meterModels.back().get());
        }
    } else {
        for (std::size_t i = 0; i < mission.powerUpMeters.size(); ++i) {
            meterModels.push_back(
                std::make_unique<meters::PowerUpMeterModel>(static_cast<int>(i), fight.events(), stock));
            meterModels.back()->setupForPlayer(0, true, mission.powerUpMeters[i]);
            meters.push_back(meterModels.back().get());
        }
    }
    // A board that a new step replaced stays alive, disposed, to the end: the controller's
    // pending calls may still name it.
    std::shared_ptr<board::ChainBoard> board;
    std::vector<std::shared_ptr<board::ChainBoard>> retired;
    const BoardLayoutLookup lookup =
        mission.boardLayouts ? mission.boardLayouts : BoardLayoutLookup(defaultBoardLayout);
    Value defaultWeights = mission.dropWeights;
    // Only a run handed in falls back on the tweakables' weights; on the plain run, null weights
    // go to the board as they are.
    if (outerRun && defaultWeights.isNull())
        defaultWeights = data::TweakableData::getDropWeights();
    // Builds the board for the step in force and puts it in place of the current one. The
    // controller is given the new board before the board is filled, and the board joins the bus
    // only after its set-up, so events sent during the set-up do not reach it.
    auto setupGameBoard = [&](bool initialLoad, robot::GameRobot* enemy) {
        const StepBoard set = stepBoard(outerRun ? outerRun->boardSetup() : Value(), initialLoad, defaultWeights);
        // The layout is looked up before the old board is touched, so a lookup that throws leaves
        // that board in play.
        auto made = std::make_shared<board::ChainBoard>(fight, lookup(set.layout));
        if (board) {
            board->blockInput();
            // The old board has to leave the bus before it is disposed: `retired` keeps it alive,
            // so the bus would go on delivering events to it. The listener to remove is built from
            // the same object and method as the one that was added.
            for (const auto& name : board::ChainBoard::listenedEvents())
                fight.events().removeEventListener(
                    name, FightEventBus::Listener::member(board.get(), &board::ChainBoard::onFightEvent));
            board->dispose();
            retired.push_back(board);
        }
        board = made;
        controller->setBoard(board.get());
        board->setupForPlayer(0, player.get(), enemy, set.dropWeights, set.startingPattern);
        for (const auto& name : board::ChainBoard::listenedEvents())
            fight.events().addEventListener(
                name, FightEventBus::Listener::member(board.get(), &board::ChainBoard::onFightEvent));
        if (kelvo)
            kelvo->setupForPlayer(0, kelvoUnlocked, set.kelvoMax);
        HeadlessBoard record{.layout = set.layout,
                             .rows = board->rows(),
                             .columns = board->columns(),
                             .fightsWonBefore = controller->fightsWon(),
                             .dropWeights = set.dropWeights,
                             .firstFill = {},
                             .kelvoMax = kelvo ? kelvo->max() : 0.0};
        // An empty cell is noted as -1, so the list keeps one entry for each place on the board.
        for (const auto& tile : board->tiles())
            record.firstFill.push_back(tile ? tile->type() : -1);
        result.boards.push_back(std::move(record));
    };
    std::function<std::shared_ptr<robot::GameRobot>(bool)> nextOpponent;
    if (!outerRun)
        nextOpponent = [&](bool) {
            auto enemy = makeEnemy();
            // The ready calls go through the loop because the controller receives this opponent
            // only when the function returns. Once the list is used up, none are made.
            if (enemy)
                fight.clocks().loop().delayCall(0.0, [&controller] {
                    controller->onRobotReady(0);
                    controller->onRobotReady(1);
                });
            return enemy;
        };
    // Without an opponent handed in, the controller draws each from the run's steps.
    controller = std::make_shared<FightController>(fight, player,
                                                   FightController::Ports{.run = &activeRun,
                                                                          .presenter = &presenter,
                                                                          .kelvo = kelvo.get(),
                                                                          .meters = meters,
                                                                          .nextOpponent = nextOpponent});
    // Later boards pass false, so a record not marked as the current step's own leads to the
    // defaults.
    controller->setBoardBuilder([&] { setupGameBoard(false, controller->enemy().get()); });
    std::shared_ptr<FightDecisionLog> decisions;
    // The decision log joins before start() and so misses nothing that start() sends. It asks for
    // health at the time of need, since the enemy changes from fight to fight, and gets no value
    // while there is none.
    if (keepLog)
        decisions = FightDecisionLog::attach(
            fight.events(),
            [&](int playerId) -> std::optional<double> {
                const robot::GameRobot* robot = playerId == 0 ? player.get() : controller->enemy().get();
                return robot ? std::optional<double>(robot->health()) : std::nullopt;
            },
            [&result](const std::string& line) { result.decisions.push_back(line); });
    controller->start();

    std::shared_ptr<robot::GameRobot> first;
    // The order differs because the board's set-up needs the enemy: a run has to draw it through
    // the controller first, while the mission's own opponent can be made here and shown once the
    // board is in place.
    if (outerRun) {
        if (!controller->showNextOpponent())
            throw platform::runtime::Error("The mission run has no opponent to draw.");
        first = controller->enemy();
    } else {
        first = makeEnemy();
    }
    setupGameBoard(true, first.get());
    if (!outerRun)
        controller->showNextOpponent(first);
    // play() itself reports both robots ready, player 0 and enemy 1, as no screen does it here.
    controller->onRobotReady(0);
    controller->onRobotReady(1);

    double waited = 0.0;
    // Each opponent's behaviour switches, counted while it fights.
    const robot::GameRobot* countedEnemy = nullptr;
    int countedSwitches = 0;
    robot::GameRobot* botEnemy = nullptr;
    board::ChainBoard* botBoard = nullptr;
    for (; result.ticks < mission.maxTicks && !controller->missionOver(); ++result.ticks) {
        // The clock moves first, so what falls due in this tick, such as a new enemy or board, has
        // happened before the bot looks.
        fight.clocks().advance(TICK_SECONDS);
        const auto& enemy = controller->enemy();
        if (!enemy)
            break;
        // The agent's count is a running total, so it is copied at each tick and added to the
        // result only when the enemy changes. Two agents with 3 and 2 switches give 5, the last of
        // them added after the loop.
        if (enemy.get() != countedEnemy) {
            result.behaviourSwitches += countedSwitches;
            countedEnemy = enemy.get();
            countedSwitches = 0;
        }
        if (enemy->agent())
            countedSwitches = enemy->agent()->behaviourSwitches();
        // A drawn opponent's puppet is ready at the next tick.
        if (outerRun && !controller->matchReady()) {
            controller->onRobotReady(0);
            controller->onRobotReady(1);
        }
        // The bot is built on one board and one enemy, so a change of either needs a new bot. The
        // old one's evaluations are added first, because they are lost with it.
        if (!bot || botEnemy != enemy.get() || botBoard != board.get()) {
            const std::size_t before = bot ? bot->evaluations() : 0;
            result.chainEvaluations += before;
            bot = std::make_unique<FightBot>(*board, *player, *enemy, fight.logicRandom());
            bot->setShieldCapacity(player->record().maxShield());
            bot->setMeters(meters);
            botEnemy = enemy.get();
            botBoard = board.get();
        }
        const bool mayMove = controller->isPlayersTurn() && board->blockInputCount() == 0 &&
                             !board->makingSelection() && board->selection().empty();
        // A tick on which the bot may not move sets the wait back to 0, so the pause has to pass
        // in one stretch, about 12 ticks.
        waited = mayMove ? waited + TICK_SECONDS : 0.0;
        if (mayMove && waited >= THINK_TIME) {
            waited = 0.0;
            // Starting the mode does not use up the move: a power-up or a chain can follow in the
            // same tick.
            if (kelvo && FightBot::useKelvo(*kelvo))
                ++result.kelvoModes;
            const double maxHealth = player->record().maxHealth();
            const double fraction = maxHealth > 0 ? player->record().health() / maxHealth : 1.0;
            if (FightBot::usePowerUp(meters, fraction)) {
                ++result.powerUpsSpent;
                continue; // a power-up spent is the move
            }
            if (!bot->play())
                board->populateBoard(); // no chain at all: the board is filled anew
        }
    }
    // The last bot and the last enemy were not replaced, so the loop has not added their counts.
    if (bot)
        result.chainEvaluations += bot->evaluations();
    result.behaviourSwitches += countedSwitches;
    result.bonusRounds = static_cast<int>(controller->bonusRounds().size());
    // A fight cut short by the tick limit has had no MATCH_END, so its time up to now is added
    // here.
    if (matchStartedAt >= 0.0)
        result.fightSeconds += fight.clocks().elapsed() - matchStartedAt;
    result.ended = controller->missionOver();
    result.won = controller->missionWon();
    result.fightsWon = controller->fightsWon();
    result.movesLeft = activeRun.remainingMoves();
    // Score and bucks are those of the plain run; scoring on a run handed in does not change them,
    // and its caller reads them there.
    result.score = run.score;
    result.botBucks = run.botBucks;
    if (decisions && result.ended)
        decisions->missionEnded(result.won);

    // The controller goes first, while the boards and robots it works with are still in place; the
    // player goes last, because the boards and enemies were set up with it.
    controller->dispose();
    board->dispose();
    for (const auto& old : retired)
        old->dispose();
    for (const auto& enemy : enemies)
        enemy->dispose();
    // An opponent drawn from the run never passed through makeEnemy(), so it is not in `enemies`
    // and is disposed through the controller.
    if (outerRun && controller->enemy())
        controller->enemy()->dispose();
    player->dispose();
    return result;
}

} // namespace

// The two nulls make play() use its plain run and record and the opponents listed in the mission.
HeadlessResult playHeadlessMission(const HeadlessMission& mission, bool keepLog)
{
    return play(mission, nullptr, nullptr, keepLog);
}

// The caller's run takes the progress and supplies the opponents and board set-ups, while the
// mission still gives the seed, the tick limit and the meters. A null record falls back on the
// mission's plain player values.
HeadlessResult playHeadlessMission(const HeadlessMission& mission, IFightRun& run,
                                   std::shared_ptr<robot::IRobotRecord> playerRecord, bool keepLog)
{
    return play(mission, &run, std::move(playerRecord), keepLog);
}

} // namespace rivetfall::game::fight
