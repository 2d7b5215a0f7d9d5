/*
 * Saves the settings and the player record and loads them back. Changes raise a dirty flag, which
 * update looks at once per interval and flush at once. Each transfer is a pair: a do method starts
 * it, and the matching done method takes the result, corrects the flags and dispatches the event.
 * A player save can first be tested with checkPlayerSave, whose parsed record is kept for a load
 * of the same envelope. Saving and restoring the player both need a current PlayerInfo.
 */
#include "rivetfall/data/save/SaveManager.hpp"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::data::save {

using events::RivetfallEvents;
using platform::runtime::Value;
using tindrel::utils::Debugger;

namespace {

/// A copy of the saved player without the robots and owned pieces whose definitions the game
/// no longer has, each dropped with a warning, so that an old save still loads.
template <class Caller>
Value withKnownDefinitions(const Value& saved, const Caller* caller)
{
    if (!saved.isMap())
        return saved;
    // The filtered lists are set on a copy, so the caller's envelope keeps its entries.
    const Value player = saved.clone();
    const auto& store = tindrel::data::StaticDataManager::instance();
    const auto keep = [&](const char* listKey, const char* definitionKey, auto isKnown, const char* what) {
        const Value list = player.get(listKey);
        if (!list.isList())
            return;
        Value known = Value::list();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Value entry = list.at(i);
            const Value key = entry.get(definitionKey);
            // Only map entries are tested; anything else is passed on for deserialize to judge.
            if (entry.isMap() && !isKnown(key.toString())) {
                Debugger::logWarning(caller, "Dropping a saved " + std::string(what) + " of the unknown definition [" +
                                                 key.toString() + "].");
                continue;
            }
            known.push(entry);
        }
        player.set(listKey, known);
    };
    keep("robots", "dataKey", [&](const std::string& key) { return store.hasStaticData<RobotData>(key); }, "robot");
    keep("ownedEquipment", "equipmentId",
         [&](const std::string& key) { return store.hasStaticData<BotEquipmentData>(key); }, "piece of equipment");
    return player;
}

} // namespace

SaveManager::SaveManager(player::GameSettings& settings) : _settings(settings)
{
    // The manager can exist without a game loop. _registered records whether it was added, so the
    // destructor removes it only then, and only if a loop is still there.
    if (auto* loop = tindrel::Engine::gameLoop()) {
        loop->addUpdateable(*this);
        _registered = true;
    }
}

SaveManager::~SaveManager()
{
    if (auto* loop = tindrel::Engine::gameLoop(); _registered && loop)
        loop->removeUpdateable(*this);
}

void SaveManager::flagSettingsForSave()
{
    Debugger::log(this, "Flagging Settings for save...");
    _isSettingsDirty = true;
}

void SaveManager::flagPlayerDataForSave()
{
    Debugger::log(this, "Flagging Player Data for save...");
    _isPlayerDataDirty = true;
}

double SaveManager::lastSessionTimestamp() const
{
    // A _timestamp of -1 means that no save time is known. The NaN returned for it compares
    // unequal even to itself, so callers must test with std::isnan.
    return _timestamp == -1 ? std::numeric_limits<double>::quiet_NaN() : _timestamp;
}

void SaveManager::update(double millis)
{
    deliverFinishedWrites(false);
    // The loop's elapsed time never runs backwards, whatever the wall clock does.
    if (millis > 0)
        _millisSinceCheck += millis;
    if (_millisSinceCheck / 1000.0 < SECONDS_PER_SAVE_CHECK)
        return;
    if (_isPlayerDataDirty)
        savePlayerData();
    if (_isSettingsDirty)
        saveSettings();
    // Set to 0 instead of taking one interval off, so a very long frame leads to one check and not
    // to several in a row. A failed write therefore waits a full interval for its next try.
    _millisSinceCheck = 0;
}

void SaveManager::flush()
{
    if (_isPlayerDataDirty)
        savePlayerData();
    if (_isSettingsDirty)
        saveSettings();
    // Comes last, so that the writes started just above are covered too.
    finishWrites();
}

bool SaveManager::saveSettings()
{
    // The dirty flag is left alone here, so a change made while saving is blocked is saved once
    // the block is lifted.
    if (blockSaving) {
        Debugger::log(this, "Saving blocked!");
        return false;
    }
    // Cleared before the write starts: a change flagged during the write, or a failure reported by
    // doneSettingsSave, sets it again and must not be wiped out afterwards.
    _isSettingsDirty = false;
    Debugger::log(this, "Saving settings...");
    // Must come before doSettingsSave, which may report its result before it returns; setting
    // Pending later would hide that result.
    _lastWrite = WriteOutcome::Pending;
    doSettingsSave(Value::map({{"saveFormatVersion", CURRENT_SAVE_FORMAT}, {"gameSettings", _settings.serialize()}}));
    // True also covers a write that is still pending, so it means not failed so far; the final
    // result comes with the event.
    return _lastWrite != WriteOutcome::Failed;
}

void SaveManager::doneSettingsSave(bool written)
{
    _lastWrite = written ? WriteOutcome::Written : WriteOutcome::Failed;
    if (!written) {
        // The settings stay marked, so the next check tries again.
        _isSettingsDirty = true;
        Debugger::logError(this, "Saving settings failed.");
        dispatchEventWith(SETTINGS_DATA_SAVE_FAILED);
        return;
    }
    dispatchEventWith(RivetfallEvents::SETTINGS_DATA_SAVED);
}

void SaveManager::loadSettings()
{
    // A write still on its way would otherwise be read as it was before.
    finishWrites();
    doSettingsLoad();
}

void SaveManager::doneSettingsLoad(const Value& data)
{
    // Missing settings and those of another format both fall back to the tweakable starting
    // volumes, and the loaded event is sent either way.
    if (data.isMap() && data.get("saveFormatVersion") == Value(CURRENT_SAVE_FORMAT)) {
        _settings.deserialize(data.get("gameSettings"));
    } else {
        _settings.setMusicVolume(TweakableData::getNumberData("startingMusicVolume"));
        _settings.setSfxVolume(TweakableData::getNumberData("startingSFXVolume"));
    }
    dispatchEventWith(RivetfallEvents::SETTINGS_DATA_LOADED);
}

bool SaveManager::savePlayerData()
{
    if (blockSaving) {
        Debugger::log(this, "Saving blocked!");
        return false;
    }
    player::PlayerInfo* player = player::PlayerInfo::current();
    if (!player) {
        Debugger::logError(this, "There is no player record to save.");
        // Marked even when the call did not come from a check, so that the save is made once a
        // player exists.
        _isPlayerDataDirty = true;
        return false;
    }
    Debugger::log(this, "Saving player data...");
    _isPlayerDataDirty = false;
    const std::int64_t now = platform::runtime::EpochClock::now();
    _lastWrite = WriteOutcome::Pending;
    doPlayerDataSave(Value::map(
        {{"playerData", player->serialize()}, {"timestamp", now}, {"saveFormatVersion", CURRENT_SAVE_FORMAT}}));
    // A save made outside update also restarts the interval, which puts off the next check of the
    // settings as well.
    _millisSinceCheck = 0;
    return _lastWrite != WriteOutcome::Failed;
}

void SaveManager::donePlayerDataSave(bool written)
{
    _lastWrite = written ? WriteOutcome::Written : WriteOutcome::Failed;
    if (!written) {
        // The record stays marked, so the next check tries again.
        _isPlayerDataDirty = true;
        Debugger::logError(this, "Saving player data failed.");
        dispatchEventWith(PLAYER_DATA_SAVE_FAILED);
        return;
    }
    dispatchEventWith(RivetfallEvents::PLAYER_DATA_SAVED);
}

void SaveManager::loadPlayerData()
{
    finishWrites();
    doPlayerDataLoad();
}

// Parses an envelope into a separate PlayerInfo, so a save that cannot be read leaves the current
// player untouched. A null player in the result means that reading failed.
SaveManager::ReadPlayer SaveManager::readPlayer(const Value& envelope)
{
    // The same envelope object was parsed by checkPlayerSave. The exchange hands that record over
    // and empties the store, so it is used once; another envelope drops it and is parsed afresh.
    if (_checked.envelope.sameRef(envelope) && _checked.player)
        return std::exchange(_checked, {});
    _checked = {};
    auto& tutorials = tutorial::TutorialManager::instance();
    // Deserializing a player also changes the shared tutorial manager, so its state is taken first
    // and put back below, after a failure too.
    const Value progressBefore = tutorials.serialize();
    ReadPlayer read{envelope, std::make_unique<player::PlayerInfo>(), Value()};
    try {
        read.player->deserialize(withKnownDefinitions(envelope.get("playerData"), this));
    } catch (const std::exception& error) {
        Debugger::logWarning(this, std::string("The saved player cannot be read: ") + error.what());
        read.player.reset();
    }
    // The tutorial progress lives in its manager: the save's goes with the record, and the
    // manager is left as it was.
    read.tutorialProgress = tutorials.serialize();
    tutorials.deserialize(progressBefore);
    return read;
}

SaveManager::SaveCheck SaveManager::checkPlayerSave(const Value& envelope)
{
    if (!envelope.isMap())
        return SaveCheck::Broken;
    // Tested before parsing, so a save of another format is told apart from a damaged one.
    if (envelope.get("saveFormatVersion") != Value(CURRENT_SAVE_FORMAT))
        return SaveCheck::OtherFormat;
    // Kept, so that the load taking this envelope does not read it again.
    _checked = readPlayer(envelope);
    return _checked.player ? SaveCheck::Restorable : SaveCheck::Broken;
}

bool SaveManager::restorePlayer(const Value& envelope)
{
    player::PlayerInfo* player = player::PlayerInfo::current();
    if (!player || !envelope.isMap() || envelope.get("saveFormatVersion") != Value(CURRENT_SAVE_FORMAT))
        return false;
    // Nothing has been changed up to here, so each false return leaves the player and the
    // tutorials as they were. The record is then moved into the existing object, so pointers to
    // the current player stay valid.
    ReadPlayer read = readPlayer(envelope);
    if (!read.player)
        return false;
    *player = std::move(*read.player);
    tutorial::TutorialManager::instance().deserialize(read.tutorialProgress);
    const Value timestamp = envelope.get("timestamp");
    if (timestamp.isNumber()) {
        _timestamp = timestamp.toNumber();
        // Both times come from the same millisecond clock. A save made at 1,000,000 and loaded at
        // 1,600,000 credits 600,000, ten minutes, towards lives.
        const std::int64_t away = platform::runtime::EpochClock::now() - timestamp.toInt();
        // A clock set back since the save credits nothing rather than taking time off.
        player->applyMillisToLives(away > 0 ? away : 0);
    }
    // A save that stopped at this mission key is moved on to the boss mission, and the region's
    // current node with it when a current world and region exist.
    if (player->lastPlayedMissionKey == "world_01_0_10") {
        player->lastPlayedMissionKey = "world_01_0_boss_1";
        if (player::WorldInfo* world = player->currentWorld())
            if (player::RegionInfo* region = world->currentRegion())
                region->setCurrentNodeByKey("missionBossNode1");
    }
    return true;
}

void SaveManager::donePlayerDataLoad(const Value& data)
{
    const bool playerExists = restorePlayer(data);
    // Dropped whatever the outcome, so a parsed player is not held on to after the load.
    _checked = {};
    dispatchEventWith(RivetfallEvents::PLAYER_DATA_LOADED, false, Value::map({{"playerExists", playerExists}}));
}

void SaveManager::doSettingsSave(const Value& /*data*/)
{
    // Stores nothing and reports back within the same call.
    doneSettingsSave();
}

void SaveManager::doSettingsLoad()
{
    doneSettingsLoad(Value());
}

void SaveManager::doPlayerDataSave(const Value& /*data*/)
{
    donePlayerDataSave();
}

void SaveManager::doPlayerDataLoad()
{
    // The empty value is not a map, so restorePlayer refuses it and the loaded event says that no
    // player exists.
    donePlayerDataLoad(Value());
}

} // namespace rivetfall::data::save
