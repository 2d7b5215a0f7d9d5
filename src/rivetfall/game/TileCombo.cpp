/*
 * Turns loosely typed descriptor values into a ready combo. Optional texts are taken first, then
 * the tile names are checked and folded into a bit mask and a fusion count, and last the particle
 * names and bonus effects are filled in. A bad tile name throws before any effect object is
 * created.
 */
#include "rivetfall/game/TileCombo.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/game/TileTypes.hpp"
#include "tindrel/Engine.hpp"

namespace rivetfall::game {

using platform::runtime::Value;

namespace {

// Keeps a null value distinct from empty text.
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
    : _activateAnimName(optionalText(activateAnimName)),
      _activateSoundName(optionalText(activateSoundName)),
      _textEffectName(optionalText(textEffectName)),
      _fullscreenEffectName(optionalText(fullscreenEffectName))
{
    // Refusing an empty list here also keeps the fusion count below from becoming -1.
    if (!tileNames.isList() || tileNames.size() == 0)
        throw platform::runtime::Error(INVALID_TYPE_NAME);
    for (std::size_t i = 0; i < tileNames.size(); ++i) {
        const Value name = tileNames.at(i);
        const int type = name.isString() ? TileTypes::nameToType(name.asString()) : TileTypes::TILE_TYPE_INVALID;
        if (type == TileTypes::TILE_TYPE_INVALID)
            throw platform::runtime::Error(INVALID_TYPE_NAME);
        // Types 0 and 2 give mask 5. A repeated type leaves the mask unchanged, so order and
        // repeats cannot be read from it.
        _signature |= 1u << static_cast<unsigned>(type);
    }
    // A repeated name still needs its own run.
    _numFusions = static_cast<int>(tileNames.size()) - 1;
    for (std::size_t i = 0; i < hitParticleSystemNames.size(); ++i)
        _hitParticleSystemNames.push_back(hitParticleSystemNames.at(i).toString());
    for (std::size_t i = 0; i < bonusEffects.size(); ++i)
        _bonusEffects.push_back(tindrel::Engine::createObject(bonusEffects.at(i)));
}

} // namespace rivetfall::game
