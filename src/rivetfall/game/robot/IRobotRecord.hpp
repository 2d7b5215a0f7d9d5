#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace rivetfall::data {
class BotEquipmentData;
class RobotData;
} // namespace rivetfall::data

namespace rivetfall::game::robot {

/// The record of a robot as the battle reads and writes it: its health and shield (kept in the
/// record, not in the battle robot, so that the player's robot carries them from fight to fight),
/// its maxima and stats, its element and what it wears. The game's robot record stands behind it
/// (RobotInfoRecord); the rules' tests use a plain double.
class IRobotRecord {
  public:
    /// One worn item: its attach point, its definition and its current durability.
    struct EquippedItem {
        std::string point;
        std::shared_ptr<data::BotEquipmentData> data;
        int curDurability = 0;
    };

    virtual ~IRobotRecord() = default;

    virtual double health() const = 0;
    virtual void setHealth(double value) = 0;
    virtual double shield() const = 0;
    virtual void setShield(double value) = 0;
    virtual int shieldType() const = 0;
    virtual void setShieldType(int type) = 0;
    /// Read anew on each call: equipment may change them.
    virtual double maxHealth() const = 0;
    virtual double maxShield() const = 0;

    /// With modifiers: the stat plus the worn items' modifiers; without: the base stat.
    virtual double physicalStrength(bool withModifiers = true) const = 0;
    virtual double elementalStrength(bool withModifiers = true) const = 0;
    virtual double defenseStrength(bool withModifiers = true) const = 0;
    virtual double energyStrength(bool withModifiers = true) const = 0;
    virtual double shieldCapacity() const = 0;
    virtual void setPhysicalStrength(double value) = 0;
    virtual void setElementalStrength(double value) = 0;
    virtual void setDefenseStrength(double value) = 0;
    virtual void setShieldCapacity(double value) = 0;
    virtual int unspentPoints() const = 0;

    /// The robot type (caps, element); may be null for a record without a type.
    virtual std::shared_ptr<data::RobotData> robotData() const = 0;
    /// The element of the robot type, -1 without a type.
    virtual int element() const = 0;
    /// The worn items, in the fixed order of the attach points.
    virtual std::vector<EquippedItem> equippedItems() const = 0;
    /// The record itself as the data a "ROBOT_DEFEATED" event carries (null when there is none).
    virtual platform::runtime::Value recordValue() const = 0;
};

} // namespace rivetfall::game::robot
