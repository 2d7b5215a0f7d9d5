#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Version.hpp"

// The commands of rivetfall-tool: each takes the options its subcommand of the tool's command
// line (ToolCommandLine) has read and returns the exit status.

/// viewport WIDTH HEIGHT [showAll|noBorder]
struct ViewportOptions {
    int width = 0;
    int height = 0;
    /// noBorder: the stage fills the screen and is cut; showAll (the default) shows all of it.
    bool stretch = false;
};
int runViewportCommand(const ViewportOptions& options);

/// datafile encrypt|decrypt|dump [--key-file FILE] [--no-compress] [--reproducible] [--attribute KEY] [--class NAME] IN OUT
struct DataFileOptions {
    std::string mode; // "encrypt", "decrypt" or "dump"
    std::optional<std::string> keyFile;
    bool compress = true;
    bool reproducible = false;
    std::string attribute;
    std::string recordClass = "StaticData";
    std::string in;
    std::string out;
};
int runDataFileCommand(const DataFileOptions& options);

/// data check DIR [--draws SEED N] [--level L] [--settings FILE]
struct DataOptions {
    static constexpr int MAX_DRAWS = 100000;
    static constexpr std::int32_t MAX_LEVEL = 1000000;

    std::string dir;
    /// The settings file with the data-file key (by default DIR/settings.json).
    std::optional<std::string> settingsFile;
    std::optional<std::uint64_t> seed;
    int count = 0;
    std::int32_t level = 1;
};
int runDataCommand(const DataOptions& options);

/// layout dump LAYOUTFILE NAME [--stage WxH] [--texture WxH]
struct LayoutOptions {
    /// Largest stage or texture side taken: beyond any screen, and far from overflowing the
    /// arithmetic of a layout.
    static constexpr double MAX_SIDE = 16384;
    struct Size {
        double width = 0;
        double height = 0;
    };

    std::string file;
    std::string name;
    Size stage{1280, 800};
    Size texture{64, 64};
};
int runLayoutCommand(const LayoutOptions& options);

/// cache refresh --base URL --storage DIR [--version V]
struct CacheOptions {
    std::string base;
    std::string storage;
    /// The client version asked about: by default the one the game ships as.
    std::string version = app::VERSION;
};
int runCacheCommand(const CacheOptions& options);

/// mission simulate DIR MISSION --seed S --result won|lost [--settings FILE]
struct MissionOptions {
    std::string dir;
    std::optional<std::string> settingsFile;
    std::string mission;
    std::uint64_t seed = 0;
    bool won = true;
};
int runMissionCommand(const MissionOptions& options);

/// fight --content DIR --mission KEY --seed N [--log] [--events] [--settings FILE]
struct FightOptions {
    std::string dir;
    std::optional<std::string> settingsFile;
    std::string mission;
    std::uint64_t seed = 0;
    /// The decision lines and the boards played on.
    bool log = false;
    /// Every event of the fight with its time.
    bool events = false;
};
int runFightCommand(const FightOptions& options);

/// board --seed N [--layout FILE] [--pattern FILE] [--remove r,c;r,c] [--freeze ring|x|N] [--bombs N]
struct BoardOptions {
    std::uint64_t seed = 0;
    std::string layoutFile;
    std::string patternFile;
    /// The cells (row, column) emptied before the refill; none for no refill.
    std::vector<std::pair<int, int>> removals;
    /// "ring", "x", a count of tiles frozen at random, or empty for none.
    std::string freeze;
    int freezeCount = 0;
    int bombs = 0;
};
int runBoardCommand(const BoardOptions& options);

/// assets load DIR FILE... [--settings FILE]
struct AssetsOptions {
    std::string dir;
    std::optional<std::string> settingsFile;
    std::vector<std::string> files;
};
int runAssetsCommand(const AssetsOptions& options);

/// puppet dump FILE
struct PuppetOptions {
    std::string file;
};
int runPuppetCommand(const PuppetOptions& options);

/// content check DIR [--settings FILE]
struct ContentOptions {
    std::string dir;
    std::optional<std::string> settingsFile;
};
int runContentCommand(const ContentOptions& options);

/// balance --content DIR [--seeds N] [--mission KEY] [--settings FILE]
struct BalanceOptions {
    static constexpr int DEFAULT_SEEDS = 50;

    std::string dir;
    std::optional<std::string> settingsFile;
    /// Each mission is played for seeds 1 to `seeds`.
    int seeds = DEFAULT_SEEDS;
    /// The key of the one mission to play; every mission of the campaign when none.
    std::optional<std::string> mission;
};
int runBalanceCommand(const BalanceOptions& options);
