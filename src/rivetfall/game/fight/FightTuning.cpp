/*
 * Copies the fight's tuning values out of the tweakables in one pass, each under its own key. The
 * result is a plain value, so later changes to the tweakables' numbers do not reach a copy already
 * taken.
 */
#include "rivetfall/game/fight/FightTuning.hpp"

#include "rivetfall/data/TweakableData.hpp"

namespace rivetfall::game::fight {

FightTuning FightTuning::read()
{
    using data::TweakableData;
    FightTuning tuning;
    tuning.powerupStrengthBonusAmount = TweakableData::getNumberData("powerupStrengthBonusAmount");
    tuning.powerupHealthAmount = TweakableData::getNumberData("powerupHealthAmount");
    tuning.powerupBombAmount = TweakableData::getNumberData("powerupBombAmount");
    tuning.powerupConverterAmount = TweakableData::getNumberData("powerupConverterAmount");
    tuning.fusionThreshold = TweakableData::getNumberData("fusionThreshold");
    tuning.lengthBonusModifier = TweakableData::getNumberData("lengthBonusModifier");
    tuning.bonusPowerupThreshold = TweakableData::getNumberData("bonusPowerupThreshold");
    // These two keys carry an underscore that the field names lack; a key that is not found reads
    // as 0.
    tuning.fusionBonusMultiplier1 = TweakableData::getNumberData("fusionBonusMultiplier_1");
    tuning.fusionBonusMultiplier2 = TweakableData::getNumberData("fusionBonusMultiplier_2");
    tuning.closedTileTextureLocations = TweakableData::getArray("closedTileTextureLocations");
    return tuning;
}

} // namespace rivetfall::game::fight
