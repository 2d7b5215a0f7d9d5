#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "tindrel/ui/widget/ButtonBase.hpp"

namespace rivetfall::data {
class BotEquipmentData;
class IAttachPointStatuses;
} // namespace rivetfall::data
namespace rivetfall::data::player {
class BotEquipmentInfo;
}
namespace tindrel::ui::widget {
class TextField;
}

namespace rivetfall::ui::widget {

class GlowSpinner;

/// A tile of the Bot Lab's shop: one piece of equipment for one attach point, with its picture,
/// name, price and up to three stat changes against the piece the robot wears there. A piece
/// the player may not buy at that point yet (its point locked, or the piece itself) shows the
/// locked look: half transparent, no name or price, and it takes no taps. A tap marks the piece
/// as seen by the player and sends "INVENTORY_ITEM_SELECTED" (bubbling, the piece's key as data);
/// whoever shows the tile listens to "triggered" for what follows.
///
/// Layout: "name", "cost" (texts), "costIcon", "storeIcon", "lockedDisplay" (pictures),
/// "itemGlow" (a GlowSpinner), "statDelta1" to "statDelta3" (each with "statIcon" and "txt"),
/// all optional; the state looks "upSlice", "downSlice" and "disabledSlice" (any sprites),
/// optional. The tile holds its piece; the shop's list holds the tile.
class BotLabStoreItem : public tindrel::ui::widget::ButtonBase {
  public:
    static inline const std::string PACKAGE = "com.quorvane.rivetfall.ui.widget";
    static inline const std::string BOT_BUCKS = "botbucks";
    static inline const std::string QBITS = "qbits";
    static inline const std::string BOT_BUCKS_ICON = "textures/shared/main_menu.atf:botbucks_hud_icon";
    static inline const std::string QBITS_ICON = "textures/shared/main_menu.atf:premium_hud_icon";
    static constexpr std::uint32_t BOT_BUCKS_COLOR = 0xFFFFE83C;
    static constexpr std::uint32_t QBITS_COLOR = 0xFFFFFFFF;
    static constexpr double LOCKED_ALPHA = 0.5;

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabStoreItem"; }

    /// Hides and pauses the glow and listens to its own taps.
    void init() override;
    void dispose() override;

    /// Shows the piece for the point against `worn` (the piece the robot wears there, or none),
    /// with the locked look decided by the player's attach points (the current player when none
    /// is given).
    void setupFromEquipmentData(std::shared_ptr<data::BotEquipmentData> equipment, const std::string& point,
                                const std::shared_ptr<data::player::BotEquipmentInfo>& worn,
                                const data::IAttachPointStatuses* player = nullptr);
    /// Shows and starts the glow, or hides and pauses it.
    void highlight(bool on);

    const std::shared_ptr<data::BotEquipmentData>& equipmentData() const { return _equipmentData; }
    const std::string& attachmentPoint() const { return _point; }
    /// Whether the tile shows the locked look.
    bool locked() const { return _locked; }

    void setUpState() override;
    void setHoverState() override;
    void setDownState() override;
    void setSelectedState() override;
    void setDisabledState() override;

    /// The room the tile takes in the shop's list is its card's: the glow around its picture
    /// may reach past the card's edge without pushing the tiles apart.
    double width() const override;
    double height() const override;

  private:
    platform::display::Rectangle cardBounds() const;
    void onTriggered(platform::display::Event& event);
    void showSlice(const char* id, int state);
    void setShown(const char* id, bool visible) const;

    std::shared_ptr<data::BotEquipmentData> _equipmentData;
    std::shared_ptr<GlowSpinner> _glow; // or none
    std::string _point;
    bool _locked = false;
};

} // namespace rivetfall::ui::widget
