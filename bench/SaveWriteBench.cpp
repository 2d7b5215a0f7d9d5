// What a player save costs, for a full player record. The frame side: the longest time that
// savePlayerData and the next tick take on the main thread over 100 saves (the file work runs
// on the save writer's thread). The file side: p50 and p99 of the writer's whole save (new
// file, flush, two renames, folder flush) over 1,000 saves, interleaved with a plain write,
// flush, rename and folder flush of the same bytes, and their ratio.
// Usage: save_write_bench [FOLDER]   (a fresh folder under the system's temporary folder otherwise)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "rivetfall/data/save/SaveWriter.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

using platform::runtime::Value;

// Parses the JSON into a record of type T and registers it under T's static data class. The typed
// pointer is returned for callers that go on to use the record, as with the robot and the
// equipment below.
template <class T>
std::shared_ptr<T> add(const std::string& key, const std::string& json)
{
    auto record = std::make_shared<T>(key, Value::parse(json));
    tindrel::data::StaticDataManager::instance().addParsedStaticData(tindrel::data::StaticDataClass::of<T>(), record);
    return record;
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The nearest-rank percentile: the value at rank ceil(p / 100 * n), counted from 1.
double percentile(std::vector<double> values, int p)
{
    std::sort(values.begin(), values.end());
    // Integer arithmetic rounds the rank up: for 1,000 values, p 99 gives (99000 + 99) / 100 =
    // 990, so index 989. The list must not be empty and p must be at least 1, or the subtraction
    // wraps below zero.
    return values[(values.size() * static_cast<std::size_t>(p) + 99) / 100 - 1];
}

/// The plain way to replace a file safely: write a new one, flush it, rename it over the old
/// one and flush the folder.
bool plainReplace(const std::filesystem::path& folder, const std::string& bytes)
{
    const std::string tmp = (folder / "plain.tmp").string();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure and skips the flush. The flush has to come before the
    // rename, so that plain.dat never names contents that have not reached the disk.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when the write failed. The rename
    // stands last and runs only if all before it succeeded, so a failure leaves the previous
    // plain.dat in place.
    if (::close(fd) != 0 || !written || std::rename(tmp.c_str(), (folder / "plain.dat").c_str()) != 0)
        return false;
    // The rename changes the folder's entries, which the file's own fsync does not cover.
    rivetfall::data::save::SaveWriter::syncFolder(folder.string());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    tindrel::utils::Debugger::enabled = false;
    platform::runtime::NativeStage stage(1280, 800);
    // The properties hold the stage's address and the engine is given the properties' address, so
    // both are locals of main that last until it returns.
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
    // This is the key that bolt's baseEquipmentKeys names for the head. It is registered before
    // the first addRobot call that uses bolt.
    add<rivetfall::data::BotEquipmentData>("helm", R"({"attachmentPoints": [{"point": "head"}], "durability": 10})");
    for (int i = 0; i < 60; ++i)
        add<rivetfall::data::MissionData>("mission" + std::to_string(i),
                                          R"({"totalMoves": 20, "keyScores": [100, 500, 1000], "steps": [{"numBots": 3}]})");

    // A player well into the game: six robots, 120 owned pieces, every mission played.
    rivetfall::data::player::PlayerInfo player;
    // The current player is a pointer to this local; it is cleared at the end of main, before the
    // local is destroyed.
    rivetfall::data::player::PlayerInfo::setCurrent(&player);
    for (int i = 0; i < 6; ++i)
        player.addRobot("Robot " + std::to_string(i), bolt);
    player.setActiveRobot(0);
    // The 120 pieces go round the 40 records three times, with durabilities from 0 to 19, below
    // the records' 20. Piece 45 is an item5 with durability 5.
    for (int i = 0; i < 120; ++i)
        player.addNewEquipment(equipment[static_cast<std::size_t>(i) % equipment.size()])->curDurability = i % 20;
    for (const auto& mission : player.missions()) {
        mission->bestScore = 900;
        mission->numTimePlayed = 4;
    }
    // Ten scores, 0 to 9000, fill the table up to the maxHighScores of 10 set in the tweakables.
    for (int i = 0; i < 10; ++i)
        player.submitScore(1000 * i, 3);
    player.setBotBucks(123456);

    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / ("save-write-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    rivetfall::data::player::GameSettings settings;
    rivetfall::data::save::SaveManagerAndroid manager(settings, folder.string());

    // Returns the exit code so that a caller can report, tidy up and leave in one statement. Only
    // the temporary folder made here is removed; a folder named on the command line is kept with
    // its contents.
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "save_write_bench: %s failed\n", what);
        if (argc <= 1)
            std::filesystem::remove_all(folder);
        return 1;
    };

    constexpr int FRAMES = 100;
    double longestFrame = 0;
    for (int i = 0; i < FRAMES; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!manager.savePlayerData())
            return fail("a save");
        manager.update(0);
        longestFrame = std::max(longestFrame, millisSince(start));
        // Waiting for the file work comes after the clock is read, so it does not count towards
        // the frame. It also means the next save starts with no write pending, and that the dirty
        // flag below tells how this write ended.
        manager.finishWrites();
        if (manager.isPlayerDataDirty())
            return fail("a save's write");
    }
    // Read once the last write has finished. These bytes are the payload for both sides of the
    // file comparison, so they write the same amount.
    std::ifstream saved(folder / "save.dat", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    std::printf("save_write_bench: a player of %zu bytes of JSON (save.dat %zu bytes)\n", player.serialize().dump().size(),
                bytes.size());
    std::printf("save_write_bench: longest frame of %d saves: %.3f ms on the main thread\n", FRAMES, longestFrame);

    constexpr int SAVES = 1000;
    // Each side has its own folder, under the same parent, so that neither touches the other's
    // files.
    const std::filesystem::path writerFolder = folder / "writer";
    const std::filesystem::path plainFolder = folder / "plain";
    std::filesystem::create_directories(writerFolder);
    std::filesystem::create_directories(plainFolder);
    rivetfall::data::save::SaveWriter writer(writerFolder.string());
    std::vector<double> ours;
    std::vector<double> plain;
    // Taking turns within each pass spreads a slow spell of the disk over both sides instead of
    // letting it fall on one.
    for (int i = 0; i < SAVES; ++i) {
        auto start = std::chrono::steady_clock::now();
        writer.writePlayerSave(bytes);
        // writePlayerSave hands the bytes over and waitIdle waits for the work, so the time
        // includes the trip to the writer's thread and back.
        writer.waitIdle();
        ours.push_back(millisSince(start));
        // The results are collected in each pass, after the time is taken, so a failed save ends
        // the run instead of counting as a fast one.
        for (const auto& finished : writer.takeFinished())
            if (!finished.written)
                return fail("a writer's save");
        // The clock starts again here to keep the check of the writer's results out of the plain
        // time.
        start = std::chrono::steady_clock::now();
        if (!plainReplace(plainFolder, bytes))
            return fail("a plain write");
        plain.push_back(millisSince(start));
    }
    const double ours50 = percentile(ours, 50), ours99 = percentile(ours, 99);
    const double plain50 = percentile(plain, 50), plain99 = percentile(plain, 99);
    std::printf("save_write_bench: file work over %d saves: writer p50 %.3f ms, p99 %.3f ms; plain replace p50 %.3f "
                "ms, p99 %.3f ms\n",
                SAVES, ours50, ours99, plain50, plain99);
    // These are ratios of the two percentiles, not percentiles of the ratio per pass. Above 1 the
    // writer is the slower: 3 ms against 2 ms prints 1.50.
    std::printf("save_write_bench: writer / plain: p50 %.2f, p99 %.2f\n", ours50 / plain50, ours99 / plain99);
    if (argc <= 1)
        std::filesystem::remove_all(folder);
    rivetfall::data::player::PlayerInfo::setCurrent(nullptr);
    return 0;
}
