/*
 * Runs a fight from an opponent's arrival to the mission's end. Bus events and frame updates drive
 * it: a completed selection becomes an attack, shield, meter charge, bomb or special attack, and
 * its turn goes through completeTurn, which holds TURN_COMPLETE back while a bomb flies or an
 * attack has not landed. A defeat only marks the loser, and the next TURN_COMPLETE runs the end
 * sequence, which leads to a summary, bonus rounds or another opponent. A presenter plays the
 * visible steps and calls back; without one, clock delays or direct calls take its place. Nothing
 * is heard before start, and dispose ends it for good.
 */
#include "rivetfall/game/fight/FightController.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/game/robot/ShieldCombo.hpp"

namespace rivetfall::game::fight {

using events::RivetfallEvents;
using events::SelectionCompleteEvent;
using platform::runtime::Value;

namespace {

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The fallback is used only for NaN or
// infinity; a finite number beyond the range of int is limited to its nearest end instead.
int wholeNumber(const std::string& key, int fallback)
{
    const double value = data::TweakableData::getNumberData(key);
    // Limited first: converting a number beyond the range of int has no defined result.
    return std::isfinite(value) ? static_cast<int>(std::trunc(std::clamp<double>(
                                      value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())))
                                : fallback;
}

} // namespace

// A snapshot taken in start, so tweakable data that changes later does not reach the values held
// here. The knock-out bonus is not part of it; runEndSequence reads that one when it is due.
ControllerTuning ControllerTuning::read()
{
    ControllerTuning tuning;
    // A negative time becomes 0. NaN does too, because std::max returns its first argument when
    // the comparison fails, so 0.0 has to stay first.
    tuning.countdownStepTime = std::max(0.0, data::TweakableData::getNumberData("countdownStepTime"));
    tuning.coinsPerTileDefault = wholeNumber("coinsPerTileDefault", 0);
    tuning.coinsPerTileFrenzy = wholeNumber("coinsPerTileFrenzy", 0);
    tuning.powerupBombAmount = data::TweakableData::getNumberData("powerupBombAmount");
    // Content without the fraction reads 0 and shows no warning.
    tuning.lowHealthWarningPercent = data::TweakableData::getNumberData("lowHealthWarningPercent");
    return tuning;
}

// Takes shared ownership of the player's robot but connects nothing yet; listeners and frame
// updates are attached in start.
FightController::FightController(FightContext& fight, std::shared_ptr<robot::GameRobot> player, Ports ports)
    : _fight(fight), _player(std::move(player)), _ports(ports)
{
}

// dispose may already have run; the second pass then finds no pending calls and _started false,
// and leaves the listeners alone.
FightController::~FightController()
{
    dispose();
}

// Takes effect once. A second call, or a call after dispose, returns at the guard, so the
// listeners are not registered twice.
void FightController::start()
{
    if (_started || _disposed)
        return;
    _tuning = ControllerTuning::read();
    _bonusTuning = board::BonusRoundTuning::read();
    _started = true;
    // The names are kept in a member so that dispose removes exactly the listeners that were added
    // here. A new event needs an entry in this list as well as a branch in onEvent.
    _listened = {SelectionCompleteEvent::SELECTION_COMPLETE,
                 RivetfallEvents::ROBOT_DEFEATED,
                 RivetfallEvents::TURN_COMPLETE,
                 RivetfallEvents::BLOCK_INPUT,
                 RivetfallEvents::MATCH_START,
                 RivetfallEvents::HEALTH_CHANGED,
                 meters::PowerUpMeterModel::ACTIVATE_POWERUP,
                 meters::FrenzyMeterModel::ACTIVATE_FRENZY,
                 meters::FrenzyMeterModel::DEACTIVATE_FRENZY};
    for (const auto& name : _listened)
        _fight.events().addEventListener(name, FightEventBus::Listener::member(this, &FightController::onEvent));
    // The frame listener holds a weak reference, so it neither keeps the controller alive nor runs
    // on one that has been destroyed or disposed.
    auto self = weak();
    _updateListener = _fight.clocks().addUpdateListener([self](double millis) {
        if (const auto controller = live(self))
            controller->update(millis);
    });
}

// May be called before start or more than once: pending calls are dropped in every case, while the
// listeners are removed only if start had added them. _disposed stays set, which is what makes
// start refuse a disposed controller.
void FightController::dispose()
{
    // Nothing that was pending goes on: the controller's own delayed calls are dropped, and the
    // presenter's callbacks and the combos' calls find it disposed.
    _disposed = true;
    _buildBoard = nullptr;
    // The exchange empties the member first, so the loop walks a list of its own that nothing else
    // can change meanwhile.
    for (const auto& [clock, id] : std::exchange(_pendingCalls, {}))
        clock->removeCall(id);
    // The ready time-out is scheduled directly on the loop clock and is not in _pendingCalls, so
    // it has to be removed by its own id.
    _fight.clocks().loop().removeCall(_readyTimeOut);
    _readyTimeOut = 0;
    if (!_started)
        return;
    _started = false;
    for (const auto& name : _listened)
        _fight.events().removeEventListener(name, FightEventBus::Listener::member(this, &FightController::onEvent));
    _fight.clocks().removeUpdateListener(_updateListener);
}

// The countdown, the finishing blow and the pause before the next opponent are timed on this
// clock, whereas delayCall uses the animation clock.
FightClock& FightController::tweens()
{
    return _fight.clocks().tweens(TWEEN_LIST);
}

// An id other than PLAYER_1 gives the enemy, which is null until an opponent is shown. Callers
// reach the opposite side with robot(1 - id), so the two ids must stay 0 and 1. The pointer is not
// owning and ends with the robot's place in the controller.
robot::GameRobot* FightController::robot(int playerId) const
{
    return playerId == PLAYER_1 ? _player.get() : _enemy.get();
}

void FightController::delayCall(double delay, std::function<void()> call)
{
    later(_fight.clocks().animation(), delay, std::move(call));
}

// Schedules a call that dispose can still cancel. The clock is stored beside the id, both to know
// where to remove the call and to keep equal ids from two clocks apart.
void FightController::later(FightClock& clock, double delay, std::function<void()> call)
{
    // The id is known only once the call is scheduled; the call drops itself from the list.
    auto id = std::make_shared<FightClock::CallId>(0);
    FightClock* on = &clock;
    *id = clock.delayCall(delay, [self = weak(), on, id, call = std::move(call)] {
        // The shared pointer gained here keeps the controller alive until the call returns, even
        // if the call lets go of its last other owner.
        const auto controller = live(self);
        if (!controller)
            return;
        // The entry goes before the call runs, so a call that disposes the controller or schedules
        // another step no longer finds its own finished id in the list.
        std::erase_if(controller->_pendingCalls,
                      [&](const auto& entry) { return entry.first == on && entry.second == *id; });
        call();
    });
    _pendingCalls.emplace_back(on, *id);
}

// The gate for deferred callbacks: it yields the controller only while it exists and is not
// disposed. Testing for existence alone would let callbacks act between dispose and destruction.
std::shared_ptr<FightController> FightController::live(const std::weak_ptr<FightController>& self)
{
    auto controller = self.lock();
    return controller && !controller->_disposed ? controller : nullptr;
}

// Opponents and the countdown.

void FightController::showNextOpponent(std::shared_ptr<robot::GameRobot> enemy)
{
    // Showing the same robot again must not dispose it, so only a different predecessor is
    // disposed.
    if (_enemy && _enemy != enemy)
        _enemy->dispose();
    _enemy = std::move(enemy);
    // The state of the previous fight is cleared from here on. _playerReady is left as it is: the
    // player's robot stays from fight to fight, so only the new enemy has to report before the
    // countdown.
    _matchReady = false;
    _enemyReady = false;
    _countdownStep = 0;
    _finishingBlow = false;
    // A turn still held from the previous fight would otherwise be completed in this one, at the
    // first moment no bomb or attack is pending.
    _turnsHeld = {};
    // The meter's touches, taken at a finishing blow, come back for the next fight.
    if (_ports.kelvo)
        _ports.kelvo->enableTouch();
    if (_board && _enemy)
        _board->setEnemyBot(_enemy.get());
    if (_ports.run)
        _ports.run->startMatch();
    if (_opponentShown && _enemy)
        _opponentShown(_enemy);
    // A puppet that never becomes ready must not leave the fight waiting for ever.
    _fight.clocks().loop().removeCall(_readyTimeOut);
    // The earlier time-out was removed just above, so only the newest opponent has one running.
    // When it fires it sets both flags itself and passes -1, which matches neither player, so that
    // onRobotReady merely checks the start condition.
    _readyTimeOut = _fight.clocks().loop().delayCall(READY_TIME_OUT, [self = weak()] {
        if (const auto controller = live(self)) {
            controller->_readyTimeOut = 0;
            controller->_playerReady = true;
            controller->_enemyReady = true;
            controller->onRobotReady(-1);
        }
    });
}

// Lets the run choose the opponent with the logic random generator. False means there was no run
// or no pick with a record, and the current opponent then stays in place.
bool FightController::showNextOpponent()
{
    if (!_ports.run)
        return false;
    std::optional<PickedOpponent> picked = _ports.run->pickOpponent(_fight.logicRandom());
    if (!picked || !picked->record)
        return false;
    auto enemy = robot::GameRobot::create(PLAYER_2, picked->record, _fight);
    // The agent gets the player as its opponent before the robot is shown, so whoever is told of
    // the new enemy finds it complete.
    enemy->setAgent(picked->agent, _player);
    showNextOpponent(std::move(enemy));
    return true;
}

// Starts the countdown once for each opponent, as soon as both sides have reported and an enemy
// exists. After that _matchReady turns further reports away until showNextOpponent clears it.
void FightController::onRobotReady(int playerId)
{
    if (playerId == PLAYER_1)
        _playerReady = true;
    else if (playerId == PLAYER_2)
        _enemyReady = true;
    if (_matchReady || !_playerReady || !_enemyReady || !_enemy)
        return;
    _matchReady = true;
    _fight.clocks().loop().removeCall(_readyTimeOut);
    _readyTimeOut = 0;
    if (!_endSequenceInProgress)
        startCountdown();
}

void FightController::startCountdown()
{
    // Starting at 3 goes straight to the last step, so an opponent who follows without a break
    // gets only the final image instead of the full count.
    _countdownStep = _doCountdown ? 0 : 3;
    doCountdownStep();
}

void FightController::doCountdownStep()
{
    // A meter that is not full is emptied and kelvo mode ends; a full meter waits for its touch.
    if (_ports.kelvo && !_ports.kelvo->active()) {
        _ports.kelvo->reset();
        setFrenzy(false);
    }
    // A full countdown shows 3, 2, 1 and then the last image. For example, step 2 raises
    // _countdownStep to 3 and shows 3 - 2 = 1, while step 3 raises it to 4 and takes the branch
    // that starts the match.
    const int step = _countdownStep++;
    const bool last = _countdownStep >= 4;
    if (!last) {
        auto next = [self = weak()] {
            if (const auto controller = live(self))
                controller->doCountdownStep();
        };
        if (_ports.presenter)
            _ports.presenter->showCountdownStep(3 - step, false, std::move(next));
        else
            later(tweens(), _tuning.countdownStepTime, std::move(next));
        return;
    }
    // Clearing this lets update count play time from now on while the run's match is open, so the
    // last image's own time is included. It also shortens the countdown of later opponents until a
    // break point sets it again.
    _doCountdown = false;
    // The board is remembered so that a match start meant for a board replaced in the meantime is
    // dropped. With no board then and none now the two still match, and the match starts without
    // the fusion check.
    board::ChainBoard* board = _board;
    auto matchStart = [self = weak(), board] {
        const auto controller = live(self);
        if (!controller || controller->_board != board)
            return;
        // Must be set before MATCH_START goes out: onEvent ends by working out the turn owner, and
        // isPlayersTurn is false while no match is running.
        controller->_matchRunning = true;
        controller->_fight.events().dispatchEventWith(RivetfallEvents::MATCH_START);
        if (board && board->hasTileTypeOnBoard(board::TileTypes::TILE_TYPE_FUSION))
            controller->_fight.events().dispatchEventWith(board::ChainBoard::FUSION_CREATED);
    };
    // The last step's image scales in, then fades out for a quarter second before the match starts.
    if (_ports.presenter)
        _ports.presenter->showCountdownStep(0, true, std::move(matchStart));
    else
        later(tweens(), _tuning.countdownStepTime + MATCH_START_DELAY, std::move(matchStart));
}

void FightController::onMatchStart()
{
    if (_ports.kelvo)
        _ports.kelvo->onMatchStart();
    for (meters::PowerUpMeterModel* meter : _ports.meters)
        meter->onMatchStart();
}

// The flag lives on the player's robot. The coin rates and the knock-out bonus read it from there,
// so it has to follow the meter's events and resets.
void FightController::setFrenzy(bool active)
{
    if (_player)
        _player->setFrenzyActive(active);
}

// Gives the meters PLAYER_1 on the player's turn, PLAYER_2 during the enemy's move in a running
// match, and -1 otherwise, for instance while the player's own attack is still on its way. It is
// derived afresh on each frame and event, so code that changes a flag need not report it, except
// where the change should show at once.
void FightController::updateTurnOwner()
{
    const int owner = isPlayersTurn() ? PLAYER_1 : (_matchRunning && _enemyMoveInProgress ? PLAYER_2 : -1);
    for (meters::PowerUpMeterModel* meter : _ports.meters)
        meter->setTurnPlayerId(owner);
}

void FightController::update(double millis)
{
    if (_ports.run && _ports.run->matchOpen() && !_doCountdown && !_endSequenceInProgress) {
        // Whole milliseconds only: the fraction of each frame is dropped, as the run stores it.
        const int whole = static_cast<int>(std::max(millis, 0.0));
        // Both totals take the same whole number: a frame of 16.7 ms adds 16 to each, and a
        // negative frame time adds 0.
        _millisPlayed += whole;
        _ports.run->addMatchMillis(whole);
    }
    if (_board)
        _board->update(millis);
    if (_ports.kelvo)
        _ports.kelvo->update();
    // Comes last so that it reflects whatever the board and the meter changed during this frame.
    updateTurnOwner();
}

// Events.

void FightController::onEvent(const FightEvent& event)
{
    if (event.type == SelectionCompleteEvent::SELECTION_COMPLETE) {
        // The payload must be the move object itself; a selection event carrying anything else is
        // ignored.
        if (const auto move = event.data.asObject<SelectionCompleteEvent>())
            onSelectionComplete(*move);
    } else if (event.type == RivetfallEvents::ROBOT_DEFEATED) {
        // The meters hear of a defeat even when onRobotDefeated then ignores it because the match
        // is closed or already ending.
        for (meters::PowerUpMeterModel* meter : _ports.meters)
            meter->onRobotDefeated();
        onRobotDefeated(static_cast<int>(event.data.get("playerId").asNumber()));
    } else if (event.type == RivetfallEvents::BLOCK_INPUT) {
        // The agent blocks the board for the length of the enemy's move.
        _enemyMoveInProgress = event.data.get("block").asBool();
    } else if (event.type == RivetfallEvents::TURN_COMPLETE) {
        const int playerId = static_cast<int>(event.data.get("playerId").asNumber());
        // Only the enemy's own completion ends its move; the player's can arrive while that move
        // is still running, for example when a bomb of the player explodes late.
        if (playerId == PLAYER_2)
            _enemyMoveInProgress = false;
        if (_ports.kelvo)
            _ports.kelvo->onTurnComplete(playerId);
        // The defeat was only noted during the turn. Acting on it here lets the rest of that turn
        // resolve before the match is closed.
        if (_pendingLoser >= 0)
            runEndSequence();
    } else if (event.type == RivetfallEvents::MATCH_START) {
        onMatchStart();
    } else if (event.type == RivetfallEvents::HEALTH_CHANGED) {
        onHealthChanged(static_cast<int>(event.data.get("playerId").asNumber()), event.data.get("delta").asNumber());
    } else if (event.type == meters::PowerUpMeterModel::ACTIVATE_POWERUP) {
        // Only the player's meter is served here, and activatePowerUpFromMeter still refuses the
        // request if it is not the player's turn.
        if (static_cast<int>(event.data.get("playerId").asNumber()) == PLAYER_1)
            activatePowerUpFromMeter(static_cast<int>(event.data.get("powerUpType").asNumber()),
                                     event.data.get("powerUpStrength").asNumber());
    } else if (event.type == meters::FrenzyMeterModel::ACTIVATE_FRENZY) {
        setFrenzy(true);
    } else if (event.type == meters::FrenzyMeterModel::DEACTIVATE_FRENZY) {
        setFrenzy(false);
    }
    // Runs whatever the event was, since nearly every branch above can change a flag that
    // isPlayersTurn reads.
    updateTurnOwner();
}

// True only when the match runs and nothing is open: no end sequence, enemy move, offer, attack in
// flight or flying bomb, and both robots stand. The enemy is tested for null before use, while a
// player's robot must exist whenever a match with an enemy is running.
bool FightController::isPlayersTurn() const
{
    return _matchRunning && !_endSequenceInProgress && !_enemyMoveInProgress && !_offerOpen && _attackComplete &&
           _bombExplosionsPending == 0 && _enemy && !_enemy->isDead() && !_player->isDead();
}

void FightController::onHealthChanged(int playerId, double delta)
{
    if (_ports.kelvo)
        _ports.kelvo->onHealthChanged(playerId);
    if (!_ports.run || !_ports.run->matchOpen())
        return;
    _ports.run->recordHealthChange(playerId, delta);
    if (playerId != PLAYER_1 || !_player)
        return;
    const double maxHealth = _player->record().maxHealth();
    // With 20 of 100 health the fraction is 0.2, which is low for a limit of 0.25; exactly 0.25 is
    // not. A maximum of 0 gives a fraction of 0 rather than a division by zero.
    const double fraction = maxHealth > 0.0 ? _player->record().health() / maxHealth : 0.0;
    const bool low = fraction < _tuning.lowHealthWarningPercent;
    // The presenter hears only of changes, so further hits at low health do not show the warning
    // anew, and a repair above the limit takes it away once.
    if (low == _lowHealthWarningActive)
        return;
    _lowHealthWarningActive = low;
    if (_ports.presenter)
        _ports.presenter->showLowHealthWarning(low);
}

// Turn resolution.

void FightController::onSelectionComplete(const SelectionCompleteEvent& move)
{
    // Resolves a move of either side in a fixed order: score and chain coins, the run's records,
    // the power-ups and coins among the tiles, then a single effect chosen by combo, special
    // attack or tile type. It begins with the attack gate open; attackPlayer closes it until its
    // hit has landed.
    _attackComplete = true;
    const int sender = move.playerId;
    if (sender == PLAYER_2)
        _enemyMoveInProgress = true;
    // A move without a combo gives null here too, so the tests of shieldCombo below need no
    // separate check for a missing combo.
    const auto* shieldCombo = dynamic_cast<const robot::ShieldCombo*>(move.combo.get());
    if (sender == PLAYER_1) {
        // An invalid chain earns no score and does not feed the meter, unless it is a bonus
        // selection or carries a shield combo that reflects damage.
        if (move.isValidAttack || move.isBonusSelection || (shieldCombo && shieldCombo->relfectsDamage()))
            _lastScore = updateScoring(move);
        _lastCoins = handleChainReactionTiles(move);
        // A bonus selection stops here: it has its score and coins, but it records no chain, sets
        // off no power-ups and completes no turn, since runBonusRound moves on by its own
        // callback.
        if (move.isBonusSelection)
            return;
        if (_ports.run)
            _ports.run->recordChain(static_cast<int>(move.selection.size()));
        // A converter collected in an earlier chain takes effect now. The flag is cleared before
        // the loop below, where a converter in this chain may set it again for the next one.
        if (_tileConversionPending) {
            _tileConversionPending = false;
            convertTiles();
        }
    }
    const int coinsPerTile =
        sender == PLAYER_1 && _player->frenzyActive() ? _tuning.coinsPerTileFrenzy : _tuning.coinsPerTileDefault;
    int coins = 0;
    for (const auto& tile : move.selection) {
        if (!tile)
            continue;
        // The run counts every tile of the player's chains, power-ups included.
        if (sender == PLAYER_1 && _ports.run)
            _ports.run->addIconUsed(1, tile->type(), tile->powerUpType());
        // A range test, so the bomb types from BOMB_DEFENSE to BOMB_ENERGY must keep consecutive
        // values with no other type between them.
        const bool boardBomb = tile->powerUpType() >= meters::PowerUpTypes::BOMB_DEFENSE &&
                               tile->powerUpType() <= meters::PowerUpTypes::BOMB_ENERGY;
        if (tile->type() == board::TileTypes::TILE_TYPE_POWERUP && boardBomb) {
            // A bomb still counting down goes off only when the enemy throws it back.
            if (tile->powerUpStrength() <= 0 || sender == PLAYER_2)
                activateBomb(sender, tile->powerUpType(), bombDamage(*tile));
        } else if (tile->type() == board::TileTypes::TILE_TYPE_POWERUP)
            activatePowerUp(sender, tile->powerUpType(), tile->powerUpStrength(), true);
        else if (tile->type() == board::TileTypes::TILE_TYPE_COIN)
            coins += coinsPerTile;
    }
    // Coins in the enemy's chain are summed as well, but only the player's are paid out.
    if (sender == PLAYER_1 && coins > 0 && _ports.run)
        _ports.run->addMatchBotBucks(coins);

    if (move.combo) {
        // An invalid player's chain loses its combo and just ends the turn. A shield combo is
        // exempt and is activated even when the move is no valid attack.
        if (!shieldCombo && sender == PLAYER_1 && !move.isValidAttack) {
            completeTurn(PLAYER_1);
            return;
        }
        robot::GameRobot* owner = robot(sender);
        robot::GameRobot* target = robot(1 - sender);
        // The combo takes its owner by reference, so one must exist; the target goes as a pointer
        // and is null when there is no enemy.
        if (!owner) {
            completeTurn(sender);
            return;
        }
        // From here the combo steers the move through the controller it is given, and the turn is
        // completed by that path rather than by this method.
        move.combo->activate(*this, *owner, target, move.strength, move.selection);
        return;
    }
    if (move.specialAttackName) {
        activateSpecialAttack(sender, *move.specialAttackName, move.specialAttackData);
        return;
    }
    // Only plain chains get this far. An attack completes the turn when its hit has been handled;
    // the other types have no flight to wait for and complete it at once.
    switch (move.tileType) {
    case board::TileTypes::TILE_TYPE_PHYSICAL:
    case board::TileTypes::TILE_TYPE_ELEMENTAL:
        attackPlayer(sender, move.selection, move.tileType, move.strength, nullptr, move.isValidAttack);
        return;
    case board::TileTypes::TILE_TYPE_DEFENSE:
        if (robot::GameRobot* owner = robot(sender))
            owner->activateShield(move.strength, robot::GameRobot::SHIELD_TYPE_NORMAL);
        completeTurn(sender);
        return;
    case board::TileTypes::TILE_TYPE_ENERGY:
        // Only the meters of the side that made the chain are charged, so the enemy's energy does
        // not fill the player's.
        for (meters::PowerUpMeterModel* meter : _ports.meters)
            if (meter->playerId() == sender)
                meter->add(move.strength);
        completeTurn(sender);
        return;
    default:
        // A chain of power-ups or coins has done its work in the loop above, so only the turn is
        // left. If that loop threw a bomb, completeTurn holds the turn until the explosion.
        completeTurn(sender);
    }
}

int FightController::updateScoring(const SelectionCompleteEvent& move)
{
    double multiplier = 1.0;
    if (_ports.kelvo && !move.isBonusSelection) {
        // The meter takes the chain before its multiplier is read, so a chain already counts
        // toward the multiplier it is scored with.
        _ports.kelvo->add(move.selection);
        multiplier = _ports.kelvo->currentScoreMultiplier();
    }
    if (move.isBonusSelection)
        multiplier = std::pow(3.0 + move.bonusRoundNumber, 1.5);
    const int score = _ports.run ? _ports.run->addSelectionScore(move.selection, multiplier) : 0;
    _fight.events().dispatchEventWith(RivetfallEvents::SCORE_CHANGED, Value::map({{"score", score}}));
    return score;
}

// Pays the player for the tiles caught in chain reactions and sets off the spent bombs among them.
// Each tile is worth one rate and a coin tile two, unless its state is 1: at a rate of 5, a pair
// of a plain tile and such a coin brings 15. Either half of a pair may be missing.
int FightController::handleChainReactionTiles(const SelectionCompleteEvent& move)
{
    const int coinsPerTile = _player->frenzyActive() ? _tuning.coinsPerTileFrenzy : _tuning.coinsPerTileDefault;
    int total = 0;
    for (const auto& entry : move.chainReactionSelection)
        for (const auto& tile : {entry.tileA, entry.tileB}) {
            if (!tile)
                continue;
            total += coinsPerTile;
            if (tile->type() == board::TileTypes::TILE_TYPE_COIN && tile->state() != 1)
                total += coinsPerTile;
            // In a bonus selection bombs bring only their coins, because an explosion completes a
            // turn and a bonus round has none. A bomb with strength left does not go off here
            // either.
            if (!move.isBonusSelection && tile->type() == board::TileTypes::TILE_TYPE_POWERUP &&
                meters::PowerUpTypes::isBombType(tile->powerUpType()) && tile->powerUpStrength() <= 0)
                activateBomb(PLAYER_1, tile->powerUpType(), bombDamage(*tile));
        }
    if (total > 0 && _ports.run)
        _ports.run->addMatchBotBucks(total);
    return total;
}

// Serves both chains and the meter. waitForDrop matters only for the converter: true leaves the
// conversion to the player's next chain, false converts the board at once. Types without a case do
// nothing.
void FightController::activatePowerUp(int senderId, int powerUpType, double strength, bool waitForDrop)
{
    switch (powerUpType) {
    case meters::PowerUpTypes::HEALTH:
        if (robot::GameRobot* owner = robot(senderId))
            owner->handleRepair(senderId, strength);
        break;
    case meters::PowerUpTypes::BOMB:
        activateBomb(senderId, powerUpType, strength);
        break;
    case meters::PowerUpTypes::CONVERTER:
        if (senderId != PLAYER_1)
            break;
        if (waitForDrop)
            _tileConversionPending = true;
        else {
            _tileConversionPending = false;
            convertTiles();
        }
        break;
    case meters::PowerUpTypes::BOMB_DEFENSE:
    case meters::PowerUpTypes::BOMB_PHYSICAL:
    case meters::PowerUpTypes::BOMB_ENERGY:
        // Bombs from a chain are thrown by onSelectionComplete with bombDamage and do not pass
        // here. On this path a strength above 0, accepted only from the enemy, is the damage
        // itself; otherwise the tuned amount applies.
        if (strength <= 0 || senderId == PLAYER_2)
            activateBomb(senderId, powerUpType, strength > 0 ? strength : _tuning.powerupBombAmount);
        break;
    default:
        break;
    }
}

void FightController::convertTiles()
{
    if (_board)
        _board->convertTiles(board::TileTypes::TILE_TYPE_ENERGY, board::TileTypes::TILE_TYPE_ELEMENTAL);
}

// A bomb that has run down does full damage, one thrown back early only the share it has left:
// with an amount of 60 and 2 of 3 strength remaining it does 60 * 2 / 3 = 40. A starting strength
// of 0 also gives the full amount, which keeps the division from meeting zero.
double FightController::bombDamage(const board::GameTile& tile) const
{
    const double amount = _tuning.powerupBombAmount;
    if (tile.powerUpStrength() > 0 && tile.initialPowerUpStrength() > 0)
        return amount * tile.powerUpStrength() / tile.initialPowerUpStrength();
    return amount;
}

void FightController::activateBomb(int throwerId, int powerUpType, double damage)
{
    (void)powerUpType;
    // Counted before the throw, so that the turn is held even if the presenter calls back at once.
    // Each throw needs exactly one explosion call: a lost one would hold both sides' turns, and an
    // extra one would release them while another bomb still flies.
    ++_bombExplosionsPending;
    auto exploded = [self = weak(), throwerId, damage] {
        const auto controller = live(self);
        if (!controller)
            return;
        // Robots are looked up by id at the explosion, because one captured at the throw could
        // have been replaced and disposed while the bomb was in the air.
        robot::GameRobot* target = controller->robot(1 - throwerId);
        robot::GameRobot* thrower = controller->robot(throwerId);
        // A thrower that died while its bomb flew deals nothing; the bomb still ends its turn.
        if (target && thrower && !thrower->isDead()) {
            auto sender = std::static_pointer_cast<robot::GameRobot>(thrower->shared_from_this());
            target->handlePowerUpDamage(meters::PowerUpTypes::BOMB, damage, sender);
        }
        // Lowered before completeTurn, which would otherwise still see this bomb as flying and
        // hold the turn.
        controller->_bombExplosionsPending = std::max(controller->_bombExplosionsPending - 1, 0);
        // The explosion ends the thrower's turn, whoever's turn is being resolved; the last one
        // also completes any other side's turn held meanwhile.
        controller->completeTurn(throwerId);
    };
    if (_ports.presenter)
        _ports.presenter->throwBomb(
            1 - throwerId, [] {}, std::move(exploded));
    else
        delayCall(0.0, std::move(exploded));
}

// A health or converter power-up leaves the turn with the player. A bomb ends it, since the
// explosion calls completeTurn for its thrower. False means it was not the player's turn and
// nothing happened.
bool FightController::activatePowerUpFromMeter(int powerUpType, double strength)
{
    if (!isPlayersTurn())
        return false;
    if (powerUpType == meters::PowerUpTypes::BOMB)
        activateBomb(PLAYER_1, powerUpType, strength);
    else
        activatePowerUp(PLAYER_1, powerUpType, strength, false);
    return true;
}

void FightController::attackPlayer(int senderId, const std::vector<std::shared_ptr<board::GameTile>>& tiles,
                                   int tileType, double strength, const std::shared_ptr<board::TileCombo>& combo,
                                   bool isValidAttack)
{
    (void)tiles;
    robot::GameRobot* sender = robot(senderId);
    robot::GameRobot* target = robot(1 - senderId);
    // An invalid chain of the player breaks the hit streak and still costs the turn.
    if (senderId == PLAYER_1 && !isValidAttack) {
        _hitStreak = 0;
        completeTurn(senderId);
        return;
    }
    // A target that is already down cannot land a hit: the turn completes, or the end sequence
    // would wait for ever.
    if (!sender || !target || target->isDead()) {
        completeTurn(senderId);
        return;
    }
    // The streak counts the player's attacks since the last invalid chain or enemy attack. It is
    // counted when the attack starts, not when it lands.
    if (senderId == PLAYER_1 && _ports.run) {
        ++_hitStreak;
        _ports.run->recordHitStreak(_hitStreak);
    } else if (senderId == PLAYER_2) {
        _hitStreak = 0;
    }
    // Closed before the presenter is asked to play, because the hit may be reported from inside
    // that call and onAttackLanded has to open it afterwards.
    _attackComplete = false;
    // Only the player's lethal attacks are finishing blows; the enemy's play as plain attacks.
    if (senderId == PLAYER_1 && target->attackCausesDeath(sender, tileType, combo.get(), strength)) {
        startFinishingBlow(senderId, tileType, strength, combo);
        return;
    }
    // Captures ids rather than robots, so the hit is applied to whoever stands there when it
    // lands. Sharing the combo keeps it alive after the move that brought it is gone.
    auto onHit = [self = weak(), senderId, tileType, strength, combo] {
        if (const auto controller = live(self))
            controller->onAttackLanded(senderId, tileType, strength, combo);
    };
    if (_ports.presenter)
        _ports.presenter->playAttack(senderId, 1 - senderId, {tileType, strength, combo}, std::move(onHit));
    else
        onHit();
}

void FightController::onAttackLanded(int senderId, int tileType, double strength,
                                     const std::shared_ptr<board::TileCombo>& combo)
{
    // Opened before the damage is handled: the callback below may run at once, and completeTurn
    // would hold the turn if the attack still counted as flying.
    _attackComplete = true;
    robot::GameRobot* sender = robot(senderId);
    robot::GameRobot* target = robot(1 - senderId);
    if (!sender || !target) {
        completeTurn(senderId);
        return;
    }
    // Shared on the heap because the callback may outlive this method, and copies of it must agree
    // on whether the turn was already completed.
    auto handled = std::make_shared<bool>(false);
    auto senderPtr = std::static_pointer_cast<robot::GameRobot>(sender->shared_from_this());
    target->handleAttack(senderPtr, tileType, combo, strength, [self = weak(), senderId, handled] {
        // The attack completes the turn exactly once, whatever calls back.
        if (*handled)
            return;
        *handled = true;
        if (const auto controller = live(self))
            controller->completeTurn(senderId);
    });
}

// Plays the player's lethal attack on a longer timeline: first the agent and the board's input are
// stopped, then the hit lands, and a while after the hit the input is released. _attackComplete is
// already false, so the turn waits for all of it.
void FightController::startFinishingBlow(int senderId, int tileType, double strength,
                                         const std::shared_ptr<board::TileCombo>& combo)
{
    // doWinSequence reads this flag to know that the robot has to slide back to its place before
    // the end of the fight is shown.
    _finishingBlow = true;
    if (_ports.kelvo)
        _ports.kelvo->disableTouch();
    board::ChainBoard* board = _board;
    later(tweens(), FINISHING_BLOW_CENTRE, [self = weak(), board] {
        const auto controller = live(self);
        if (!controller)
            return;
        if (controller->_enemy && controller->_enemy->agent())
            controller->_enemy->agent()->setActive(false);
        // The block is taken only if the board is still the one the blow started on.
        // _finishingBlockHeld records it, so that the release undoes it once and leaves alone a
        // block it did not take.
        if (board && controller->_board == board) {
            board->cancelSelection();
            board->blockInput();
            controller->_finishingBlockHeld = true;
        }
    });
    auto onHit = [self = weak(), senderId, tileType, strength, combo, board] {
        const auto controller = live(self);
        if (!controller)
            return;
        // Counted from the hit, not from the start of the blow. The flag goes down before the
        // input is released, and a board replaced meanwhile is not touched.
        controller->later(controller->tweens(), FINISHING_BLOW_RELEASE, [self = controller->weak(), board] {
            const auto current = live(self);
            if (current && current->_finishingBlockHeld && current->_board == board && board) {
                current->_finishingBlockHeld = false;
                board->unblockInput();
            }
        });
        // The hit is judged again: a shield raised during the timeline may leave the target
        // standing, and then the fight goes on with its agent and the kelvo meter's touches back.
        robot::GameRobot* sender = controller->robot(senderId);
        robot::GameRobot* target = controller->robot(1 - senderId);
        if (sender && target && !target->attackCausesDeath(sender, tileType, combo.get(), strength) &&
            controller->_matchRunning && !controller->_endSequenceInProgress) {
            if (target->agent())
                target->agent()->setActive(true);
            if (controller->_ports.kelvo)
                controller->_ports.kelvo->enableTouch();
        }
        // The damage comes only now. The judgement above has to see health and shield as they were
        // before the hit, which handling the attack may change.
        controller->onAttackLanded(senderId, tileType, strength, combo);
    };
    if (_ports.presenter)
        _ports.presenter->playFinishingBlow(senderId, 1 - senderId, {tileType, strength, combo},
                                             std::move(onHit));
    else
        later(tweens(), FINISHING_BLOW_HIT, std::move(onHit));
}

// Checks first whether the attack can do anything. If not, or if the name is unknown, the robot
// plays a fallback animation and the turn completes straight away, so an enemy without a target
// does not stall the fight.
void FightController::activateSpecialAttack(int playerId, const std::string& name, const Value& data)
{
    robot::GameRobot* sender = robot(playerId);
    // Only the player's robot owns a board.
    board::ChainBoard* targetBoard = playerId == PLAYER_2 ? _board : nullptr;
    bool starts = false;
    std::string fallback = "idle";
    // The limit itself no longer passes: with enemyMaxFrozenTiles at 6, five locked tiles allow
    // another freeze and six do not. The test is made before the attack, so the freeze that
    // follows may go beyond the limit.
    if (name == SPECIAL_FREEZE)
        starts = targetBoard && targetBoard->lockedTileCount() < data.get("enemyMaxFrozenTiles").asNumber();
    else if (name == SPECIAL_ADD_BOMBS)
        starts = targetBoard != nullptr;
    else if (name == SPECIAL_THROW_BOMBS_BACK) {
        starts = targetBoard && !targetBoard->getBombs(true).empty();
        fallback = "defeat";
    }
    if (!starts || !sender) {
        if (sender)
            sender->playAnimation(fallback, false);
        completeTurn(playerId);
        return;
    }
    // Name and data are copied into the callback, because the references passed in may be gone by
    // the time the presenter reports the hit.
    auto onHit = [self = weak(), playerId, name, data] {
        if (const auto controller = live(self))
            controller->onSpecialAttackLanded(playerId, name, data);
    };
    if (_ports.presenter)
        _ports.presenter->playSpecialAttack(playerId, 1 - playerId, name, std::move(onHit));
    else
        onHit();
}

void FightController::onSpecialAttackLanded(int playerId, const std::string& name, const Value& data)
{
    const double low = data.get("strengthMin").asNumber();
    const double high = data.get("strengthMax").asNumber();
    // With strengthMin 2 and strengthMax 5, a draw of 0.5 gives 3.5 and so 3, and a draw of 0.99
    // gives 4; the maximum itself would need a draw of 1. The draw is made even for the X and
    // outerEdge patterns, which ignore it, so skipping it there would shift the results of all
    // later draws.
    const int count = static_cast<int>(std::trunc(_fight.logicRandom().nextDouble() * (high - low) + low));
    if (!_board) {
        completeTurn(playerId);
        return;
    }
    if (name == SPECIAL_FREEZE) {
        const std::string pattern = data.get("patternType").isString() ? data.get("patternType").asString() : "";
        if (pattern == "X")
            _board->lockTilesX();
        else if (pattern == "outerEdge")
            _board->lockTilesOuterEdge();
        else
            _board->lockTilesRandomly(count);
        completeTurn(playerId);
    } else if (name == SPECIAL_ADD_BOMBS) {
        const Value convert = data.get("tileTypeToConvert");
        const Value kind = data.get("bombType");
        _board->addBombs(count, board::TileTypes::nameToType(convert.isString() ? convert.asString() : ""),
                         meters::PowerUpTypes::getTypeFromName(kind.isString() ? kind.asString() : ""),
                         data.get("bombStrength").asNumber());
        completeTurn(playerId);
    } else {
        // No turn is completed here. The bombs go out as a new enemy selection, and resolving that
        // one completes the turn after the last explosion.
        sendBoardBombsToPlayer(playerId, count);
    }
}

void FightController::sendBoardBombsToPlayer(int senderId, int count)
{
    std::vector<std::shared_ptr<board::GameTile>> candidates = _board->getBombs(true);
    std::vector<std::shared_ptr<board::GameTile>> picked;
    // A picked bomb leaves the candidates, so it cannot be drawn twice, and the loop stops when
    // they run out: asking for 5 with 3 on the board picks 3. A count of 0 or less picks none.
    for (; count > 0 && !candidates.empty(); --count) {
        auto index =
            static_cast<std::size_t>(_fight.logicRandom().nextDouble() * static_cast<double>(candidates.size()));
        // Keeps the index inside the list should the product ever reach its size. With four
        // candidates a draw of 0.5 gives index 2.
        index = std::min(index, candidates.size() - 1);
        picked.push_back(candidates[index]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The bombs leave the board before it is filled up again, so that new tiles take their places.
    // The picked list keeps them alive for the selection sent afterwards.
    _board->removeTilesFromBoard(picked);
    _board->doRemoveEffect(picked, "", true, false, false);
    _board->populateBoard({}, false);
    // The picked bombs come back as the enemy's power-up chain: each flies at the player.
    _fight.events().dispatchEventWith(
        SelectionCompleteEvent::SELECTION_COMPLETE,
        Value(std::make_shared<SelectionCompleteEvent>(senderId, &picked, nullptr, 0,
                                                       board::TileTypes::TILE_TYPE_POWERUP, nullptr, false)));
}

void FightController::addEquipmentComboUsed(const std::string& attachmentPoint)
{
    if (_ports.run)
        _ports.run->addEquipmentComboUsed(attachmentPoint);
}

void FightController::doCompletionEffect(board::IComboRobot& owner)
{
    (void)owner;
}

void FightController::activateShield(board::IComboRobot& owner, double strength, int shieldType)
{
    // Only the shield: the combo that raises it completes the turn itself.
    if (robot::GameRobot* robotOwner = robot(owner.playerId()))
        robotOwner->activateShield(strength, shieldType);
}

void FightController::completeTurn(int playerId)
{
    // The id is used as an index into _turnsHeld below, so anything but the two players has to be
    // turned away first.
    if (playerId != PLAYER_1 && playerId != PLAYER_2)
        return;
    // While a bomb flies or an attack has not landed, each side's completion is held, once, and
    // every held side completes when the gate opens: the side that opened it first. An enemy on a
    // timer may end its turn while the player's bomb is still in the air.
    _turnsHeld[static_cast<std::size_t>(playerId)] = true;
    for (const int side : {playerId, 1 - playerId}) {
        // Tested again for the second side, because finishing the first one sends events that may
        // start another attack or bomb; the second side then stays held until that is over.
        // Example: the enemy ends its turn while the player's bomb flies and is held; the
        // explosion then finishes the player's turn first and the enemy's after it.
        if (_bombExplosionsPending > 0 || !_attackComplete)
            return;
        // The mark is cleared before the turn is finished, so a completion that arrives from
        // within finishTurn cannot finish the same one again.
        if (std::exchange(_turnsHeld[static_cast<std::size_t>(side)], false))
            finishTurn(side);
    }
}

void FightController::finishTurn(int playerId)
{
    if (_board) {
        _board->populateBoard({}, playerId == PLAYER_1);
        if (_board->hasTileTypeOnBoard(board::TileTypes::TILE_TYPE_FUSION))
            _fight.events().dispatchEventWith(board::ChainBoard::FUSION_CREATED);
    }
    // The enemy's turns cost no moves, so they are announced without the counting below.
    if (playerId != PLAYER_1) {
        sendTurnComplete(playerId);
        return;
    }
    // Once a defeat has been noted no move is charged. The knock-out turn is therefore free, and
    // that move still counts when the bonus rounds are planned. The count does not go below 0.
    if (!_endSequenceInProgress && _ports.run)
        _ports.run->setRemainingMoves(std::max(_ports.run->remainingMoves() - 1, 0));
    if (_ports.run && _ports.run->remainingMoves() <= 0 && _enemy && !_enemy->isDead() && !_endSequenceInProgress &&
        _ports.presenter) {
        // An open offer makes isPlayersTurn false. The meters are told at once, so they take no
        // touch between now and the next frame, and TURN_COMPLETE waits for the answer.
        _offerOpen = true;
        updateTurnOwner();
        _ports.presenter->offerExtraMoves(
            [self = weak()](int extraMoves) {
                if (const auto controller = live(self)) {
                    controller->_offerOpen = false;
                    // The granted moves are added before the turn is announced, so listeners
                    // already see the new count. A negative grant counts as 0.
                    controller->_ports.run->setRemainingMoves(controller->_ports.run->remainingMoves() +
                                                              std::max(extraMoves, 0));
                    controller->sendTurnComplete(PLAYER_1);
                }
            },
            [self = weak()] {
                if (const auto controller = live(self)) {
                    controller->_offerOpen = false;
                    // Turning the offer down is a defeat of a robot that still stands, so the
                    // reason is kept for the completion. The order matters: ROBOT_DEFEATED marks
                    // the loser, and the TURN_COMPLETE after it starts the lose sequence.
                    controller->_outOfMoves = true;
                    controller->_fight.events().dispatchEventWith(
                        RivetfallEvents::ROBOT_DEFEATED,
                        Value::map({{"playerId", PLAYER_1}, {"robot", controller->_player->record().recordValue()}}));
                    controller->sendTurnComplete(PLAYER_1);
                }
            });
        return;
    }
    sendTurnComplete(PLAYER_1);
}

void FightController::sendTurnComplete(int playerId)
{
    _fight.events().dispatchEventWith(RivetfallEvents::TURN_COMPLETE, Value::map({{"playerId", playerId}}));
}

// The end of a fight.

void FightController::onRobotDefeated(int loserId)
{
    // Only the first defeat of an open match counts. If the second robot falls in the same turn,
    // _endSequenceInProgress is already set and the first loser stands.
    if (!_ports.run || !_ports.run->matchOpen() || _endSequenceInProgress)
        return;
    _matchRunning = false;
    _fight.events().dispatchEventWith(RivetfallEvents::MATCH_END);
    // Whatever the defeat, the meter takes no touches until the next fight gives them back.
    if (_ports.kelvo)
        _ports.kelvo->disableTouch();
    _endSequenceInProgress = true;
    _pendingLoser = loserId;
    _knockOutInKelvoMode = loserId == PLAYER_2 && _player && _player->frenzyActive();
}

void FightController::runEndSequence()
{
    const int loser = _pendingLoser;
    // Cleared before anything else, so that a further TURN_COMPLETE, such as that of a turn held
    // for the other side, does not start the sequence again.
    _pendingLoser = -1;
    if (loser == PLAYER_1) {
        doLoseSequence();
        return;
    }
    // Kelvo mode may have run out with the turn of the knock-out; the bonus is the knock-out's.
    if (std::exchange(_knockOutInKelvoMode, false))
        _ports.run->addKelvoModeScore(wholeNumber("kelvoMode.koBonus", 0));
    doWinSequence();
}

void FightController::doLoseSequence()
{
    _ports.run->finishMatch();
    _completion = _ports.run->finishMission(false);
    // A player knocked out on the last move has lost by damage, not by moves, so an empty move
    // count alone is enough only while the robot still stands. Declining the offer counts in any
    // case.
    const bool outOfMoves = _outOfMoves || (_ports.run->remainingMoves() <= 0 && !_player->isDead());
    _completion->outOfMoves = outOfMoves;
    // The mission counts as over only when this runs, which is after the summary if there is a
    // presenter. Until then the end sequence stays in progress and keeps turns from starting.
    auto finish = [self = weak()] {
        if (const auto controller = live(self)) {
            controller->_missionOver = true;
            controller->_missionWon = false;
            controller->_endSequenceInProgress = false;
        }
    };
    if (!_ports.presenter) {
        finish();
        return;
    }
    _ports.presenter->showFightEnd(false, outOfMoves, [self = weak(), finish] {
        // The summary gets a pointer into _completion, so that member must stay unchanged while it
        // is shown. The first argument is 0 for a lost mission, 1 for a won one and -1 at a break
        // point.
        if (const auto controller = live(self))
            controller->_ports.presenter->showSummary(0, &*controller->_completion, finish);
    });
}

void FightController::doWinSequence()
{
    _ports.run->finishMatch();
    ++_fightsWon;
    // A shield still standing is taken down here, as the same player's robot goes on into the next
    // fight.
    if (_player->shieldType() != robot::GameRobot::SHIELD_TYPE_INVALID)
        _player->deactivateShield();
    // The run moves on only after the victory has been shown. The last fight of the mission leads
    // to bonus rounds planned from the moves left over, any other to the next opponent.
    auto afterShow = [self = weak()] {
        const auto controller = live(self);
        if (!controller)
            return;
        const IFightRun::NextStep next = controller->_ports.run->advance();
        if (next == IFightRun::NextStep::MissionOver) {
            controller->_bonusRounds =
                board::planBonusRounds(controller->_ports.run->remainingMoves(), controller->_bonusTuning);
            controller->runBonusRound(0);
        } else {
            controller->checkNextStep(next);
        }
    };
    if (!_ports.presenter) {
        afterShow();
        return;
    }
    // Reading the flag also clears it, so the slide back belongs to this win only.
    if (!std::exchange(_finishingBlow, false)) {
        _ports.presenter->showFightEnd(true, false, afterShow);
        return;
    }
    // After a finishing blow the robot stands centred: a wait, then it slides back to its place.
    _ports.presenter->wait(RETURN_TO_ORIGIN_WAIT, [self = weak(), afterShow] {
        if (const auto controller = live(self))
            controller->_ports.presenter->returnRobotToOrigin([self, afterShow] {
                if (const auto current = live(self))
                    current->_ports.presenter->showFightEnd(true, false, afterShow);
            });
    });
}

// Plays the planned rounds one by one, each started by the callback of the one before. An index
// past the end finishes the mission, which is also how an empty plan is handled.
void FightController::runBonusRound(std::size_t index)
{
    if (index >= _bonusRounds.size()) {
        // Listeners hear MATCH_END at the knock-out and once more here, when the bonus rounds are
        // done.
        _fight.events().dispatchEventWith(RivetfallEvents::MATCH_END);
        _completion = _ports.run->finishMission(true);
        _missionOver = true;
        _missionWon = true;
        _endSequenceInProgress = false;
        if (_ports.presenter)
            _ports.presenter->showSummary(1, &*_completion, [] {});
        return;
    }
    const board::BonusRound& round = _bonusRounds[index];
    // Overwrites the real number of moves with the one to display. The whole plan was made
    // beforehand, so later rounds are not affected.
    _ports.run->setRemainingMoves(round.movesShown);
    if (_board) {
        // The order is fixed: the bonus tiles must be placed and selected before the chain
        // reactions are gathered from them, and removed before the board is filled up for the next
        // round.
        _board->placeAndSelectBonusTiles(round.tiles);
        _board->buildChainReactionSelection();
        _board->removeSelectedBonusTiles(round.round);
        _board->populateBoard();
    }
    auto next = [self = weak(), index] {
        if (const auto controller = live(self))
            controller->runBonusRound(index + 1);
    };
    if (_ports.presenter)
        _ports.presenter->showBonusRound(round.round, round.tiles, next);
    else
        delayCall(0.0, next);
}

void FightController::checkNextStep(IFightRun::NextStep next)
{
    // Lowered before the next opponent arrives, because onRobotReady starts no countdown while an
    // end sequence is in progress.
    _endSequenceInProgress = false;
    _doCountdown = false;
    // The board is rebuilt before the next opponent is brought, so that showNextOpponent connects
    // the enemy to the new one. The same step keeps its board, and so does a new step for which
    // the run reports no change.
    if (next != IFightRun::NextStep::SameStep && _buildBoard && _ports.run->stepChangesBoard())
        _buildBoard();
    if (next == IFightRun::NextStep::BreakPoint) {
        // The summary cuts kelvo mode short; the next fight starts with the plain rates.
        if (_ports.kelvo)
            _ports.kelvo->reset();
        setFrenzy(false);
        // After a break point the full countdown comes back, and the next opponent waits until the
        // summary has been closed.
        auto continued = [self = weak()] {
            if (const auto controller = live(self)) {
                controller->_doCountdown = true;
                controller->bringNextOpponent(true);
            }
        };
        if (_ports.presenter)
            _ports.presenter->showSummary(-1, nullptr, continued);
        else
            continued();
        return;
    }
    const bool newStep = next == IFightRun::NextStep::NewStep;
    // Without a break the fight goes on by itself after a short delay. It is scheduled through
    // later, so dispose still cancels it.
    later(tweens(), NEXT_OPPONENT_DELAY, [self = weak(), newStep] {
        if (const auto controller = live(self))
            controller->bringNextOpponent(newStep);
    });
}

// A nextOpponent port, when set, takes the place of the run's own pick. If it returns null,
// nothing is shown now and the previous opponent stays.
void FightController::bringNextOpponent(bool newStep)
{
    if (!_ports.nextOpponent) {
        showNextOpponent();
        return;
    }
    if (std::shared_ptr<robot::GameRobot> enemy = _ports.nextOpponent(newStep))
        showNextOpponent(std::move(enemy));
}

// Ends the mission as lost without the lose sequence or a summary. MATCH_END is sent only if a
// match was still open, so quitting between fights does not announce an end twice.
void FightController::quitMission()
{
    if (_ports.run && _ports.run->matchOpen()) {
        _ports.run->finishMatch();
        _matchRunning = false;
        _fight.events().dispatchEventWith(RivetfallEvents::MATCH_END);
    }
    if (_ports.run) {
        _completion = _ports.run->finishMission(false);
        // The lost mission (a life, worn equipment) is on the device at once.
        _ports.run->savePlayer();
    }
    // Set at once, unlike after a defeat, where these flags wait for the summary to close.
    _missionOver = true;
    _missionWon = false;
}

} // namespace rivetfall::game::fight
