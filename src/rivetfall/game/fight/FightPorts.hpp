#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/game/fight/OpponentPick.hpp"

namespace rivetfall::data {
struct MissionCompleteInfo;
}

namespace rivetfall::game::board {
class GameTile;
}

namespace rivetfall::game::fight {

/// Writes the player's record to the device at once; false when it was not written.
class IPlayerSave {
  public:
    virtual ~IPlayerSave() = default;
    virtual bool savePlayerData() = 0;
};

/// The mission run as the fight controller reports to it and reads from it.
class IFightRun {
  public:
    virtual ~IFightRun() = default;
    virtual int remainingMoves() const = 0;
    virtual void setRemainingMoves(int moves) = 0;
    /// Adds the chain's score under the multiplier; the whole-number score added.
    virtual int addSelectionScore(const std::vector<std::shared_ptr<board::GameTile>>& chain, double multiplier) = 0;
    virtual void recordChain(int length) = 0;
    virtual void recordHitStreak(int streak) = 0;
    virtual void addMatchBotBucks(int amount) = 0;
    virtual void addMatchXP(int amount) = 0;
    /// Opens the record of a fight against a new opponent.
    virtual void startMatch() = 0;
    virtual bool matchOpen() const = 0;
    virtual void addMatchMillis(int millis) = 0;
    /// Closes the record of the current fight.
    virtual void finishMatch() = 0;
    /// Closes the mission; what it did to the player, for the summary.
    virtual data::MissionCompleteInfo finishMission(bool playerWon) = 0;
    /// Writes the player's record at once (the player quit the mission).
    virtual void savePlayer() {}
    /// The next opponent of the mission's current step, drawn from `random`, which the next
    /// startMatch() opens the record of; none when the run has no step to draw from.
    virtual std::optional<PickedOpponent> pickOpponent(tindrel::utils::IRandom& random)
    {
        (void)random;
        return std::nullopt;
    }
    /// A health change of a robot in the open fight (`delta` below 0 for damage): the fight's
    /// damage and hit counts.
    virtual void recordHealthChange(int playerId, double delta)
    {
        (void)playerId;
        (void)delta;
    }
    /// Counts `num` tiles of a type and power-up kind that the player's chains used.
    virtual void addIconUsed(int num, int type, int subType)
    {
        (void)num;
        (void)type;
        (void)subType;
    }
    /// One use of the combo of an equipment's attach point; used items wear when the mission ends.
    virtual void addEquipmentComboUsed(const std::string& attachmentPoint) { (void)attachmentPoint; }
    /// Adds to the mission's kelvo-mode score (the bonus of a knock-out in kelvo mode).
    virtual void addKelvoModeScore(int amount) { (void)amount; }
    /// The board set-up in force at the current step, a map with "gameBoardLayout",
    /// "dropWeights", "startingPattern" where a step up to this one has them, the step's own
    /// "frenzyMeterMax" (-1: the meter's own) and "dataForCurrentStep" (the step itself sets
    /// any); null for a run without steps of its own, which plays on the default board.
    virtual platform::runtime::Value boardSetup() const { return {}; }
    /// What comes after a won fight.
    enum class NextStep { SameStep, NewStep, BreakPoint, MissionOver };
    virtual NextStep advance() = 0;
    /// Whether the step the last advance() moved to needs a new board: it names a layout, and
    /// that layout or its drop-weight list is not the one of the step before (lists compare by
    /// identity, so two steps that each carry a list differ, and two without one are equal).
    virtual bool stepChangesBoard() const { return false; }
};

} // namespace rivetfall::game::fight
