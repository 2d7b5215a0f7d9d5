/*
 * Keeps both robots' type and level from construction until addEventData writes them out, so later
 * changes to the player's robot do not alter the record.
 */
#include "rivetfall/analytics/TallyraActiveBotChangedEvent.hpp"

namespace rivetfall::analytics {

TallyraActiveBotChangedEvent::TallyraActiveBotChangedEvent(std::string botType, std::int32_t botLevel,
                                                           std::string oldBotType, std::int32_t oldBotLevel)
    : TallyraEvent("activeBotChanged"), _botType(std::move(botType)), _botLevel(botLevel),
      _oldBotType(std::move(oldBotType)), _oldBotLevel(oldBotLevel)
{
}

void TallyraActiveBotChangedEvent::addEventData(const platform::runtime::Value& data)
{
    // The base class adds its data first; this event's fields follow.
    TallyraEvent::addEventData(data);
    data.set("botType", _botType);
    data.set("botLevel", _botLevel);
    data.set("oldBotType", _oldBotType);
    data.set("oldBotLevel", _oldBotLevel);
}

} // namespace rivetfall::analytics
