/*
 * Checks a robot record, normalises its element and id, and then serves its values straight from
 * that record. The checks run before the base class receives the data, so a bad health value stops
 * construction. The getters go through two small readers that replace missing values with an empty
 * text or 0, so callers need no null tests of their own.
 */
#include "rivetfall/data/RobotData.hpp"

#include <array>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"

namespace rivetfall::data {

using platform::runtime::Value;

namespace {

// The position of each name is its element number, so the order must match the ELEMENT constants.
const std::array<std::string, RobotData::NUM_ELEMENTS> ELEMENT_NAMES{"neutral", "fire", "water", "nature"};

/// A health member the record gives must be a number within its range; one it leaves out reads 0.
void checkHealth(const std::string& key, const Value& data, const char* member, bool zeroAllowed)
{
    const Value value = data.get(member);
    if (value.isNull())
        return;
    // Anything but a number, such as the text "100", becomes not-a-number here so that the range
    // test below rejects it.
    const double number = value.isNumber() ? value.asNumber() : std::nan("");
    // A given baseHealth of 0 is refused, while a healthPerLevel of 0 passes and means health that
    // does not grow with level.
    const bool low = zeroAllowed ? number >= 0 : number > 0;
    // Not-a-number fails both tests.
    if (!(low && number <= RobotData::MAX_HEALTH))
        throw platform::runtime::Error("RobotData [" + key + "] has " + member + " [" + value.dump() +
                                       "]: it must be a number " + (zeroAllowed ? "from 0 to" : "above 0 and at most") +
                                       " 1000000.");
}

// Hands the record back so that the constructor can run the checks inside its base initialiser.
Value checkedRecord(const std::string& key, Value data)
{
    if (!data.isMap())
        throw platform::runtime::Error("RobotData [" + key + "] is not an object.");
    checkHealth(key, data, "baseHealth", false);
    checkHealth(key, data, "healthPerLevel", true);
    return data;
}

} // namespace

RobotData::RobotData(std::string key, Value data) : StaticData(key, checkedRecord(key, data))
{
    const Value element = data.get("element");
    if (element.isString()) {
        // "fire" is stored as 1. An unknown name stays a string in the record, and element() then
        // reads it as neutral; a value that is already a number is left as it is.
        const int number = getElementForName(element.asString());
        if (number != ELEMENT_INVALID)
            data.set("element", number);
    }
    data.set("id", key);
}

std::string RobotData::getNameForElement(int element)
{
    // The range test must come before the cast, which would turn -1 into a huge index.
    if (element < 0 || element >= NUM_ELEMENTS)
        return "";
    return ELEMENT_NAMES[static_cast<std::size_t>(element)];
}

int RobotData::getElementForName(const std::string& name)
{
    for (std::size_t i = 0; i < ELEMENT_NAMES.size(); ++i)
        if (ELEMENT_NAMES[i] == name)
            return static_cast<int>(i);
    return ELEMENT_INVALID;
}

std::string RobotData::text(const char* key) const
{
    const Value v = data().get(key);
    return v.isNull() ? std::string() : v.toString();
}

// No text is converted: a string "5" reads as 0.
double RobotData::number(const char* key) const
{
    const Value v = data().get(key);
    return v.isNumber() ? v.asNumber() : 0.0;
}

std::string RobotData::id() const { return text("id"); }
std::string RobotData::nameLocId() const { return text("nameLocId"); }
std::string RobotData::classificationLocId() const { return text("classificationLocId"); }

int RobotData::element() const
{
    const Value v = data().get("element");
    return v.isNumber() ? static_cast<int>(v.toInt()) : ELEMENT_NEUTRAL;
}

double RobotData::physicalStrengthMax() const { return number("physicalStrengthMax"); }
double RobotData::elementalStrengthMax() const { return number("elementalStrengthMax"); }
double RobotData::defenseStrengthMax() const { return number("defenseStrengthMax"); }
double RobotData::baseShield() const { return number("baseShield"); }
double RobotData::shieldCapacityMax() const { return number("shieldCapacityMax"); }

std::int32_t RobotData::armourRating() const
{
    return DataValues::wholeNumber(data().get("armourRating"));
}

std::string RobotData::compositeAnimationFile() const { return text("compositeAnimationFile"); }
std::string RobotData::compositeAnimationKey() const { return text("compositeAnimationKey"); }
std::string RobotData::baseAnimationFile() const { return text("baseAnimationFile"); }
std::string RobotData::baseAnimationKey() const { return text("baseAnimationKey"); }

Value RobotData::baseEquipmentList() const
{
    return data().get("baseEquipmentKeys");
}

// Shares its skip rule with componentMapKeys: entries that are not objects or are empty are left
// out of both lists, so equal positions in the two results belong together. An entry {"a": "x"}
// gives "a" here and "x" there. Positions may differ from those in the raw list once an entry is
// skipped, and a change to one loop's test needs the same change in the other.
std::vector<std::string> RobotData::componentMapFilenames() const
{
    std::vector<std::string> names;
    const Value maps = data().get("componentMaps");
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const Value entry = maps.at(i);
        if (entry.isMap() && !entry.asMap().empty())
            names.push_back(entry.asMap().begin()->first);
    }
    return names;
}

std::vector<std::string> RobotData::componentMapKeys() const
{
    std::vector<std::string> keys;
    const Value maps = data().get("componentMaps");
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const Value entry = maps.at(i);
        if (entry.isMap() && !entry.asMap().empty())
            keys.push_back(entry.asMap().begin()->second.toString());
    }
    return keys;
}

// A base of 100 with 10 per level gives 130 at level 3; the level is neither rounded nor limited
// here.
double RobotData::getHealthForLevel(double level) const
{
    return number("baseHealth") + number("healthPerLevel") * level;
}

} // namespace rivetfall::data
