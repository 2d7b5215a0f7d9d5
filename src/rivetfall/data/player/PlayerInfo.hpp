#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/ILocalNotifications.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/player/WorldInfo.hpp"
#include "tindrel/analytics/IAnalyticsUser.hpp"
#include "tindrel/data/serialization/ISerializable.hpp"

namespace rivetfall::data::player {

/// What the player owns and has done: currencies, lives and the life timer, robots, owned
/// equipment, power-ups, attach-point states, high scores, and one record per mission and per
/// world definition. Every change of a currency, lives, power-ups or the active robot is sent on
/// the GlobalEventBus; the record never saves itself.
class PlayerInfo : public tindrel::data::serialization::ISerializable,
                   public tindrel::analytics::IAnalyticsUser,
                   public IAttachPointStatuses {
public:
    static constexpr std::int32_t ATTACH_POINT_HIDDEN = 0;
    static constexpr std::int32_t ATTACH_POINT_LOCKED = 1;
    static constexpr std::int32_t ATTACH_POINT_UNLOCKED = 2;
    static constexpr std::size_t NUM_POWERUP_TYPES = 7;
    static inline const std::vector<std::int32_t> DEFAULT_POWERUP_ASSIGNMENTS{1, 2, 3};
    static inline const std::string BAD_LIFE_INTERVAL = "The tweakable millisBetweenLives must be above 0.";

    /// The record the program plays with (the one the game holds), or null.
    static PlayerInfo* current() { return _current; }
    static void setCurrent(PlayerInfo* player) { _current = player; }
    /// Where the records schedule local notifications; not owned; null schedules nothing.
    static void setNotifications(ILocalNotifications* notifications) { _notifications = notifications; }

    /// One mission record per mission definition and one world record per world definition.
    PlayerInfo();

    std::int32_t botBucks() const { return _botBucks; }
    void setBotBucks(std::int32_t value);
    std::int32_t qbits() const { return _qbits; }
    void setQbits(std::int32_t value);
    std::int32_t keys() const { return _keys; }
    void setKeys(std::int32_t value);

    std::int32_t lives() const { return _lives; }
    std::int64_t currentLifeTimer() const { return _currentLifeTimer; }
    /// Whether the lives changed.
    bool increaseLife(std::int32_t numLives = 1, bool allowOverMax = false);
    /// Takes one life, not below 0; at 0 lives schedules LIFE_REGENERATED_NOTIFICATION one
    /// "millisBetweenLives" from now.
    void decreaseLife();
    /// Credits elapsed time to the life timer and adds the lives it earns, one award event
    /// each. Throws Error BAD_LIFE_INTERVAL when "millisBetweenLives" is not above 0.
    void applyMillisToLives(std::int64_t millis);
    /// Whether the score entered the high-score table.
    bool submitScore(std::int32_t score, std::int32_t numBots);
    const std::vector<platform::runtime::Value>& highScores() const { return _highScores; }

    std::shared_ptr<RobotInfo> activeRobot() const { return _activeRobot; }
    void setActiveRobot(std::int32_t robotId);
    std::vector<std::shared_ptr<RobotInfo>> robotList() const { return _robots; }
    /// Adds a level-1 robot with its base items and returns its id: one above the highest id
    /// held, 0 for the first.
    std::int32_t addRobot(const std::string& name, const std::shared_ptr<RobotData>& data);
    void removeRobot(const std::shared_ptr<RobotInfo>& robot);
    std::shared_ptr<RobotInfo> getRobotById(std::int32_t robotId) const;

    std::int32_t getAttachPointStatus(const std::string& point) const override;
    std::vector<std::string> getAttachPointsWithStatus(const std::vector<std::int32_t>& statuses) const;
    void setAttachPointStatus(const std::string& point, std::int32_t status);

    bool hasPowerUp(std::int32_t type) const { return getNumPowerUps(type) > 0; }
    std::int32_t getNumPowerUps(std::int32_t type) const;
    void addPowerUps(std::int32_t amount, std::int32_t type);
    void usePowerUp(std::int32_t type, std::int32_t amount = 1);
    std::int32_t numPowerUpSlotsOwned() const { return _numPowerUpSlotsOwned; }
    void addPowerUpSlot() { ++_numPowerUpSlotsOwned; }
    std::int32_t numPowerUpSlotsUnlocked() const { return _numPowerUpSlotsUnlocked; }
    void unlockPowerUpSlot();
    void unlockPowerUpType(std::int32_t type);
    bool isPowerUpUnlocked(std::int32_t type) const;
    std::vector<std::int32_t>& powerUpAssigments() { return _powerUpAssignments; }
    bool kelvoModeUnlocked() const { return _kelvoModeUnlocked; }
    void unlockKelvoMode();

    const std::vector<std::shared_ptr<BotEquipmentInfo>>& ownedEquipment() const { return _ownedEquipment; }
    /// A new owned piece of the definition, marked new.
    std::shared_ptr<BotEquipmentInfo> addNewEquipment(const std::shared_ptr<BotEquipmentData>& data);
    void removeOwnedEquipment(const std::shared_ptr<BotEquipmentInfo>& equipment);
    std::vector<std::string> getEmptyOrBrokenEquipmentSlots(const std::shared_ptr<RobotInfo>& baseBot = nullptr) const;
    /// Owned pieces (no base items) that fit the point ("blank": any) and the active robot's
    /// type; none without an active robot.
    std::vector<std::shared_ptr<BotEquipmentInfo>> getEquipmentByAttachment(
        const std::string& attachPoint, const std::shared_ptr<RobotInfo>& baseBot = nullptr, bool allowEquipped = false) const;
    void flagEquipmentAsSeen(const std::string& key);
    bool hasSeenEquipment(const std::string& key) const;

    const std::vector<std::unique_ptr<MissionInfo>>& missions() const { return _missions; }
    MissionInfo* getMissionsByKey(const std::string& key) const;
    const std::vector<std::unique_ptr<WorldInfo>>& worlds() const { return _worlds; }
    WorldInfo* getWorldByKey(const std::string& key) const;
    WorldInfo* currentWorld() const { return _currentWorld; }
    void setCurrentWorld(WorldInfo* world) { _currentWorld = world; }

    /// {"id": the install's player id, "level": 0, "stats": balances, lives and robot count}.
    platform::runtime::Value userStats() const override;

    platform::runtime::Value serialize() const override;
    /// Restores a freshly made record; throws DataError for a save that is no object.
    void deserialize(const platform::runtime::Value& data) override;

    std::optional<std::string> lastPlayedMissionKey;

private:
    static inline PlayerInfo* _current = nullptr;
    static inline ILocalNotifications* _notifications = nullptr;

    std::shared_ptr<RobotInfo> _activeRobot;
    std::int32_t _numPowerUpSlotsOwned = 0;
    std::int32_t _numPowerUpSlotsUnlocked = 0;
    bool _kelvoModeUnlocked = true;
    std::int32_t _botBucks = 0;
    std::int32_t _qbits = 0;
    std::int32_t _lives = 0;
    std::int32_t _keys = 0;
    std::int64_t _currentLifeTimer = 0;
    WorldInfo* _currentWorld = nullptr;
    std::vector<std::shared_ptr<RobotInfo>> _robots;
    std::vector<std::int32_t> _powerUpsOwned;
    std::vector<std::shared_ptr<BotEquipmentInfo>> _ownedEquipment;
    std::vector<bool> _unlockedPowerUpTypes;
    std::vector<std::int32_t> _powerUpAssignments;
    std::vector<std::string> _seenStoreEquipment;
    std::vector<platform::runtime::Value> _highScores;
    std::vector<std::unique_ptr<WorldInfo>> _worlds;
    std::vector<std::unique_ptr<MissionInfo>> _missions;
    std::map<std::string, std::int32_t> _attachPointStatus;
};

} // namespace rivetfall::data::player
