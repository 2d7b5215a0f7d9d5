#pragma once
#include <memory>

#include "rivetfall/game/fight/FightPorts.hpp"

namespace rivetfall::data {
class AgentData;
class GameInfo;
namespace player {
class RobotInfo;
}
} // namespace rivetfall::data

namespace rivetfall::game::fight {

/// The fight controller's mission run over the game's run record: moves, score, chains, hit
/// streaks, bot bucks, XP, the tiles and combos used and the kelvo-mode score go to the run, a
/// fight's record opens with the opponent set last, and the run's mission record decides the
/// next step. The run must outlive it.
class GameInfoFightRun : public IFightRun {
  public:
    /// `save` writes the player at a quit; it may be null (nothing is written).
    explicit GameInfoFightRun(data::GameInfo& run, IPlayerSave* save = nullptr) : _run(run), _save(save) {}

    /// The robots and agent of the next fight's record.
    void setOpponent(std::shared_ptr<data::player::RobotInfo> player, std::shared_ptr<data::player::RobotInfo> opponent,
                     std::shared_ptr<data::AgentData> agent);

    int remainingMoves() const override;
    void setRemainingMoves(int moves) override;
    int addSelectionScore(const std::vector<std::shared_ptr<board::GameTile>>& chain, double multiplier) override;
    void recordChain(int length) override;
    void recordHitStreak(int streak) override;
    void addMatchBotBucks(int amount) override;
    void addMatchXP(int amount) override;
    void startMatch() override;
    bool matchOpen() const override;
    void addMatchMillis(int millis) override;
    void finishMatch() override;
    data::MissionCompleteInfo finishMission(bool playerWon) override;
    void savePlayer() override;
    NextStep advance() override;
    /// The mission record's set-up for its current step (MissionInfo::getGameboardDataForStep).
    platform::runtime::Value boardSetup() const override;
    bool stepChangesBoard() const override { return _stepChangesBoard; }
    /// Draws from the mission's current step for the level of the player's robot (1 without one)
    /// and makes the picked robot and agent those of the next fight's record.
    std::optional<PickedOpponent> pickOpponent(tindrel::utils::IRandom& random) override;
    void recordHealthChange(int playerId, double delta) override;
    void addIconUsed(int num, int type, int subType) override;
    void addEquipmentComboUsed(const std::string& attachmentPoint) override;
    void addKelvoModeScore(int amount) override;

  private:
    data::GameInfo& _run;
    IPlayerSave* _save;
    std::shared_ptr<data::player::RobotInfo> _player;
    std::shared_ptr<data::player::RobotInfo> _opponent;
    std::shared_ptr<data::AgentData> _agent;
    bool _stepChangesBoard = false;
};

} // namespace rivetfall::game::fight
