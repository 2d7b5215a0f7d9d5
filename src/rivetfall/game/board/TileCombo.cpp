/*
 * Turns a combo descriptor into a pattern that chains are matched against, and works out what the
 * combo does when it fires. The constructor reduces the tile names to a type mask and a fusion
 * count; calculateSignature reduces a chain to the same form, so isCompleteMatch can compare masks
 * before it walks the tiles. The strength, shield and firing methods run through one effect list
 * and ask inForce about each entry, so bonusEffectsEnabled counts as it stands at the time of the
 * call.
 */
#include "rivetfall/game/board/TileCombo.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/game/board/BonusEffect.hpp"
#include "rivetfall/game/board/BonusShieldDamage.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IComboController.hpp"
#include "rivetfall/game/board/IComboRobot.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "tindrel/Engine.hpp"

namespace rivetfall::game::board {

using platform::runtime::Value;

namespace {

std::optional<std::string> optionalText(const Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

TileCombo::TileCombo(const Value& tileNames, const Value& activateAnimName, const Value& hitParticleSystemNames,
                     const Value& activateSoundName, const Value& textEffectName, const Value& fullscreenEffectName,
                     const Value& bonusEffects)
    : _activateAnimName(optionalText(activateAnimName)), _activateSoundName(optionalText(activateSoundName)),
      _textEffectName(optionalText(textEffectName)), _fullscreenEffectName(optionalText(fullscreenEffectName))
{
    // An empty list is refused, as it would leave a combo with no types and a fusion count of -1.
    if (!tileNames.isList() || tileNames.size() == 0)
        throw platform::runtime::Error(INVALID_TYPE_NAME);
    for (std::size_t i = 0; i < tileNames.size(); ++i) {
        const Value name = tileNames.at(i);
        const int type = name.isString() ? TileTypes::nameToType(name.asString()) : TileTypes::TILE_TYPE_INVALID;
        if (type == TileTypes::TILE_TYPE_INVALID)
            throw platform::runtime::Error(INVALID_TYPE_NAME);
        // The names A, B, A set two bits but count as three runs, so such a combo needs two fusion
        // tiles.
        _signature |= 1u << static_cast<unsigned>(type);
    }
    // A repeated name still needs its own run.
    _numFusions = static_cast<int>(tileNames.size()) - 1;
    for (std::size_t i = 0; i < hitParticleSystemNames.size(); ++i)
        _hitParticleSystemNames.push_back(hitParticleSystemNames.at(i).toString());
    for (std::size_t i = 0; i < bonusEffects.size(); ++i) {
        auto object = tindrel::Engine::createObject(bonusEffects.at(i));
        auto effect = std::dynamic_pointer_cast<BonusEffect>(object);
        if (!effect)
            throw platform::runtime::Error(NOT_A_BONUS_EFFECT +
                                           (object ? object->qualifiedClassName() : std::string("none")));
        // Both lists share ownership of the same effects in the same order; _effects keeps the
        // cast pointer so that later loops need not cast again. The move waits until here because
        // the error text above still reads the object.
        _bonusEffects.push_back(std::move(object));
        _effects.push_back(std::move(effect));
    }
}

ComboSignature TileCombo::calculateSignature(const TileList& tiles)
{
    ComboSignature result;
    for (const auto& tile : tiles)
        if (tile)
            addToSignature(result, *tile);
    return result;
}

// Only ever adds. A bit does not tell how many tiles set it, so a chain that loses a tile needs a
// fresh calculateSignature.
void TileCombo::addToSignature(ComboSignature& signature, const GameTile& tile)
{
    if (tile.type() == TileTypes::TILE_TYPE_FUSION) {
        ++signature.fusionCount;
    } else if (tile.isPowerUp()) {
        const int counted = meters::PowerUpTypes::tileTypeForBombType(tile.powerUpType());
        if (counted != -1)
            signature.signature |= 1u << static_cast<unsigned>(counted);
    } else if (tile.type() >= 0 && tile.type() < TileTypes::NUM_TILE_TYPES) {
        signature.signature |= 1u << static_cast<unsigned>(tile.type());
    }
}

bool TileCombo::containsType(int tileType) const
{
    // Keeps the shift below within the mask; shifting by a negative count is undefined.
    if (tileType < 0 || tileType >= TileTypes::NUM_TILE_TYPES)
        return false;
    return (_signature & (1u << static_cast<unsigned>(tileType))) != 0;
}

bool TileCombo::containsAllTypes(const std::vector<int>& tileTypes) const
{
    if (tileTypes.size() != static_cast<std::size_t>(_numFusions + 1))
        return false;
    for (const int type : tileTypes)
        if (!containsType(type))
            return false;
    return true;
}

// The mask must be equal, so a chain with an extra type fails at once. The walk then checks the
// runs, in whatever order they come: for a combo of A and B, the chain A A fusion B passes, while
// A B fails for want of a fusion tile between the runs. The caller's fusionCount is not recounted,
// so it must belong to the same tiles.
bool TileCombo::isCompleteMatch(std::uint32_t signature, int fusionCount,
                                std::span<const std::shared_ptr<GameTile>> tiles) const
{
    if (signature != _signature)
        return false;
    int run = TileTypes::TILE_TYPE_INVALID;
    for (const auto& tile : tiles) {
        if (!tile)
            return false;
        const int type = tile->type();
        if (type == TileTypes::TILE_TYPE_FUSION) {
            // A fusion tile first, two in a row, or one after power-ups only: no run to end.
            if (run == TileTypes::TILE_TYPE_INVALID)
                return false;
            run = TileTypes::TILE_TYPE_INVALID;
        } else if (tile->isPowerUp()) {
            continue;
        } else if (run == TileTypes::TILE_TYPE_INVALID) {
            run = type;
        } else if (type != run) {
            return false;
        }
    }
    return run != TileTypes::TILE_TYPE_INVALID && fusionCount == _numFusions;
}

bool TileCombo::inForce(const BonusEffect& effect) const
{
    return bonusEffectsEnabled || effect.persistent();
}

// Each effect receives the result of the one before, so order matters: adding 2 and then doubling
// would turn 5 into 14, the reverse into 12.
double TileCombo::applyBonusEffectsToStrength(IComboRobot* owner, IComboRobot* target, double strength) const
{
    for (const auto& effect : _effects)
        if (inForce(*effect))
            strength = effect->modifyStrength(owner, target, strength);
    return strength;
}

// Example: shield 10, added damage 4, multiplier 2, strength 5. The added damage leaves 6, the
// multiplied attack is 10, the shield ends at 0, and the surplus of 4 is divided by 2 again:
// strength 2 passes and the shield loses 10.
robot::ShieldDamageResult TileCombo::calculateShieldDamage(double shieldAmount, int shieldType, double strength) const
{
    double added = 0.0;
    double multiplier = 0.0;
    for (const auto& effect : _effects) {
        const auto* shieldEffect = dynamic_cast<const BonusShieldDamage*>(effect.get());
        if (!shieldEffect || !inForce(*effect) || !shieldEffect->appliesTo(shieldType))
            continue;
        added += shieldEffect->additiveDamage();
        // Several multipliers add up: 2 and 3 act as 5.
        multiplier += shieldEffect->multiplier();
    }
    // Added damage wears down the shield only; what exceeds the shield is dropped and never passes
    // through.
    const double shieldAfterAdded = std::max(shieldAmount - added, 0.0);
    // No multiplying effect means a factor of 1, which also keeps the division below from dividing
    // by zero.
    if (multiplier == 0.0)
        multiplier = 1.0;
    // Rounds to the nearest whole number, halves up: 1.5 times 3 gives 5.
    const double multiplied = std::floor(multiplier * strength + 0.5);
    const double shieldLeft = std::max(shieldAfterAdded - multiplied, 0.0);
    const double passing = std::max(multiplied - (shieldAfterAdded - shieldLeft), 0.0) / multiplier;
    return {passing, shieldAmount - shieldLeft};
}

void TileCombo::activate(IComboController& controller, IComboRobot& owner, IComboRobot* target, double strength,
                         const TileList& tiles)
{
    // The effects' results are not used: an attack combo's strength was settled when the chain was scored.
    for (const auto& effect : _effects)
        if (inForce(*effect))
            effect->activate(&owner, target, strength);
    controller.addEquipmentComboUsed(attachmentPoint);
    // lock() gives null instead of throwing when no std::shared_ptr holds the combo, so the attack
    // still goes out, with a null combo.
    controller.attackPlayer(owner.playerId(), tiles, TileTypes::TILE_TYPE_INVALID, strength,
                            std::static_pointer_cast<TileCombo>(weak_from_this().lock()), true);
}

} // namespace rivetfall::game::board
