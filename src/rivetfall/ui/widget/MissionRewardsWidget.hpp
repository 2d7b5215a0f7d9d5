#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::reward {
class MissionReward;
}

namespace rivetfall::ui::widget {

/// Up to four rewards shown side by side in the slots "reward1" to "reward4" of its layout.
///
/// Ownership: each slot owns the reward display put into it.
class MissionRewardsWidget : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static constexpr int SLOTS = 4;

    std::string qualifiedClassName() const override { return PACKAGE + "::MissionRewardsWidget"; }
    void init() override;

    /// The display of each of the first four rewards in its slot, in order; a reward without a
    /// display leaves its slot empty.
    void setup(const std::vector<std::shared_ptr<data::reward::MissionReward>>& rewards);

    const std::vector<std::shared_ptr<tindrel::ui::SpriteBase>>& slots() const { return _slots; }

  private:
    std::vector<std::shared_ptr<tindrel::ui::SpriteBase>> _slots;
};

} // namespace rivetfall::ui::widget
