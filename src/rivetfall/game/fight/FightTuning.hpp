#pragma once
#include "platform/runtime/Value.hpp"

namespace rivetfall::game::fight {

/// The tuning values of a fight, read from the tweakables once when the fight begins, so a
/// change of the data during a fight does not change the fight. A missing value reads as 0 (or
/// null for the table).
struct FightTuning {
    double powerupStrengthBonusAmount = 0.0;
    double powerupHealthAmount = 0.0;
    double powerupBombAmount = 0.0;
    double powerupConverterAmount = 0.0;
    double fusionThreshold = 0.0;
    double lengthBonusModifier = 0.0;
    double bonusPowerupThreshold = 0.0;
    double fusionBonusMultiplier1 = 0.0;
    double fusionBonusMultiplier2 = 0.0;
    /// Rows of columns of closed-tile sprite endings.
    platform::runtime::Value closedTileTextureLocations;

    static FightTuning read();
};

} // namespace rivetfall::game::fight
