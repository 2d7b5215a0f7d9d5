/*
 * Forecasts a shield bar in whole points: a gain raises the second bar, a loss lowers the first,
 * and a hidden preview returns both to the present value.
 */
#include "rivetfall/ui/widget/ShieldMeter.hpp"

#include <algorithm>
#include <cmath>

#include "rivetfall/events/RivetfallEvents.hpp"

namespace rivetfall::ui::widget {

namespace {

constexpr int DEFENSE = 2;

} // namespace

ShieldMeter::ShieldMeter() : BattleMeter(events::RivetfallEvents::SHIELD_CHANGED, TEXT_CHILD, GAIN_CHILD)
{
}

void ShieldMeter::forecast(const Value& preview)
{
    const bool show = preview.get("show").toBool();
    if (!show) {
        const double now = std::floor(value());
        showBars(now, now);
        return;
    }
    const int type = preview.has("type") ? static_cast<int>(preview.get("type").toInt()) : -1;
    const double delta = preview.get("delta").toNumber();
    const double shieldDelta = preview.get("shieldDelta").toNumber();
    // From 10.5 with a maximum of 12, a gain of 3 stops at 12, while a shieldDelta of -4 gives
    // 6.5, floored to 6. If neither case applies, the bars stay as they were.
    if (delta > 0 && type == DEFENSE) {
        showBars(value(), std::floor(std::min(value() + delta, max())));
    } else if (shieldDelta < 0) {
        showBars(std::floor(std::max(value() + shieldDelta, 0.0)), value());
    }
}

} // namespace rivetfall::ui::widget
