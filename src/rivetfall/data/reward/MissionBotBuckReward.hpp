#pragma once
#include <cstdint>
#include <string>

#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

/// Bot bucks, credited to the running mission's earnings; worth its amount.
class MissionBotBuckReward : public MissionReward {
  public:
    MissionBotBuckReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionBotBuckReward"; }
    std::shared_ptr<tindrel::ui::SpriteBase> getRewardDisplay() override;
    std::shared_ptr<tindrel::ui::SpriteBase> getThrowRewardDisplay() override;
    /// The amount becomes the larger of (amount + delta) and 0.
    void addAmount(std::int32_t delta);

  protected:
    tindrel::analytics::AnalyticEventList give() override;
};

} // namespace rivetfall::data::reward
