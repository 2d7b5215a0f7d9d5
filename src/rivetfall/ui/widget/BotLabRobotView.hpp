#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace rivetfall::data::player {
class BotEquipmentInfo;
class RobotInfo;
} // namespace rivetfall::data::player
namespace rivetfall::ui::screen::robot {
class Robot;
}
namespace tindrel::ui::widget {
class ButtonBase;
class ToggleContainer;
} // namespace tindrel::ui::widget

namespace rivetfall::ui::widget {

class EquipSlotButton;

/// The Bot Lab's robot: the animated puppet on its stand, its name, level and class, and its
/// experience towards the next level; around it one slot button per attach point (a radio
/// group: the selected point is the one the item panels show) and Repair All, which restores
/// every worn piece for bot bucks. The puppet reacts to what happens to its equipment: a
/// change of piece plays an animation chosen by the attach point, a repair a victory pose.
///
/// Layout: "robotContainer" (takes no touches), "robotName", "robotDesc", "xpStats" (texts)
/// and "xpBar" (progress bar), required; the toggle group "itemSlotContainer" holding one
/// EquipSlotButton per attach point, named after the point, and the button "repairAllBtn"
/// with its text "costTxt", optional. Listens for "ITEM_EQUIPPED" and "ITEM_REPAIRED" from init
/// to dispose.
class BotLabRobotView : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string BLANK = "blank";
    /// Dispatched on the view itself (not bubbling), with the attach point as data.
    static inline const std::string ATTACHMENT_POINT_SELECTED = "ATTACHMENT_POINT_SELECTED";
    static inline const std::string REPAIR_SOURCE = "storeScreen";
    static inline const std::string REPAIR_ALL_SUBSOURCE = "rechargeAll";
    static inline const std::string REPAIR_SOUND = "sounds/health_charge.mp3";
    static inline const std::string UNEQUIP_SOUND = "sounds/tile_remove.mp3";

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabRobotView"; }

    void init() override;
    void dispose() override;

    /// Builds the puppet and fills the texts, the bar and the slots.
    void setBot(std::shared_ptr<data::player::RobotInfo> robot);
    /// Shows the slots of points that are not hidden (enabled when unlocked) or hides them all,
    /// selects "blank", and shows Repair All when visible and something needs repairing.
    void resetSlotButtons(bool visible);
    /// Switches the point's slot on ("blank": none) and announces the point; nothing when it is
    /// selected already.
    void selectItemSlot(const std::string& point);
    const std::string& activeSlot() const { return _activeSlot; }
    const std::shared_ptr<screen::robot::Robot>& puppet() const { return _puppet; }
    /// The bot bucks that repairing every worn piece costs.
    std::int32_t repairAllCost() const;
    /// The slot of an attach point, or null.
    std::shared_ptr<EquipSlotButton> slotButton(const std::string& point) const;

  private:
    void recount();
    void repairAll();
    void onRepairAllTriggered(platform::display::Event& event);
    void onItemEquipped(platform::display::Event& event);
    void onItemRepaired(platform::display::Event& event);
    void play(const std::string& animation, const std::optional<std::string>& sound);
    void listen(bool on);

    std::shared_ptr<data::player::RobotInfo> _robot;
    std::shared_ptr<screen::robot::Robot> _puppet;
    std::string _activeSlot = BLANK;
    bool _slotsVisible = true;
    bool _listening = false;
    std::array<std::shared_ptr<EquipSlotButton>, 8> _slots;
    std::shared_ptr<tindrel::ui::widget::ToggleContainer> _slotGroup;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _repairAllBtn;
};

} // namespace rivetfall::ui::widget
