#pragma once
#include <string>

#include "rivetfall/game/board/TileCombo.hpp"

namespace rivetfall::game::robot {

/// A combo that raises a shield of its owner instead of attacking. A physical or elemental
/// shield reflects damage. Built from data like its base.
class ShieldCombo : public board::TileCombo {
  public:
    static inline const std::string INVALID_SHIELD_TYPE_NAME =
        "Invalid shield type name passed to ShieldCombo constructor: ";

    /// Arguments in descriptor order. A shield type name other than "normal", "physical" and
    /// "elemental" throws INVALID_SHIELD_TYPE_NAME followed by the name, since a shield of no
    /// type could never be resolved in a turn.
    ShieldCombo(const platform::runtime::Value& tileNames, const platform::runtime::Value& textEffectName = {},
                const platform::runtime::Value& fullscreenEffectName = {},
                const platform::runtime::Value& shieldTypeName = {}, const platform::runtime::Value& bonusEffects = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::ShieldCombo"; }

    int shieldType() const { return _shieldType; }
    /// True for a physical or elemental shield.
    bool relfectsDamage() const;

    /// Plays the completion effect for the player, then on the animation clock's next advance
    /// runs the effects in force (each passing its strength to the next), raises the shield,
    /// records the attach point's use and completes the owner's turn.
    void activate(board::IComboController& controller, board::IComboRobot& owner, board::IComboRobot* target,
                  double strength, const TileList& tiles) override;

  private:
    int _shieldType = 0;
};

} // namespace rivetfall::game::robot
