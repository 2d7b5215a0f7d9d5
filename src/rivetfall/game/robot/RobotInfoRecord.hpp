#pragma once
#include <memory>

#include "rivetfall/game/robot/IRobotRecord.hpp"

namespace rivetfall::data::player {
class RobotInfo;
}

namespace rivetfall::game::robot {

/// The game's robot record as the battle robot sees it: every read and write goes straight to
/// the shared RobotInfo, so the player's robot keeps its health and shield in its saved record.
class RobotInfoRecord : public IRobotRecord {
  public:
    explicit RobotInfoRecord(std::shared_ptr<data::player::RobotInfo> info);

    const std::shared_ptr<data::player::RobotInfo>& info() const { return _info; }

    double health() const override;
    void setHealth(double value) override;
    double shield() const override;
    void setShield(double value) override;
    int shieldType() const override;
    void setShieldType(int type) override;
    double maxHealth() const override;
    double maxShield() const override;
    double physicalStrength(bool withModifiers = true) const override;
    double elementalStrength(bool withModifiers = true) const override;
    double defenseStrength(bool withModifiers = true) const override;
    double energyStrength(bool withModifiers = true) const override;
    double shieldCapacity() const override;
    void setPhysicalStrength(double value) override;
    void setElementalStrength(double value) override;
    void setDefenseStrength(double value) override;
    void setShieldCapacity(double value) override;
    int unspentPoints() const override;
    std::shared_ptr<data::RobotData> robotData() const override;
    int element() const override;
    std::vector<EquippedItem> equippedItems() const override;
    platform::runtime::Value recordValue() const override;

  private:
    std::shared_ptr<data::player::RobotInfo> _info;
};

} // namespace rivetfall::game::robot
