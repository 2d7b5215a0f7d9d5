#pragma once
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "rivetfall/game/board/BonusEffect.hpp"

namespace rivetfall::game::board {

/// Adds its value to a combo's strength (operand "add") or multiplies the strength by it (any
/// other operand). The tag is kept and has no effect.
class BonusStrength : public BonusEffect {
  public:
    static inline const std::string BONUS_VALUE_NOT_A_NUMBER = "The bonus value of a bonus effect is no number.";

    /// Arguments in descriptor order; a bonus value that is no number throws BONUS_VALUE_NOT_A_NUMBER.
    BonusStrength(const platform::runtime::Value& bonusValue, const platform::runtime::Value& operand,
                  const platform::runtime::Value& tag = {}, const platform::runtime::Value& persistent = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::BonusStrength"; }

    bool add() const { return _add; }
    double bonusValue() const { return _bonusValue; }
    const std::optional<std::string>& tag() const { return _tag; }

    double modifyStrength(IComboRobot* sender, IComboRobot* target, double strength) override;
    double activate(IComboRobot* sender, IComboRobot* target, double strength) override;

  protected:
    bool _add = false;
    double _bonusValue = 1.0;
    std::optional<std::string> _tag;
};

} // namespace rivetfall::game::board
