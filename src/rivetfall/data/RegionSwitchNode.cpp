/*
 * Reports selection and arrival on a region switch as global events; it changes no region itself,
 * so the switch depends on a listener for the arrival event.
 */
#include "rivetfall/data/RegionSwitchNode.hpp"

#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::data {

using platform::runtime::Value;

RegionSwitchNode::RegionSwitchNode(std::string targetRegion, const Value& forwardedNode)
    : _targetRegion(std::move(targetRegion))
{
    // Null leaves the member empty, which keeps "no forwarded node" distinct from a node name.
    if (!forwardedNode.isNull())
        _forwardedNode = forwardedNode.toString();
}

void RegionSwitchNode::performSelectionAction(bool robotOnNode)
{
    tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::MISSION_SELECTED, false,
                                                       Value::map({{"mission", Value()}, {"botOnNode", robotOnNode}}));
}

void RegionSwitchNode::performRobotArrivedAction()
{
    tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::REGION_CHANGED, false, _targetRegion);
}

} // namespace rivetfall::data
