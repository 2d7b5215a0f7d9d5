#pragma once
#include <memory>
#include <string>

#include "tindrel/ui/SpriteBase.hpp"

namespace platform::display {
class Tween;
}
namespace rivetfall::data {
class BotEquipmentData;
}
namespace rivetfall::data::player {
class BotEquipmentInfo;
}

namespace rivetfall::ui::widget {

/// One card of the Bot Lab's equipment tab: a piece the player owns, shown for an attach point,
/// with its picture, name, description, durability and how it would change the robot's stats
/// against what the robot wears there; its buttons equip or take off the piece, repair it when
/// broken and sell it (after a question) for a price that falls with its durability.
///
/// Layout "BotLabInventoryItem": "name", "description" (texts), "equippedTag", "storeIcon"
/// (pictures), "equipBtn", "sellBtn" (with "costTxt" and "costIcon"), "repairBtn" (with
/// "costTxt") (text buttons), "durability" (EquipmentDurabilityWidget), "statDelta1" to
/// "statDelta3" (each with "statIcon" and "txt"), all required; "giftBtn" and "equipGlow",
/// optional. Listens for "ITEM_EQUIPPED" and "ITEM_REPAIRED" from init to dispose.
class BotLabInventoryItem : public tindrel::ui::SpriteBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string LAYOUT = "BotLabInventoryItem";
    static inline const std::string SELL_SOURCE = "BotLab";
    static inline const std::string REPAIR_SUBSOURCE = "recharge";
    static inline const std::string QBITS_ICON = "textures/shared/main_menu.atf:premium_hud_icon";
    static inline const std::string BOT_BUCKS_ICON = "textures/shared/main_menu.atf:botbucks_hud_icon";
    static constexpr double GLOW_SECONDS = 1;

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabInventoryItem"; }

    /// Throws Error "Missing layout item [...]" when a required item is missing.
    void init() override;
    void dispose() override;

    /// Binds the card to the piece, shown for the point.
    void setupWithOwnedEquipment(std::shared_ptr<data::player::BotEquipmentInfo> owned, const std::string& point);
    /// Shows the glow, pulsing without end, or hides it.
    void highlight(bool enabled = true);

    const std::shared_ptr<data::player::BotEquipmentInfo>& ownedEquipment() const { return _owned; }
    const std::string& attachPoint() const { return _point; }

    /// The price the piece sells for now.
    std::int32_t sellPrice() const;

  private:
    void drawButtons();
    void drawStatDeltas();
    void equipOrUnequip();
    void repair();
    void askToSell();
    void sell();
    void onEquipTriggered(platform::display::Event& event);
    void onRepairTriggered(platform::display::Event& event);
    void onSellTriggered(platform::display::Event& event);
    void onItemEquipped(platform::display::Event& event);
    void onItemRepaired(platform::display::Event& event);
    void listen(bool on);

    std::shared_ptr<data::player::BotEquipmentInfo> _owned;
    std::shared_ptr<data::BotEquipmentData> _kind;
    std::string _point;
    bool _listening = false;
    std::shared_ptr<platform::display::Tween> _glowPulse;
};

} // namespace rivetfall::ui::widget
