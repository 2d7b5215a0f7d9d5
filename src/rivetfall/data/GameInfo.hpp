#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "tindrel/analytics/IAnalyticEvent.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::game::board {
class GameTile;
}

namespace rivetfall::data {

/// The statistics of one fight against one opponent. A fight is never saved.
class MatchInfo : public tindrel::data::serialization::ISerializable {
  public:
    platform::runtime::Value serialize() const override { return {}; }
    void deserialize(const platform::runtime::Value&) override {}

    std::int32_t millisPlayed = 0;
    std::int32_t botBucksEarned = 0;
    std::int32_t xpGained = 0;
    std::shared_ptr<player::RobotInfo> player;
    std::shared_ptr<player::RobotInfo> opponent;
    std::shared_ptr<AgentData> agent;
    std::int32_t damageDealt = 0;
    std::int32_t damageTaken = 0;
    std::int32_t numHitsDealt = 0;
    std::int32_t numHitsTaken = 0;
    std::int32_t longestChain = 0;
    std::int32_t hitStreak = 0;
    bool firstBlood = true;
};

/// One piece of equipment worn down by a mission.
struct DegradedItem {
    std::string attachPoint;
    std::shared_ptr<BotEquipmentData> equipmentData;
    std::int32_t durabilityDecrease = 0;
    bool didBreak = false;
};

/// What a finished mission did to the player, for the mission summary.
struct MissionCompleteInfo {
    std::int32_t keysUnlocked = 0;
    std::int32_t startLevel = 0;
    std::int32_t startXP = 0;
    std::int32_t endLevel = 0;
    std::int32_t endXP = 0;
    std::int32_t totalXPEarned = 0;
    std::vector<DegradedItem> itemsDegraded;
    /// Set by the battle on a lost mission: the moves ran out while the robot still stood.
    std::optional<bool> outOfMoves;

    /// The plain record: "keysUnlocked" ... "itemsDegraded" (each item's definition by key),
    /// then "outOfMoves" when set.
    platform::runtime::Value toValue() const;
};

/// The mission being played: sums the score and statistics of the run over its fights, gives
/// the step rewards as opponents fall and the mission's rewards when it is won, and credits the
/// player when it ends. It sends the mission's analytics events and saves nothing.
class GameInfo {
  public:
    /// The run the program plays (the last one begun), or null: the one slot the rewards and
    /// conditions read. The slot does not own the run: whoever begins one keeps it alive (the
    /// game singleton in the game, the mission simulation and the fight tool for their own), and
    /// the slot is empty once the last owner lets it go.
    static std::shared_ptr<GameInfo> current() { return _current.lock(); }
    static void setCurrent(const std::shared_ptr<GameInfo>& run) { _current = run; }

    /// Reads the score lists, builds the mission's rewards anew, and either restores the saved
    /// counters or counts a new play and sends MissionBeginEvent. Throws the tweakables' error
    /// when "baseScoreFormula.tileScores" or "baseScoreFormula.fusionTileScoreBonus" is missing.
    explicit GameInfo(player::MissionInfo& missionInfo);

    player::MissionInfo& missionInfo() const { return *_missionInfo; }
    MatchInfo* match() const { return _match.get(); }

    std::int32_t botBucksEarned() const { return _botBucksEarned; }
    /// Dispatches "BOT_BUCKS_COLLECTED" with {"delta": new − old}, also for a change of 0.
    void setBotBucksEarned(std::int32_t value);
    const std::map<std::string, std::int32_t>& iconsUsed() const { return _iconsUsed; }
    void setIconsUsed(std::map<std::string, std::int32_t> value) { _iconsUsed = std::move(value); }
    std::int32_t secondsPlayed() const { return millisPlayed / 1000; }

    void startMatch(std::shared_ptr<player::RobotInfo> player, std::shared_ptr<player::RobotInfo> opponent,
                    std::shared_ptr<AgentData> agent);
    /// Adds the chain's score to selectionScore and returns it; the chain's length counts
    /// towards the fight's longest chain.
    std::int32_t addSelectionScore(const std::vector<std::shared_ptr<game::board::GameTile>>& selection,
                                   double multiplier);
    std::int32_t calculateSelectionScore(const std::vector<std::shared_ptr<game::board::GameTile>>& selection,
                                         double multiplier) const;
    /// The score of one tile: a fusion tile takes entry fusionCount of the fusion list, any
    /// other the first bracket whose "maxIndex" is at least the index; 0 beyond them.
    double getTileScore(std::int32_t index, std::int32_t type, std::int32_t fusionCount) const;
    std::int32_t getChainScore(std::int32_t otherChainLength = 0) const;
    std::int32_t botsBeatScore() const;
    std::int32_t totalScore() const;
    /// During a fight it counts the fight's longest chain; between fights it is totalScore.
    std::int32_t currentGameScore() const;

    /// What the battle reports of the fight in progress; nothing without one.
    void recordChain(std::int32_t length);
    void recordHitStreak(std::int32_t streak);
    void addMatchBotBucks(std::int32_t amount);
    void addMatchXP(std::int32_t amount);

    void addIconUsed(std::int32_t num, std::int32_t type, std::int32_t subType);
    void addEquipmentComboUsed(const std::string& attachmentPoint);
    const std::map<std::string, std::int32_t>& attachPointsUsed() const { return _attachPointsUsed; }

    /// Closes the fight in progress (throws Error without one): folds it into the run, gives the
    /// step's rewards on a win and sends the fight's analytics batch.
    void finishMatch();
    /// Closes the mission: credits a win, takes a life on a loss, wears the used equipment and
    /// sends the game-over and mission-end batch.
    MissionCompleteInfo finishMission(bool playerWon);
    std::vector<DegradedItem> doDurabilityDecrease(bool playerWon);
    /// Records the best score; whether the score entered the player's high-score table.
    bool submitScore();
    void writeScoreToMissionInfo();
    void loadScoreFromMissionInfo();

    /// Text of the Error for finishMatch without a fight.
    static inline const std::string NO_MATCH = "finishMatch needs a fight in progress.";

    std::int32_t xpEarned = 0;
    std::int32_t selectionScore = 0;
    std::int32_t kelvoModeScore = 0;
    std::int32_t millisPlayed = 0;
    std::int32_t botsBeat = 0;
    std::int32_t damageDealt = 0;
    std::int32_t damageTaken = 0;
    std::int32_t longestChain = 0;
    std::int32_t hitStreak = 0;
    std::int32_t bestBotBeatLevel = 0;
    std::int32_t numFirstBlood = 0;
    std::int32_t matchesWithNoDamage = 0;

  private:
    static inline std::weak_ptr<GameInfo> _current;

    /// The loss of durability points for a robot level: the greatest level key not above it.
    static std::int32_t durabilityLossForLevel(std::int32_t level);

    player::MissionInfo* _missionInfo;
    std::unique_ptr<MatchInfo> _match;
    std::int32_t _botBucksEarned = 0;
    std::map<std::string, std::int32_t> _iconsUsed;
    std::map<std::string, std::int32_t> _attachPointsUsed;
    platform::runtime::Value _tileScores;
    platform::runtime::Value _fusionScores;
};

} // namespace rivetfall::data
