#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivetfall/ui/widget/BotLabItemPanel.hpp"

namespace rivetfall::data {
class BotEquipmentData;
}

namespace rivetfall::ui::widget {

/// The Bot Lab's Shop tab: for the active robot and the chosen attach point ("blank": every
/// point), every equipment kind for sale that the player does not own yet, as BotLabStoreItem
/// tiles, those the player may buy now first. Owning a piece of a kind (worn or not, on any
/// robot) takes the kind out of the shop at every point; a robot's base items do not count. The
/// arrows step through the unlocked attach points and then "blank". A tap on an open tile pushes
/// the purchase dialog (BotLabStoreInfoScreen) on the dialog layer for the tile's piece and the
/// panel's point. A purchase rebuilds the list at once while the tab shows, else at the next
/// showAttachmentPoint. A tile's stat changes are against what the active robot wears, so a
/// change of what it wears ("ITEM_EQUIPPED", also the one right after a purchase in the dialog)
/// rebuilds the list the same way.
///
/// The layout is the base panel's; each tile is built from the layout its kind names as
/// "storeLayout" for the tile's point, which must build a BotLabStoreItem.
class BotLabShopPanel : public BotLabItemPanel {
  public:
    static inline const std::string ALL_POINTS_TITLE = "BOT_LAB_ITEM_SLOT_ALL";
    static inline const std::string NOT_A_TILE = "The shop tile layout does not build a BotLabStoreItem [";

    std::string qualifiedClassName() const override { return PACKAGE + "::BotLabShopPanel"; }

    /// The base panel's start, then shows "blank"; listens for "ITEM_EQUIPPED" until dispose.
    void init() override;
    void dispose() override;

    /// A point already shown is only rebuilt when a purchase is pending; another point is shown
    /// as the base does, with the arrows shown only when there is more than one point to step
    /// through, and "blank" titled as all points with no trigger picture.
    void showAttachmentPoint(const std::optional<std::string>& point) override;

    /// The point a tile is shown for: the panel's point, or the kind's first point at "blank".
    std::string tilePointFor(const data::BotEquipmentData& kind) const;

  protected:
    /// The unlocked attach points in their fixed order, then "blank".
    std::vector<std::string> getAvailableAttachmentPoints() const override;
    /// The kinds for sale for the active robot at the point, locked ones included, less those
    /// the player owns; the ones with an unlocked point and met unlock conditions first.
    std::vector<Record> getDisplayData() override;
    Card createDisplayItem(const Record& record) override;
    /// The tile of the same kind (by key).
    Card findDisplayItem(const Record& record) const override;
    void highlightItemDisplay(tindrel::ui::SpriteBase& card) override;

  private:
    void onTileTriggered(platform::display::Event& event);
    void onItemEquipped(platform::display::Event& event);
    bool _listeningForEquip = false;
};

} // namespace rivetfall::ui::widget
