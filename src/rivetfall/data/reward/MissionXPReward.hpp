/*
 * Declares a reward whose amount is fixed when built and is paid through the base's giveReward,
 * which reaches the protected give.
 */
#pragma once
#include <cstdint>
#include <string>

#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

/// Experience, credited to the running mission's experience; worth nothing towards a budget.
class MissionXPReward : public MissionReward {
  public:
    MissionXPReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionXPReward"; }
    std::shared_ptr<tindrel::ui::SpriteBase> getRewardDisplay() override;
    std::shared_ptr<tindrel::ui::SpriteBase> getThrowRewardDisplay() override;
    std::int32_t amount() const { return _amount; }

  protected:
    tindrel::analytics::AnalyticEventList give() override;

  private:
    // Kept apart from the base's _value, so a selector subtracts 0 for this reward and its
    // bot-buck remainder is unaffected.
    std::int32_t _amount = 0;
};

} // namespace rivetfall::data::reward
