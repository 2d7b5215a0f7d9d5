/*
 * Supplies the base meter with its change event and child names, and works out the two bar values
 * that a forecast shows.
 */
#include "rivetfall/ui/widget/HealthMeter.hpp"

#include <algorithm>

#include "rivetfall/events/RivetfallEvents.hpp"

namespace rivetfall::ui::widget {

namespace {

constexpr int DEFENSE = 2;
constexpr int ENERGY = 3;

} // namespace

HealthMeter::HealthMeter() : BattleMeter(events::RivetfallEvents::HEALTH_CHANGED, TEXT_CHILD, GAIN_CHILD)
{
}

void HealthMeter::forecast(const Value& preview)
{
    // A preview without a type (the board's clearing ones) shows nothing coming.
    const int type = preview.has("type") ? static_cast<int>(preview.get("type").toInt()) : -1;
    if (preview.get("show").toBool() && type != DEFENSE && type != ENERGY) {
        // With health 30, a maximum of 100 and a delta of -45, the sum -15 clamps to 0 before
        // kept() sees it. The inner max() keeps the upper bound from dropping below 0, which
        // std::clamp does not allow.
        const double coming = kept(std::clamp(value() + preview.get("delta").toNumber(), 0.0, std::max(max(), 0.0)));
        showBars(coming, value());
        return;
    }
    showBars(value(), value());
}

} // namespace rivetfall::ui::widget
