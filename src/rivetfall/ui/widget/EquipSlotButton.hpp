#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tindrel/ui/widget/CompositeToggleButton.hpp"

namespace rivetfall::data::player {
class BotEquipmentInfo;
}

namespace rivetfall::ui::widget {

class EquipmentDurabilityWidget;

/// One attach point of the Bot Lab's robot: a toggle of the robot view's slot group that shows
/// what the robot wears there. An empty point, or one that holds only the robot's own base item,
/// shows the empty slices and the "blank" picture (its trigger picture grey when nothing at all
/// is there); a real piece shows the full slices, its durability pips (a wrench instead when it
/// is broken) and up to two of its stat effects. A locked point shows the lock and cannot be
/// tapped. "newIcon" invites the player to fill the point.
///
/// Layout: "upSlice" and "downSlice" (the full look), "emptyUpSlice" and "emptyDownSlice" (the
/// empty look), "blank", "locked", "triggerIcon", "repairIcon", "durability"
/// (EquipmentDurabilityWidget), "statIcon1", "statIcon2", "statDeltaTxt1", "statDeltaTxt2" and
/// "newIcon"; a missing one is skipped. The descriptor's "statIcons" maps a stat name to the
/// picture of that stat. Listens for "ITEM_REPAIRED" from init to dispose.
class EquipSlotButton : public tindrel::ui::widget::CompositeToggleButton {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static constexpr std::uint32_t GREY = 0x808080;
    static constexpr std::uint32_t WHITE = 0xFFFFFF;

    std::string qualifiedClassName() const override { return PACKAGE + "::EquipSlotButton"; }

    void setupFromLayout(const Value& itemDescriptor) override;
    void init() override;
    void dispose() override;

    /// The piece worn at the point, or null; while locked only the stored piece changes.
    void setEquipmentInfo(std::shared_ptr<data::player::BotEquipmentInfo> equipment);
    const std::shared_ptr<data::player::BotEquipmentInfo>& equipmentInfo() const { return _equipment; }
    /// False: the locked look, and the button takes no taps. True: the look of the stored piece.
    void setEnabled(bool value);
    /// Shows or hides "newIcon".
    void setShowNotification(bool value);

  private:
    void redraw();
    void showEmptySlices(bool empty);
    void hideStats();
    void onItemRepaired(platform::display::Event& event);
    std::shared_ptr<platform::display::DisplayObject> child(const std::string& id) const;
    void show(const std::string& id, bool visible) const;

    std::shared_ptr<data::player::BotEquipmentInfo> _equipment;
    std::map<std::string, std::string> _statIcons;
    bool _listening = false;
    tindrel::ui::SpriteBase* _fullUp = nullptr;
    tindrel::ui::SpriteBase* _fullDown = nullptr;
    tindrel::ui::SpriteBase* _emptyUp = nullptr;
    tindrel::ui::SpriteBase* _emptyDown = nullptr;
};

} // namespace rivetfall::ui::widget
