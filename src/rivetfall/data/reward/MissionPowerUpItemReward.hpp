#pragma once
#include <cstdint>
#include <string>

#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

/// A count of power-ups of one type, drawn in ["valueMin", "valueMax") when built; worth the
/// count times the type's entry of "powerUpCosts". Throws DataError UNKNOWN_TYPE when
/// "powerUpType" names none of the seven types.
class MissionPowerUpItemReward : public MissionReward {
  public:
    MissionPowerUpItemReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionPowerUpItemReward"; }
    std::shared_ptr<tindrel::ui::SpriteBase> getRewardDisplay() override;
    std::shared_ptr<tindrel::ui::SpriteBase> getThrowRewardDisplay() override;
    /// Where the count goes in the list display's title.
    static inline const std::string VALUE_MARK = "<value>";
    static inline const std::string UNKNOWN_TYPE =
        "MissionPowerUpItemReward needs a powerUpType that names a power-up: ";
    std::int32_t numToGive() const { return _numToGive; }
    std::int32_t powerUpType() const { return _powerUpType; }

  protected:
    tindrel::analytics::AnalyticEventList give() override;

  private:
    std::int32_t _numToGive = 0;
    std::int32_t _powerUpType = -1;
};

} // namespace rivetfall::data::reward
