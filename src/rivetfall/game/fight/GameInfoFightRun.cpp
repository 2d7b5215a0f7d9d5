/*
 * Passes the fight controller's reports on to a GameInfo and turns its mission steps into the
 * answers the controller needs. The robots and agent of the next fight are held here between
 * calls: setOpponent() or pickOpponent() fills them, and startMatch() then opens the match record
 * with them, so one of the two has to come first. advance() also leaves behind the answer that
 * stepChangesBoard() gives until the next advance().
 */
#include "rivetfall/game/fight/GameInfoFightRun.hpp"

#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionStep.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"

namespace rivetfall::game::fight {

void GameInfoFightRun::setOpponent(std::shared_ptr<data::player::RobotInfo> player,
                                   std::shared_ptr<data::player::RobotInfo> opponent,
                                   std::shared_ptr<data::AgentData> agent)
{
    _player = std::move(player);
    _opponent = std::move(opponent);
    _agent = std::move(agent);
}

int GameInfoFightRun::remainingMoves() const { return _run.missionInfo().remainingMoves(); }
void GameInfoFightRun::setRemainingMoves(int moves) { _run.missionInfo().setRemainingMoves(moves); }
int GameInfoFightRun::addSelectionScore(const std::vector<std::shared_ptr<board::GameTile>>& chain, double multiplier)
{
    return _run.addSelectionScore(chain, multiplier);
}
void GameInfoFightRun::recordChain(int length) { _run.recordChain(length); }
void GameInfoFightRun::recordHitStreak(int streak) { _run.recordHitStreak(streak); }
void GameInfoFightRun::addMatchBotBucks(int amount) { _run.addMatchBotBucks(amount); }
void GameInfoFightRun::addMatchXP(int amount) { _run.addMatchXP(amount); }
void GameInfoFightRun::startMatch() { _run.startMatch(_player, _opponent, _agent); }
bool GameInfoFightRun::matchOpen() const { return _run.match() != nullptr; }
void GameInfoFightRun::addMatchMillis(int millis)
{
    // Without an open match the time is dropped.
    if (auto* match = _run.match())
        match->millisPlayed += millis;
}
void GameInfoFightRun::finishMatch() { _run.finishMatch(); }
void GameInfoFightRun::addIconUsed(int num, int type, int subType) { _run.addIconUsed(num, type, subType); }
void GameInfoFightRun::addEquipmentComboUsed(const std::string& attachmentPoint)
{
    _run.addEquipmentComboUsed(attachmentPoint);
}
void GameInfoFightRun::addKelvoModeScore(int amount)
{
    // The score stays at the limit of its whole number rather than wrap round.
    _run.kelvoModeScore = data::DataValues::wholeNumber(
        platform::runtime::Value(static_cast<double>(_run.kelvoModeScore) + static_cast<double>(amount)));
}
data::MissionCompleteInfo GameInfoFightRun::finishMission(bool playerWon) { return _run.finishMission(playerWon); }
void GameInfoFightRun::savePlayer()
{
    if (_save)
        _save->savePlayerData();
}

IFightRun::NextStep GameInfoFightRun::advance()
{
    const data::MissionStep* old = _run.missionInfo().currentStep();
    const data::MissionStep* next = _run.missionInfo().advance();
    // Worked out before the returns below, so a mission that stays on its step or ends sets the
    // flag back to false instead of keeping the last answer.
    _stepChangesBoard = next && next != old && next->gameBoardLayout() &&
                        (!old || old->gameBoardLayout() != next->gameBoardLayout() ||
                         !old->dropWeights().sameRef(next->dropWeights()));
    if (!next)
        return NextStep::MissionOver;
    if (next == old)
        return NextStep::SameStep;
    // The break point is a mark of the step just left, not of the one now entered.
    return old && old->isBreakPoint() ? NextStep::BreakPoint : NextStep::NewStep;
}

platform::runtime::Value GameInfoFightRun::boardSetup() const
{
    const data::player::MissionInfo& mission = _run.missionInfo();
    return mission.getGameboardDataForStep(mission.currentStep());
}

std::optional<PickedOpponent> GameInfoFightRun::pickOpponent(tindrel::utils::IRandom& random)
{
    const data::MissionStep* step = _run.missionInfo().currentStep();
    if (!step)
        return std::nullopt;
    const OpponentChoice choice = chooseOpponent(*step, _player ? _player->level() : 1, random);
    auto record = std::make_shared<data::player::RobotInfo>(1, choice.name, choice.type, 1);
    // An enemy's base items are its own: nothing goes to the player's inventory.
    record->createBaseEquipment(true);
    record->setLevel(choice.level);
    // Health is filled last, from the maximum that holds once the equipment and the level are in
    // place.
    record->setHealth(record->getMaxHealth());
    _opponent = record;
    _agent = choice.agent;
    // The wrapper shares the RobotInfo kept in _opponent, so the fight and the match record work
    // on the same robot.
    return PickedOpponent{.agent = choice.agent, .record = std::make_shared<robot::RobotInfoRecord>(record)};
}

void GameInfoFightRun::recordHealthChange(int playerId, double delta)
{
    data::MatchInfo* match = _run.match();
    // Healing, a change of 0 and changes outside an open match are not counted.
    if (!match || delta >= 0)
        return;
    // The fraction is cut off: a delta of -12.9 counts as 12, and one of -0.4 adds no damage but
    // still counts as a hit.
    const auto amount = static_cast<std::int32_t>(-delta);
    if (playerId == 0) {
        // A hit on the player clears the flag only while the player has dealt no damage; once
        // damageDealt is above 0, later hits leave it as it is.
        if (match->damageDealt == 0)
            match->firstBlood = false;
        match->damageTaken += amount;
        ++match->numHitsTaken;
    } else {
        match->damageDealt += amount;
        ++match->numHitsDealt;
    }
}

} // namespace rivetfall::game::fight
