#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rivetfall/game/fight/HeadlessFight.hpp"

namespace tools {

/// One mission of the loaded campaign and the player the campaign expects there: the level the
/// player's first robot reaches by winning every mission before it once (the experience of each
/// of their fights at the middle of the step's level range, and of their experience rewards,
/// through the robot record's own levelling), its stat points spent evenly on the four stats,
/// and at each attach point the most valuable piece the robot may wear that the missions won by
/// then have unlocked (its base item where none has).
struct CampaignMission {
    std::string key;
    int displayOrder = 0;
    int playerLevel = 1;
    /// Attach point and equipment key, for every point that wears a piece.
    std::vector<std::pair<std::string, std::string>> equipment;
};

/// What a mission played once gave, beyond the fight's own tally.
struct CampaignPlay {
    rivetfall::game::fight::HeadlessResult fight;
    int score = 0;
    int botBucks = 0;
    int xp = 0;
    /// The analytics reward types the mission and its steps gave ("botbucks", "xp", ...).
    std::vector<std::string> rewards;
};

/// The missions of the loaded worlds in display order with their expected players. The game's
/// data must be loaded (HeadlessGameData).
std::vector<CampaignMission> campaignMissions();
/// Plays the mission headless with the bot for that player, on the content folder's board
/// layouts; throws what the run throws.
CampaignPlay playCampaignMission(const std::string& dir, const CampaignMission& mission, std::uint64_t seed,
                                 bool keepLog = false);
/// What the content check adds for the campaign, one "FILE: KEY.PATH: what is wrong" line each:
/// every equipment combo and robot base item built as a fight builds them, every store item's
/// tab, currencies and product, and every mission played once
/// by the bot to its end. The game's data must be loaded.
std::vector<std::string> checkCampaign(const std::string& dir);

} // namespace tools
