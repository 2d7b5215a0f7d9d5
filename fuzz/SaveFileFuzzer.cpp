// libFuzzer target for reading the player's save files and the settings file: the input is
// written as save.dat (and as settings.dat) in a folder of its own, then read the way a start
// reads them (form flag, length, scrambled text, JSON, the player record against a small set of
// game definitions). Every input must load or count as no save; a crash, a sanitizer report or
// an exception is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

using platform::runtime::Value;

template <class T>
void add(const char* key, const char* json)
{
    tindrel::data::StaticDataManager::instance().addParsedStaticData(tindrel::data::StaticDataClass::of<T>(),
                                                                     std::make_shared<T>(key, Value::parse(json)));
}

std::string g_folder;

void removeFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

/// The folder the inputs are written to, made once per process and removed at its exit.
const std::string& setUp()
{
    static platform::runtime::NativeStage stage(1280, 800);
    static tindrel::TindrelProperties properties(true, &stage);
    static const std::string folder = [] {
        properties.encryptedDataFileKey = "FuzzKey0123456789abc";
        tindrel::Engine::setProperties(&properties);
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
        add<rivetfall::data::TweakableData>("tweakables", R"({"maxLives": 5, "millisBetweenLives": 1000,
            "maxHighScores": 3, "pointsPerLevel": 2, "repairCosts": {"head": 3}})");
        add<rivetfall::data::RobotData>("bolt", R"({"baseHealth": 46, "healthPerLevel": 4, "baseEquipmentKeys": {"head": "helm"}})");
        add<rivetfall::data::BotEquipmentData>("helm", R"({"attachmentPoints": [{"point": "head"}], "durability": 10})");
        add<rivetfall::data::MissionData>("m1", R"({"totalMoves": 20, "keyScores": [100], "steps": [{"numBots": 3}]})");
        const auto path = std::filesystem::temp_directory_path() / ("fuzz-savefile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        g_folder = path.string();
        std::atexit(removeFolder);
        return g_folder;
    }();
    return folder;
}

void write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = setUp();
    tindrel::utils::Debugger::enabled = false;
    write(folder + "/save.dat", data, size);
    write(folder + "/settings.dat", data, size);

    rivetfall::data::player::GameSettings settings;
    rivetfall::data::player::PlayerInfo player;
    rivetfall::data::player::PlayerInfo::setCurrent(&player);
    {
        rivetfall::data::save::SaveManagerAndroid manager(settings, folder);
        manager.loadSettings();
        manager.loadPlayerData();
    }
    rivetfall::data::player::PlayerInfo::setCurrent(nullptr);
    rivetfall::tutorial::TutorialManager::dispose();
    std::filesystem::remove(folder + "/save.dat");
    std::filesystem::remove(folder + "/save_bck.dat");
    std::filesystem::remove(folder + "/save_bad.dat");
    return 0;
}
