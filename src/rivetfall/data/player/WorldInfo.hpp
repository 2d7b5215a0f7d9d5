#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "rivetfall/data/INodeData.hpp"
#include "rivetfall/data/RegionData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::data::player {

/// The player's record of one map node: no progress of its own, active while its conditions hold.
class NodeInfo : public tindrel::data::serialization::ISerializable {
public:
    explicit NodeInfo(std::shared_ptr<INodeData> data) : _data(std::move(data)) {}
    const std::shared_ptr<INodeData>& data() const { return _data; }
    /// Every condition of the node holds now (a node without conditions is active).
    bool isActive() const;
    platform::runtime::Value serialize() const override { return {}; }
    void deserialize(const platform::runtime::Value&) override {}

private:
    std::shared_ptr<INodeData> _data;
};

/// Where the player's robot stands in one region; the first node until one is chosen.
class RegionInfo : public tindrel::data::serialization::ISerializable {
public:
    explicit RegionInfo(std::shared_ptr<RegionData> data);
    const std::shared_ptr<RegionData>& data() const { return _data; }
    /// The current node; with none set, the definition's first node becomes current.
    NodeInfo* currentNode() const;
    void setCurrentNode(NodeInfo* node) { _currentNode = node; }
    std::optional<std::string> currentNodeKey() const;
    /// A key that names no node leaves none set.
    void setCurrentNodeByKey(const std::string& nodeKey);
    NodeInfo* getNode(const std::string& nodeKey) const;
    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;

private:
    std::shared_ptr<RegionData> _data;
    // Reading the current node settles the first node as current.
    mutable NodeInfo* _currentNode = nullptr;
    std::map<std::string, std::unique_ptr<NodeInfo>> _nodes;
};

/// Which region of one world the player is in; the first region until one is chosen.
class WorldInfo : public tindrel::data::serialization::ISerializable {
public:
    explicit WorldInfo(std::shared_ptr<WorldData> data);
    const std::shared_ptr<WorldData>& data() const { return _data; }
    void setRegionByKey(const std::string& key);
    /// The current region; with none set, the first region becomes current.
    RegionInfo* currentRegion();
    RegionInfo* firstRegion();
    RegionInfo* getRegion(const std::string& key);
    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;

private:
    std::shared_ptr<WorldData> _data;
    RegionInfo* _currentRegion = nullptr;
    std::map<std::string, std::unique_ptr<RegionInfo>> _regions;
};

} // namespace rivetfall::data::player
