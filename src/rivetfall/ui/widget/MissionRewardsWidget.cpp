/*
 * Finds the numbered reward slots in init() and hangs each reward's display in the slot of the
 * same index.
 */
#include "rivetfall/ui/widget/MissionRewardsWidget.hpp"

#include "rivetfall/data/reward/MissionReward.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"

namespace rivetfall::ui::widget {

using tindrel::ui::SpriteBase;

void MissionRewardsWidget::init()
{
    for (int i = 1; i <= SLOTS; ++i)
        _slots.push_back(requiredChild<SpriteBase>(*this, "reward" + std::to_string(i), "MissionRewardsWidget"));
    SpriteBase::init();
}

void MissionRewardsWidget::setup(const std::vector<std::shared_ptr<data::reward::MissionReward>>& rewards)
{
    // Both bounds matter: rewards beyond the last slot are ignored, and before init() there are no
    // slots, so nothing is shown.
    for (std::size_t i = 0; i < rewards.size() && i < _slots.size(); ++i)
        if (rewards[i])
            if (auto display = rewards[i]->getRewardDisplay())
                _slots[i]->addChild(display);
}

} // namespace rivetfall::ui::widget
