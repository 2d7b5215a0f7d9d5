/*
 * Builds a tile combo whose activation raises a shield on its owner. The constructor turns the
 * shield type name into a number once and refuses a bad one, so activation can use _shieldType
 * unchecked. Activation itself only queues the work: the bonus effects, the shield and the end of
 * the turn run later, in that order, inside one delayed call.
 */
#include "rivetfall/game/robot/ShieldCombo.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/game/board/BonusEffect.hpp"
#include "rivetfall/game/board/IComboController.hpp"
#include "rivetfall/game/board/IComboRobot.hpp"
#include "rivetfall/game/robot/ShieldTypes.hpp"

namespace rivetfall::game::robot {

using platform::runtime::Value;

ShieldCombo::ShieldCombo(const Value& tileNames, const Value& textEffectName, const Value& fullscreenEffectName,
                         const Value& shieldTypeName, const Value& bonusEffects)
    : board::TileCombo(tileNames, Value(), Value(), Value(), textEffectName, fullscreenEffectName, bonusEffects)
{
    // A value that is not a string is treated like an unknown name and ends in the throw below, so
    // leaving the argument out fails too.
    _shieldType = shieldTypeName.isString() ? ShieldTypes::shieldNameToType(shieldTypeName.asString())
                                            : ShieldTypes::SHIELD_TYPE_INVALID;
    if (_shieldType == ShieldTypes::SHIELD_TYPE_INVALID)
        throw platform::runtime::Error(INVALID_SHIELD_TYPE_NAME + shieldTypeName.toString());
}

bool ShieldCombo::relfectsDamage() const
{
    return _shieldType == ShieldTypes::SHIELD_TYPE_PHYSICAL || _shieldType == ShieldTypes::SHIELD_TYPE_ELEMENTAL;
}

void ShieldCombo::activate(board::IComboController& controller, board::IComboRobot& owner, board::IComboRobot* target,
                           double strength, const TileList&)
{
    if (owner.playerId() == 0)
        controller.doCompletionEffect(owner);
    // The call keeps the combo alive; the controller and the robots belong to the fight, whose
    // clock runs its calls only while the fight lasts.
    auto self = std::static_pointer_cast<ShieldCombo>(weak_from_this().lock());
    board::IComboController* fight = &controller;
    board::IComboRobot* ownerRobot = &owner;
    controller.delayCall(0.0, [this, self, fight, ownerRobot, target, strength] {
        double shieldStrength = strength;
        // Effects run in list order, each working on the strength the one before returned; with
        // none in force the shield gets the strength passed in.
        for (const auto& effect : effects())
            if (inForce(*effect))
                shieldStrength = effect->activate(ownerRobot, target, shieldStrength);
        fight->activateShield(*ownerRobot, shieldStrength, _shieldType);
        fight->addEquipmentComboUsed(attachmentPoint);
        // Completing the turn comes last, after the shield is up and the combo's use is recorded.
        fight->completeTurn(ownerRobot->playerId());
    });
}

} // namespace rivetfall::game::robot
