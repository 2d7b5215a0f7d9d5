#pragma once
#include <memory>
#include <vector>

#include "tindrel/data/condition/Condition.hpp"

namespace rivetfall::data {

/// A node of a region of the world map, as the map screen uses it: what selecting it and the
/// robot's arrival on it do, and the conditions that must all hold for it to be active.
class INodeData {
public:
    virtual ~INodeData() = default;
    virtual void performSelectionAction(bool robotOnNode = false) = 0;
    virtual void performRobotArrivedAction() = 0;
    /// The node's conditions, or null for a node that is always active. The node owns them.
    virtual const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>* conditions() = 0;
};

} // namespace rivetfall::data
