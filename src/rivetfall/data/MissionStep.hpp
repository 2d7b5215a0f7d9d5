#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"
#include "tindrel/utils/Random.hpp"

namespace rivetfall::data {

class AgentData;
namespace reward {
class MissionReward;
}

/// One step of a mission: how many opponents it holds, how each opponent's agent and level are
/// chosen, whether it ends at a break point, its board overrides and its reward descriptors
/// (rewards are built only when asked). Read-only after construction; the random picks draw
/// from the source they are given.
class MissionStep {
public:
    static constexpr std::int32_t INFINITE_BOTS = -1;
    /// The most opponents a step that ends may hold.
    static constexpr std::int32_t MAX_BOTS = 100;
    static inline const std::string DEFAULT_SELECT_FUNC = "defaultSelectFunc";
    static inline const std::string AGENT_POOL_SELECT = "agentPoolSelect";
    static inline const std::string AGENT_SELECT = "agentSelect";
    static inline const std::string DEFAULT_LEVEL_FUNC = "defaultLevelFunc";
    static inline const std::string LEVEL_RANGE = "levelRange";

    explicit MissionStep(const platform::runtime::Value& data);

    std::int32_t numBots() const { return _numBots; }
    bool isBreakPoint() const { return _isBreakPoint; }
    const std::optional<std::string>& gameBoardLayout() const { return _gameBoardLayout; }
    /// The step's own drop weights, or null.
    const platform::runtime::Value& dropWeights() const { return _dropWeights; }
    /// -1 when the step does not override the meter's maximum.
    double frenzyMeterMax() const { return _frenzyMeterMax; }
    const platform::runtime::Value& startingPattern() const { return _startingPattern; }
    /// The selection names in force (unknown names already replaced by the defaults).
    const std::string& agentSelectFunction() const { return _agentSelectFunction; }
    const std::string& agentLevelFunction() const { return _agentLevelFunction; }
    const platform::runtime::Value& rewardDescriptors() const { return _rewards; }

    /// Runs the step's agent selection for a player of that level. Missing agents and pools
    /// throw the store's error; a level that no "agentPoolLevels" entry covers throws
    /// "No entry of agentPoolLevels covers player level [N].".
    std::shared_ptr<AgentData> pickAgent(std::int32_t playerLevel, tindrel::utils::IRandom& random) const;
    /// Runs the step's level selection for a player of that level.
    std::int32_t pickLevel(std::int32_t playerLevel, tindrel::utils::IRandom& random) const;
    /// One new reward per descriptor, in order, keeping only those available now.
    std::vector<std::shared_ptr<reward::MissionReward>> createRewards() const;

private:
    std::string defaultPoolName(std::int32_t playerLevel) const;

    std::int32_t _numBots = 0;
    std::string _agentSelectFunction;
    platform::runtime::Value _agentSelectArgs;
    std::string _agentLevelFunction;
    platform::runtime::Value _agentLevelArgs;
    bool _isBreakPoint = false;
    std::optional<std::string> _gameBoardLayout;
    platform::runtime::Value _dropWeights;
    double _frenzyMeterMax = -1;
    platform::runtime::Value _startingPattern;
    platform::runtime::Value _rewards;
};

} // namespace rivetfall::data
