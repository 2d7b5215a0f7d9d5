#pragma once
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class RobotInfo;
}
namespace rivetfall::ui::screen::robot {
class Robot;
}

namespace rivetfall::ui::widget {

/// The Bot Lab's robot: the animated puppet on its stand, its name, level and class, and its
/// experience towards the next level. The attach-point slots ("itemSlotContainer") and Repair
/// All ("repairAllBtn") are shown or hidden with the item panels.
///
/// Layout: "robotContainer" (takes no touches), "robotName", "robotDesc", "xpStats" (texts)
/// and "xpBar" (progress bar), required; "itemSlotContainer" and "repairAllBtn", optional.
class BotLabRobotView : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string BLANK = "blank";

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabRobotView"; }

    void init() override;
    void dispose() override;

    /// Builds the puppet and fills the texts and the bar.
    void setBot(std::shared_ptr<data::player::RobotInfo> robot);
    /// Shows or hides the slots and Repair All, and selects "blank".
    void resetSlotButtons(bool visible);
    const std::string& activeSlot() const { return _activeSlot; }
    const std::shared_ptr<screen::robot::Robot>& puppet() const { return _puppet; }

  private:
    std::shared_ptr<data::player::RobotInfo> _robot;
    std::shared_ptr<screen::robot::Robot> _puppet;
    std::string _activeSlot = BLANK;
};

} // namespace rivetfall::ui::widget
