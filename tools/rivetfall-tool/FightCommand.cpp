#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "HeadlessGameData.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/LocalFile.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/MissionStep.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/fight/GameInfoFightRun.hpp"
#include "rivetfall/game/fight/HeadlessFight.hpp"
#include "rivetfall/game/fight/PlayerInfoHoldings.hpp"
#include "rivetfall/game/robot/RobotInfoRecord.hpp"
#include "tindrel/data/StaticDataManager.hpp"

// rivetfall-tool fight --content DIR --mission KEY --seed N [--log] [--events] [--settings FILE]
// Loads the game's data files from the content folder DIR and plays MISSION headless on a fresh
// player's mission run: each opponent drawn from the seed out of the run's current step, the bot
// on the board against their agents, ticking 1000/30 ms. Each step's board is built from the
// layout it names, found among the board layout items of the content's layout files
// (DIR/layouts), or the default 7 by 7 board. Prints every event with its time (with --events),
// the decision lines of FightDecisionLog, "MISSION_RESULT" and the boards played on (with --log),
// and the mission's result; the same seed gives the same output. Exit status 1 when the data has
// errors or the run fails, 2 for bad arguments.

namespace {

/// Whether a layout item's class type is the board's (the game's full name or the short one).
bool isBoardLayout(const platform::runtime::Value& item)
{
    const platform::runtime::Value type = item.get("classType");
    if (!type.isString())
        return false;
    const std::string& name = type.asString();
    const std::string board = "GameBoard";
    return name == board || (name.size() > board.size() && name.ends_with("." + board));
}

/// The board layouts of the content folder's layout files, by layout name: every layout whose
/// item is a board's. A name none of them has is the default lookup's (the 7 by 7 board alone).
rivetfall::game::fight::BoardLayoutLookup contentBoardLayouts(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, rivetfall::game::board::BoardLayout> found;
    const fs::path root = fs::path(dir) / "layouts";
    if (fs::is_directory(root))
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json")
                continue;
            const platform::runtime::Value file = platform::runtime::Value::parse(
                platform::runtime::LocalFile::read(entry.path(), platform::runtime::SizeLimit::DATA_FILE));
            if (!file.isMap())
                continue;
            for (const auto& [name, member] : file.asMap())
                if (const platform::runtime::Value item = member.get("layout"); isBoardLayout(item))
                    found[name] = rivetfall::game::board::BoardLayout::fromData(item);
        }
    return [found](const std::string& name) {
        const auto layout = found.find(name);
        return layout != found.end() ? layout->second : rivetfall::game::fight::defaultBoardLayout(name);
    };
}

/// Plays the mission headless on a fresh player's run: the player's first robot type at level 1,
/// each opponent drawn from the run's current step at its level's health, each step's board by
/// the step's board set-up, the player's own meters, kelvo meter and balance, the run's moves
/// and steps deciding the end (a step of bot count -1 goes on until the moves run out).
rivetfall::game::fight::HeadlessResult playOnFreshPlayer(const FightOptions& options)
{
    using namespace rivetfall::data;
    struct Restore {
        ~Restore()
        {
            GameInfo::setCurrent(nullptr);
            player::PlayerInfo::setCurrent(previous);
            MissionRandom::set(nullptr);
        }
        player::PlayerInfo* previous = player::PlayerInfo::current();
    } restore;
    MissionRandom::seed(options.seed);
    const auto robots = tindrel::data::StaticDataManager::instance().getAllAsArray<RobotData>();
    if (!robots || robots->empty())
        throw platform::runtime::Error("The game data holds no robot.");
    player::PlayerInfo player;
    player::PlayerInfo::setCurrent(&player);
    player.increaseLife(TweakableData::getIntData("maxLives"), true);
    player.setActiveRobot(player.addRobot("Player", robots->front()));
    const auto robot = player.activeRobot();
    player::MissionInfo* mission = player.getMissionsByKey(options.mission);
    if (!mission)
        throw platform::runtime::Error("No mission [" + options.mission + "] in the game data.");
    // Held here for the whole run: the current-run slot only observes it.
    const auto held = std::make_shared<GameInfo>(*mission);
    GameInfo::setCurrent(held);
    GameInfo& run = *held;
    rivetfall::game::fight::GameInfoFightRun fightRun(run);
    fightRun.setOpponent(robot, nullptr, nullptr);

    rivetfall::game::fight::HeadlessMission m;
    m.seed = options.seed;
    // The steps' drop weights, or else the tweakable ones.
    m.boardLayouts = contentBoardLayouts(options.dir);
    // The fresh player's own power-ups, slots, kelvo lock and qbits.
    rivetfall::game::fight::PlayerInfoHoldings holdings(player);
    m.holdings = &holdings;
    auto result = rivetfall::game::fight::playHeadlessMission(
        m, fightRun, std::make_shared<rivetfall::game::robot::RobotInfoRecord>(robot), options.log || options.events);
    result.score = run.totalScore();
    result.botBucks = run.botBucksEarned();
    return result;
}

} // namespace

int runFightCommand(const FightOptions& options)
{
    tools::HeadlessGameData gameData;
    if (!gameData.load(options.dir, options.settingsFile))
        return 1;
    try {
        const auto result = playOnFreshPlayer(options);
        if (options.events)
            for (const auto& line : result.log)
                std::printf("%s\n", line.c_str());
        if (options.log) {
            for (const auto& line : result.decisions)
                std::printf("%s\n", line.c_str());
            for (const auto& board : result.boards)
                std::printf("board %s %dx%d after %d fights won\n", board.layout.c_str(), board.rows, board.columns,
                            board.fightsWonBefore);
        }
        std::printf("mission %s seed %llu %s: fights won %d, moves left %d, score %d, bot bucks %d, ticks %d\n",
                    options.mission.c_str(), static_cast<unsigned long long>(options.seed),
                    !result.ended ? "unfinished" : result.won ? "won" : "lost", result.fightsWon, result.movesLeft,
                    result.score, result.botBucks, result.ticks);
        return result.ended ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rivetfall-tool fight: %s\n", e.what());
        return 1;
    }
}
