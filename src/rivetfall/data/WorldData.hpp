#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "rivetfall/data/RegionData.hpp"
#include "tindrel/data/StaticData.hpp"

namespace rivetfall::data {

/// One world of a world data file (a member of its "worlds"): its name, mission count, first
/// region and its regions, built at construction and owned here.
class WorldData : public tindrel::data::StaticData {
public:
    WorldData(std::string key, platform::runtime::Value data);

    std::optional<std::string> nameId() const;
    std::int32_t missionCount() const;
    std::optional<std::string> firstRegionKey() const;
    const std::map<std::string, std::shared_ptr<RegionData>>& regions() const { return _regions; }

private:
    std::map<std::string, std::shared_ptr<RegionData>> _regions;
};

} // namespace rivetfall::data
