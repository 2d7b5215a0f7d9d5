/*
 * Builds a region's nodes and paths from its record in the constructor and answers look-ups from
 * the finished tables. Path records are filed under a key made from their two ends, so a path is
 * found whichever end is named first.
 */
#include "rivetfall/data/RegionData.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "tindrel/Engine.hpp"

namespace rivetfall::data {

using platform::runtime::Value;

RegionData::RegionData(std::string key, Value data) : StaticData(std::move(key), data)
{
    const Value nodes = data.get("nodes");
    if (nodes.isMap()) {
        for (const auto& entry : nodes.asMap()) {
            auto node = std::dynamic_pointer_cast<INodeData>(tindrel::Engine::createObject(entry.second));
            // The cast also gives null for an object of another kind, which must not enter the
            // table.
            if (!node)
                throw platform::runtime::Error("Object with classType [" + entry.second.get("classType").toString() +
                                               "] is not a map node.");
            // The node map sorts by name, so the first entry met has to be remembered here.
            if (!_firstNodeInFile)
                _firstNodeInFile = entry.first;
            _nodes[entry.first] = std::move(node);
        }
    }
    const Value paths = data.get("paths");
    if (paths.isMap()) {
        for (const auto& entry : paths.asMap()) {
            const Value record = entry.second;
            const std::string pathKey = getPathKey(record.get("node1").toString(), record.get("node2").toString());
            // Two records of the same pair: the later one stands.
            _paths[pathKey] = std::make_shared<PathData>(pathKey, record);
        }
    }
}

// Both ("b", "a") and ("a", "b") give "a|b".
std::string RegionData::getPathKey(const std::string& name, const std::string& otherName)
{
    return name < otherName ? name + "|" + otherName : otherName + "|" + name;
}

std::pair<std::string, std::string> RegionData::getNodeNamesFromPathKey(const std::string& key)
{
    // The split is at the first bar; a key without one comes back whole with an empty second name.
    const auto bar = key.find('|');
    if (bar == std::string::npos)
        return {key, ""};
    return {key.substr(0, bar), key.substr(bar + 1)};
}

std::optional<std::string> RegionData::layout() const { return DataValues::text(data().get("layout")); }

std::optional<std::string> RegionData::firstNodeKey() const
{
    if (auto first = DataValues::text(data().get("firstNodeKey")))
        return first;
    return _firstNodeInFile;
}

} // namespace rivetfall::data
