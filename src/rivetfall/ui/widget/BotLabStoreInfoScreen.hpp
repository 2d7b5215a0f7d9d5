#pragma once
#include <memory>
#include <string>

#include "platform/display/Event.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

namespace rivetfall::data {
class BotEquipmentData;
}
namespace tindrel::ui::widget {
class ButtonBase;
}
namespace platform::display {
class Tween;
}

namespace rivetfall::ui::widget {

/// The Bot Lab shop's purchase dialog, on the dialog layer: one piece of equipment in detail
/// (picture, name, description, full durability, stat changes against the piece the active
/// robot wears at the point) with Buy and Close. Buy charges the price, adds the piece, has the
/// active robot wear it at the point and closes; a player short of the piece's currency gets the
/// store on that currency's tab in place of the dialog, and nothing is charged. The glow behind
/// the Buy button pulses for as long as the dialog lives, on the dialog's own clock.
///
/// Layout "BotLabStoreInfoScreen": "name", "description" (texts), "purchaseBtn" (a text button
/// holding the text "costTxt" and the picture "costIcon"), "closeBtn", "durability" (an
/// EquipmentDurabilityWidget), "storeIcon", "purchaseGlow" and "statDelta1" to "statDelta3"
/// (each with "statIcon" and "txt"); the two buttons are required.
class BotLabStoreInfoScreen : public tindrel::ui::screen::ScreenBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string LAYOUT = "BotLabStoreInfoScreen";
    static inline const std::string SOURCE = "BotLab";
    static inline const std::string PURCHASE_TEXT = "BOT_LAB_PURCHASE_BTN";
    static constexpr double GLOW_PULSE_SECONDS = 1.0;

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabStoreInfoScreen"; }

    /// Throws Error "Missing layout item [...]" without "purchaseBtn" or "closeBtn".
    void init() override;
    void dispose() override;

    /// Shows the piece for the point; "blank" stands for the piece's first attach point.
    void setupWithEquipmentData(std::shared_ptr<data::BotEquipmentData> equipment, const std::string& point);

    const std::shared_ptr<data::BotEquipmentData>& equipmentData() const { return _equipmentData; }
    /// The point the piece is bought for, "blank" already resolved.
    const std::string& attachmentPoint() const { return _point; }
    /// The store tab a player short of the currency is sent to.
    const std::string& storeTab() const { return _storeTab; }

  private:
    void onPurchase(platform::display::Event& event);
    void onClose(platform::display::Event& event);
    void closeDialog();

    std::shared_ptr<data::BotEquipmentData> _equipmentData;
    std::string _point;
    std::string _storeTab;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _purchaseBtn;
    std::shared_ptr<tindrel::ui::widget::ButtonBase> _closeBtn;
    std::shared_ptr<platform::display::Tween> _glowPulse;
};

} // namespace rivetfall::ui::widget
