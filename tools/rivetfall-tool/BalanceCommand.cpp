#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CampaignPlay.hpp"
#include "Commands.hpp"
#include "HeadlessGameData.hpp"

// rivetfall-tool balance --content DIR [--seeds N] [--mission KEY] [--settings FILE]
// Plays every mission of the content folder's campaign (or only the mission KEY) headless with
// the bot for seeds 1 to N (default 50), each with the player the campaign expects there
// (tools::campaignMissions: the level reached by winning every earlier mission once, its points
// spent evenly, the best piece unlocked by then at each attach point), and prints one line per
// mission: wins, mean moves made, mean fight clock seconds, and per run the kelvo modes, bombs
// (planted, thrown back, the player's), specials, extra-moves offers, bonus rounds, the
// opponents' actions and behaviour switches and the rewards of a won run; then what the whole
// campaign saw. Exit status 1 when a run did not end within the runner's tick limit or could not
// be played, or when the campaign has no mission KEY.

namespace {

double mean(double total, int count) { return count > 0 ? total / count : 0.0; }

} // namespace

int runBalanceCommand(const BalanceOptions& options)
{
    tools::HeadlessGameData gameData;
    if (!gameData.load(options.dir, options.settingsFile))
        return 1;
    std::vector<tools::CampaignMission> missions = tools::campaignMissions();
    if (options.mission) {
        std::erase_if(missions, [&](const tools::CampaignMission& m) { return m.key != *options.mission; });
        if (missions.empty()) {
            std::fprintf(stderr, "rivetfall-tool balance: the campaign has no mission %s\n", options.mission->c_str());
            return 1;
        }
    }
    int status = 0;
    std::map<std::string, int> campaign;
    std::printf("%-20s %3s %5s %6s %6s %5s %5s %5s %5s %5s %5s %5s %4s  %s\n", "mission", "lvl", "wins", "moves",
                "secs", "kelvo", "bombs", "back", "pbomb", "spec", "offer", "bonus", "swch", "rewards of a win");
    for (const auto& mission : missions) {
        int wins = 0;
        int stuck = 0;
        double moves = 0.0;
        double seconds = 0.0;
        std::map<std::string, int> seen;
        std::string rewards;
        for (int seed = 1; seed <= options.seeds; ++seed) {
            tools::CampaignPlay play;
            try {
                play = tools::playCampaignMission(options.dir, mission, static_cast<std::uint64_t>(seed));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "rivetfall-tool balance: %s seed %d: %s\n", mission.key.c_str(), seed, e.what());
                status = 1;
                continue;
            }
            const auto& f = play.fight;
            if (!f.ended) {
                ++stuck;
                status = 1;
            }
            if (f.won) {
                ++wins;
                if (rewards.empty())
                    for (const auto& r : play.rewards)
                        rewards += (rewards.empty() ? "" : " ") + r;
            }
            moves += static_cast<double>(f.playerMoves);
            seconds += f.fightSeconds;
            seen["kelvo"] += f.kelvoModes;
            seen["bombs"] += f.bombsPlanted;
            seen["back"] += f.bombsThrownBack;
            seen["pbomb"] += f.playerBombs;
            int specials = 0;
            for (const auto& [name, count] : f.enemySpecials) {
                specials += count;
                campaign["special " + name] += count;
            }
            seen["spec"] += specials;
            seen["offer"] += f.offersMade;
            seen["bonus"] += f.bonusRounds;
            seen["swch"] += f.behaviourSwitches;
            for (const auto& [type, count] : f.enemyBasics)
                campaign["basic type " + std::to_string(type)] += count;
            campaign["combo"] += f.enemyCombos;
            campaign["wait"] += f.enemyWaits;
            campaign["player combo"] += f.playerCombos;
            campaign["offers taken"] += f.offersAccepted;
        }
        for (const auto& [name, count] : seen)
            campaign[name] += count;
        const double n = options.seeds;
        std::printf("%-20s %3d %4.0f%% %6.1f %6.1f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %4.2f  %s%s\n",
                    mission.key.c_str(), mission.playerLevel, 100.0 * wins / n, mean(moves, options.seeds),
                    mean(seconds, options.seeds), seen["kelvo"] / n, seen["bombs"] / n, seen["back"] / n,
                    seen["pbomb"] / n, seen["spec"] / n, seen["offer"] / n, seen["bonus"] / n, seen["swch"] / n,
                    rewards.empty() ? "-" : rewards.c_str(),
                    stuck > 0 ? (" STUCK " + std::to_string(stuck)).c_str() : "");
    }
    std::printf("campaign:");
    for (const auto& [name, count] : campaign)
        std::printf(" %s=%d;", name.c_str(), count);
    std::printf("\n");
    return status;
}
