/*
 * Splits a "||" list of shield names into type numbers at construction, then lets through to the
 * base handler only shield changes of the chosen player, direction and types.
 */
#include "rivetfall/core/action/WaitForShieldAction.hpp"

#include <algorithm>

#include "rivetfall/events/RivetfallEvents.hpp"

namespace rivetfall::core::action {

WaitForShieldAction::WaitForShieldAction(const std::string& type, int playerId, bool rising)
    : WaitForEventAction(events::RivetfallEvents::SHIELD_CHANGED), _playerId(playerId), _rising(rising)
{
    std::size_t from = 0;
    // For "normal||physical" the bar is found at 6 and reading resumes at 8, giving 0 and 1. The
    // last name is stored before the break, so even an empty string yields one entry, -1.
    while (true) {
        const std::size_t bar = type.find("||", from);
        _types.push_back(shieldTypeOf(type.substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
        if (bar == std::string::npos)
            break;
        from = bar + 2;
    }
}

int WaitForShieldAction::shieldTypeOf(const std::string& name)
{
    if (name == "normal")
        return 0;
    if (name == "physical")
        return 1;
    if (name == "elemental")
        return 2;
    return -1;
}

void WaitForShieldAction::onEvent(platform::display::Event& event)
{
    const auto& data = event.data();
    if (data.get("playerId").toInt() != _playerId || data.get("shieldType").isNull())
        return;
    const double delta = data.get("delta").toNumber();
    // The negated comparisons turn away a delta of 0 and also NaN, whichever direction is awaited.
    if (_rising ? !(delta > 0) : !(delta < 0))
        return;
    const auto type = static_cast<int>(data.get("shieldType").toInt());
    if (std::find(_types.begin(), _types.end(), type) != _types.end())
        WaitForEventAction::onEvent(event);
}

} // namespace rivetfall::core::action
