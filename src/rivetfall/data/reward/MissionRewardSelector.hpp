#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

/// A group of rewards filling a budget drawn in ["valueMin", "valueMax") when built: the
/// available listed rewards are kept in order and the budget left over is paid as bot bucks,
/// through the one listed bot-buck reward or a new one. Worth its budget. A second available
/// bot-buck reward throws DataError MULTIPLE_BOT_BUCKS.
class MissionRewardSelector : public MissionReward {
  public:
    static inline const std::string MULTIPLE_BOT_BUCKS =
        "Multiple MissionBotBuckRewards in MissionRewardSelector. There can be only one!";

    MissionRewardSelector(platform::runtime::Value data, platform::runtime::Value invalidateConditions);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionRewardSelector"; }

    const std::vector<std::shared_ptr<MissionReward>>& rewards() const { return _rewards; }

  protected:
    tindrel::analytics::AnalyticEventList give() override;

  private:
    std::vector<std::shared_ptr<MissionReward>> _rewards;
};

} // namespace rivetfall::data::reward
