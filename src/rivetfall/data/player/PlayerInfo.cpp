/*
 * Holds what a player owns and has reached, and turns it into a save and back. The constructor
 * creates a record for each mission and world in the static data, and reading a save fills those
 * in, while robots and equipment are built from the save. During play, changes of currencies,
 * lives and power-up counts go out on the global event bus after the field is written, so
 * listeners see the new value. Static data must be loaded before a player is created, and robots
 * must exist before equipment is read, because pieces find their robots by id.
 */
#include "rivetfall/data/player/PlayerInfo.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraAwardEvent.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::runtime::Value;
using rivetfall::events::RivetfallEvents;
using tindrel::events::GlobalEventBus;

namespace rivetfall::data::player {

namespace {

void announce(const std::string& name, Value data = {}) { GlobalEventBus::dispatchEventWith(name, false, std::move(data)); }

// Guards the vectors indexed by type, which the constructor and deserialize keep at exactly
// NUM_POWERUP_TYPES entries.
bool validType(std::int32_t type) { return type >= 0 && static_cast<std::size_t>(type) < PlayerInfo::NUM_POWERUP_TYPES; }

Value listOf(const auto& items)
{
    Value out = Value::list();
    for (const auto& item : items)
        out.push(Value(item));
    return out;
}

} // namespace

PlayerInfo::PlayerInfo()
{
    auto& store = tindrel::data::StaticDataManager::instance();
    // Each record sits in its own allocation, so the raw pointers handed out by getMissionsByKey
    // and getWorldByKey stay valid if the vectors grow.
    if (auto missions = store.getAllAsArray<MissionData>())
        for (const auto& mission : *missions)
            _missions.push_back(std::make_unique<MissionInfo>(mission));
    if (auto worlds = store.getAllAsArray<WorldData>())
        for (const auto& world : *worlds)
            _worlds.push_back(std::make_unique<WorldInfo>(world));
    _powerUpsOwned.assign(NUM_POWERUP_TYPES, 0);
    _unlockedPowerUpTypes.assign(NUM_POWERUP_TYPES, false);
    _powerUpAssignments = DEFAULT_POWERUP_ASSIGNMENTS;
    // Every point starts out hidden here; a save without this map turns them all to unlocked
    // instead.
    for (const auto& point : RobotInfo::ATTACHMENT_POINTS)
        _attachPointStatus[point] = ATTACH_POINT_HIDDEN;
}

void PlayerInfo::setBotBucks(std::int32_t value)
{
    _botBucks = value;
    announce(RivetfallEvents::BOT_BUCKS_UPDATED);
}

void PlayerInfo::setQbits(std::int32_t value)
{
    _qbits = value;
    announce(RivetfallEvents::Q_BITS_UPDATED);
}

void PlayerInfo::setKeys(std::int32_t value)
{
    _keys = value;
    announce(RivetfallEvents::MISSION_KEYS_UPDATED);
}

// With a maximum of 5 and 4 lives, adding 3 gives 5, or 7 with allowOverMax. At or above the
// maximum without that permission nothing changes, no event goes out and the result is false.
bool PlayerInfo::increaseLife(std::int32_t numLives, bool allowOverMax)
{
    const std::int32_t before = _lives;
    const std::int32_t maxLives = TweakableData::getIntData("maxLives");
    if (_lives < maxLives || allowOverMax) {
        _lives += numLives;
        if (!allowOverMax && _lives > maxLives)
            _lives = maxLives;
        announce(RivetfallEvents::LIVES_CHANGED);
    }
    return _lives != before;
}

void PlayerInfo::decreaseLife()
{
    _lives = std::max(_lives - 1, 0);
    if (_lives == 0 && _notifications) {
        // The clock and the interval are in milliseconds while the notification takes whole
        // seconds, hence the division with rounding: 1500 gives 2.
        const auto at = static_cast<double>(platform::runtime::EpochClock::now() +
                                            TweakableData::getIntData("millisBetweenLives"));
        _notifications->sendLocalNotification(tindrel::utils::Localization::translate("NOTIFICATION_LIFE_REGENERATED"),
                                              std::llround(at / 1000.0),
                                              tindrel::utils::Localization::translate("NOTIFICATION_APP NAME"), 0,
                                              ILocalNotifications::LIFE_REGENERATED_NOTIFICATION);
    }
    announce(RivetfallEvents::LIVES_CHANGED);
}

// Turns elapsed time into lives. With an interval of 1000, a maximum of 5, 3 lives and an empty
// timer, 2500 brings two lives and leaves 500 on the timer.
void PlayerInfo::applyMillisToLives(std::int64_t millis)
{
    const std::int64_t interval = TweakableData::getIntData("millisBetweenLives");
    // With no positive interval the refill below would never end.
    if (interval <= 0)
        throw platform::runtime::DataError(BAD_LIFE_INTERVAL);
    const std::int32_t maxLives = TweakableData::getIntData("maxLives");
    // Time that passes with full lives earns no credit towards the next one.
    if (_lives < maxLives)
        _currentLifeTimer += millis;
    // The comparison is strict: a timer of exactly one interval pays out only once more time is
    // added.
    while (_currentLifeTimer > interval && _lives < maxLives) {
        _currentLifeTimer -= interval;
        if (increaseLife()) {
            tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
                std::make_shared<tindrel::analytics::tallyra::TallyraAwardEvent>("lives", "", "Lives", "Lives", 1, 1,
                                                                                 "Natural Regain"));
        }
    }
    // Once the lives are full the rest of the credit is used up one interval at a time with
    // nothing earned: the timer ends within (0, interval], reached here in one step.
    if (_currentLifeTimer > interval)
        _currentLifeTimer = (_currentLifeTimer - 1) % interval + 1;
}

bool PlayerInfo::submitScore(std::int32_t score, std::int32_t numBots)
{
    if (score <= 0)
        return false;
    const auto max = static_cast<std::size_t>(std::max(TweakableData::getIntData("maxHighScores"), 0));
    const Value entry = Value::map({{"score", score}, {"botsBeat", numBots}});
    bool entered = false;
    // The list runs from high to low. An equal score goes behind the ones already there, since
    // only a strictly lower entry gives way.
    for (auto it = _highScores.begin(); it != _highScores.end(); ++it) {
        if (DataValues::wholeNumber(it->get("score")) < score) {
            // Inserting invalidates the iterator, so the loop has to end right after it.
            _highScores.insert(it, entry);
            entered = true;
            break;
        }
    }
    if (!entered && _highScores.size() < max) {
        _highScores.push_back(entry);
        entered = true;
    }
    // With a maximum of 3 and scores 90, 70 and 50, a 60 goes in third and the 50 drops off here.
    if (_highScores.size() > max)
        _highScores.resize(max);
    return entered;
}

void PlayerInfo::setActiveRobot(std::int32_t robotId)
{
    // An unknown id keeps the present robot active and sends no event.
    if (auto robot = getRobotById(robotId)) {
        _activeRobot = robot;
        announce(RivetfallEvents::ACTIVE_BOT_CHANGED, robot);
    }
}

std::int32_t PlayerInfo::addRobot(const std::string& name, const std::shared_ptr<RobotData>& data)
{
    // One above the highest id held, not the list's length: robots dropped on load or removed
    // leave gaps, and the length would give a new robot the id of one still held.
    std::int32_t id = 0;
    // Ids 0, 1 and 4 give 5; with no robots the first id is 0.
    for (const auto& robot : _robots)
        id = std::max(id, robot->id() + 1);
    auto robot = std::make_shared<RobotInfo>(id, name, data, 1);
    robot->createBaseEquipment(false, this);
    _robots.push_back(robot);
    return id;
}

void PlayerInfo::removeRobot(const std::shared_ptr<RobotInfo>& robot)
{
    if (!robot)
        return;
    for (const auto& point : RobotInfo::ATTACHMENT_POINTS) {
        robot->setEquipment(point, nullptr, false);
        // The base piece is fetched before its slot is cleared, as it still has to be dropped from
        // the owned list. Other pieces the robot wore stay with the player.
        if (auto base = robot->getBaseEquipment(point)) {
            robot->setBaseEquipment(point, nullptr);
            removeOwnedEquipment(base);
        }
    }
    std::erase(_robots, robot);
}

std::shared_ptr<RobotInfo> PlayerInfo::getRobotById(std::int32_t robotId) const
{
    for (const auto& robot : _robots)
        if (robot->id() == robotId)
            return robot;
    return nullptr;
}

std::int32_t PlayerInfo::getAttachPointStatus(const std::string& point) const
{
    auto it = _attachPointStatus.find(point);
    // A plain lookup, so asking about an unknown point gives 0 and adds no entry to the map.
    return it == _attachPointStatus.end() ? 0 : it->second;
}

std::vector<std::string> PlayerInfo::getAttachPointsWithStatus(const std::vector<std::int32_t>& statuses) const
{
    std::vector<std::string> out;
    // Walks the fixed list of points, so the result follows its order and not that of the map or
    // of statuses.
    for (const auto& point : RobotInfo::ATTACHMENT_POINTS)
        if (std::find(statuses.begin(), statuses.end(), getAttachPointStatus(point)) != statuses.end())
            out.push_back(point);
    return out;
}

void PlayerInfo::setAttachPointStatus(const std::string& point, std::int32_t status) { _attachPointStatus[point] = status; }

std::int32_t PlayerInfo::getNumPowerUps(std::int32_t type) const
{
    return validType(type) ? _powerUpsOwned[static_cast<std::size_t>(type)] : 0;
}

void PlayerInfo::addPowerUps(std::int32_t amount, std::int32_t type)
{
    if (!validType(type))
        return;
    _powerUpsOwned[static_cast<std::size_t>(type)] += amount;
    announce(RivetfallEvents::NUM_POWERUPS_CHANGED, Value::map({{"type", type}, {"delta", amount}, {"playerId", 0}}));
}

void PlayerInfo::usePowerUp(std::int32_t type, std::int32_t amount)
{
    if (!validType(type))
        return;
    auto& count = _powerUpsOwned[static_cast<std::size_t>(type)];
    const std::int32_t before = count;
    count = std::max(count - amount, 0);
    // The delta is what was really taken, as a negative number: using 5 with 2 in stock leaves 0
    // and reports -2.
    announce(RivetfallEvents::NUM_POWERUPS_CHANGED,
             Value::map({{"type", type}, {"delta", count - before}, {"playerId", 0}}));
}

void PlayerInfo::unlockPowerUpSlot()
{
    ++_numPowerUpSlotsUnlocked;
    announce(RivetfallEvents::UNLOCKED_POWERUP_SLOT);
}

void PlayerInfo::unlockPowerUpType(std::int32_t type)
{
    if (validType(type))
        _unlockedPowerUpTypes[static_cast<std::size_t>(type)] = true;
}

bool PlayerInfo::isPowerUpUnlocked(std::int32_t type) const
{
    return validType(type) && _unlockedPowerUpTypes[static_cast<std::size_t>(type)];
}

void PlayerInfo::unlockKelvoMode()
{
    _kelvoModeUnlocked = true;
    announce(RivetfallEvents::FRENZY_UNLOCKED);
}

std::shared_ptr<BotEquipmentInfo> PlayerInfo::addNewEquipment(const std::shared_ptr<BotEquipmentData>& data)
{
    // The new piece is owned but not worn; putting it on a robot is up to the caller.
    auto item = std::make_shared<BotEquipmentInfo>(data);
    item->isNew = true;
    _ownedEquipment.push_back(item);
    return item;
}

void PlayerInfo::removeOwnedEquipment(const std::shared_ptr<BotEquipmentInfo>& equipment)
{
    // A piece the player does not own is left alone, its robot links included.
    auto it = std::find(_ownedEquipment.begin(), _ownedEquipment.end(), equipment);
    if (it == _ownedEquipment.end())
        return;
    _ownedEquipment.erase(it);
    // The robot's slot keeps its own pointer to the piece, so taking it off the list alone would
    // leave it worn.
    if (auto robot = equipment->robotInfo())
        if (auto point = robot->getAttachPointForEquipment(equipment))
            robot->setEquipment(*point, nullptr);
    equipment->baseAttachPoint.reset();
    equipment->setBaseEquipmentBot(nullptr);
}

std::vector<std::string> PlayerInfo::getEmptyOrBrokenEquipmentSlots(const std::shared_ptr<RobotInfo>& baseBot) const
{
    std::vector<std::string> out;
    auto robot = baseBot ? baseBot : _activeRobot;
    if (!robot)
        return out;
    for (const auto& [point, status] : _attachPointStatus) {
        if (status != ATTACH_POINT_UNLOCKED)
            continue;
        auto item = robot->getEquipment(point);
        // A base item counts as an empty slot, just like a missing or a broken piece. Only
        // unlocked points get this far.
        if (!item || item->curDurability == 0 || item->baseAttachPoint)
            out.push_back(point);
    }
    return out;
}

std::vector<std::shared_ptr<BotEquipmentInfo>> PlayerInfo::getEquipmentByAttachment(
    const std::string& attachPoint, const std::shared_ptr<RobotInfo>& baseBot, bool allowEquipped) const
{
    std::vector<std::shared_ptr<BotEquipmentInfo>> out;
    if (!_activeRobot)
        return out;
    auto robot = baseBot ? baseBot : _activeRobot;
    // Availability follows the robot asked about; the game only ever asks about the active one.
    const std::string botType = robot->data()->key();
    // A piece has to pass each test: it is no base item, it fits the point unless the point is the
    // blank one, and it is available for this type of robot.
    for (const auto& item : _ownedEquipment) {
        if (item->baseAttachPoint)
            continue;
        if (attachPoint != RobotInfo::ATTACHMENT_POINT_BLANK && !item->data()->supportsAttachmentPoint(attachPoint))
            continue;
        if (!item->data()->isAvailableForBot(botType))
            continue;
        auto wearer = item->robotInfo();
        // Unless worn pieces are allowed, a piece passes when nobody wears it, or when this robot
        // wears it at the very point asked about, so that the current choice stays in the list.
        if (allowEquipped || !wearer || (wearer == robot && robot->getEquipment(attachPoint) == item))
            out.push_back(item);
    }
    return out;
}

void PlayerInfo::flagEquipmentAsSeen(const std::string& key)
{
    // Checks first, so a key is stored once however often it is flagged.
    if (!hasSeenEquipment(key))
        _seenStoreEquipment.push_back(key);
}

bool PlayerInfo::hasSeenEquipment(const std::string& key) const
{
    return std::find(_seenStoreEquipment.begin(), _seenStoreEquipment.end(), key) != _seenStoreEquipment.end();
}

// The player keeps ownership of the record; null means the static data had no mission with this
// key. deserialize relies on that to skip saved missions that are gone.
MissionInfo* PlayerInfo::getMissionsByKey(const std::string& key) const
{
    for (const auto& mission : _missions)
        if (mission->missionData()->key() == key)
            return mission.get();
    return nullptr;
}

WorldInfo* PlayerInfo::getWorldByKey(const std::string& key) const
{
    for (const auto& world : _worlds)
        if (world->data()->key() == key)
            return world.get();
    return nullptr;
}

Value PlayerInfo::userStats() const
{
    const auto* platform = tindrel::Engine::platformProperties();
    return Value::map({{"id", platform ? Value(platform->platformUserId) : Value()},
                       {"level", 0},
                       {"stats", Value::map({{"botbucks", _botBucks},
                                             {"qbits", _qbits},
                                             {"keys", _keys},
                                             {"lives", _lives},
                                             {"bots", static_cast<std::int32_t>(_robots.size())}})}});
}

Value PlayerInfo::serialize() const
{
    Value highScores = Value::list();
    // Entries are cloned so that later changes to the save do not reach the live list.
    for (const auto& entry : _highScores)
        highScores.push(entry.clone());
    Value robots = Value::list();
    for (const auto& robot : _robots)
        robots.push(robot->serialize());
    Value missions = Value::list();
    for (const auto& mission : _missions)
        missions.push(mission->serialize());
    Value owned = Value::list();
    for (const auto& item : _ownedEquipment)
        owned.push(item->serialize());
    Value unlockedTypes = Value::list();
    for (bool unlocked : _unlockedPowerUpTypes)
        unlockedTypes.push(unlocked);
    Value attachPoints = Value::map();
    for (const auto& [point, status] : _attachPointStatus)
        attachPoints.set(point, status);
    Value worlds = Value::map();
    for (const auto& world : _worlds)
        worlds.set(world->data()->key(), world->serialize());
    // The active robot is stored by id and the current world by key; deserialize looks both up
    // again among the records. The tutorial state belongs to its manager and only travels in this
    // save.
    return Value::map({{"botBucks", _botBucks},
                       {"qbits", _qbits},
                       {"lives", _lives},
                       {"currentLifeTimer", _currentLifeTimer},
                       {"highScores", highScores},
                       {"robots", robots},
                       {"activeBot", _activeRobot ? Value(_activeRobot->id()) : Value()},
                       {"missions", missions},
                       {"tutorial", tutorial::TutorialManager::instance().serialize()},
                       {"ownedEquipment", owned},
                       {"powerUpsOwned", listOf(_powerUpsOwned)},
                       {"numPowerUpSlotsOwned", _numPowerUpSlotsOwned},
                       {"numPowerUpSlotsUnlocked", _numPowerUpSlotsUnlocked},
                       {"unlockedPowerUpTypes", unlockedTypes},
                       {"powerUpAssignments", listOf(_powerUpAssignments)},
                       {"keys", _keys},
                       {"lastPlayedMissionKey", lastPlayedMissionKey ? Value(*lastPlayedMissionKey) : Value()},
                       {"seenStoreEquipment", listOf(_seenStoreEquipment)},
                       {"attachPointStatus", attachPoints},
                       {"worlds", worlds},
                       {"currentWorldKey", _currentWorld ? _currentWorld->data()->key() : std::string()}});
}

namespace {

/// The list member as whole numbers, seven of them: missing entries and a null give 0.
std::vector<std::int32_t> wholeNumbers(const Value& list, std::size_t count)
{
    std::vector<std::int32_t> out;
    if (list.isList())
        for (std::size_t i = 0; i < list.size(); ++i)
            out.push_back(DataValues::wholeNumber(list.at(i)));
    // A count of 0 keeps the list's own length; otherwise it is cut or padded, so a count of 4
    // turns 3, 1 into 3, 1, 0, 0.
    if (count)
        out.resize(count, 0);
    return out;
}

void requireList(const Value& data, const char* key)
{
    const Value member = data.get(key);
    if (!member.isNull() && !member.isList())
        throw platform::runtime::DataError(std::string("PlayerInfo: the saved \"") + key + "\" is not a list.");
}

} // namespace

// Expects a freshly built player: robots and equipment are appended to what is there and do not
// replace it. Fields are written directly, without the update events of the setters.
void PlayerInfo::deserialize(const Value& data)
{
    if (!data.isMap())
        throw platform::runtime::DataError("PlayerInfo: the saved player is not an object.");
    // These shapes are checked before the first field is written, so a save refused here leaves
    // the player unchanged.
    for (const char* key : {"highScores", "robots", "missions", "ownedEquipment", "powerUpsOwned",
                            "unlockedPowerUpTypes", "powerUpAssignments", "seenStoreEquipment"})
        requireList(data, key);

    _botBucks = DataValues::wholeNumber(data.get("botBucks"));
    _qbits = DataValues::wholeNumber(data.get("qbits"));
    _lives = DataValues::wholeNumber(data.get("lives"));
    _keys = DataValues::wholeNumber(data.get("keys"));
    const Value timer = data.get("currentLifeTimer");
    _currentLifeTimer = timer.isNumber() ? timer.toInt() : 0;
    lastPlayedMissionKey = DataValues::text(data.get("lastPlayedMissionKey"));

    if (data.has("seenStoreEquipment")) {
        _seenStoreEquipment.clear();
        const Value seen = data.get("seenStoreEquipment");
        for (std::size_t i = 0; i < seen.size(); ++i)
            _seenStoreEquipment.push_back(seen.at(i).toString());
    }

    if (data.has("attachPointStatus") && data.get("attachPointStatus").isMap()) {
        // The saved map replaces the hidden defaults as a whole; a point it does not name then
        // reads as 0.
        _attachPointStatus.clear();
        for (const auto& [point, status] : data.get("attachPointStatus").asMap())
            _attachPointStatus[point] = DataValues::wholeNumber(status);
    } else {
        // Saves from before points could be locked had every point in use.
        for (const auto& point : RobotInfo::ATTACHMENT_POINTS)
            _attachPointStatus[point] = ATTACH_POINT_UNLOCKED;
    }

    _highScores.clear();
    const Value highScores = data.get("highScores");
    for (std::size_t i = 0; i < highScores.size(); ++i)
        _highScores.push_back(Value::map({{"score", DataValues::wholeNumber(highScores.at(i).get("score"))},
                                          {"botsBeat", DataValues::wholeNumber(highScores.at(i).get("botsBeat"))}}));

    const Value robots = data.get("robots");
    const Value activeBot = data.get("activeBot");
    for (std::size_t i = 0; i < robots.size(); ++i) {
        auto robot = std::make_shared<RobotInfo>();
        robot->deserialize(robots.at(i));
        _robots.push_back(robot);
        if (activeBot.isNumber() && robot->id() == DataValues::wholeNumber(activeBot))
            _activeRobot = robot;
    }

    const Value missions = data.get("missions");
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const Value record = missions.at(i);
        // Records of missions that the static data lacks are skipped, and missions the save does
        // not name keep their fresh state.
        if (MissionInfo* mission = getMissionsByKey(record.get("key").toString()); mission && record.isMap())
            mission->deserialize(record);
    }

    tutorial::TutorialManager::instance().deserialize(data.get("tutorial"));

    // The fixed count keeps the vector in line with validType, however long the saved list is.
    if (data.has("powerUpsOwned"))
        _powerUpsOwned = wholeNumbers(data.get("powerUpsOwned"), NUM_POWERUP_TYPES);
    _numPowerUpSlotsOwned = DataValues::wholeNumber(data.get("numPowerUpSlotsOwned"));
    _numPowerUpSlotsUnlocked = DataValues::wholeNumber(data.get("numPowerUpSlotsUnlocked"));
    if (data.has("unlockedPowerUpTypes")) {
        const Value types = data.get("unlockedPowerUpTypes");
        // Cleared first, so types beyond the end of a shorter saved list are locked.
        _unlockedPowerUpTypes.assign(NUM_POWERUP_TYPES, false);
        for (std::size_t i = 0; i < types.size() && i < NUM_POWERUP_TYPES; ++i)
            _unlockedPowerUpTypes[i] = DataValues::flag(types.at(i));
    }
    if (data.has("powerUpAssignments")) {
        const Value assignments = data.get("powerUpAssignments");
        _powerUpAssignments = assignments.isNull() ? DEFAULT_POWERUP_ASSIGNMENTS : wholeNumbers(assignments, 0);
    }

    const Value owned = data.get("ownedEquipment");
    for (std::size_t i = 0; i < owned.size(); ++i) {
        if (!owned.at(i).isMap())
            throw platform::runtime::DataError("PlayerInfo: a saved piece of equipment is not an object.");
        auto item = std::make_shared<BotEquipmentInfo>();
        // Passes this player explicitly: the one-argument form would look the robots up in
        // PlayerInfo::current(), which need not be the record being read.
        item->deserialize(owned.at(i), *this);
        // A base piece whose robot is gone from the save is not kept.
        if (!item->shouldRemove)
            _ownedEquipment.push_back(item);
    }

    if (data.has("worlds")) {
        const Value worlds = data.get("worlds");
        if (worlds.isMap())
            for (const auto& [key, value] : worlds.asMap())
                if (WorldInfo* world = getWorldByKey(key))
                    world->deserialize(value);
        // A key that matches no world gives null, while a missing or empty one leaves the current
        // world as it is.
        const Value currentKey = data.get("currentWorldKey");
        if (currentKey.isString() && !currentKey.asString().empty())
            _currentWorld = getWorldByKey(currentKey.asString());
    }
}

} // namespace rivetfall::data::player
