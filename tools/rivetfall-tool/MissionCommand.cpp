#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "Commands.hpp"
#include "HeadlessGameData.hpp"
#include "rivetfall/data/MissionSimulation.hpp"

// rivetfall-tool mission simulate DIR MISSION --seed S --result won|lost [--settings FILE]
// Loads the game's data files from the content folder DIR, plays one run of MISSION on a fresh
// player with scripted fights drawn from the seed, and prints the fights, the score, the
// mission-complete record, the rewards built for the run and every analytics event sent.
// Exit status 1 when the data has errors or the run fails, 2 for bad arguments.

int runMissionCommand(const MissionOptions& options)
{
    tools::HeadlessGameData gameData;
    if (!gameData.load(options.dir, options.settingsFile))
        return 1;
    try {
        const auto result = rivetfall::data::MissionSimulation::run(options.mission, options.seed, options.won);
        std::printf("mission %s seed %llu %s\n", options.mission.c_str(),
                    static_cast<unsigned long long>(options.seed), options.won ? "won" : "lost");
        const std::string text = result.text();
        std::fwrite(text.data(), 1, text.size(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rivetfall-tool mission: %s\n", e.what());
        return 1;
    }
    return 0;
}
