/*
 * Keeps one decision log attached to the current fight, writing to the game's logger; the
 * mission's end goes through that log, or writes the bare result when none is attached.
 */
#include "app/BattleDecisions.hpp"

#include <string>
#include <utility>

#include "tindrel/utils/Debugger.hpp"

namespace app {

using rivetfall::game::fight::FightDecisionLog;
using tindrel::utils::Debugger;

namespace {

void write(const std::string& line)
{
    Debugger::log(Debugger::classCaller<FightDecisionLog>(), line);
}

} // namespace

void BattleDecisions::fightCreated(rivetfall::game::fight::FightEventBus& events, FightDecisionLog::HealthReader health)
{
    _log = FightDecisionLog::attach(events, std::move(health), write);
}

void BattleDecisions::missionEnded(bool won)
{
    // Emptied before use, so a second call writes only the result line.
    if (const auto log = std::exchange(_log, nullptr))
        log->missionEnded(won);
    else
        write(FightDecisionLog::missionResultLine(won));
}

} // namespace app
