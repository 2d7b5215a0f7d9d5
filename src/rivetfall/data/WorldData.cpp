/*
 * Builds a region object for each member of "regions" when the world is constructed; the name,
 * mission count and first region key are instead read from the stored record on each call.
 */
#include "rivetfall/data/WorldData.hpp"

#include "rivetfall/data/DataValues.hpp"

namespace rivetfall::data {

using platform::runtime::Value;

WorldData::WorldData(std::string key, Value data) : StaticData(std::move(key), data)
{
    const Value regions = data.get("regions");
    // Anything but a map under "regions" leaves the world with no regions; each region takes its
    // map key as its own key.
    if (regions.isMap())
        for (const auto& entry : regions.asMap())
            _regions[entry.first] = std::make_shared<RegionData>(entry.first, entry.second);
}

std::optional<std::string> WorldData::nameId() const { return DataValues::text(data().get("name")); }
std::int32_t WorldData::missionCount() const { return DataValues::wholeNumber(data().get("missionCount")); }
std::optional<std::string> WorldData::firstRegionKey() const { return DataValues::text(data().get("firstRegionKey")); }

} // namespace rivetfall::data
