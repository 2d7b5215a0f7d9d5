/*
 * Records how one match ended: the mission, the time and moves, the rewards, and the state of both
 * fighters. All of it is copied at construction, so the event stays valid after the match is gone,
 * and addEventData later writes it out.
 */
#include "rivetfall/analytics/TallyraMatchEndEvent.hpp"

namespace rivetfall::analytics {

// Many neighbouring parameters share a type, such as movesLeft, botBucks and xp, or agentType and
// opponentType, so a swapped pair compiles without complaint. Unlike the game-over event, this one
// leaves statusUpdate as the base class has it.
TallyraMatchEndEvent::TallyraMatchEndEvent(std::string missionKey, double timeTaken, std::int32_t movesLeft,
                                           std::int32_t botBucks, std::int32_t xp, std::string botType,
                                           std::int32_t botLevel, std::int32_t botHealth, std::string agentType,
                                           std::string opponentType, std::int32_t opponentLevel,
                                           std::int32_t opponentHealth, bool won)
    : TallyraEvent("matchEnd"), _missionKey(std::move(missionKey)), _timeTaken(timeTaken), _movesLeft(movesLeft),
      _botBucks(botBucks), _xp(xp), _botType(std::move(botType)), _botLevel(botLevel), _botHealth(botHealth),
      _agentType(std::move(agentType)), _opponentType(std::move(opponentType)), _opponentLevel(opponentLevel),
      _opponentHealth(opponentHealth), _won(won)
{
}

void TallyraMatchEndEvent::addEventData(const platform::runtime::Value& data)
{
    TallyraEvent::addEventData(data);
    data.set("mission", _missionKey);
    // "mission", "duration" and "result" are the same keys the game-over event uses, so keep the
    // two in step when renaming one.
    data.set("duration", _timeTaken);
    data.set("movesLeft", _movesLeft);
    data.set("botBucks", _botBucks);
    data.set("xp", _xp);
    data.set("agentType", _agentType);
    data.set("botType", _botType);
    data.set("botLevel", _botLevel);
    data.set("botHealth", _botHealth);
    data.set("opponentType", _opponentType);
    data.set("opponentLevel", _opponentLevel);
    data.set("opponentHealth", _opponentHealth);
    // Tells the player's side of the match, in the same two words as the game-over event.
    data.set("result", _won ? "won" : "loss");
}

} // namespace rivetfall::analytics
