#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::testing {

/// Game definitions for saves (tweakables with starting volumes, a robot type "bolt" with a
/// base helmet, a sword, a mission and the world "w1" whose region "r1" has the node
/// "missionBossNode1"), a player record, the audio settings, engine settings with a data-file
/// key, a wall clock the test sets, the log and the save manager's events as heard, and a
/// storage folder of the test's own.
class SaveTest : public ::testing::Test {
protected:
    static inline const std::string KEY = "Qv7pLm2RxT9bWc4NzK8d";

    void SetUp() override
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<core::CustomObjectConstructorCore>());
        addRecord<data::TweakableData>("tweakables", R"({"maxLives": 5, "millisBetweenLives": 1000,
            "maxHighScores": 3, "pointsPerLevel": 2, "repairCosts": {"head": 3, "weaponLeft": 5},
            "startingMusicVolume": 0.6, "startingSFXVolume": 0})");
        bolt = addRecord<data::RobotData>("bolt", R"({"nameLocId": "BOLT", "baseHealth": 46, "healthPerLevel": 4,
            "baseEquipmentKeys": {"head": "helm"}})");
        helm = addRecord<data::BotEquipmentData>("helm", R"({"attachmentPoints": [{"point": "head"}], "durability": 10})");
        sword = addRecord<data::BotEquipmentData>("sword", R"({"attachmentPoints": [{"point": "weaponLeft"}]})");
        addRecord<data::MissionData>("m1", R"({"totalMoves": 20, "keyScores": [100], "steps": [{"numBots": 3}]})");
        addRecord<data::WorldData>("w1", R"({"firstRegionKey": "r1", "regions": {
            "r1": {"firstNodeKey": "n1", "nodes": {
                "n1": {"classType": "com.quorvane.rivetfall.data::MissionNode", "args": ["m1"]},
                "missionBossNode1": {"classType": "com.quorvane.rivetfall.data::MissionNode", "args": ["m1"]}}}}})");
        properties.encryptedDataFileKey = KEY;
        tindrel::Engine::setProperties(&properties);
        platform::runtime::EpochClock::setSource([this] { return now; });
        _logging = tindrel::utils::Debugger::enabled;
        tindrel::utils::Debugger::enabled = true;
        tindrel::utils::Debugger::setSink([this](const std::string& line) { log.push_back(line); });
        player = std::make_unique<data::player::PlayerInfo>();
        data::player::PlayerInfo::setCurrent(player.get());
    }

    void TearDown() override
    {
        data::player::PlayerInfo::setCurrent(nullptr);
        player.reset();
        tutorial::TutorialManager::dispose();
        tindrel::utils::Debugger::setSink({});
        tindrel::utils::Debugger::enabled = _logging;
        platform::runtime::EpochClock::setSource({});
        tindrel::Engine::setProperties(nullptr);
        tearDownEngineState();
    }

    /// Records every event of the manager as its name, with "playerExists" for a load.
    void listen(data::save::SaveManager& manager)
    {
        _listener = platform::display::EventListener::keyed(this, "save", [this](platform::display::Event& e) {
            heard.push_back(e.type() + (e.data().has("playerExists") ? " " + e.data().get("playerExists").dump() : ""));
        });
        for (const char* name :
             {"SETTINGS_DATA_SAVED", "SETTINGS_DATA_LOADED", "PLAYER_DATA_SAVED", "PLAYER_DATA_LOADED",
              "PLAYER_DATA_SAVE_FAILED", "SETTINGS_DATA_SAVE_FAILED"})
            manager.addEventListener(name, _listener);
    }

    /// A fresh player record in place of the current one, as a new start has.
    data::player::PlayerInfo& freshPlayer()
    {
        tutorial::TutorialManager::dispose();
        player = std::make_unique<data::player::PlayerInfo>();
        data::player::PlayerInfo::setCurrent(player.get());
        return *player;
    }

    std::string file(const std::string& name) const { return (folder / name).string(); }
    bool has(const std::string& name) const { return std::filesystem::exists(folder / name); }
    std::string bytesOf(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void writeBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    std::shared_ptr<data::RobotData> bolt;
    std::shared_ptr<data::BotEquipmentData> helm, sword;
    platform::runtime::NativeStage stage{1280, 800};
    tindrel::TindrelProperties properties{true, &stage};
    std::int64_t now = 1'700'000'000'000;
    std::vector<std::string> log;
    std::vector<std::string> heard;
    std::unique_ptr<data::player::PlayerInfo> player;
    data::player::GameSettings settings;
    // Named by the test and the process, so the same test run at once from another build keeps apart.
    testing_support::TempFolder storageFolder;
    std::filesystem::path folder = storageFolder.path();

private:
    platform::display::EventListener _listener;
    bool _logging = false;
};

} // namespace rivetfall::testing
