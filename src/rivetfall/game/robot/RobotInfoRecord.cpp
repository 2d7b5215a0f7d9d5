/*
 * Adapts a shared RobotInfo to the IRobotRecord interface by forwarding calls and keeping no
 * values of its own. A write through this record is therefore a write to the object behind _info,
 * which other holders of the pointer also see. The pointer is dereferenced without a check, so the
 * record must be built with a non-null RobotInfo. Only the element, the equipped items and the
 * runtime value take more than a plain forward.
 */
#include "rivetfall/game/robot/RobotInfoRecord.hpp"

#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"

namespace rivetfall::game::robot {

RobotInfoRecord::RobotInfoRecord(std::shared_ptr<data::player::RobotInfo> info) : _info(std::move(info))
{
}

double RobotInfoRecord::health() const
{
    return _info->health();
}
void RobotInfoRecord::setHealth(double value)
{
    _info->setHealth(value);
}
double RobotInfoRecord::shield() const
{
    return _info->shield();
}
void RobotInfoRecord::setShield(double value)
{
    _info->setShield(value);
}
// The type goes out as a plain int, so callers of the interface need not know the type RobotInfo
// returns.
int RobotInfoRecord::shieldType() const
{
    return static_cast<int>(_info->shieldType());
}
void RobotInfoRecord::setShieldType(int type)
{
    _info->setShieldType(type);
}
double RobotInfoRecord::maxHealth() const
{
    return _info->getMaxHealth();
}
double RobotInfoRecord::maxShield() const
{
    return _info->getMaxShield();
}
double RobotInfoRecord::physicalStrength(bool withModifiers) const
{
    return _info->getPhysicalStrength(withModifiers);
}
double RobotInfoRecord::elementalStrength(bool withModifiers) const
{
    return _info->getElementalStrength(withModifiers);
}
double RobotInfoRecord::defenseStrength(bool withModifiers) const
{
    return _info->getDefenseStrength(withModifiers);
}
double RobotInfoRecord::energyStrength(bool withModifiers) const
{
    return _info->getEnergyStrength(withModifiers);
}
double RobotInfoRecord::shieldCapacity() const
{
    return _info->shieldCapacity();
}
void RobotInfoRecord::setPhysicalStrength(double value)
{
    _info->setPhysicalStrength(value);
}
void RobotInfoRecord::setElementalStrength(double value)
{
    _info->setElementalStrength(value);
}
void RobotInfoRecord::setDefenseStrength(double value)
{
    _info->setDefenseStrength(value);
}
void RobotInfoRecord::setShieldCapacity(double value)
{
    _info->setShieldCapacity(value);
}
int RobotInfoRecord::unspentPoints() const
{
    return _info->unspentPoints();
}
std::shared_ptr<data::RobotData> RobotInfoRecord::robotData() const
{
    return _info->data();
}
// Gives -1 when the info has no robot data, so callers can ask without checking robotData() first.
int RobotInfoRecord::element() const
{
    return _info->data() ? _info->data()->element() : -1;
}

// Walks the attachment points in their declared order, so the result keeps that order whatever was
// equipped first. A point with no item, or whose item has no data, is left out, so the list can be
// shorter than the number of points and an index in it is not a point.
std::vector<IRobotRecord::EquippedItem> RobotInfoRecord::equippedItems() const
{
    std::vector<EquippedItem> items;
    for (const auto& point : data::player::RobotInfo::ATTACHMENT_POINTS) {
        const auto item = _info->getEquipment(point);
        if (item && item->data())
            items.push_back({point, item->data(), item->curDurability});
    }
    return items;
}

platform::runtime::Value RobotInfoRecord::recordValue() const
{
    return platform::runtime::Value(_info);
}

} // namespace rivetfall::game::robot
