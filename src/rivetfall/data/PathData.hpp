#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tindrel/data/StaticData.hpp"
#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data {

/// The settings of one path of a region: its two end nodes, whether the map hides it while it
/// is unusable, and the conditions (built at construction, owned here) that must all hold for
/// it to be usable. Its key is the path key of its two ends (RegionData::getPathKey).
class PathData : public tindrel::data::StaticData {
public:
    PathData(std::string key, platform::runtime::Value data);

    std::optional<std::string> node1() const;
    std::optional<std::string> node2() const;
    bool isHidden() const;
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>& activeConditions() const
    {
        return _activeConditions;
    }

private:
    std::vector<std::shared_ptr<tindrel::data::condition::Condition>> _activeConditions;
};

} // namespace rivetfall::data
