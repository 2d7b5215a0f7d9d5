/*
 * Settles who the player meets next by asking the mission step for an agent and then letting that
 * agent shape the rest. Every draw shares one random source, so the order of the calls decides
 * which opponent a given random sequence yields.
 */
#include "rivetfall/game/fight/OpponentPick.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/MissionStep.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::game::fight {

OpponentChoice chooseOpponent(const data::MissionStep& step, std::int32_t playerLevel, tindrel::utils::IRandom& random)
{
    auto& store = tindrel::data::StaticDataManager::instance();
    OpponentChoice choice;
    choice.agent = step.pickAgent(playerLevel, random);
    // Without an agent, or with an agent that names no type, control falls to the draw from the
    // whole table.
    if (const auto key = choice.agent ? choice.agent->randomBotKey(random) : std::nullopt) {
        choice.type = store.getStaticData<data::RobotData>(*key);
    } else {
        const auto all = store.getAllAsArray<data::RobotData>();
        if (!all || all->empty())
            throw platform::runtime::Error(NO_ROBOT_TYPE);
        // Truncation gives equal slots: a draw of 0.5 over 5 types is 2.5, so index 2. The clamp
        // below keeps a draw of exactly 1.0 inside the array.
        const auto index = static_cast<std::size_t>(random.nextDouble() * static_cast<double>(all->size()));
        choice.type = (*all)[std::min(index, all->size() - 1)];
    }
    choice.name = choice.agent ? choice.agent->botName(random) : std::string();
    choice.level = step.pickLevel(playerLevel, random);
    return choice;
}

} // namespace rivetfall::game::fight
