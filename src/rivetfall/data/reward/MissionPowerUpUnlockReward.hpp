#pragma once
#include <cstdint>
#include <string>

#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

/// One of, by precedence: a power-up slot unlocked ("unlockSlot"), a slot awarded
/// ("awardSlot"), or a power-up type unlocked ("powerUpType" by number); worth nothing.
class MissionPowerUpUnlockReward : public MissionReward {
  public:
    MissionPowerUpUnlockReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionPowerUpUnlockReward"; }

  protected:
    tindrel::analytics::AnalyticEventList give() override;

  private:
    bool _unlockSlot = false;
    bool _awardSlot = false;
    std::int32_t _powerUpType = -1;
};

} // namespace rivetfall::data::reward
