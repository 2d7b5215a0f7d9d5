/*
 * Captures a mission's outcome, rewards and robot at construction and writes them out on request,
 * some under keys that differ from the field names.
 */
#include "rivetfall/analytics/TallyraGameOverEvent.hpp"

namespace rivetfall::analytics {

TallyraGameOverEvent::TallyraGameOverEvent(std::string missionKey, bool won, double time, std::int32_t botBucks,
                                           std::int32_t xp, std::string botType, std::int32_t botLevel,
                                           std::int32_t score)
    : TallyraEvent("gameOver"), _missionKey(std::move(missionKey)), _won(won), _time(time), _botBucks(botBucks),
      _xp(xp), _botType(std::move(botType)), _botLevel(botLevel), _score(score)
{
    // An inherited member, so it is set in the body and not in the initializer list.
    statusUpdate = true;
}

void TallyraGameOverEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    // The time goes out as "duration", and the mission key below as "mission".
    data.set("duration", _time);
    data.set("botBucks", _botBucks);
    data.set("xp", _xp);
    data.set("botType", _botType);
    data.set("botLevel", _botLevel);
    data.set("score", _score);
    data.set("mission", _missionKey);
    // The flag becomes a word: a lost mission reads "loss", not "lost".
    data.set("result", _won ? "won" : "loss");
}

} // namespace rivetfall::analytics
