#pragma once
#include <memory>

#include "rivetfall/game/fight/FightDecisionLog.hpp"

namespace app {

/// The decision lines of the battles (--log): a FightDecisionLog on each battle's fight,
/// writing through the game's logger, so each line reads "[INFO][FightDecisionLog] DECISION ..."
/// in the form rivetfall-tool fight --log prints, and "[INFO][FightDecisionLog] MISSION_RESULT
/// won" or "lost" at the mission's end. One battle at a time: a new fight's log replaces the last.
class BattleDecisions {
  public:
    /// The fight of a battle is made (before its first event). `health` is read while the
    /// fight sends its events and at missionEnded.
    void fightCreated(rivetfall::game::fight::FightEventBus& events,
                      rivetfall::game::fight::FightDecisionLog::HealthReader health);
    /// The battle's mission has ended: the decisions still under way, then the result.
    void missionEnded(bool won);

  private:
    std::shared_ptr<rivetfall::game::fight::FightDecisionLog> _log;
};

} // namespace app
