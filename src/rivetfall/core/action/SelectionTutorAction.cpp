/*
 * Copies a list of cells into a plain form at construction and, at start, broadcasts it with the
 * show flag on the global bus, then completes without waiting for an answer.
 */
#include "rivetfall/core/action/SelectionTutorAction.hpp"

#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

SelectionTutorAction::SelectionTutorAction(bool show, Value tileLocations) : _show(show)
{
    // Anything but a list leaves the cells empty.
    if (tileLocations.isList())
        for (std::size_t i = 0; i < tileLocations.size(); ++i) {
            const Value cell = tileLocations.at(i);
            // A missing coordinate becomes 0: {"x": 3} is stored as x 3, y 0.
            _tileLocations.push(Value::map({{"x", cell.get("x").isNull() ? 0.0 : cell.get("x").toNumber()},
                                            {"y", cell.get("y").isNull() ? 0.0 : cell.get("y").toNumber()}}));
        }
}

void SelectionTutorAction::start()
{
    tindrel::events::GlobalEventBus::dispatchEventWith(
        events::RivetfallEvents::SELECTION_TUTOR_ACTION, false,
        Value::map({{"show", _show}, {"tileLocations", _tileLocations}}));
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
