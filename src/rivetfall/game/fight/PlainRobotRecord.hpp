/*
 * Implements the robot record interface with public fields that the overrides read and write
 * directly. Nothing is clamped or announced here, so limits such as health against its maximum are
 * left to the caller. Values that have no setter among the overrides are filled in through the
 * fields.
 */
#pragma once
#include <memory>
#include <vector>

#include "rivetfall/game/robot/IRobotRecord.hpp"

namespace rivetfall::game::fight {

/// A robot record held in plain fields, for fights without a player's records (headless runs).
struct PlainRobotRecord : robot::IRobotRecord {
    // Starts at 0 while the maximum starts at 100, so whoever builds a record must set the health
    // as well.
    double healthValue = 0;
    double shieldValue = 0;
    int shieldTypeValue = -1;
    double maxHealthValue = 100;
    double baseShield = 50;
    double physical = 0, elemental = 0, defense = 0, energy = 0, capacity = 0;
    int unspent = 0;
    int elementValue = 0;
    std::shared_ptr<data::RobotData> type;
    std::vector<EquippedItem> items;

    double health() const override { return healthValue; }
    void setHealth(double v) override { healthValue = v; }
    double shield() const override { return shieldValue; }
    void setShield(double v) override { shieldValue = v; }
    int shieldType() const override { return shieldTypeValue; }
    void setShieldType(int t) override { shieldTypeValue = t; }
    double maxHealth() const override { return maxHealthValue; }
    // The capacity comes on top of the base: 50 with a capacity of 30 gives 80. Changing the
    // capacity moves this limit but leaves the current shield as it is.
    double maxShield() const override { return baseShield + capacity; }
    // The flag is ignored in all four strength getters, so both of its values give the same
    // number.
    double physicalStrength(bool) const override { return physical; }
    double elementalStrength(bool) const override { return elemental; }
    double defenseStrength(bool) const override { return defense; }
    double energyStrength(bool) const override { return energy; }
    double shieldCapacity() const override { return capacity; }
    void setPhysicalStrength(double v) override { physical = v; }
    void setElementalStrength(double v) override { elemental = v; }
    void setDefenseStrength(double v) override { defense = v; }
    void setShieldCapacity(double v) override { capacity = v; }
    int unspentPoints() const override { return unspent; }
    std::shared_ptr<data::RobotData> robotData() const override { return type; }
    int element() const override { return elementValue; }
    // Returns a copy; to change the equipment, edit the field itself.
    std::vector<EquippedItem> equippedItems() const override { return items; }
    platform::runtime::Value recordValue() const override { return {}; }
};

} // namespace rivetfall::game::fight
