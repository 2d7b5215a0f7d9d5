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

// rivetfall-tool data check DIR [--draws SEED N] [--level L]
// Loads the game's data files from the content folder DIR through the game's records and
// prints, per file, the records it holds, then the error count and every error. With --draws,
// N seeded agent and level picks for each mission step, for a player of level L (default 1).
// Exit status 1 when there is an error.

using rivetfall::data::GameDataCheck;

namespace {

const char* USAGE = "usage: rivetfall-tool data check DIR [--draws SEED N] [--level L] [--settings FILE]\n";

struct Options {
    std::string dir;
    std::optional<std::uint64_t> seed;
    int count = 0;
    std::int32_t level = 1;
};

std::optional<long long> wholeNumber(const std::string& text)
{
    try {
        std::size_t used = 0;
        const long long n = std::stoll(text, &used);
        if (used != text.size())
            return std::nullopt;
        return n;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Options> parseArguments(const std::vector<std::string>& args)
{
    if (args.size() < 2 || args[0] != "check")
        return std::nullopt;
    Options o;
    o.dir = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--draws" && i + 2 < args.size()) {
            const auto seed = wholeNumber(args[i + 1]);
            const auto count = wholeNumber(args[i + 2]);
            if (!seed || *seed < 0 || !count || *count < 0 || *count > 100000)
                return std::nullopt;
            o.seed = static_cast<std::uint64_t>(*seed);
            o.count = static_cast<int>(*count);
            i += 2;
        } else if (args[i] == "--level" && i + 1 < args.size()) {
            const auto level = wholeNumber(args[i + 1]);
            if (!level || *level < 0 || *level > 1000000)
                return std::nullopt;
            o.level = static_cast<std::int32_t>(*level);
            i += 1;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

} // namespace

int runDataCommand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = arguments;
    const auto settingsFile = tools::takeSettingsOption(args);
    const auto options = parseArguments(args);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::optional<tools::ContentProperties> properties;
    try {
        properties.emplace(tools::ContentProperties::keyOf(options->dir, settingsFile));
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
    auto result = GameDataCheck::load(options->dir);
    std::vector<std::string> draws;
    if (options->seed)
        draws = GameDataCheck::draws(*options->seed, options->count, options->level, result);
    const std::string report = GameDataCheck::format(result, draws);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return result.errors.empty() ? 0 : 1;
}
