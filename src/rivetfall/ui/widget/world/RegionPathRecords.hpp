#pragma once
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/ui/widget/world/PathComponentSprite.hpp"

namespace rivetfall::ui::widget::world {

/// One step of a traced road: the piece crossed, the side it is entered by and the side it is
/// left by (each "l", "r", "u", "d" or the middle "m").
struct PathNodeData {
    std::shared_ptr<PathComponentSprite> comp;
    std::string startingDir = PathComponentSprite::MIDDLE;
    std::string endingDir = PathComponentSprite::MIDDLE;
};

/// A road traced between two nodes. `backwards` when it was traced from the node whose name
/// sorts later to the one that sorts earlier.
struct DisplayPathData {
    bool backwards = false;
    std::vector<PathNodeData> nodes;
};

/// A road being traced from a node: where it started, the node it reached (none yet), the side
/// it heads for next (none once finished) and its steps so far.
struct PathBuildingData {
    std::string startingNodeName;
    std::optional<std::string> endingNodeName;
    std::optional<std::string> nextDir;
    std::vector<PathNodeData> pathNodes;

    bool doesContainNode(const PathComponentSprite* piece) const
    {
        for (const auto& step : pathNodes)
            if (step.comp.get() == piece)
                return true;
        return false;
    }
    PathBuildingData copy() const { return *this; }
};

/// One leg of a route across the region: a traced road walked from one of its nodes to the other.
struct RobotPathSegment {
    std::shared_ptr<DisplayPathData> path;
    std::string startingNode;
    std::string endingNode;

    bool isTravelingBackwards() const { return endingNode < startingNode; }
    /// The road was traced the other way round from the way this leg walks it.
    bool shouldFlipDirection() const { return path->backwards != isTravelingBackwards(); }
    std::vector<PathNodeData> pathNodesInOrder() const
    {
        std::vector<PathNodeData> steps = path->nodes;
        if (shouldFlipDirection())
            std::reverse(steps.begin(), steps.end());
        return steps;
    }
};

} // namespace rivetfall::ui::widget::world
