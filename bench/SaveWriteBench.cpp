// The time of one player save on the device files (scrambled text, the backup rotation and the
// flushes to disk) for a full player record: p50 and p99 over 1,000 saves, in milliseconds.
// Usage: save_write_bench [FOLDER]   (a fresh folder under the system's temporary folder otherwise)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/save/SaveManagerAndroid.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

using platform::runtime::Value;

template <class T>
std::shared_ptr<T> add(const std::string& key, const std::string& json)
{
    auto record = std::make_shared<T>(key, Value::parse(json));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(tindrel::data::StaticDataClass::of<T>(), record);
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    tindrel::utils::Debugger::enabled = false;
    platform::runtime::NativeStage stage(1280, 800);
    tindrel::TindrelProperties properties(true, &stage);
    properties.encryptedDataFileKey = "BenchKey0123456789ab";
    tindrel::Engine::setProperties(&properties);
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
    add<rivetfall::data::TweakableData>("tweakables", R"({"maxLives": 5, "millisBetweenLives": 1000,
        "maxHighScores": 10, "pointsPerLevel": 2, "repairCosts": {"head": 3, "weaponLeft": 5}})");
    auto bolt = add<rivetfall::data::RobotData>("bolt", R"({"baseHealth": 46, "healthPerLevel": 4,
        "baseEquipmentKeys": {"head": "helm"}})");
    std::vector<std::shared_ptr<rivetfall::data::BotEquipmentData>> equipment;
    for (int i = 0; i < 40; ++i)
        equipment.push_back(add<rivetfall::data::BotEquipmentData>(
            "item" + std::to_string(i), R"({"attachmentPoints": [{"point": "weaponLeft"}], "durability": 20})"));
    add<rivetfall::data::BotEquipmentData>("helm", R"({"attachmentPoints": [{"point": "head"}], "durability": 10})");
    for (int i = 0; i < 60; ++i)
        add<rivetfall::data::MissionData>("mission" + std::to_string(i),
                                          R"({"totalMoves": 20, "keyScores": [100, 500, 1000], "steps": [{"numBots": 3}]})");

    // A player well into the game: six robots, 120 owned pieces, every mission played.
    rivetfall::data::player::PlayerInfo player;
    rivetfall::data::player::PlayerInfo::setCurrent(&player);
    for (int i = 0; i < 6; ++i)
        player.addRobot("Robot " + std::to_string(i), bolt);
    player.setActiveRobot(0);
    for (int i = 0; i < 120; ++i)
        player.addNewEquipment(equipment[static_cast<std::size_t>(i) % equipment.size()])->curDurability = i % 20;
    for (const auto& mission : player.missions()) {
        mission->bestScore = 900;
        mission->numTimePlayed = 4;
    }
    for (int i = 0; i < 10; ++i)
        player.submitScore(1000 * i, 3);
    player.setBotBucks(123456);

    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / ("save-write-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    rivetfall::data::player::GameSettings settings;
    rivetfall::data::save::SaveManagerAndroid manager(settings, folder.string());

    constexpr int SAVES = 1000;
    std::vector<double> millis;
    millis.reserve(SAVES);
    for (int i = 0; i < SAVES; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!manager.savePlayerData()) {
            std::fprintf(stderr, "save_write_bench: save %d failed\n", i);
            if (argc <= 1)
                std::filesystem::remove_all(folder);
            return 1;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    std::printf("save_write_bench: %d saves of a player of %zu bytes of JSON (save.dat %ju bytes)\n", SAVES,
                player.serialize().dump().size(), static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "save.dat")));
    // Nearest rank: the p-th percentile is the value at rank ceil(p / 100 * n), counted from 1.
    const auto percentile = [&](int p) { return millis[static_cast<std::size_t>((SAVES * p + 99) / 100 - 1)]; };
    std::printf("save_write_bench: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(50), percentile(99),
                millis.back());
    if (argc <= 1)
        std::filesystem::remove_all(folder);
    rivetfall::data::player::PlayerInfo::setCurrent(nullptr);
    return 0;
}
