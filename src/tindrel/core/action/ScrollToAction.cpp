/*
 * Turns a scroll request into a GameScrollEvent on the global bus, sent before the step starts and
 * completes.
 */
#include "tindrel/core/action/ScrollToAction.hpp"

#include <limits>

#include "tindrel/events/CuePointEvent.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace tindrel::core::action {

ScrollToAction::ScrollToAction(std::string type, double x, bool useX, double y, bool useY, bool animate)
    : _type(std::move(type)), _x(useX ? x : std::numeric_limits<double>::quiet_NaN()),
      _y(useY ? y : std::numeric_limits<double>::quiet_NaN()), _animate(animate)
{
}

void ScrollToAction::start()
{
    events::GameScrollEvent event(_type, _x, _y, _animate);
    events::GlobalEventBus::dispatchEvent(event);
    Action::start();
    complete();
}

} // namespace tindrel::core::action
