#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/game/board/ComboSignature.hpp"
#include "rivetfall/game/robot/ShieldDamageResult.hpp"

namespace rivetfall::game::board {

class BonusEffect;
class GameTile;
class IComboController;
class IComboRobot;

/// An equipment combo: the tile types a chain must run through (one run per name, joined by
/// fusion tiles), how it looks and sounds when it fires, and its bonus effects (built from
/// their descriptors through the engine's object constructor, owned here). Built from data:
/// an attach point's "triggerAction" or an enemy's combo attack.
class TileCombo : public platform::runtime::Object {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.game";
    static inline const std::string INVALID_TYPE_NAME = "Invalid type name passed to TileCombo constructor.";
    static inline const std::string NOT_A_BONUS_EFFECT = "A bonus effect of a combo is no BonusEffect: ";

    using TileList = std::vector<std::shared_ptr<GameTile>>;

    /// Arguments in descriptor order; a tile name that is no tile type throws INVALID_TYPE_NAME,
    /// a bonus effect descriptor that builds anything but a BonusEffect NOT_A_BONUS_EFFECT and its class.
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

    /// The types of a list of tiles and its fusion tiles: a fusion tile counts and sets no bit; a
    /// bomb sets the bit of the type it counts down on; any other power-up sets none.
    static ComboSignature calculateSignature(const TileList& tiles);
    /// Adds one more tile to a signature, as calculateSignature counts it.
    static void addToSignature(ComboSignature& signature, const GameTile& tile);
    bool containsType(int tileType) const;
    /// True when the list has exactly one entry per run of the combo and each is one of its types.
    bool containsAllTypes(const std::vector<int>& tileTypes) const;
    /// Whether a chain of that signature, fusion count and tiles completes the combo: the same
    /// types, one run per type joined by single fusion tiles, not ending in a fusion tile.
    /// Power-ups, bombs included, neither start nor break a run.
    bool isCompleteMatch(std::uint32_t signature, int fusionCount,
                         std::span<const std::shared_ptr<GameTile>> tiles) const;
    /// The strength after each bonus effect in force, in order.
    double applyBonusEffectsToStrength(IComboRobot* owner, IComboRobot* target, double strength) const;
    /// The attack against a shield of that amount and type, with the shield-damage effects in force.
    robot::ShieldDamageResult calculateShieldDamage(double shieldAmount, int shieldType, double strength) const;
    /// Fires the combo: its effects act, the attach point's use is recorded and the controller
    /// attacks with it (passing this combo when a std::shared_ptr holds it).
    virtual void activate(IComboController& controller, IComboRobot& owner, IComboRobot* target, double strength,
                          const TileList& tiles);

  protected:
    /// Whether an effect applies now: the combo's effects are enabled or the effect is persistent.
    bool inForce(const BonusEffect& effect) const;
    const std::vector<std::shared_ptr<BonusEffect>>& effects() const { return _effects; }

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
    std::vector<std::shared_ptr<BonusEffect>> _effects;
};

} // namespace rivetfall::game::board
