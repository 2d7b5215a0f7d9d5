#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CampaignPlay.hpp"
#include "Commands.hpp"
#include "ContentSettings.hpp"
#include "HeadlessGameData.hpp"
#include "ToolArguments.hpp"

// rivetfall-tool balance --content DIR [--seeds N] [--mission KEY]... [--settings FILE]
// Plays every mission of the content folder's campaign headless with the bot for seeds 1 to N
// (default 50), each with the player the campaign expects there (tools::campaignMissions: the
// level reached by winning every earlier mission once, its points spent evenly, the best piece
// unlocked by then at each attach point), and prints one line per mission: wins, mean moves
// made, mean fight clock seconds, and per run the kelvo modes, bombs (planted, thrown back, the
// player's), specials, extra-moves offers, bonus rounds, the opponents' actions and behaviour
// switches and the rewards of a won run; then what the whole campaign saw. With --mission (given
// once or more) only those missions are played, each still with the player the whole campaign
// expects there. Exit status 1 when a run did not end within the runner's tick limit or could
// not be played, 2 when a --mission key names no mission of the campaign.

namespace {

const char* USAGE = "usage: rivetfall-tool balance --content DIR [--seeds N] [--mission KEY]... [--settings FILE]\n";

struct Options {
    std::string dir;
    int seeds = 50;
    std::set<std::string> missions;
};

std::optional<Options> parseArguments(const std::vector<std::string>& args)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return std::nullopt;
        if (args[i] == "--content")
            o.dir = args[i + 1];
        else if (args[i] == "--seeds") {
            o.seeds = ToolArguments::wholeNumber<int>(args[i], args[i + 1]);
            if (o.seeds < 1)
                return std::nullopt;
        } else if (args[i] == "--mission")
            o.missions.insert(args[i + 1]);
        else
            return std::nullopt;
    }
    if (o.dir.empty())
        return std::nullopt;
    return o;
}

double mean(double total, int count) { return count > 0 ? total / count : 0.0; }

} // namespace

int runBalanceCommand(const std::vector<std::string>& arguments)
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
    const auto missions = tools::campaignMissions();
    for (const auto& key : options->missions) {
        bool known = false;
        for (const auto& mission : missions)
            known = known || mission.key == key;
        if (!known) {
            std::fprintf(stderr, "rivetfall-tool balance: no mission %s in the campaign\n", key.c_str());
            return 2;
        }
    }
    int status = 0;
    std::map<std::string, int> campaign;
    std::printf("%-20s %3s %5s %6s %6s %5s %5s %5s %5s %5s %5s %5s %4s  %s\n", "mission", "lvl", "wins", "moves",
                "secs", "kelvo", "bombs", "back", "pbomb", "spec", "offer", "bonus", "swch", "rewards of a win");
    for (const auto& mission : missions) {
        if (!options->missions.empty() && !options->missions.contains(mission.key))
            continue;
        int wins = 0;
        int stuck = 0;
        double moves = 0.0;
        double seconds = 0.0;
        std::map<std::string, int> seen;
        std::string rewards;
        for (int seed = 1; seed <= options->seeds; ++seed) {
            tools::CampaignPlay play;
            try {
                play = tools::playCampaignMission(options->dir, mission, static_cast<std::uint64_t>(seed));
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
        const double n = options->seeds;
        std::printf("%-20s %3d %4.0f%% %6.1f %6.1f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %4.2f  %s%s\n",
                    mission.key.c_str(), mission.playerLevel, 100.0 * wins / n, mean(moves, options->seeds),
                    mean(seconds, options->seeds), seen["kelvo"] / n, seen["bombs"] / n, seen["back"] / n,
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
