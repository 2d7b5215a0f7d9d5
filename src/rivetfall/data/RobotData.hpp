#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/data/StaticData.hpp"

namespace rivetfall::data {

/// One robot type of data/robots.json (records under "robots"): its element, stat caps, base
/// shield and armour, health by level, puppet files and base items. Making the record changes
/// the loaded record itself: "element" becomes its number and "id" the record key, so every
/// reader of the raw record sees them.
class RobotData : public tindrel::data::StaticData {
public:
    static constexpr int ELEMENT_INVALID = -1;
    static constexpr int ELEMENT_NEUTRAL = 0;
    static constexpr int ELEMENT_FIRE = 1;
    static constexpr int ELEMENT_WATER = 2;
    static constexpr int ELEMENT_NATURE = 3;
    static constexpr int NUM_ELEMENTS = 4;
    /// The most health a type may have at level 0, and the most it may gain per level.
    static constexpr double MAX_HEALTH = 1e6;

    /// Throws Error when the record is not an object, and "RobotData [key] has baseHealth
    /// [value]: it must be a number above 0 and at most 1000000." (for "healthPerLevel": "from 0
    /// to 1000000"): a robot of no health would never fall in a fight.
    RobotData(std::string key, platform::runtime::Value data);

    /// "neutral", "fire", "water" or "nature" for 0 to 3; "" for any other number.
    static std::string getNameForElement(int element);
    /// 0 to 3 for the four names (exact letter case); -1 for anything else.
    static int getElementForName(const std::string& name);

    std::string id() const;
    std::string nameLocId() const;
    std::string classificationLocId() const;
    /// The converted element; 0 when the file gave no known element name.
    int element() const;
    double physicalStrengthMax() const;
    double elementalStrengthMax() const;
    double defenseStrengthMax() const;
    double baseShield() const;
    double shieldCapacityMax() const;
    std::int32_t armourRating() const;
    std::string compositeAnimationFile() const;
    std::string compositeAnimationKey() const;
    std::string baseAnimationFile() const;
    std::string baseAnimationKey() const;
    /// "baseEquipmentKeys": attach point name to equipment key (shared with the record).
    platform::runtime::Value baseEquipmentList() const;
    /// The first member's name of each "componentMaps" entry, in list order.
    std::vector<std::string> componentMapFilenames() const;
    /// The first member's value of each "componentMaps" entry, in list order.
    std::vector<std::string> componentMapKeys() const;
    /// "baseHealth" + "healthPerLevel" x level.
    double getHealthForLevel(double level) const;

private:
    std::string text(const char* key) const;
    double number(const char* key) const;
};

} // namespace rivetfall::data
