/*
 * Tests the layer name before the base handler runs, so a reveal of another layer leaves the
 * subscription in place.
 */
#include "tindrel/core/action/WaitForScreenRevealedAction.hpp"

#include "tindrel/events/Events.hpp"

namespace tindrel::core::action {

WaitForScreenRevealedAction::WaitForScreenRevealedAction(std::string layerName)
    : WaitForEventAction(events::Events::SCREEN_LAYER_REVEALED), _layerName(std::move(layerName))
{
}

void WaitForScreenRevealedAction::onEvent(platform::display::Event& event)
{
    const auto revealed = event.data().get("layerName");
    // A missing or non-string name is treated as another layer.
    if (!revealed.isString() || revealed.asString() != _layerName)
        return;
    WaitForEventAction::onEvent(event);
}

} // namespace tindrel::core::action
