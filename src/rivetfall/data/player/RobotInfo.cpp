/*
 * Keeps one robot's level, XP, health, stat values and the equipment worn at its attachment
 * points. Two maps with one entry per attachment point hold the worn pieces and the base pieces
 * that can take their place; createBaseEquipment fills both, and setEquipment keeps each piece's
 * link to its wearer in step with the worn map. The stat getters read the worn pieces on every
 * call, so equipping needs no recalculation. XP goes through addXP into levelUp, which also raises
 * health. A robot must be owned by a shared_ptr before it is given equipment, because the setters
 * call shared_from_this.
 */
#include "rivetfall/data/player/RobotInfo.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::runtime::Value;

namespace rivetfall::data::player {

namespace {

// Ends in the colon because image names are appended to it directly.
const std::string ICONS = "textures/shared/main_menu.atf:";

// Position of the point in ATTACHMENT_POINTS, or nullopt for an unknown name.
std::optional<std::size_t> indexOf(const std::string& point)
{
    const auto& points = RobotInfo::ATTACHMENT_POINTS;
    auto it = std::find(points.begin(), points.end(), point);
    if (it == points.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - points.begin());
}

struct StatIcons {
    const char* stat;
    const char* up;
    const char* down;
};
// Defense has no images of its own here and shares the shield pair.
constexpr StatIcons STAT_ICONS[] = {
    {"healthAmount", "delta_health_up", "delta_health_down"},
    {"shieldCapacity", "delta_shield_up", "delta_shield_down"},
    {"physicalIconStrength", "delta_physical_up", "delta_physical_down"},
    {"elementalIconStrength", "delta_fire_up", "delta_fire_down"},
    {"defenseIconStrength", "delta_shield_up", "delta_shield_down"},
    {"energyIconStrength", "delta_energy_up", "delta_energy_down"},
};

// Parallel to ATTACHMENT_POINTS: entry i names point i. Adding or reordering points needs the same
// change here, or a slot gets the wrong name or the lookup reads past the end.
constexpr const char* SLOT_NAMES[] = {"BOT_LAB_ITEM_SLOT_HEAD",      "BOT_LAB_ITEM_SLOT_ARM_RIGHT",
                                      "BOT_LAB_ITEM_SLOT_FIST_RIGHT", "BOT_LAB_ITEM_SLOT_FIST_LEFT",
                                      "BOT_LAB_ITEM_SLOT_ARM_LEFT",  "BOT_LAB_ITEM_SLOT_BODY",
                                      "BOT_LAB_ITEM_SLOT_WEAPON_LEFT", "BOT_LAB_ITEM_SLOT_WEAPON_RIGHT"};

} // namespace

std::optional<std::string> RobotInfo::getTriggerImageForAttachmentPoint(const std::string& point)
{
    if (auto index = indexOf(point))
        return ICONS + "trigger_" + ATTACHMENT_POINTS[*index];
    return std::nullopt;
}

std::optional<std::string> RobotInfo::getNameForAttachmentPoint(const std::string& point)
{
    if (auto index = indexOf(point))
        return std::string(SLOT_NAMES[*index]);
    return std::nullopt;
}

// The sign of the amount picks the image: "healthAmount" with -3 gives the delta_health_down
// image. No change, or a stat missing from the table, gives nullopt.
std::optional<std::string> RobotInfo::getStatImage(const std::string& stat, std::int32_t amount)
{
    if (amount == 0)
        return std::nullopt;
    for (const auto& icons : STAT_ICONS)
        if (stat == icons.stat)
            return ICONS + (amount > 0 ? icons.up : icons.down);
    return std::nullopt;
}

// Five XP per level, capped at 250: level 1 needs 5, level 49 needs 245, and level 50 and above
// need 250.
std::int32_t RobotInfo::getXPToNextLevel(std::int32_t level)
{
    // Levels far beyond the cap must not overflow the product.
    return level >= 50 ? 250 : std::min(5 * level, 250);
}

// The setters use this as their guard, so the equipment maps never gain a key that is no
// attachment point.
bool RobotInfo::isAttachPoint(const std::string& point) { return indexOf(point).has_value(); }

RobotInfo::RobotInfo(std::int32_t id, std::string name, std::shared_ptr<RobotData> data, std::int32_t startingLevel)
{
    // Every point gets an entry up front, so later lookups by a known point always succeed, even
    // with nothing worn.
    for (const auto& point : ATTACHMENT_POINTS) {
        _equipment[point] = nullptr;
        _baseEquipment[point] = nullptr;
    }
    // With a negative id or no definition, the robot keeps its member defaults.
    if (id >= 0 && data) {
        _data = std::move(data);
        _id = id;
        _name = std::move(name);
        _level = startingLevel;
        // Needs _data and _level set first, since maximum health is looked up by level.
        _health = getMaxHealth();
    }
}

// A robot without a name of its own shows the translated name of its definition.
std::string RobotInfo::name() const
{
    if (!_name.empty() || !_data)
        return _name;
    return tindrel::utils::Localization::translate(_data->nameLocId());
}

// Adds the worn pieces' modifiers for the stat on request; the stored value itself is never
// changed by equipment.
double RobotInfo::withStat(double value, const std::string& stat, bool withModifiers) const
{
    return withModifiers ? value + getEquipmentStatChange(stat) : value;
}

double RobotInfo::getMaxHealth(bool withModifiers) const
{
    return withStat(_data ? _data->getHealthForLevel(_level) : 0.0, STAT_HEALTH_AMOUNT, withModifiers);
}
double RobotInfo::getMaxShield(bool withModifiers) const
{
    return withStat((_data ? _data->baseShield() : 0.0) + _shieldCapacity, STAT_SHIELD_CAPACITY, withModifiers);
}
double RobotInfo::getPhysicalStrength(bool withModifiers) const
{
    return withStat(_physicalStrength, STAT_PHYSICAL_ICON_STRENGTH, withModifiers);
}
double RobotInfo::getElementalStrength(bool withModifiers) const
{
    return withStat(_elementalStrength, STAT_ELEMENTAL_ICON_STRENGTH, withModifiers);
}
double RobotInfo::getDefenseStrength(bool withModifiers) const
{
    return withStat(_defenseStrength, STAT_DEFENSE_ICON_STRENGTH, withModifiers);
}
double RobotInfo::getEnergyStrength(bool withModifiers) const
{
    return withStat(_energyStrength, STAT_ENERGY_ICON_STRENGTH, withModifiers);
}

std::shared_ptr<BotEquipmentInfo> RobotInfo::getEquipment(const std::string& point) const
{
    auto it = _equipment.find(point);
    return it == _equipment.end() ? nullptr : it->second;
}

std::shared_ptr<BotEquipmentInfo> RobotInfo::getBaseEquipment(const std::string& point) const
{
    auto it = _baseEquipment.find(point);
    return it == _baseEquipment.end() ? nullptr : it->second;
}

// Puts the item on the point, or clears the point when the item is null; with the fallback, a
// cleared point gets its base piece back. An unknown point is ignored without an event.
void RobotInfo::setEquipment(const std::string& point, const std::shared_ptr<BotEquipmentInfo>& item,
                             bool fallbackToBaseEquipment)
{
    if (!isAttachPoint(point))
        return;
    auto self = std::static_pointer_cast<RobotInfo>(shared_from_this());
    if (item) {
        auto wearer = item->robotInfo();
        // A piece has one wearer at a time, so another robot gives it up first. That nested call
        // sends its own ITEM_EQUIPPED event before this one.
        if (wearer && wearer != self)
            wearer->setEquipment(point, nullptr);
    }
    auto previous = _equipment[point];
    // Unlinking comes before linking: when the same piece is put on again, the reverse order would
    // leave it worn but without a wearer.
    if (previous)
        previous->setRobotInfo(nullptr);
    auto stored = item;
    if (!stored && fallbackToBaseEquipment)
        stored = _baseEquipment[point];
    _equipment[point] = stored;
    if (stored)
        stored->setRobotInfo(self);
    // Sent last, so listeners already see the new piece and its wearer.
    tindrel::events::GlobalEventBus::dispatchEventWith(
        events::RivetfallEvents::ITEM_EQUIPPED, false,
        Value::map({{"point", point}, {"bot", self}, {"item", stored}, {"previousItem", previous}}));
}

void RobotInfo::setBaseEquipment(const std::string& point, const std::shared_ptr<BotEquipmentInfo>& item)
{
    if (!isAttachPoint(point))
        return;
    if (item) {
        item->baseAttachPoint = point;
        item->setBaseEquipmentBot(std::static_pointer_cast<RobotInfo>(shared_from_this()));
    }
    _baseEquipment[point] = item;
}

// An agent's pieces belong to no player record. Other robots' pieces are added to the given
// player's owned equipment, or to the current player's when none is given.
void RobotInfo::createBaseEquipment(bool isAgent, PlayerInfo* player)
{
    if (!isAgent && !player)
        player = PlayerInfo::current();
    if (!isAgent && !player)
        throw platform::runtime::Error("RobotInfo: no player record to own the base equipment.");
    const Value keys = _data->baseEquipmentList();
    if (!keys.isMap())
        return;
    for (const auto& [point, key] : keys.asMap()) {
        auto definition = BotEquipmentData::getEquipmentByName(key.toString());
        std::shared_ptr<BotEquipmentInfo> item;
        if (isAgent) {
            item = std::make_shared<BotEquipmentInfo>(definition);
        } else {
            player->flagEquipmentAsSeen(definition->key());
            item = player->addNewEquipment(definition);
            // addNewEquipment marks the piece as new, which base items should not be.
            item->isNew = false;
        }
        // The base piece is stored first, so listeners to the equip event can already find it.
        setBaseEquipment(point, item);
        setEquipment(point, item);
    }
}

std::optional<std::string> RobotInfo::getAttachPointForEquipment(const std::shared_ptr<BotEquipmentInfo>& item) const
{
    if (!item)
        return std::nullopt;
    // Compares the piece itself, not its definition, so two pieces of one definition are told
    // apart.
    for (const auto& point : ATTACHMENT_POINTS)
        if (_equipment.at(point) == item)
            return point;
    return std::nullopt;
}

std::vector<std::shared_ptr<BotEquipmentInfo>> RobotInfo::getAllEquipmentWithDurability() const
{
    std::vector<std::shared_ptr<BotEquipmentInfo>> out;
    // Tests the durability in the piece's definition, not how worn the piece is.
    for (const auto& [point, item] : _equipment)
        if (item && item->data()->durability() > 0)
            out.push_back(item);
    return out;
}

std::int32_t RobotInfo::getEquipmentStatChange(const std::string& stat) const
{
    std::int32_t total = 0;
    for (const auto& [point, item] : _equipment)
        if (item)
            total += item->data()->getStatModifier(stat);
    return total;
}

// Health grows by the gain in whole maximum health, so damage taken stays. If the maximum goes
// from 100.6 to 110.4, the gain is 110 - 100 = 10, and a robot at 80 health ends at 90.
void RobotInfo::levelUp(bool giveRewards)
{
    const double before = std::trunc(getMaxHealth(false));
    ++_level;
    _health += std::trunc(getMaxHealth(false)) - before;
    if (giveRewards)
        _unspentPoints += TweakableData::getIntData("pointsPerLevel");
}

// One award can pass several levels, and the remainder counts towards the next. From level 1 with
// 0 XP, 17 XP pays 5 and then 10, ending at level 3 with 2 XP.
void RobotInfo::addXP(std::int32_t amount, bool giveRewards)
{
    _xp += amount;
    while (_xp >= getXPToNextLevel(_level)) {
        _xp -= getXPToNextLevel(_level);
        levelUp(giveRewards);
    }
}

// "totalXP" holds only the XP left since the last level. The worn and base pieces are not part of
// this record.
Value RobotInfo::serialize() const
{
    return Value::map({{"id", _id},
                       {"dataKey", _data ? Value(_data->key()) : Value()},
                       {"name", _name},
                       {"level", _level},
                       {"totalXP", _xp},
                       {"health", _health},
                       {"shield", _shield},
                       {"shieldType", _shieldType},
                       {"physicalStrength", _physicalStrength},
                       {"elementalStrength", _elementalStrength},
                       {"defenseStrength", _defenseStrength},
                       {"energyStrength", _energyStrength},
                       {"shieldCapacity", _shieldCapacity},
                       {"unspentPoints", _unspentPoints}});
}

void RobotInfo::deserialize(const Value& data)
{
    if (!data.isMap())
        throw platform::runtime::DataError("RobotInfo: a saved robot is not an object.");
    // Must be restored before the levels, because levelUp reads maximum health from the
    // definition.
    _data = tindrel::data::StaticDataManager::instance().getStaticData<RobotData>(data.get("dataKey").toString());
    if (!_data)
        throw platform::runtime::DataError("RobotInfo: the saved robot type is no robot definition.");
    _id = DataValues::wholeNumber(data.get("id"));
    _name = data.get("name").isString() ? data.get("name").asString() : std::string();
    _xp = DataValues::wholeNumber(data.get("totalXP"));
    if (data.has("level")) {
        _level = DataValues::wholeNumber(data.get("level"));
    } else {
        // Older saves kept the lifetime total: resolve it into levels from 1, without new points.
        _level = 1;
        // Adding nothing still runs the level loop over the XP just loaded: a saved total of 17
        // becomes level 3 with 2 XP.
        addXP(0, false);
    }
    // Read after the levels are resolved, so the saved health replaces whatever levelUp added.
    _health = DataValues::number(data.get("health"));
    _shield = DataValues::number(data.get("shield"));
    _shieldType = DataValues::wholeNumber(data.get("shieldType"));
    _physicalStrength = DataValues::number(data.get("physicalStrength"));
    _elementalStrength = DataValues::number(data.get("elementalStrength"));
    _defenseStrength = DataValues::number(data.get("defenseStrength"));
    _energyStrength = DataValues::number(data.get("energyStrength"));
    _unspentPoints = DataValues::wholeNumber(data.get("unspentPoints"));
    _shieldCapacity = DataValues::number(data.get("shieldCapacity"));
}

} // namespace rivetfall::data::player
