/*
 * Answers the node's selection by sending one event on the global bus, and keeps no state of its
 * own.
 */
#include "rivetfall/data/WorldPortalNode.hpp"

#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::data {

using platform::runtime::Value;

void WorldPortalNode::performSelectionAction(bool robotOnNode)
{
    // "mission" goes out as null, and the robotOnNode flag travels under the name "botOnNode".
    tindrel::events::GlobalEventBus::dispatchEventWith(events::RivetfallEvents::WORLD_SELECTED, false,
                                                       Value::map({{"mission", Value()}, {"botOnNode", robotOnNode}}));
}

} // namespace rivetfall::data
