#pragma once
#include <memory>

#include "rivetfall/ui/screen/SimpleGraphicDialog.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::data {
class BotEquipmentData;
class IAttachPointStatuses;
} // namespace rivetfall::data

namespace rivetfall::ui::widget {
class GlowSpinner;
}

namespace rivetfall::ui::screen {

/// The announcement of a newly available piece of equipment: its store icon over a spinning
/// glow, its slot and name, its description, "to the Bot Lab" and "continue". Each time it
/// has come in, the icon grows from 0.87 to full size over 1.3 s with a stinger. The glow and
/// text fields belong to the dialog's tree.
class EquipmentUnlockDialog : public SimpleGraphicDialog {
  public:
    static inline const std::string TITLE_ID = "UNLOCKED_EQUIPMENT_TITLE";
    static inline const std::string YES_ID = "TO_BOT_LAB";
    static inline const std::string NO_ID = "BUTTON_CONTINUE";
    static constexpr double ACTIVATION_DELAY = 0.7;
    static constexpr double ICON_START_SCALE = 0.87;
    static constexpr double ICON_GROW_SECONDS = 1.3;
    static inline const std::string STINGER = "sounds/Combo_stinger_04.mp3";

    EquipmentUnlockDialog() = default;

    std::string qualifiedClassName() const override { return PACKAGE + "::EquipmentUnlockDialog"; }

    void init() override;
    void onInComplete() override;
    /// Shows the first attach point of the piece that is unlocked for the player (the piece's
    /// first point when none is), with that point's store icon and slot name.
    void setupWithEquipment(const data::BotEquipmentData& equipment, Callback acceptCallback = {},
                            Callback cancelCallback = {});
    /// As above, with the attach-point states of another player record than the current one.
    void setupWithEquipment(const data::BotEquipmentData& equipment, const data::IAttachPointStatuses* player,
                            Callback acceptCallback, Callback cancelCallback);

    widget::GlowSpinner* itemGlow() const { return _itemGlow; }
    tindrel::ui::widget::TextField* slotDescription() const { return _slotDescription; }
    tindrel::ui::widget::TextField* itemName() const { return _itemName; }
    /// The attach point the dialog shows, once set up.
    const std::string& shownAttachPoint() const { return _shownPoint; }

  private:
    widget::GlowSpinner* _itemGlow = nullptr;
    tindrel::ui::widget::TextField* _slotDescription = nullptr;
    tindrel::ui::widget::TextField* _itemName = nullptr;
    std::string _shownPoint;
};

} // namespace rivetfall::ui::screen
