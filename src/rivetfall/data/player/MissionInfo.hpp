#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/reward/MissionReward.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::data {
class GameInfo;
}

namespace rivetfall::data::player {

/// The player's record of one mission: plays, wins, best score, keys, whether it is unlocked,
/// and while it is played the step cursor, the opponents beaten in the step, the moves left
/// and the counters saved at a break point.
class MissionInfo : public tindrel::data::serialization::ISerializable {
public:
    /// The 13 counters of a saved progress record, in the order they are built.
    static const std::array<std::string, 13> SAVED_PROGRESS_KEYS;

    explicit MissionInfo(std::shared_ptr<MissionData> data);

    const std::shared_ptr<MissionData>& missionData() const { return _missionData; }

    /// Builds the mission's own rewards (all kept) and one list per step (the available ones).
    void setupRewards();
    /// The mission rewards available now, in list order; empty before they are built.
    std::vector<std::shared_ptr<reward::MissionReward>> rewards() const;
    /// The step's rewards; empty for a step that is not one of the mission's.
    std::vector<std::shared_ptr<reward::MissionReward>> getStepRewards(const MissionStep* step) const;

    /// The stored flag, or whether the mission needs no keys.
    bool unlocked() const;
    void setUnlocked(bool value) { _unlocked = value; }
    /// Every shown condition holds now.
    bool shown() const;
    bool hasSave() const { return _savedProgress.has_value(); }

    /// The step at the cursor, or null past the last step.
    const MissionStep* currentStep() const;
    /// Counts a beaten opponent and moves on when a step that is not endless is done.
    const MissionStep* advance();
    /// The step that will be current after one more beaten opponent.
    const MissionStep* nextStep() const;
    /// Fights left in this and every later step; an endless step counts as -1.
    std::int32_t fightsRemaining() const;
    std::int32_t remainingMoves() const { return _movesRemaining; }
    void setRemainingMoves(std::int32_t value) { _movesRemaining = value; }
    std::int32_t getStepIndex(const MissionStep* step) const;
    /// Cursor and count to 0, saved progress dropped, full moves, rewards built anew.
    void resetMission();

    /// Steps before the cursor that are the first, the last or a break point (+1 past the end).
    std::int32_t currentProgressStep() const;
    double getProgressAtStep(std::int32_t step) const;
    /// The key, plus the letter of the progress step ("A", "B", ... "Z", "AA", ...) for a
    /// mission of several steps.
    std::string uniqueMissionStepName() const;
    /// The lowest key score level above the best score; -1 when all are reached.
    std::int32_t nextKeyScore() const;
    /// The board set-up in force at the step: "gameBoardLayout", "dropWeights",
    /// "frenzyMeterMax", "startingPattern", "dataForCurrentStep".
    platform::runtime::Value getGameboardDataForStep(const MissionStep* step) const;

    /// The counters saved at a break point, or null.
    platform::runtime::Value savedProgress() const { return _savedProgress ? *_savedProgress : platform::runtime::Value(); }
    /// Keeps the 13 counters of the record (a missing one reads 0, "iconsUsed" an empty map).
    void setSavedProgress(const platform::runtime::Value& progress);

    /// Saves the run's 13 counters as the saved progress.
    void populateSaveProgress(const GameInfo& run);
    /// Assigns the saved counters back to the run; nothing without saved progress.
    void loadSaveProgress(GameInfo& run) const;

    platform::runtime::Value serialize() const override;
    void deserialize(const platform::runtime::Value& data) override;

    std::int32_t bestScore = 0;
    std::int32_t keysAttained = 0;
    std::int32_t numTimesBeat = 0;
    std::int32_t numTimePlayed = 0;

private:
    std::shared_ptr<MissionData> _missionData;
    bool _unlocked = false;
    std::int32_t _currentStep = 0;
    std::int32_t _botsDefeatedThisStep = 0;
    std::int32_t _movesRemaining = 0;
    std::vector<std::shared_ptr<reward::MissionReward>> _missionRewards;
    std::vector<std::vector<std::shared_ptr<reward::MissionReward>>> _stepRewards;
    std::optional<platform::runtime::Value> _savedProgress;
};

} // namespace rivetfall::data::player
