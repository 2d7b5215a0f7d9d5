/*
 * Derives a quest chain from a mission key: the key's first two pieces name the world, and the
 * installed lookup supplies its mission count. The lookup is process-wide state shared by all
 * callers of of().
 */
#include "rivetfall/analytics/MissionQuestChain.hpp"

#include <vector>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "tindrel/data/StaticDataManager.hpp"

namespace rivetfall::analytics {

namespace {

MissionQuestChain::WorldMissionCount& lookupSlot()
{
    // Created on first use, so it is ready even for calls made during static initialization.
    static MissionQuestChain::WorldMissionCount lookup;
    return lookup;
}

std::vector<std::string> splitAtUnderscores(const std::string& key)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = key.find('_'); at != std::string::npos; at = key.find('_', start)) {
        pieces.push_back(key.substr(start, at - start));
        start = at + 1;
    }
    // The rest is added even when empty, so the result has at least one piece and pieces[0] is
    // valid.
    pieces.push_back(key.substr(start));
    return pieces;
}

} // namespace

void MissionQuestChain::setWorldMissionCount(WorldMissionCount lookup)
{
    lookupSlot() = std::move(lookup);
}

void MissionQuestChain::useStoredWorlds()
{
    setWorldMissionCount([](const std::string& worldKey) -> std::optional<std::int32_t> {
        // The store is asked inside the lambda, which captures nothing.
        const auto& store = tindrel::data::StaticDataManager::instance();
        if (!store.hasStaticData<data::WorldData>(worldKey))
            return std::nullopt;
        return store.getStaticData<data::WorldData>(worldKey)->missionCount();
    });
}

MissionQuestChain MissionQuestChain::of(const std::string& missionKey)
{
    const auto pieces = splitAtUnderscores(missionKey);
    MissionQuestChain chain;
    chain.chainName = pieces.size() > 1 ? pieces[0] + "_" + pieces[1] : pieces[0];
    // A second piece that is no number (or none at all) reads as 0.
    const std::int64_t number = pieces.size() > 1 ? platform::runtime::Value(pieces[1]).toInt() : 0;
    // A second spelling without leading zeros: "world_01_03" gives the chain "world_01" and the
    // candidate "world_1".
    std::string secondCandidate = pieces[0] + "_" + std::to_string(number);
    // Tests only the first two pieces, and is case-sensitive.
    if (chain.chainName.find("Tutorial") != std::string::npos) {
        chain.chainName = "world_01";
        secondCandidate = "world_1";
    }
    // The second spelling is tried only when the first finds no world; a count of 0 counts as
    // found. The chain keeps its first name either way.
    if (const auto& lookup = lookupSlot()) {
        if (const auto count = lookup(chain.chainName))
            chain.totalSteps = *count;
        else if (const auto second = lookup(secondCandidate))
            chain.totalSteps = *second;
    }
    return chain;
}

} // namespace rivetfall::analytics
