/*
 * Keeps the player's position in a world as a tree of records built from the definitions: a world
 * owns its regions, a region owns its nodes. The current region and current node are plain
 * pointers into those owning maps, which are filled once in the constructors, so they stay valid
 * as long as their owner. Both are resolved lazily, falling back to the definition's first entry
 * when null. Saves store keys instead of pointers, and loading looks them up in the tree already
 * built.
 */
#include "rivetfall/data/player/WorldInfo.hpp"

using platform::runtime::Value;

namespace rivetfall::data::player {

bool NodeInfo::isActive() const
{
    // A missing condition list and an empty one both count as active; otherwise the first
    // unsatisfied condition decides.
    const auto* conditions = _data->conditions();
    if (!conditions)
        return true;
    for (const auto& condition : *conditions)
        if (!condition->isSatisfied())
            return false;
    return true;
}

RegionInfo::RegionInfo(std::shared_ptr<RegionData> data) : _data(std::move(data))
{
    for (const auto& [key, node] : _data->nodes())
        _nodes[key] = std::make_unique<NodeInfo>(node);
}

NodeInfo* RegionInfo::getNode(const std::string& nodeKey) const
{
    auto it = _nodes.find(nodeKey);
    return it == _nodes.end() ? nullptr : it->second.get();
}

NodeInfo* RegionInfo::currentNode() const
{
    if (!_currentNode) {
        // A definition without a first node leaves the pointer null, and the next call tries
        // again.
        if (auto first = _data->firstNodeKey())
            _currentNode = getNode(*first);
    }
    return _currentNode;
}

std::optional<std::string> RegionInfo::currentNodeKey() const
{
    NodeInfo* node = currentNode();
    // The region stores no key for its current node, so it is found by comparing pointers. A node
    // set from outside this region's map yields nullopt.
    for (const auto& [key, held] : _nodes)
        if (node && held.get() == node)
            return key;
    return std::nullopt;
}

void RegionInfo::setCurrentNodeByKey(const std::string& nodeKey) { _currentNode = getNode(nodeKey); }

Value RegionInfo::serialize() const
{
    Value nodes = Value::map();
    for (const auto& [key, node] : _nodes)
        nodes.set(key, node->serialize());
    // Saving reports the node the region would answer, the first one by default.
    const auto key = currentNodeKey();
    return Value::map({{"nodes", nodes}, {"currentNodeKey", key ? Value(*key) : Value()}});
}

void RegionInfo::deserialize(const Value& data)
{
    const Value nodes = data.get("nodes");
    // Loading updates existing nodes only: saved keys that the definition does not have are
    // skipped, and nodes absent from the save stay as they are.
    if (nodes.isMap())
        for (const auto& [key, value] : nodes.asMap())
            if (NodeInfo* node = getNode(key))
                node->deserialize(value);
    const Value current = data.get("currentNodeKey");
    // A null key leaves the current node alone, while an unknown key clears it, so the next read
    // settles on the first node.
    if (!current.isNull())
        setCurrentNodeByKey(current.toString());
}

WorldInfo::WorldInfo(std::shared_ptr<WorldData> data) : _data(std::move(data))
{
    for (const auto& [key, region] : _data->regions())
        _regions[key] = std::make_unique<RegionInfo>(region);
}

RegionInfo* WorldInfo::getRegion(const std::string& key)
{
    auto it = _regions.find(key);
    return it == _regions.end() ? nullptr : it->second.get();
}

void WorldInfo::setRegionByKey(const std::string& key)
{
    // An unknown key keeps the present region, unlike setCurrentNodeByKey, which clears the node.
    if (RegionInfo* region = getRegion(key))
        _currentRegion = region;
}

RegionInfo* WorldInfo::firstRegion()
{
    auto first = _data->firstRegionKey();
    return first ? getRegion(*first) : nullptr;
}

RegionInfo* WorldInfo::currentRegion()
{
    if (!_currentRegion)
        _currentRegion = firstRegion();
    return _currentRegion;
}

Value WorldInfo::serialize() const
{
    Value regions = Value::map();
    std::string current;
    for (const auto& [key, region] : _regions) {
        regions.set(key, region->serialize());
        // Compares the raw pointer without resolving a default, so a world whose region was never
        // chosen or read saves an empty key. The key written is the definition's own and must
        // equal the map key for loading to find it.
        if (region.get() == _currentRegion)
            current = region->data()->key();
    }
    return Value::map({{"regions", regions}, {"currentRegionKey", current}});
}

void WorldInfo::deserialize(const Value& data)
{
    if (!data.isMap())
        return;
    const Value regions = data.get("regions");
    if (regions.isMap())
        for (const auto& [key, value] : regions.asMap())
            if (RegionInfo* region = getRegion(key))
                region->deserialize(value);
    const Value current = data.get("currentRegionKey");
    // An empty key means none was chosen and changes nothing. A missing or unknown key resets the
    // pointer, and currentRegion then falls back to the first region.
    if (!(current.isString() && current.asString().empty()))
        _currentRegion = current.isString() ? getRegion(current.asString()) : nullptr;
}

} // namespace rivetfall::data::player
