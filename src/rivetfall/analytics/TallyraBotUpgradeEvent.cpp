/*
 * Holds the robot and its four point counts as handed in and writes them under matching keys;
 * nothing is summed or range-checked here.
 */
#include "rivetfall/analytics/TallyraBotUpgradeEvent.hpp"

namespace rivetfall::analytics {

TallyraBotUpgradeEvent::TallyraBotUpgradeEvent(std::string botType, std::int32_t botLevel, std::int32_t physical,
                                               std::int32_t elemental, std::int32_t defense, std::int32_t unassigned)
    : TallyraEvent("botUpgrade"), _botType(std::move(botType)), _botLevel(botLevel), _physical(physical),
      _elemental(elemental), _defense(defense), _unassigned(unassigned)
{
}

void TallyraBotUpgradeEvent::addEventData(const platform::runtime::Value& data)
{
    // Base data goes in first, then the points, then the robot they belong to.
    TallyraEvent::addEventData(data);
    data.set("physical", _physical);
    data.set("elemental", _elemental);
    data.set("defense", _defense);
    data.set("unassigned", _unassigned);
    data.set("botType", _botType);
    data.set("botLevel", _botLevel);
}

} // namespace rivetfall::analytics
