#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace rivetfall::game {

/// An equipment combo: the tile types a chain must run through (one run per name, joined by
/// fusion tiles), how it looks and sounds when it fires, and its bonus effects (built from
/// their descriptors through the engine's object constructor, owned here). Built from data:
/// an attach point's "triggerAction" or an enemy's combo attack.
class TileCombo : public platform::runtime::Object {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.game";
    static inline const std::string INVALID_TYPE_NAME = "Invalid type name passed to TileCombo constructor.";

    /// Arguments in descriptor order; a tile name that is no tile type throws INVALID_TYPE_NAME.
    TileCombo(const platform::runtime::Value& tileNames, const platform::runtime::Value& activateAnimName = {},
              const platform::runtime::Value& hitParticleSystemNames = {},
              const platform::runtime::Value& activateSoundName = {},
              const platform::runtime::Value& textEffectName = {},
              const platform::runtime::Value& fullscreenEffectName = {},
              const platform::runtime::Value& bonusEffects = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::TileCombo"; }

    /// When false only persistent bonus effects apply (the battle clears it for a broken item).
    bool bonusEffectsEnabled = true;
    /// The attach point of the item that gives the combo; set by the battle.
    std::string attachmentPoint;

    /// Bit (1 << t) for every tile type t the combo names.
    std::uint32_t signature() const { return _signature; }
    /// The number of tile names minus one.
    int numFusionsRequired() const { return _numFusions; }
    const std::optional<std::string>& activateAnimName() const { return _activateAnimName; }
    const std::optional<std::string>& activateSoundName() const { return _activateSoundName; }
    /// Never set by data.
    const std::optional<std::string>& activateBotSoundName() const { return _activateBotSoundName; }
    const std::optional<std::string>& textEffectName() const { return _textEffectName; }
    const std::optional<std::string>& fullscreenEffectName() const { return _fullscreenEffectName; }
    const std::vector<std::string>& hitParticleSystemNames() const { return _hitParticleSystemNames; }
    const std::vector<std::shared_ptr<platform::runtime::Object>>& bonusEffects() const { return _bonusEffects; }

private:
    std::uint32_t _signature = 0;
    int _numFusions = 0;
    std::optional<std::string> _activateAnimName;
    std::optional<std::string> _activateSoundName;
    std::optional<std::string> _activateBotSoundName;
    std::optional<std::string> _textEffectName;
    std::optional<std::string> _fullscreenEffectName;
    std::vector<std::shared_ptr<platform::runtime::Object>> _bonusEffects;
    std::vector<std::string> _hitParticleSystemNames;
};

} // namespace rivetfall::game
