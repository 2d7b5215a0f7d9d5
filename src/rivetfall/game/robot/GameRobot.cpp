/*
 * Carries one robot through a fight. An incoming attack is split by the shield into a blocked and
 * a passing part, the passing part comes off the health, and a timed shield sequence may follow
 * before the caller's callback runs. Health, shield amount and shield type live in the shared
 * record, while the stage of the shield image, one armed animation callback and its pending clock
 * call are kept here. Raising a shield arms the step that opens its image; a later hit moves on to
 * the hit frames and may end in a reflection that damages the attacker. Delayed steps hold the
 * robot weakly, so they lapse once it is gone.
 */
#include "rivetfall/game/robot/GameRobot.hpp"

#include <algorithm>

#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"

namespace rivetfall::game::robot {

using events::RivetfallEvents;
using platform::runtime::Value;
using ShieldImage = IRobotView::ShieldImage;

// Registration happens here and not in the constructor because the listener needs a weak pointer,
// which exists only once a shared pointer owns the robot. Held weakly, the robot is not kept alive
// by the clock.
std::shared_ptr<GameRobot> GameRobot::create(int playerId, std::shared_ptr<IRobotRecord> record,
                                             fight::FightContext& fight, RobotTimings timings)
{
    auto robot = std::make_shared<GameRobot>(playerId, std::move(record), fight, timings);
    std::weak_ptr<GameRobot> weak = robot;
    robot->_updateListener = fight.clocks().addUpdateListener([weak](double millis) {
        if (const auto self = weak.lock())
            self->update(millis);
    });
    return robot;
}

// Both tuning values are read once and stay fixed for this robot's life. The record has to be in
// place before buildCombos(), which reads the worn items from it.
GameRobot::GameRobot(int playerId, std::shared_ptr<IRobotRecord> record, fight::FightContext& fight,
                     RobotTimings timings)
    : _playerId(playerId), _record(std::move(record)), _fight(&fight), _timings(timings)
{
    _botStrengthPointValue = data::TweakableData::getNumberData("upgradePointValue");
    _bigHitThreshold = data::TweakableData::getNumberData("actionEffectThreshold_Super");
    _record->setHealth(_record->maxHealth());
    // No shield at all: a type left on the record (the physical shield of a lost mission) would
    // otherwise take over the next plain shield.
    _record->setShield(0);
    _record->setShieldType(SHIELD_TYPE_INVALID);
    buildCombos();
}

// Covers a robot released without dispose(); after dispose() the id is 0 and nothing is removed
// twice. The fight is used here, so it must still exist.
GameRobot::~GameRobot()
{
    if (_updateListener != 0)
        _fight->clocks().removeUpdateListener(_updateListener);
}

std::weak_ptr<GameRobot> GameRobot::weakSelf()
{
    return std::static_pointer_cast<GameRobot>(weak_from_this().lock());
}

// The clock is looked up by a name built from the player id, "robot0" or "robot1", so each side
// has its own. The reflection flight is timed on it, while the shield frames run on the shared
// animation clock.
fight::FightClock& GameRobot::tweens()
{
    return _fight->clocks().tweens("robot" + std::to_string(_playerId));
}

// Combos are appended in the order of the worn items, and that order decides which one
// getComboFromSelection() prefers. The list is not cleared first, so a second call would add every
// combo again.
void GameRobot::buildCombos()
{
    _maxFusions = 0;
    for (const auto& item : _record->equippedItems()) {
        if (!item.data)
            continue;
        auto combo = item.data->createTileCombo(item.point);
        if (!combo)
            continue;
        // A worn-out item still gives its combo and still counts towards the maximum of fusions;
        // it only loses the bonus effects. With limited durability, 3 left enables them and 0
        // disables them.
        combo->bonusEffectsEnabled =
            item.data->durability() == data::BotEquipmentData::INFINITE_DURABILITY || item.curDurability > 0;
        combo->attachmentPoint = item.point;
        _maxFusions = std::max(_maxFusions, combo->numFusionsRequired());
        _tileCombos.push_back(std::move(combo));
    }
}

// A fraction, not a number out of 100: 30 of 120 health gives 0.25.
double GameRobot::healthPercent() const
{
    const double max = maxHealth();
    return max > 0 ? health() / max : 0.0;
}

int GameRobot::armourRating() const
{
    const auto type = _record->robotData();
    return type ? type->armourRating() : 0;
}

std::int32_t GameRobot::foeActiveBombCount() const
{
    // The foe is reached through the agent, so a robot that has none reports -1 even while it is
    // fighting. A result of 0 means that the foe's board was found and holds no such bombs.
    const auto foe = _agent ? _agent->enemy() : nullptr;
    if (!foe || !foe->gameboard())
        return -1;
    return static_cast<std::int32_t>(foe->gameboard()->getBombs(true).size());
}

double GameRobot::shieldPercent() const
{
    const double max = maxShield();
    return max > 0 ? shield() / max : 0.0;
}

// The old agent is disposed and released before the new one is made, so two never drive the robot
// together. The robot must already be owned by a shared pointer, as shared_from_this() throws
// otherwise.
void GameRobot::setAgent(std::shared_ptr<const data::AgentData> agentData, const std::shared_ptr<GameRobot>& enemy)
{
    if (_agent)
        _agent->dispose();
    _agent.reset();
    auto self = std::static_pointer_cast<GameRobot>(shared_from_this());
    _agent = agent::Agent::create(self, enemy, std::move(agentData));
}

// The result is a multiplier built on the stats with the worn items' modifiers included. With a
// point value of 0.1, a stat of 5 gives 1.5 and a stat of 0 leaves the strength unchanged at 1.
double GameRobot::getStrengthForTileType(int type) const
{
    double stat = 0.0;
    switch (type) {
    case board::TileTypes::TILE_TYPE_PHYSICAL:
        stat = _record->physicalStrength();
        break;
    case board::TileTypes::TILE_TYPE_ELEMENTAL:
        stat = _record->elementalStrength();
        break;
    case board::TileTypes::TILE_TYPE_DEFENSE:
        stat = _record->defenseStrength();
        break;
    case board::TileTypes::TILE_TYPE_ENERGY:
        stat = _record->energyStrength();
        break;
    default:
        return 1.0;
    }
    return 1.0 + stat * _botStrengthPointValue;
}

std::shared_ptr<board::TileCombo>
GameRobot::getComboFromSelection(const std::vector<std::shared_ptr<board::GameTile>>& selection) const
{
    const board::ComboSignature signature = board::TileCombo::calculateSignature(selection);
    for (const auto& combo : _tileCombos)
        if (combo->isCompleteMatch(signature.signature, signature.fusionCount, selection))
            return combo;
    return nullptr;
}

// Only computes; the caller applies the result. Without a combo the shield takes off point for
// point: strength 30 against shield 20 blocks 20 and lets 10 through. With a combo, the combo
// decides both numbers, and only the remaining strength is kept from going below 0.
ShieldBlockResult GameRobot::modifyForShield(double strength, const board::TileCombo* combo) const
{
    ShieldBlockResult result;
    if (combo) {
        const ShieldDamageResult damage = combo->calculateShieldDamage(shield(), shieldType(), strength);
        result.strengthRemaining = damage.strengthRemaining;
        result.amountBlocked = damage.shieldDamage;
    } else {
        result.amountBlocked = std::min(strength, shield());
        result.strengthRemaining = strength - result.amountBlocked;
    }
    result.strengthRemaining = std::max(result.strengthRemaining, 0.0);
    return result;
}

// A forecast that changes nothing and uses the same shield arithmetic as handleAttack(). Sender
// and tile type play no part. Strength equal to the health counts as deadly, matching isDead(),
// which is true at 0.
bool GameRobot::attackCausesDeath(const GameRobot*, int, const board::TileCombo* combo, double strength) const
{
    const double through = shield() > 0 ? modifyForShield(strength, combo).strengthRemaining : strength;
    return through >= health();
}

void GameRobot::handleAttack(const std::shared_ptr<GameRobot>& sender, int type,
                             const std::shared_ptr<board::TileCombo>& combo, double strength,
                             Callback attackHandledCallback)
{
    // An attack whose sender has died in the meantime does no damage, but the callback still runs
    // so that whoever waits for it can go on.
    if (sender && sender->isDead()) {
        if (attackHandledCallback)
            attackHandledCallback();
        return;
    }
    const int senderElement = sender ? sender->element() : -1;
    const bool senderFrenzy = sender && sender->frenzyActive();
    if (shield() <= 0) {
        takeDamage(type, combo.get(), strength, senderElement, senderFrenzy);
        if (attackHandledCallback)
            attackHandledCallback();
        return;
    }
    const ShieldBlockResult blocked = modifyForShield(strength, combo.get());
    const int currentType = shieldType();
    double lost = blocked.amountBlocked;
    double reflected = 0.0;
    int reflectType = board::TileTypes::TILE_TYPE_INVALID;
    // A physical or elemental shield is spent by a single hit, and what the hit did not use is
    // thrown back. Shield 50 with 30 blocked loses all 50 and reflects 20. A normal shield would
    // lose 30, keep 20 and reflect nothing.
    if (currentType == SHIELD_TYPE_PHYSICAL || currentType == SHIELD_TYPE_ELEMENTAL) {
        lost = shield();
        reflected = std::max(shield() - blocked.amountBlocked, 0.0);
        reflectType = currentType == SHIELD_TYPE_PHYSICAL ? board::TileTypes::TILE_TYPE_PHYSICAL
                                                          : board::TileTypes::TILE_TYPE_ELEMENTAL;
    }
    // Sent before the amount falls: a listener reading the shield sees it as it was before the hit.
    _fight->events().dispatchEventWith(
        RivetfallEvents::SHIELD_CHANGED,
        Value::map({{"playerId", _playerId}, {"delta", -lost}, {"shieldType", currentType}, {"typeChanged", true}}));
    _record->setShield(std::max(shield() - lost, 0.0));
    // Damage comes before the shield sequence. takeDamage() first runs a shield opening that is
    // still pending, so playShieldHitAnim() judges the image as that opening left it.
    takeDamage(type, combo.get(), blocked.strengthRemaining, senderElement, senderFrenzy);
    playShieldHitAnim(sender, reflected, reflectType, std::move(attackHandledCallback));
}

void GameRobot::handlePowerUpDamage(int, double strength, const std::shared_ptr<GameRobot>& sender,
                                    Callback attackHandledCallback)
{
    handleAttack(sender, board::TileTypes::TILE_TYPE_INVALID, nullptr, strength, std::move(attackHandledCallback));
}

// The delta sent is the health really gained: 90 of 100 repaired by 25 sends 10. At full health no
// event goes out, yet the sound still plays.
void GameRobot::handleRepair(int, double strength)
{
    const double before = health();
    const double after = std::min(before + strength, maxHealth());
    if (after != before) {
        _record->setHealth(after);
        _fight->events().dispatchEventWith(RivetfallEvents::HEALTH_CHANGED,
                                           Value::map({{"playerId", _playerId}, {"delta", after - before}}));
    }
    if (_view)
        _view->playSound(HEALTH_SOUND);
}

void GameRobot::takeDamage(int type, const board::TileCombo* combo, double strength, int senderElement, bool)
{
    // The hit is about to replace the running animation, so a callback waiting for that
    // animation's marker is run now instead of being lost. It comes before the early returns and
    // therefore happens even for a hit that takes nothing.
    doAnimationCallback();
    // A robot already at 0 health stops here, so later hits do not announce its defeat again.
    if (isDead())
        return;
    const double before = health();
    const double after = std::max(before - strength, 0.0);
    const double delta = after - before;
    // A fully blocked hit arrives with strength 0 and ends here, without event, hit effect or
    // animation.
    if (delta == 0)
        return;
    _record->setHealth(after);
    // Compares the strength of the hit, not the health lost: strength 60 on a robot with 10 health
    // left counts as 60, though the delta is only -10. A hit exactly at the threshold is not big.
    const bool big = strength > _bigHitThreshold;
    _fight->events().dispatchEventWith(RivetfallEvents::HEALTH_CHANGED,
                                       Value::map({{"playerId", _playerId}, {"delta", delta}}));
    if (_view)
        _view->showHit(delta, type, combo, senderElement, big);
    if (isDead()) {
        die();
        return;
    }
    playAnimation(big ? "hit_fall" : "hit_little", false);
    if (_view)
        _view->queueAnimation("idle");
}

// No idle animation is queued behind this one, unlike after a hit that the robot survives, so the
// view can hold the last frame.
void GameRobot::die()
{
    playAnimation("die", true);
    _fight->events().dispatchEventWith(RivetfallEvents::ROBOT_DEFEATED,
                                       Value::map({{"playerId", _playerId}, {"robot", _record->recordValue()}}));
    if (_view)
        _view->playSound(DIE_SOUND);
}

void GameRobot::activateShield(double strength, int newShieldType)
{
    // A shield of no known type could never finish its hit sequence; such a request raises nothing.
    if (newShieldType < SHIELD_TYPE_NORMAL || newShieldType > SHIELD_TYPE_ELEMENTAL)
        return;
    const int current = shieldType();
    // Any type replaces no type, a typed shield replaces a normal one, and physical and elemental
    // replace each other. A normal shield never replaces a typed one; it only adds its amount. A
    // physical shield of 20 raised by a normal 15 stays physical and becomes 35 if the maximum
    // allows it.
    const bool replace = current == SHIELD_TYPE_INVALID ||
                         (current == SHIELD_TYPE_NORMAL && newShieldType != SHIELD_TYPE_NORMAL) ||
                         (current == SHIELD_TYPE_PHYSICAL && newShieldType == SHIELD_TYPE_ELEMENTAL) ||
                         (current == SHIELD_TYPE_ELEMENTAL && newShieldType == SHIELD_TYPE_PHYSICAL);
    const int resulting = replace ? newShieldType : current;
    // The type is written even when the amount is already at its maximum. In that case no event is
    // sent, but the raising animation still plays.
    _record->setShieldType(resulting);
    const double before = shield();
    const double after = std::min(before + strength, maxShield());
    if (after != before) {
        _record->setShield(after);
        _fight->events().dispatchEventWith(RivetfallEvents::SHIELD_CHANGED, Value::map({{"playerId", _playerId},
                                                                                        {"delta", after - before},
                                                                                        {"shieldType", resulting},
                                                                                        {"typeChanged", replace}}));
    }
    playShieldAnim(resulting);
}

void GameRobot::deactivateShield()
{
    if (shieldType() == SHIELD_TYPE_INVALID)
        return;
    _record->setShieldType(SHIELD_TYPE_INVALID);
    _shieldImage = ShieldImage::None;
    if (_view)
        _view->showShieldImage(ShieldImage::None, SHIELD_TYPE_INVALID);
}

void GameRobot::playShieldAnim(int type)
{
    doAnimationCallback();
    playAnimation("shield", false);
    if (_view)
        _view->queueAnimation("idle");
    // Arming must come before the delayed call is stored, because armAnimationCallback() cancels
    // whatever call _markerCall holds.
    const auto weak = weakSelf();
    armAnimationCallback([weak, type] {
        if (const auto self = weak.lock())
            self->onShieldOpen(type);
    });
    _markerCall = _fight->clocks().animation().delayCall(_timings.shieldOpen, [weak] {
        if (const auto self = weak.lock()) {
            // This call has just fired, so its id is cleared before doAnimationCallback(), which
            // would otherwise try to remove it.
            self->_markerCall = 0;
            self->doAnimationCallback();
        }
    });
}

void GameRobot::onShieldOpen(int type)
{
    _shieldImage = ShieldImage::None;
    // The shield can be used up between being raised and opening; then no image appears.
    if (shield() <= 0) {
        if (_view)
            _view->showShieldImage(ShieldImage::None, type);
        return;
    }
    _shieldImage = ShieldImage::Open;
    if (_view)
        _view->showShieldImage(ShieldImage::Open, type);
}

void GameRobot::playShieldHitAnim(const std::shared_ptr<GameRobot>& sender, double reflected, int reflectType,
                                  Callback callback)
{
    const int type = shieldType();
    // Without an image (always so for an amount left without a type) nothing is shown or reflected.
    if (_shieldImage == ShieldImage::None || type < SHIELD_TYPE_NORMAL || type > SHIELD_TYPE_ELEMENTAL) {
        if (callback)
            callback();
        return;
    }
    _shieldImage = ShieldImage::Hit;
    if (_view)
        _view->showShieldImage(ShieldImage::Hit, type);
    const auto weak = weakSelf();
    // The attacker is held weakly, so waiting for the hit frames does not keep it alive.
    std::weak_ptr<GameRobot> attacker = sender;
    _fight->clocks().animation().delayCall(
        _timings.shieldHitFrames, [weak, attacker, reflected, reflectType, callback] {
            if (const auto self = weak.lock(); self && !self->_disposed)
                self->onShieldHitComplete(attacker, reflected, reflectType, callback);
        });
}

void GameRobot::onShieldHitComplete(const std::weak_ptr<GameRobot>& sender, double reflected, int reflectType,
                                    const Callback& callback)
{
    // The type is read again after the wait, and before deactivateShield() resets it, because it
    // selects the flight time. A normal shield with an amount left returns to its loop and stays
    // up.
    const int type = shieldType();
    if (shield() > 0 && type == SHIELD_TYPE_NORMAL) {
        _shieldImage = ShieldImage::Loop;
        if (_view)
            _view->showShieldImage(ShieldImage::Loop, type);
        if (callback)
            callback();
        return;
    }
    const double flight = type == SHIELD_TYPE_PHYSICAL    ? _timings.physicalReflectFlight
                          : type == SHIELD_TYPE_ELEMENTAL ? _timings.elementalReflectFlight
                                                          : -1.0;
    // A flight of -1 marks a type that reflects nothing. When something is reflected, the shield
    // goes down at launch, while the callback travels with the projectile and runs only after it
    // lands.
    if (flight >= 0 && reflected > 0) {
        if (_view)
            _view->launchReflection(reflected, reflectType, flight);
        const auto weak = weakSelf();
        tweens().delayCall(flight, [weak, sender, reflected, reflectType, callback] {
            if (const auto self = weak.lock(); self && !self->_disposed)
                self->onReflectedDamageHit(sender, reflected, reflectType, callback);
        });
        deactivateShield();
        return;
    }
    if (callback)
        callback();
    deactivateShield();
}

// The reflection reaches the attacker through takeDamage() and not handleAttack(), so the
// attacker's shield neither absorbs it nor throws it back again. If this robot is dead by then, or
// the attacker is gone, no damage is done, but the callback still runs.
void GameRobot::onReflectedDamageHit(const std::weak_ptr<GameRobot>& sender, double reflected, int reflectType,
                                     const Callback& callback)
{
    if (!isDead() && reflectType != board::TileTypes::TILE_TYPE_INVALID)
        if (const auto attacker = sender.lock())
            attacker->takeDamage(reflectType, nullptr, reflected, element(), _frenzyActive);
    if (callback)
        callback();
}

// The completion call is not tied to the animation that started it: playing another one meanwhile
// does not cancel it. It is dropped only when the robot is gone or disposed.
void GameRobot::playAnimation(const std::string& name, bool forceComplete, Callback onComplete)
{
    _currentAnimation = name;
    if (_view)
        _view->playAnimation(name, forceComplete);
    if (!onComplete)
        return;
    const auto weak = weakSelf();
    _fight->clocks().animation().delayCall(_timings.animationPass, [weak, onComplete = std::move(onComplete)] {
        if (const auto self = weak.lock(); self && !self->_disposed)
            onComplete();
    });
}

void GameRobot::armAnimationCallback(Callback callback)
{
    doAnimationCallback();
    _armedCallback = std::move(callback);
}

void GameRobot::doAnimationCallback()
{
    if (_markerCall != 0) {
        _fight->clocks().animation().removeCall(_markerCall);
        _markerCall = 0;
    }
    if (!_armedCallback)
        return;
    // The callback is moved out and the member cleared before it runs, so one that arms a new
    // callback does not have it wiped afterwards and cannot be run a second time.
    auto callback = std::move(_armedCallback);
    _armedCallback = nullptr;
    callback();
}

void GameRobot::update(double millis)
{
    if (_agent && !_disposed)
        _agent->update(millis);
}

void GameRobot::dispose()
{
    if (_disposed)
        return;
    // Set first, because shield hit and reflection calls already on the clocks are not cancelled;
    // they check this flag and do nothing.
    _disposed = true;
    _shieldImage = ShieldImage::None;
    if (_markerCall != 0)
        _fight->clocks().animation().removeCall(_markerCall);
    _markerCall = 0;
    // A callback still armed is dropped here, not run, unlike when another animation replaces it.
    _armedCallback = nullptr;
    if (_agent)
        _agent->dispose();
    _agent.reset();
    if (_updateListener != 0)
        _fight->clocks().removeUpdateListener(_updateListener);
    _updateListener = 0;
}

} // namespace rivetfall::game::robot
