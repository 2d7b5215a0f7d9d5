#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// The executable's flags.
struct CommandLine {
    bool headless = false;
    bool fixedStep = false;
    std::optional<std::int64_t> ticks;
    std::string dataDir;
    /// The folder of the game's files (by default the one found from the executable's folder).
    std::string contentDir;
    /// The settings file with the keys and secrets (the content folder's settings.json by default).
    std::string settingsFile;
    /// A layout file (or a loaded layout's name) whose screen is pushed onto a layer and popped
    /// again once the start-up has shown the first screen.
    std::optional<std::string> screenDemo;
    bool log = false;
    /// The engine's log lines also go to "rivetfall.log" in the storage folder, replaced each run.
    bool logFile = false;
    /// Behave as a mobile device (no hover, no mouse wheel), as the settings file's "mobile" does.
    bool mobile = false;
    bool help = false;
    bool version = false;
    /// --screenshot-at TICK FILE, as often as given: the frame drawn at that game-loop tick,
    /// written as a PNG.
    struct ScreenshotRequest {
        std::int64_t tick = 0;
        std::string file;
    };
    std::vector<ScreenshotRequest> screenshots;

    /// Throws std::invalid_argument with a message for an unknown flag or a bad value.
    static CommandLine parse(const std::vector<std::string>& args);
    static const char* usage();
};

} // namespace app
