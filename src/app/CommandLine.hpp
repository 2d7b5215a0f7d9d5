#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ProgramCommandLine.hpp"

namespace app {

/// The executable's flags.
struct CommandLine {
    bool headless = false;
    bool fixedStep = false;
    std::optional<std::int64_t> ticks;
    /// Under --fixed-step, one frame in this many is drawn (screenshots whatever it is).
    std::int64_t drawEvery = 1;
    std::string dataDir;
    /// The folder of the game's files (by default the one found from the executable's folder).
    std::string contentDir;
    /// The settings file with the keys and secrets (the content folder's settings.json by default).
    std::string settingsFile;
    /// A layout file (or a loaded layout's name) whose screen is pushed onto a layer and popped
    /// again once the start-up has shown the first screen.
    std::optional<std::string> screenDemo;
    bool log = false;
    /// Behave as a mobile device (no hover, no mouse wheel), as the settings file's "mobile" does.
    bool mobile = false;
    /// The engine's log lines also go to "rivetfall.log" in the storage folder, replaced each run.
    bool logFile = false;
    /// --screenshot-at TICK FILE, as often as given: the frame drawn at that game-loop tick,
    /// written as a PNG.
    struct ScreenshotRequest {
        std::int64_t tick = 0;
        std::string file;
    };
    std::vector<ScreenshotRequest> screenshots;
    /// An input script (see app::InputScript) played into the game as the mouse's input.
    std::optional<std::string> inputScript;
    /// A mission started once the start-up has shown its first screen.
    std::optional<std::string> mission;
    /// The logic seed of the battles' fights.
    std::optional<std::uint64_t> seed;
    /// The fight bot plays the player's side of the battles.
    bool bot = false;
    /// The first-time tutorial stays off, whatever data/tweakables.json says.
    bool noTutorial = false;
    /// The fight bot plays to lose: the weakest chains, no power-up, no kelvo mode, no more moves.
    bool botLoses = false;
    /// With --mission and --bot, how many times in a row the mission is played in one process.
    std::int64_t missionTimes = 1;
    /// The wall clock's start in milliseconds since the epoch; from there it runs with the game's
    /// clock (under --fixed-step, 1000/30 ms a tick).
    std::optional<std::int64_t> clock;
    /// The seed of the monkey: random taps and drags all over the game (see app::Monkey).
    std::optional<std::uint64_t> monkey;
    /// How many minutes of game time the monkey plays before it ends the run.
    std::int64_t monkeyMinutes = 20;
    /// A file for the processor time and draw calls of each frame shown with a battle screen
    /// (see app::FrameStats), written at exit.
    std::optional<std::string> frameStats;

    /// The parser of these flags (with --help and --version), filling `into`, which must
    /// outlive it.
    static ProgramCommandLine parser(CommandLine& into);
    /// The flags of `args`. Throws std::invalid_argument with the parser's message for an
    /// unknown flag or a bad value; --help and --version throw the parser's CLI::Success.
    static CommandLine parse(const std::vector<std::string>& args);
    /// The help text: every flag, in groups.
    static std::string usage();
};

} // namespace app
