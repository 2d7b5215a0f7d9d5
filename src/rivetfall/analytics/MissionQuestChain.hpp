#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rivetfall::analytics {

/// Where a mission stands among the quests of the analytics records: the chain is its world
/// ("world_01" from the key "world_01_03"; missions of a tutorial count against "world_01") and
/// the chain's length is that world's mission count. The world records are reached through an
/// installed lookup, so the rule needs no data store; without one, every total is 0. The game
/// root and the headless tools install the one over the static-data store's worlds
/// (useStoredWorlds) and remove it when they go.
struct MissionQuestChain {
    std::string chainName;
    std::int32_t totalSteps = 0;

    static MissionQuestChain of(const std::string& missionKey);

    /// The mission count of the world of that key, or none when there is no such world.
    using WorldMissionCount = std::function<std::optional<std::int32_t>(const std::string& worldKey)>;
    /// An empty lookup removes it.
    static void setWorldMissionCount(WorldMissionCount lookup);
    /// Installs the lookup of the game: the missionCount of the store's WorldData of that key,
    /// read at each ask, so worlds loaded after the installation count.
    static void useStoredWorlds();
};

} // namespace rivetfall::analytics
