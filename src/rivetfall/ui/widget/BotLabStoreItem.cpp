/*
 * Draws one piece of equipment as a shop tile and turns a tap on it into a selection event.
 * setupFromEquipmentData stores the piece and point, fills the layout items that exist and decides
 * the locked look, which also disables the button. onTriggered later uses the stored piece to mark
 * it as seen, ask for a save and send its key. The state setters all go through showSlice, which
 * leaves one background slice visible, and the reported size leaves out the glow.
 */
#include "rivetfall/ui/widget/BotLabStoreItem.hpp"

#include <algorithm>

#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "rivetfall/ui/widget/StatDeltaEntries.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::TextField;

void BotLabStoreItem::init()
{
    ButtonBase::init();
    // Hidden at the start so that they do not cover the up look.
    for (const char* id : {"downSlice", "hoverSlice", "disabledSlice"})
        setShown(id, false);
    _glow = getLayoutItem<GlowSpinner>("itemGlow");
    highlight(false);
    addEventListener(TRIGGERED, EventListener::member(this, &BotLabStoreItem::onTriggered));
    refreshState();
}

void BotLabStoreItem::dispose()
{
    removeEventListener(TRIGGERED, EventListener::member(this, &BotLabStoreItem::onTriggered));
    _equipmentData.reset();
    // From here on cardBounds measures the whole tile.
    _glow.reset();
    ButtonBase::dispose();
}

platform::display::Rectangle BotLabStoreItem::cardBounds() const
{
    // The glow can be left out only when it is a direct child of the tile. A card 100 wide whose
    // glow reaches 10 past each side then reports 100 instead of 120. With no glow, or one nested
    // deeper, the full bounds are used.
    if (_glow && _glow->parent() == this)
        return getBoundsWithout(*_glow, parent());
    return getBounds(parent());
}

double BotLabStoreItem::width() const
{
    return cardBounds().width;
}

double BotLabStoreItem::height() const
{
    return cardBounds().height;
}

void BotLabStoreItem::setShown(const char* id, bool visible) const
{
    // Ignoring an absent item here is what lets the layout leave these items out.
    if (const auto item = getLayoutItem(id))
        item->setVisible(visible);
}

void BotLabStoreItem::setupFromEquipmentData(std::shared_ptr<data::BotEquipmentData> equipment,
                                             const std::string& point,
                                             const std::shared_ptr<data::player::BotEquipmentInfo>& worn,
                                             const data::IAttachPointStatuses* player)
{
    _equipmentData = std::move(equipment);
    _point = point;
    // Without a piece the old drawing stays, but onTriggered does nothing.
    if (!_equipmentData)
        return;
    auto& piece = *_equipmentData;

    const std::string currency = piece.currencyType().value_or("");
    // For any other currency the icon and price are left as they were.
    if (currency == BOT_BUCKS || currency == QBITS) {
        if (const auto icon = getLayoutItem<SpriteBase>("costIcon"))
            icon->setImage(currency == QBITS ? QBITS_ICON : BOT_BUCKS_ICON);
        if (const auto cost = getLayoutItem<TextField>("cost")) {
            cost->setText(std::to_string(piece.cost()));
            cost->setColor(currency == QBITS ? QBITS_COLOR : BOT_BUCKS_COLOR);
        }
    }
    const Value picture = piece.getAssetDataForAttachmentPoint(point).get("storeIcon");
    if (const auto icon = getLayoutItem<SpriteBase>("storeIcon"); icon && picture.isString())
        icon->setImage(picture.asString());
    if (const auto name = getLayoutItem<TextField>("name"))
        name->setTextId(piece.locId().value_or(""));

    StatDeltaEntries::show(*this, StatDeltaEntries::orderedDeltas(piece, worn ? worn->data().get() : nullptr));

    if (!player)
        player = data::player::PlayerInfo::current();
    // With no player at all the list is empty, so the tile ends up locked.
    const auto unlockedPoints = player ? piece.unlockedAttachmentPoints(*player) : std::vector<std::string>{};
    const bool pointOpen = std::find(unlockedPoints.begin(), unlockedPoints.end(), point) != unlockedPoints.end();
    // Both conditions must hold. An unlocked piece whose point is missing from the list is still
    // locked, and so is a locked piece at an open point.
    _locked = !(pointOpen && piece.isUnlocked());
    setAlpha(_locked ? LOCKED_ALPHA : 1.0);
    setEnabled(!_locked);
    // Set in both directions, so a tile that is set up again after unlocking gets its name and
    // price back. The picture and stat changes stay visible when locked.
    for (const char* id : {"name", "costIcon", "cost"})
        setShown(id, !_locked);
    setShown("lockedDisplay", _locked);
}

void BotLabStoreItem::highlight(bool on)
{
    const auto glow = getLayoutItem<GlowSpinner>("itemGlow");
    if (!glow)
        return;
    // Paused as well as hidden, so that an unseen glow does not go on turning.
    glow->setVisible(on);
    if (on)
        glow->unpause();
    else
        glow->pause();
}

void BotLabStoreItem::onTriggered(platform::display::Event&)
{
    if (!_equipmentData)
        return;
    if (auto* player = data::player::PlayerInfo::current()) {
        // Marked before the event goes out, so listeners find the piece already seen. Without a
        // player this step is skipped and the event is still sent.
        player->flagEquipmentAsSeen(_equipmentData->key());
        auto& game = core::Rivetfall::instance();
        if (game.hasSaveManager())
            game.saveManager().flagPlayerDataForSave();
    }
    dispatchEventWith(events::RivetfallEvents::INVENTORY_ITEM_SELECTED, true, Value(_equipmentData->key()));
}

void BotLabStoreItem::showSlice(const char* id, int state)
{
    // A state without a look of its own keeps the up look.
    const bool has = getLayoutItem(id) != nullptr;
    // Compared as strings, since comparing the char pointers would compare addresses. If the
    // layout has no "hoverSlice", hovering shows "upSlice" alone.
    for (const char* slice : {"upSlice", "hoverSlice", "downSlice", "disabledSlice"})
        setShown(slice, has ? std::string(slice) == id : std::string(slice) == "upSlice");
    // Records the requested state even when the up look stands in for it.
    _state = state;
}

void BotLabStoreItem::setUpState()
{
    showSlice("upSlice", STATE_UP);
}

void BotLabStoreItem::setHoverState()
{
    showSlice("hoverSlice", STATE_HOVER);
}

void BotLabStoreItem::setDownState()
{
    showSlice("downSlice", STATE_DOWN);
}

void BotLabStoreItem::setSelectedState()
{
    // Shares the down look; only the recorded state tells the two apart.
    showSlice("downSlice", STATE_SELECTED);
}

void BotLabStoreItem::setDisabledState()
{
    showSlice("disabledSlice", STATE_DISABLED);
}

} // namespace rivetfall::ui::widget
