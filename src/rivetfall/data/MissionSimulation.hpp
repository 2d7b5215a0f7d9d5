#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rivetfall/data/GameInfo.hpp"

namespace rivetfall::data {

/// Plays one run of a mission headless, for balancing and for replay checks: a fresh player
/// (full lives, every attach point unlocked, one robot of the first robot definition), then
/// scripted fights drawn from one seeded generator: each fight three chains of 3 to 7 plain
/// tiles, a combo from every equipped point and 20 seconds of play. A won run beats every
/// opponent of every step (an endless step counts one) and wins the mission; a lost run loses
/// its first fight and the mission. The static data must be loaded and the game's object
/// constructor installed; the player record and the run are made and dropped here.
class MissionSimulation {
  public:
    struct Result {
        std::int32_t fights = 0;
        std::int32_t totalScore = 0;
        MissionCompleteInfo complete;
        /// One line per reward built for the run: where it belongs, its class, value, whether it
        /// was paid, and the chosen item or count where the kind has one; selectors' rewards
        /// follow them indented.
        std::vector<std::string> rewards;
        /// Every analytics event sent during the run, as its JSON data.
        std::vector<std::string> events;

        /// The printed form, ending in a newline.
        std::string text() const;
    };

    /// Throws Error "No mission [key] in the game data." for an unknown mission.
    static Result run(const std::string& missionKey, std::uint64_t seed, bool won);
};

} // namespace rivetfall::data
