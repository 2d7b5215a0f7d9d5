#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::data::player {

class PlayerInfo;
class RobotInfo;

/// A piece of equipment someone has: its definition, current durability, the robot wearing it
/// and the robot it is the base item of. The links to robots are weak: the player record and
/// the robots own the pieces, and RobotInfo keeps both sides in step.
class BotEquipmentInfo : public platform::runtime::Object, public tindrel::data::serialization::ISerializable {
public:
    /// An empty piece, to be read from a save.
    BotEquipmentInfo() = default;
    /// A new piece at full durability, with the repair cost of its main attach point.
    explicit BotEquipmentInfo(std::shared_ptr<BotEquipmentData> data);

    const std::shared_ptr<BotEquipmentData>& data() const { return _data; }

    /// Finite durability: sellPrice x max(current / full, 0.1), cut; infinite: the full price.
    std::int32_t curSellPrice() const;
    /// The repair cost per point times the points lost; 0 when it never wears down.
    std::int32_t curRepairCost() const;

    std::shared_ptr<RobotInfo> robotInfo() const { return _robotInfo.lock(); }
    void setRobotInfo(const std::shared_ptr<RobotInfo>& robot) { _robotInfo = robot; }
    std::shared_ptr<RobotInfo> baseEquipmentBot() const { return _baseEquipmentBot.lock(); }
    void setBaseEquipmentBot(const std::shared_ptr<RobotInfo>& robot) { _baseEquipmentBot = robot; }

    platform::runtime::Value serialize() const override;
    /// Reads through the player record the program holds (PlayerInfo::current()).
    void deserialize(const platform::runtime::Value& data) override;
    /// Reads the piece and puts it on the owner's robots the record names.
    void deserialize(const platform::runtime::Value& data, const PlayerInfo& owner);

    bool isNew = false;
    std::int32_t curDurability = 0;
    std::optional<std::string> baseAttachPoint;
    /// Set while reading when the base robot the save names no longer exists.
    bool shouldRemove = false;

private:
    std::int32_t _repairCost = 0;
    std::weak_ptr<RobotInfo> _robotInfo;
    std::weak_ptr<RobotInfo> _baseEquipmentBot;
    std::shared_ptr<BotEquipmentData> _data;
};

} // namespace rivetfall::data::player
