#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "HeadlessGameData.hpp"
#include "ToolArguments.hpp"
#include "rivetfall/data/MissionSimulation.hpp"

// rivetfall-tool mission simulate DIR MISSION --seed S --result won|lost
// Loads the game's data files from the content folder DIR, plays one run of MISSION on a fresh
// player with scripted fights drawn from the seed, and prints the fights, the score, the
// mission-complete record, the rewards built for the run and every analytics event sent.
// Exit status 1 when the data has errors or the run fails, 2 for bad arguments.

namespace {

const char* USAGE = "usage: rivetfall-tool mission simulate DIR MISSION --seed S --result won|lost [--settings FILE]\n";

struct Options {
    std::string dir;
    std::string mission;
    std::uint64_t seed = 0;
    bool won = true;
};

std::optional<Options> parseArguments(const std::vector<std::string>& args)
{
    if (args.size() != 7 || args[0] != "simulate")
        return std::nullopt;
    Options o;
    o.dir = args[1];
    o.mission = args[2];
    bool seeded = false;
    bool result = false;
    for (std::size_t i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seed") {
            o.seed = ToolArguments::wholeNumber<std::uint64_t>(args[i], args[i + 1]);
            seeded = true;
        } else if (args[i] == "--result" && (args[i + 1] == "won" || args[i + 1] == "lost")) {
            o.won = args[i + 1] == "won";
            result = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seeded || !result)
        return std::nullopt;
    return o;
}

} // namespace

int runMissionCommand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = arguments;
    const auto settingsFile = tools::takeSettingsOption(args);
    const auto options = parseArguments(args);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    tools::HeadlessGameData gameData;
    if (!gameData.load(options->dir, settingsFile))
        return 1;
    try {
        const auto result = rivetfall::data::MissionSimulation::run(options->mission, options->seed, options->won);
        std::printf("mission %s seed %llu %s\n", options->mission.c_str(),
                    static_cast<unsigned long long>(options->seed), options->won ? "won" : "lost");
        const std::string text = result.text();
        std::fwrite(text.data(), 1, text.size(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rivetfall-tool mission: %s\n", e.what());
        return 1;
    }
    return 0;
}
