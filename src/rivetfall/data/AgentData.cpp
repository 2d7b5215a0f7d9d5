/*
 * Reads one agent record on demand: apart from the behaviours check at construction, each getter
 * goes to the record again, so nothing is cached here. The random getters draw from the caller's
 * source, and the point getters share distribution(), which looks inside "pointDistribution".
 */
#include "rivetfall/data/AgentData.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/RobotNames.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::data {

using platform::runtime::Value;

namespace {

// Runs while the base class's arguments are built, so a bad record throws before any AgentData
// exists.
Value checkedRecord(const std::string& key, Value data)
{
    const Value behaviours = data.get("behaviours");
    if (!behaviours.isList() || behaviours.size() == 0)
        throw platform::runtime::Error("AgentData [" + key + "] does not contain any behaviours!");
    return data;
}

} // namespace

AgentData::AgentData(std::string key, Value data) : StaticData(key, checkedRecord(key, std::move(data))) {}

std::optional<std::string> AgentData::randomBotKey(tindrel::utils::IRandom& random) const
{
    const Value types = data().get("avaiableBotTypes");
    if (!types.isList() || types.size() == 0)
        return std::nullopt;
    // With 4 types a draw of 0.6 gives floor(2.4) = 2. The clamp covers a source that returns 1.0,
    // where index 4 becomes 3.
    auto index = static_cast<std::size_t>(std::floor(random.nextDouble() * static_cast<double>(types.size())));
    if (index >= types.size())
        index = types.size() - 1;
    return types.at(index).toString();
}

std::string AgentData::botName(tindrel::utils::IRandom& random) const
{
    const Value fixed = data().get("botName");
    // A fixed name returns without using the random source, so it leaves the sequence of later
    // draws unchanged.
    if (!fixed.isNull())
        return tindrel::utils::Localization::translate(fixed.toString());
    return RobotNames::getRandomNameFromGroup(data().get("robotNameGroup").toString(), random);
}

// The caller picks the fallback: caps pass -1, so that a missing cap stays distinct from a real
// cap of 0, while weights and extra points pass 0.
double AgentData::distribution(const char* key, double absent) const
{
    return DataValues::number(data().get("pointDistribution").get(key), absent);
}

double AgentData::extraUnspentPoints() const { return distribution("extraUnspentPoints", 0.0); }
double AgentData::maxPhysical() const { return distribution("maxPhysical", -1.0); }
double AgentData::maxElemental() const { return distribution("maxElemental", -1.0); }
double AgentData::maxDefense() const { return distribution("maxDefense", -1.0); }
double AgentData::maxShieldCapacity() const { return distribution("maxShieldCapacity", -1.0); }
double AgentData::physicalSpendWeight() const { return distribution("chanceOfPhysical", 0.0); }
double AgentData::elementalSpendWeight() const { return distribution("chanceOfElemental", 0.0); }
double AgentData::defenseSpendWeight() const { return distribution("chanceOfDefense", 0.0); }
double AgentData::shieldCapacitySpendWeight() const { return distribution("chanceOfShieldCapacity", 0.0); }

} // namespace rivetfall::data
