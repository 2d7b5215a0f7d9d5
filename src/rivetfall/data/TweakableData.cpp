/*
 * Looks up game settings by name or dotted path and converts them to the type asked for. The
 * constructor rejects score values out of range when the record is made. Most typed getters go
 * through resolve, which consults a process-wide override table before the loaded record;
 * getString and the getters for drop weights, repair costs and elemental modifiers read the record
 * directly, so overrides do not affect them.
 */
#include "rivetfall/data/TweakableData.hpp"

#include <map>

#include <cmath>
#include <limits>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace rivetfall::data {

using platform::runtime::Error;
using platform::runtime::Value;

namespace {

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. Infinite, not-a-number and out-of-range
// values give 0, because converting them to an integer is undefined in C++.
std::int32_t cutToInt32(double number)
{
    if (!std::isfinite(number))
        return 0;
    const double cut = std::trunc(number);
    if (cut < std::numeric_limits<std::int32_t>::min() || cut > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(cut);
}

/// A score value of the record at `path`: a number it gives must lie within the score range.
void checkScoreValue(const std::string& key, const std::string& path, const Value& value)
{
    // Other types pass unchecked; getNumberData reads them as 0.
    if (!value.isNumber())
        return;
    const double number = value.asNumber();
    // Written as a negated range so that not-a-number, which fails every comparison, is rejected
    // too.
    if (!(number >= 0 && number <= TweakableData::MAX_SCORE_VALUE))
        throw Error("TweakableData [" + key + "] has " + path + " [" + value.dump() +
                    "]: it must be a number from 0 to 1000000.");
}

// Builds the path of each element for the error text, such as
// "baseScoreFormula.tileScores[2].score". Anything but a list is passed over without an error.
void checkScoreList(const std::string& key, const std::string& path, const Value& list, const char* member = nullptr)
{
    for (std::size_t i = 0; list.isList() && i < list.size(); ++i) {
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (member)
            checkScoreValue(key, at + "." + member, list.at(i).get(member));
        else
            checkScoreValue(key, at, list.at(i));
    }
}

} // namespace

TweakableData::TweakableData(std::string key, Value data) : StaticData(key, data)
{
    const Value formula = data.get("baseScoreFormula");
    checkScoreList(key, "baseScoreFormula.tileScores", formula.get("tileScores"), "score");
    checkScoreList(key, "baseScoreFormula.fusionTileScoreBonus", formula.get("fusionTileScoreBonus"));
    checkScoreValue(key, "baseScoreFormula.chainMultiplier", formula.get("chainMultiplier"));
    checkScoreValue(key, "baseScoreFormula.botsBeatMultiplier", formula.get("botsBeatMultiplier"));
    checkScoreList(key, "frenzyMeter.scoreMultipliers", data.get("frenzyMeter").get("scoreMultipliers"));
    checkScoreValue(key, "kelvoMode.koBonus", data.get("kelvoMode").get("koBonus"));
}

Value TweakableData::tweakables()
{
    // The class is made once: making it names the type, which costs more than the look-up, and
    // the fight reads tweakables for every chain it scores.
    static const tindrel::data::StaticDataClass type = tindrel::data::StaticDataClass::of<TweakableData>();
    return std::dynamic_pointer_cast<TweakableData>(
               tindrel::data::StaticDataManager::instance().getStaticData(type, RECORD_KEY))
        ->data();
}

namespace {

// A static inside the function is built on first use, so the table is ready even for calls made
// during static initialisation.
std::map<std::string, Value>& overrides()
{
    static std::map<std::string, Value> table;
    return table;
}

} // namespace

// Null removes the override, so a setting cannot be overridden with null. Other values stay in
// force until replaced or removed.
void TweakableData::setOverride(const std::string& name, Value value)
{
    if (value.isNull())
        overrides().erase(name);
    else
        overrides()[name] = std::move(value);
}

Value TweakableData::resolve(const std::string& path)
{
    // The whole path must match: an override of "a" does not change what "a.b" reads.
    if (const auto found = overrides().find(path); found != overrides().end())
        return found->second;
    Value current = tweakables();
    // A plain name is not tested for presence, so a missing one does not raise the path error that
    // a dotted path does.
    if (path.find('.') == std::string::npos)
        return current.get(path);
    std::size_t start = 0;
    // For "a.b.c" the parts are "a", "b" and "c", with start at 0, 2 and 4; the last has no dot
    // after it and ends the walk.
    while (true) {
        const std::size_t end = path.find('.', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!current.has(part))
            throw Error(PATH_NOT_FOUND + path);
        current = current.get(part);
        if (end == std::string::npos)
            return current;
        start = end + 1;
    }
}

double TweakableData::getNumberData(const std::string& path)
{
    const Value v = resolve(path);
    return v.isNumber() ? v.asNumber() : 0.0;
}

std::int32_t TweakableData::getIntData(const std::string& path)
{
    const Value v = resolve(path);
    if (!v.isNumber())
        return 0;
    const double number = v.asNumber();
    // A fraction is no whole number: 2.5 reads as 0, not 2.
    if (!std::isfinite(number) || number != std::trunc(number))
        return 0;
    return cutToInt32(number);
}

// Numbers and texts are not converted: 1 and "true" both read as false.
bool TweakableData::getBooleanData(const std::string& path)
{
    const Value v = resolve(path);
    return v.isBool() && v.asBool();
}

// Gives null for anything but a list, so callers can loop over the result without testing its type
// first.
Value TweakableData::getArray(const std::string& path)
{
    Value v = resolve(path);
    return v.isList() ? v : Value();
}

Value TweakableData::getObject(const std::string& path)
{
    return resolve(path);
}

// An element that is not a number gives none, which keeps it apart from a stored 0.
std::optional<double> TweakableData::getArrayValue(const std::string& path, std::size_t index)
{
    const Value element = getArray(path).at(index);
    if (!element.isNumber())
        return std::nullopt;
    return element.asNumber();
}

std::optional<std::string> TweakableData::getString(const std::string& name)
{
    const Value v = tweakables().get(name);
    if (!v.isString())
        return std::nullopt;
    return v.asString();
}

Value TweakableData::getDropWeights()
{
    return tweakables().get("dropWeights");
}

// Unlike getIntData, a fraction is cut here: a cost of 2.5 reads as 2, not 0.
std::int32_t TweakableData::getRepairCostByAttachment(const std::string& point)
{
    const Value cost = tweakables().get("repairCosts").get(point);
    return cost.isNumber() ? cutToInt32(cost.asNumber()) : 0;
}

// The attacker picks the row and the defender the column, so attacker 1 against defender 2 reads
// elementalModifiers[1][2]. An entry that is not a number throws, so no fight goes on with a
// made-up factor.
double TweakableData::getElementalModifer(int attackerElement, int defenderElement)
{
    Value entry;
    // Negative elements, such as the invalid -1, must not reach the unsigned cast; they leave the
    // entry null and end in the error below.
    if (attackerElement >= 0 && defenderElement >= 0)
        entry = tweakables()
                    .get("elementalModifiers")
                    .at(static_cast<std::size_t>(attackerElement))
                    .at(static_cast<std::size_t>(defenderElement));
    if (!entry.isNumber())
        throw Error(PATH_NOT_FOUND + "elementalModifiers[" + std::to_string(attackerElement) + "][" +
                    std::to_string(defenderElement) + "]");
    return entry.asNumber();
}

} // namespace rivetfall::data
