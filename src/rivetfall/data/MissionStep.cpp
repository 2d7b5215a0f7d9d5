/*
 * Turns a mission step's record into fixed settings and, on request, into an opponent's agent, a
 * level and a set of rewards. The constructor settles both selection names, so the picks can
 * branch on them without meeting an unknown one. Agent and level picks take their numbers from the
 * caller's source, so with a seeded source the order and kind of picks decide what comes out
 * later.
 */
#include "rivetfall/data/MissionStep.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/AgentData.hpp"
#include "rivetfall/data/DataValues.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/reward/MissionReward.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/pool/Pool.hpp"

namespace rivetfall::data {

using platform::runtime::Error;
using platform::runtime::Value;
using tindrel::data::StaticDataManager;

namespace {

// Letter case counts in the match; a value that is not a string, or a string outside the list,
// gives the fallback.
std::string oneOf(const Value& name, std::initializer_list<const std::string*> known, const std::string& fallback)
{
    if (name.isString())
        for (const std::string* k : known)
            if (*k == name.asString())
                return *k;
    return fallback;
}

// The pool is built anew for each draw, so no state of an earlier draw is kept in it.
std::string drawFromPool(const std::string& poolName, tindrel::utils::IRandom& random)
{
    const auto data = StaticDataManager::instance().getStaticData<tindrel::data::pool::PoolData>(poolName);
    tindrel::data::pool::Pool pool(*data, random);
    return pool.getRandomEntryId();
}

/// A whole number drawn from r in [0, 1): r x (hi - lo) + lo, cut toward zero.
std::int32_t drawBetween(double lo, double hi, tindrel::utils::IRandom& random)
{
    return DataValues::wholeNumber(Value(random.nextDouble() * (hi - lo) + lo));
}

} // namespace

MissionStep::MissionStep(const Value& data)
    : _numBots(DataValues::wholeNumber(data.get("numBots"))),
      _agentSelectFunction(oneOf(data.get("agentSelectFunction"), {&DEFAULT_SELECT_FUNC, &AGENT_POOL_SELECT, &AGENT_SELECT},
                                 DEFAULT_SELECT_FUNC)),
      _agentSelectArgs(data.get("agentSelectArgs")),
      _agentLevelFunction(
          oneOf(data.get("agentLevelFunction"), {&DEFAULT_LEVEL_FUNC, &LEVEL_RANGE}, DEFAULT_LEVEL_FUNC)),
      _agentLevelArgs(data.get("agentLevelArgs")),
      _isBreakPoint(DataValues::flag(data.get("missionBreak"))),
      _rewards(data.get("rewards"))
{
    const Value board = data.get("boardSetup");
    _gameBoardLayout = DataValues::text(board.get("gameBoardLayout"));
    _dropWeights = board.get("dropWeights");
    _frenzyMeterMax = DataValues::number(board.get("frenzyMeterMax"), -1.0);
    _startingPattern = board.get("startingPattern");
}

// The first entry that covers the level wins, both ends included: with ranges 1 to 5 and 5 to 9,
// level 5 takes the first. An entry without maxLevel is open upward.
std::string MissionStep::defaultPoolName(std::int32_t playerLevel) const
{
    const Value levels = TweakableData::getArray("agentPoolLevels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Value entry = levels.at(i);
        const bool aboveMin = DataValues::number(entry.get("minLevel")) <= playerLevel;
        const Value max = entry.get("maxLevel");
        if (aboveMin && (max.isNull() || DataValues::number(max) >= playerLevel))
            return entry.get("poolName").toString();
    }
    // Without a pool the battle would meet no opponent; say which level the data leaves out.
    throw Error("No entry of agentPoolLevels covers player level [" + std::to_string(playerLevel) + "].");
}

std::shared_ptr<AgentData> MissionStep::pickAgent(std::int32_t playerLevel, tindrel::utils::IRandom& random) const
{
    std::string agentKey;
    if (_agentSelectFunction == AGENT_SELECT) {
        // A named agent takes nothing from the random source, unlike the two pool modes.
        agentKey = _agentSelectArgs.get("agentKey").toString();
    } else if (_agentSelectFunction == AGENT_POOL_SELECT) {
        agentKey = drawFromPool(_agentSelectArgs.get("agentPool").toString(), random);
    } else {
        // The level's pool lists pools; the second draw names the agent.
        agentKey = drawFromPool(drawFromPool(defaultPoolName(playerLevel), random), random);
    }
    return StaticDataManager::instance().getStaticData<AgentData>(agentKey);
}

std::int32_t MissionStep::pickLevel(std::int32_t playerLevel, tindrel::utils::IRandom& random) const
{
    // The upper level is left out unless both are equal: 3 and 6 give 3, 4 or 5, while 4 and 4
    // give 4.
    if (_agentLevelFunction == LEVEL_RANGE) {
        const double lo = DataValues::wholeNumber(_agentLevelArgs.get("agentLevelMin"));
        const double hi = DataValues::wholeNumber(_agentLevelArgs.get("agentLevelMax"));
        return drawBetween(lo, hi, random);
    }
    // Level 10 has the bounds 5 and 15, so it draws 5 to 14; level 1 has 0 and 1, which cuts to 0.
    // The floor of 0 keeps low levels from a negative bound.
    const double hi = std::trunc(playerLevel * 1.5);
    const double lo = std::max(0, playerLevel - 5);
    return drawBetween(lo, hi, random);
}

std::vector<std::shared_ptr<reward::MissionReward>> MissionStep::createRewards() const
{
    std::vector<std::shared_ptr<reward::MissionReward>> out;
    for (std::size_t i = 0; i < _rewards.size() && _rewards.isList(); ++i) {
        auto reward = reward::MissionReward::create(_rewards.at(i));
        // Availability is asked at the time of the call, so a later call may return a different
        // set.
        if (reward->isAvailable())
            out.push_back(std::move(reward));
    }
    return out;
}

} // namespace rivetfall::data
