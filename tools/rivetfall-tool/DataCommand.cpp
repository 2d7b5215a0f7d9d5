#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "ContentSettings.hpp"
#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/data/GameDataCheck.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

// rivetfall-tool data check DIR [--draws SEED N] [--level L] [--settings FILE]
// Loads the game's data files from the content folder DIR through the game's records and
// prints, per file, the records it holds, then the error count and every error. With --draws,
// N seeded agent and level picks for each mission step, for a player of level L (default 1).
// Encrypted data files are read with the data-file key of the settings file (default
// DIR/settings.json). Exit status 1 when there is an error.

using rivetfall::data::GameDataCheck;

int runDataCommand(const DataOptions& options)
{
    std::optional<tools::ContentProperties> properties;
    try {
        properties.emplace(tools::ContentProperties::keyOf(options.dir, options.settingsFile));
    } catch (const platform::runtime::Error& e) {
        std::fprintf(stderr, "rivetfall-tool data: %s\n", e.what());
        return 1;
    }
    // The store's log lines would echo every record to standard error.
    tindrel::utils::Debugger::enabled = false;
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
    struct Teardown {
        ~Teardown()
        {
            tindrel::data::StaticDataManager::dispose();
            tindrel::Engine::setObjectConstructor(nullptr);
        }
    } teardown;
    auto result = GameDataCheck::load(options.dir);
    std::vector<std::string> draws;
    if (options.seed)
        draws = GameDataCheck::draws(*options.seed, options.count, options.level, result);
    const std::string report = GameDataCheck::format(result, draws);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return result.errors.empty() ? 0 : 1;
}
