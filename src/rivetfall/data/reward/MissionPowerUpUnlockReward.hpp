#pragma once
#include <cstdint>
#include <string>

#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

/// One of, by precedence: a power-up slot unlocked ("unlockSlot"), a slot awarded
/// ("awardSlot"), or a power-up type unlocked ("powerUpType" by number); worth nothing.
class MissionPowerUpUnlockReward : public MissionReward {
  public:
    static inline const std::string SLOT_ICON = "textures/shared/board_FX.atf:powerup_meter_empty";
    static inline const std::string THROWN_SLOT_ICON = "textures/shared/board_FX.atf:powerup_heart_panel";
    static inline const std::string UNLOCK_SLOT_TEXT_ID = "MISSION_AWARD_UNLOCK_SLOT";

    MissionPowerUpUnlockReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionPowerUpUnlockReward"; }
    std::shared_ptr<tindrel::ui::SpriteBase> getRewardDisplay() override;
    std::shared_ptr<tindrel::ui::SpriteBase> getThrowRewardDisplay() override;

  protected:
    tindrel::analytics::AnalyticEventList give() override;

  private:
    bool unlocksType() const;
    /// The list or thrown display, from its layout: the slot icon at its scale, or the type's icon.
    std::shared_ptr<tindrel::ui::SpriteBase> display(const std::string& layout, const std::string& textField,
                                                     const std::string& slotIcon, double slotIconScale) const;

    bool _unlockSlot = false;
    bool _awardSlot = false;
    std::int32_t _powerUpType = -1;
};

} // namespace rivetfall::data::reward
