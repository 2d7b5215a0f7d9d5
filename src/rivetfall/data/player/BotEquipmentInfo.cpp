/*
 * Prices a piece of equipment by its wear and moves it between live objects and saved data. A save
 * names robots by id and attach points by name, so reading a piece looks the robots up in a player
 * record and hands the piece to them. The robots of that record must therefore be in place first.
 */
#include "rivetfall/data/player/BotEquipmentInfo.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"

using platform::runtime::Value;

namespace rivetfall::data::player {

// Members are initialised in the order they are declared, where _data comes last, so data is still
// filled when the first two read it.
BotEquipmentInfo::BotEquipmentInfo(std::shared_ptr<BotEquipmentData> data)
    : curDurability(data->durability()),
      _repairCost(TweakableData::getRepairCostByAttachment(data->attachmentPoints().front())),
      _data(std::move(data))
{
}

std::int32_t BotEquipmentInfo::curSellPrice() const
{
    const std::int32_t full = _data->durability();
    if (full == BotEquipmentData::INFINITE_DURABILITY)
        return _data->sellPrice();
    // With a price of 200 and a full durability of 50, 10 points left give 200 x 0.2 = 40, while 2
    // points left give the floor of 200 x 0.1 = 20.
    const double share = full == 0 ? 0.1 : std::max(static_cast<double>(curDurability) / full, 0.1);
    return static_cast<std::int32_t>(_data->sellPrice() * share);
}

std::int32_t BotEquipmentInfo::curRepairCost() const
{
    if (_data->durability() == BotEquipmentData::INFINITE_DURABILITY)
        return 0;
    return _repairCost * (_data->durability() - curDurability);
}

Value BotEquipmentInfo::serialize() const
{
    Value out = Value::map({{"equipmentId", _data->key()}, {"currentDurability", curDurability}});
    if (auto robot = robotInfo()) {
        out.set("robotId", robot->id());
        // The piece must already be held by a shared_ptr here, and the lookup wants a non-const
        // one.
        auto point = robot->getAttachPointForEquipment(std::static_pointer_cast<BotEquipmentInfo>(
            std::const_pointer_cast<Object>(shared_from_this())));
        out.set("attachedPoint", point ? Value(*point) : Value());
    }
    if (auto base = baseEquipmentBot()) {
        out.set("baseEquipmentBotId", base->id());
        out.set("baseEquipmentattachPoint", baseAttachPoint ? Value(*baseAttachPoint) : Value());
    }
    return out;
}

void BotEquipmentInfo::deserialize(const Value& data)
{
    if (const PlayerInfo* owner = PlayerInfo::current())
        deserialize(data, *owner);
    else
        throw platform::runtime::Error("BotEquipmentInfo: no player record to read equipment into.");
}

void BotEquipmentInfo::deserialize(const Value& data, const PlayerInfo& owner)
{
    _data = BotEquipmentData::getEquipmentByName(data.get("equipmentId").toString());
    curDurability = DataValues::wholeNumber(data.get("currentDurability"));
    _repairCost = TweakableData::getRepairCostByAttachment(_data->attachmentPoints().front());
    auto self = std::static_pointer_cast<BotEquipmentInfo>(shared_from_this());
    if (data.has("robotId")) {
        // An unknown wearer just leaves the piece unworn, whereas a lost base robot below marks it
        // so that PlayerInfo leaves it out.
        if (auto robot = owner.getRobotById(DataValues::wholeNumber(data.get("robotId"))))
            robot->setEquipment(data.get("attachedPoint").toString(), self);
    }
    if (data.has("baseEquipmentBotId")) {
        if (auto robot = owner.getRobotById(DataValues::wholeNumber(data.get("baseEquipmentBotId"))))
            robot->setBaseEquipment(data.get("baseEquipmentattachPoint").toString(), self);
        else
            shouldRemove = true;
    }
}

} // namespace rivetfall::data::player
