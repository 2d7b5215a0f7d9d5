#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace tools {

/// One finding of the region check, in the content check's terms.
struct RegionProblem {
    std::string file;
    std::string path;
    std::string what;
};

/// The content check's world-map check: every region of every world file (the data files under
/// data/worlds/ with their JSON) is drawn by a layout that builds a region map with its four
/// children ("nodeLayer", "pathLayer", "robotIcon", "repairBtn") and its grids, whose node
/// buttons name exactly the region's nodes, one button each, each on a road piece when the
/// region has more than one node; every path record of the region joins two of its nodes.
/// `layoutRecord` gives a layout's file and record by name (none for an unknown layout, which
/// the content check reports on its own).
std::vector<RegionProblem> checkRegions(
    const std::vector<std::pair<std::string, platform::runtime::Value>>& worldFiles,
    const std::function<const std::pair<std::string, platform::runtime::Value>*(const std::string&)>& layoutRecord);

} // namespace tools
