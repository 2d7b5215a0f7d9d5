/*
 * Narrows a wait on HEALTH_CHANGED to one player's losses: onEvent hands an event to the base
 * handler only when the player id matches and the delta is negative.
 */
#include "rivetfall/core/action/WaitForHitAction.hpp"

#include "rivetfall/events/RivetfallEvents.hpp"

namespace rivetfall::core::action {

WaitForHitAction::WaitForHitAction(int playerId)
    : WaitForEventAction(events::RivetfallEvents::HEALTH_CHANGED), _playerId(playerId)
{
}

void WaitForHitAction::onEvent(platform::display::Event& event)
{
    const auto& data = event.data();
    if (data.get("playerId").toInt() == _playerId && data.get("delta").toNumber() < 0)
        WaitForEventAction::onEvent(event);
}

} // namespace rivetfall::core::action
