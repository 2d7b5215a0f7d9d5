#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/INodeData.hpp"

namespace rivetfall::data {

/// A map node that switches to another region of the world when the robot arrives on it
/// ("REGION_CHANGED" with the target region key); selecting it sends "MISSION_SELECTED" without
/// a mission. Its forwarded node names a mission node of the same region that the map moves
/// the robot on to. Always active.
class RegionSwitchNode : public platform::runtime::Object, public INodeData {
public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.data";

    explicit RegionSwitchNode(std::string targetRegion, const platform::runtime::Value& forwardedNode = {});

    std::string qualifiedClassName() const override { return PACKAGE + "::RegionSwitchNode"; }

    const std::string& targetRegion() const { return _targetRegion; }
    const std::optional<std::string>& forwardedNode() const { return _forwardedNode; }

    void performSelectionAction(bool robotOnNode = false) override;
    void performRobotArrivedAction() override;
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>* conditions() override { return nullptr; }

private:
    std::string _targetRegion;
    std::optional<std::string> _forwardedNode;
};

} // namespace rivetfall::data
