#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::data::player {

class BotEquipmentInfo;
class PlayerInfo;

/// One robot: its type, name, level and experience, fight state, spent and unspent stat points,
/// and what sits at each of its eight attach points (and the base item each point falls back to).
class RobotInfo : public platform::runtime::Object, public tindrel::data::serialization::ISerializable {
public:
    static inline const std::string ATTACHMENT_POINT_HEAD = "head";
    static inline const std::string ATTACHMENT_POINT_ARM_RIGHT = "armRight";
    static inline const std::string ATTACHMENT_POINT_FIST_RIGHT = "fistRight";
    static inline const std::string ATTACHMENT_POINT_FIST_LEFT = "fistLeft";
    static inline const std::string ATTACHMENT_POINT_ARM_LEFT = "armLeft";
    static inline const std::string ATTACHMENT_POINT_BODY = "body";
    static inline const std::string ATTACHMENT_POINT_WEAPON_LEFT = "weaponLeft";
    static inline const std::string ATTACHMENT_POINT_WEAPON_RIGHT = "weaponRight";
    static inline const std::string ATTACHMENT_POINT_BLANK = "blank";
    static inline const std::array<std::string, 8> ATTACHMENT_POINTS = BotEquipmentData::ATTACHMENT_POINTS;

    static inline const std::string STAT_HEALTH_AMOUNT = "healthAmount";
    static inline const std::string STAT_SHIELD_CAPACITY = "shieldCapacity";
    static inline const std::string STAT_PHYSICAL_ICON_STRENGTH = "physicalIconStrength";
    static inline const std::string STAT_ELEMENTAL_ICON_STRENGTH = "elementalIconStrength";
    static inline const std::string STAT_DEFENSE_ICON_STRENGTH = "defenseIconStrength";
    static inline const std::string STAT_ENERGY_ICON_STRENGTH = "energyIconStrength";

    static std::optional<std::string> getTriggerImageForAttachmentPoint(const std::string& point);
    static std::optional<std::string> getNameForAttachmentPoint(const std::string& point);
    /// The stat's rise icon above 0, its fall icon below 0; none at 0 or for another name.
    static std::optional<std::string> getStatImage(const std::string& stat, std::int32_t amount);
    /// min(5 x level, 250).
    static std::int32_t getXPToNextLevel(std::int32_t level);

    /// With an id of 0 or more and a type: a robot of that level at its full health. Otherwise
    /// an empty robot to be read from a save.
    explicit RobotInfo(std::int32_t id = -1, std::string name = "", std::shared_ptr<RobotData> data = nullptr,
                       std::int32_t startingLevel = 1);

    const std::shared_ptr<RobotData>& data() const { return _data; }
    std::int32_t id() const { return _id; }
    /// The stored name, or the translated type name when it is empty.
    std::string name() const;
    const std::string& storedName() const { return _name; }
    const std::map<std::string, std::shared_ptr<BotEquipmentInfo>>& equipment() const { return _equipment; }

    double health() const { return _health; }
    void setHealth(double value) { _health = value; }
    bool isDead() const { return _health <= 0; }
    double shield() const { return _shield; }
    void setShield(double value) { _shield = value; }
    double shieldType() const { return _shieldType; }
    void setShieldType(double value) { _shieldType = static_cast<std::int32_t>(value); }
    double shieldCapacity() const { return _shieldCapacity; }
    void setShieldCapacity(double value) { _shieldCapacity = value; }
    std::int32_t xp() const { return _xp; }
    std::int32_t level() const { return _level; }
    void setLevel(std::int32_t value) { _level = value; }
    std::int32_t unspentPoints() const { return _unspentPoints; }
    void setUnspentPoints(std::int32_t value) { _unspentPoints = value; }
    void setPhysicalStrength(double value) { _physicalStrength = value; }
    void setElementalStrength(double value) { _elementalStrength = value; }
    void setDefenseStrength(double value) { _defenseStrength = value; }

    double getMaxHealth(bool withModifiers = true) const;
    double getMaxShield(bool withModifiers = true) const;
    double getPhysicalStrength(bool withModifiers = true) const;
    double getElementalStrength(bool withModifiers = true) const;
    double getDefenseStrength(bool withModifiers = true) const;
    double getEnergyStrength(bool withModifiers = true) const;

    std::shared_ptr<BotEquipmentInfo> getEquipment(const std::string& point) const;
    std::shared_ptr<BotEquipmentInfo> getBaseEquipment(const std::string& point) const;
    /// Equips the item (taking it off another robot first) or, with no item, empties the point,
    /// falling back to the base item when asked. Always sends "ITEM_EQUIPPED".
    void setEquipment(const std::string& point, const std::shared_ptr<BotEquipmentInfo>& item,
                      bool fallbackToBaseEquipment = true);
    void setBaseEquipment(const std::string& point, const std::shared_ptr<BotEquipmentInfo>& item);
    /// Makes and equips the type's base items: an enemy's belong to it alone, a player robot's
    /// are added to the player's owned equipment (the given record, or PlayerInfo::current()).
    void createBaseEquipment(bool isAgent, PlayerInfo* player = nullptr);
    std::optional<std::string> getAttachPointForEquipment(const std::shared_ptr<BotEquipmentInfo>& item) const;
    std::vector<std::shared_ptr<BotEquipmentInfo>> getAllEquipmentWithDurability() const;
    std::int32_t getEquipmentStatChange(const std::string& stat) const;

    /// Adds experience and resolves every level-up it pays for.
    void addXP(std::int32_t amount, bool giveRewards = true);

    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;

private:
    static bool isAttachPoint(const std::string& point);
    void levelUp(bool giveRewards);
    double withStat(double value, const std::string& stat, bool withModifiers) const;

    std::shared_ptr<RobotData> _data;
    std::int32_t _id = 0;
    std::string _name;
    std::int32_t _xp = 0;
    std::int32_t _level = 0;
    std::int32_t _unspentPoints = 0;
    double _health = 0;
    double _shield = 0;
    std::int32_t _shieldType = 0;
    double _physicalStrength = 0;
    double _elementalStrength = 0;
    double _defenseStrength = 0;
    double _energyStrength = 0;
    double _shieldCapacity = 0;
    std::map<std::string, std::shared_ptr<BotEquipmentInfo>> _equipment;
    std::map<std::string, std::shared_ptr<BotEquipmentInfo>> _baseEquipment;
};

} // namespace rivetfall::data::player
