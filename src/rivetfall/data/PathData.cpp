/*
 * Reads a path's end nodes and hidden flag from its record on each call, while the conditions are
 * built once in the constructor, so later changes to their descriptors do not reach them.
 */
#include "rivetfall/data/PathData.hpp"

#include "rivetfall/data/DataValues.hpp"

namespace rivetfall::data {

PathData::PathData(std::string key, platform::runtime::Value data)
    : StaticData(std::move(key), data),
      _activeConditions(tindrel::data::condition::Condition::createAll(data.get("activeConditions")))
{
}

std::optional<std::string> PathData::node1() const { return DataValues::text(data().get("node1")); }
std::optional<std::string> PathData::node2() const { return DataValues::text(data().get("node2")); }
bool PathData::isHidden() const { return DataValues::flag(data().get("isHidden")); }

} // namespace rivetfall::data
