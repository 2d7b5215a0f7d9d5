#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/reward/MissionReward.hpp"

namespace rivetfall::data::reward {

/// One equipment item, picked when built among the unlocked definitions valued in
/// ["valueMin", "valueMax"] with one of the "tags", weighted towards "valueBaseLine" and low
/// values; worth the chosen item's value. With no candidate it logs NO_CANDIDATE at ERROR and
/// gives nothing.
class MissionItemReward : public MissionReward {
  public:
    static inline const std::string NO_CANDIDATE = "No unlocked items in value range provided for MissionItemReward";

    MissionItemReward(platform::runtime::Value data, platform::runtime::Value invalidateConditions);
    std::string qualifiedClassName() const override { return PACKAGE + "::MissionItemReward"; }
    std::shared_ptr<tindrel::ui::SpriteBase> getRewardDisplay() override;
    std::shared_ptr<tindrel::ui::SpriteBase> getThrowRewardDisplay() override;

    /// The weight of each candidate: range ÷ distance from the base line ÷ value, a distance
    /// or value of 0 counting as 1.
    static std::vector<double> weights(const std::vector<std::shared_ptr<BotEquipmentData>>& candidates, double range,
                                       double baseLine);

    const std::shared_ptr<BotEquipmentData>& botEquipmentData() const { return _botEquipmentData; }
    /// The owned item made when given; null before, or when no item was chosen.
    const std::shared_ptr<player::BotEquipmentInfo>& getRewardedItemInfo() const { return _rewardedItemInfo; }

  protected:
    tindrel::analytics::AnalyticEventList give() override;

  private:
    std::shared_ptr<BotEquipmentData> _botEquipmentData;
    std::shared_ptr<player::BotEquipmentInfo> _rewardedItemInfo;
};

} // namespace rivetfall::data::reward
