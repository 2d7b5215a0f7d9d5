#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "rivetfall/data/INodeData.hpp"
#include "rivetfall/data/PathData.hpp"
#include "tindrel/data/StaticData.hpp"

namespace rivetfall::data {

/// One region of a world: the layout that draws it, its first node, its nodes (built from their
/// descriptors through the engine's object constructor at construction) and its path settings
/// by path key. The region owns its nodes and paths.
class RegionData : public tindrel::data::StaticData {
public:
    /// Throws the object constructor's error for a node it cannot build, and Error "Object with
    /// classType [X] is not a map node." for a node descriptor that builds something else.
    RegionData(std::string key, platform::runtime::Value data);

    /// The two names joined by "|", the smaller (by character code) first.
    static std::string getPathKey(const std::string& name, const std::string& otherName);
    /// The two names of a path key, split at its "|".
    static std::pair<std::string, std::string> getNodeNamesFromPathKey(const std::string& key);

    std::optional<std::string> layout() const;
    /// "firstNodeKey", or else the first node of the file's node table; none without nodes.
    std::optional<std::string> firstNodeKey() const;
    const std::map<std::string, std::shared_ptr<INodeData>>& nodes() const { return _nodes; }
    const std::map<std::string, std::shared_ptr<PathData>>& paths() const { return _paths; }

private:
    std::map<std::string, std::shared_ptr<INodeData>> _nodes;
    std::optional<std::string> _firstNodeInFile;
    std::map<std::string, std::shared_ptr<PathData>> _paths;
};

} // namespace rivetfall::data
