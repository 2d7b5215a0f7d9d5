#pragma once

namespace rivetfall::game::robot {

/// What an attack does against a shield: the strength that passes and the amount taken off it.
struct ShieldDamageResult {
    double strengthRemaining = 0.0;
    double shieldDamage = 0.0;

    bool operator==(const ShieldDamageResult&) const = default;
};

} // namespace rivetfall::game::robot
