/*
 * Fills the shop tab with tiles for equipment the active robot can use and the player does not
 * own, and opens the purchase dialog from a tapped tile. The base panel drives it: showing a point
 * or refreshing calls getDisplayData for the kinds and createDisplayItem for each tile. Both read
 * the player, the active robot and the current point anew, so a rebuild is the only way changed
 * equipment reaches the tiles. "blank" stands for all points throughout.
 */
#include "rivetfall/ui/widget/BotLabShopPanel.hpp"

#include <algorithm>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/BotLabStoreInfoScreen.hpp"
#include "rivetfall/ui/widget/BotLabStoreItem.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using data::BotEquipmentData;
using data::player::PlayerInfo;
using events::RivetfallEvents;
using platform::display::EventListener;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;

// The base has to be set up first, because showing a point uses its title, arrows and container.
// No point is current yet, so this first call does not take the early return in
// showAttachmentPoint.
void BotLabShopPanel::init()
{
    BotLabItemPanel::init();
    tindrel::events::GlobalEventBus::addEventListener(RivetfallEvents::ITEM_EQUIPPED,
                                                      EventListener::member(this, &BotLabShopPanel::onItemEquipped));
    _listeningForEquip = true;
    showAttachmentPoint(BLANK);
}

void BotLabShopPanel::dispose()
{
    // The flag lets dispose run twice, or without init, without removing a listener that was not
    // added.
    if (_listeningForEquip)
        tindrel::events::GlobalEventBus::removeEventListener(
            RivetfallEvents::ITEM_EQUIPPED, EventListener::member(this, &BotLabShopPanel::onItemEquipped));
    _listeningForEquip = false;
    BotLabItemPanel::dispose();
}

void BotLabShopPanel::onItemEquipped(platform::display::Event& event)
{
    const auto* player = PlayerInfo::current();
    const auto robot = player ? player->activeRobot() : nullptr;
    const auto bot = event.data().get("bot");
    // Compared by identity as Object pointers, so only the active robot's own change counts;
    // another robot's leaves the tiles' comparisons valid.
    if (!robot || !bot.isObject() || bot.asObjectRef().get() != static_cast<platform::runtime::Object*>(robot.get()))
        return;
    // Shares the path for sales and purchases: a rebuild at once while the tab is active,
    // otherwise a mark for later.
    onEquipmentListChanged(event);
}

void BotLabShopPanel::showAttachmentPoint(const std::optional<std::string>& point)
{
    const std::string wanted = point.value_or(BLANK);
    // An absent point and "blank" count as the same. Returning early keeps the scroll position,
    // which the base would reset to the top.
    if (currentPoint() && *currentPoint() == wanted) {
        if (refreshNeeded())
            refreshData();
        return;
    }
    showPointAsBase(point);
    // The list of points ends in "blank", so one unlocked point already makes two and shows the
    // arrows; with none unlocked there is just "blank" and they stay hidden.
    enableScrolling(getAvailableAttachmentPoints().size() > 1);
    const bool all = wanted == BLANK;
    // Has to follow the base call, which empties the title for "blank".
    if (all)
        title().setTextId(ALL_POINTS_TITLE);
    if (triggerIcon())
        triggerIcon()->setVisible(!all);
}

// Takes the front of the kind's attach points at "blank", so each kind needs at least one.
std::string BotLabShopPanel::tilePointFor(const BotEquipmentData& kind) const
{
    const std::string point = currentPoint().value_or(BLANK);
    return point == BLANK ? kind.attachmentPoints().front() : point;
}

std::vector<std::string> BotLabShopPanel::getAvailableAttachmentPoints() const
{
    auto points = BotLabItemPanel::getAvailableAttachmentPoints();
    points.push_back(BLANK);
    return points;
}

std::vector<BotLabItemPanel::Record> BotLabShopPanel::getDisplayData()
{
    auto* player = PlayerInfo::current();
    const auto robot = player ? player->activeRobot() : nullptr;
    // A robot implies a player, so player is not checked again below.
    if (!robot || !robot->data())
        return {};
    const std::string point = currentPoint().value_or(BLANK);
    const auto forSale = BotEquipmentData::getAvailableEquipment(robot->data()->key(), point, true, true);
    const auto owned = player->getEquipmentByAttachment(point, nullptr, true);
    std::vector<std::shared_ptr<BotEquipmentData>> shown;
    for (const auto& kind : forSale) {
        // Matched by key, because owned pieces and kinds for sale are different types of object. A
        // piece without data hides nothing.
        const bool isOwned = std::any_of(owned.begin(), owned.end(), [&kind](const auto& item) {
            return item->data() && item->data()->key() == kind->key();
        });
        if (!isOwned)
            shown.push_back(kind);
    }
    // Only the two groups are ordered; within each the store's order stands.
    std::stable_partition(shown.begin(), shown.end(), [player](const std::shared_ptr<BotEquipmentData>& kind) {
        // Kinds that are unlocked and have an unlocked point come first. With A and C locked, B
        // and D open, the order A, B, C, D becomes B, D, A, C.
        return !kind->unlockedAttachmentPoints(*player).empty() && kind->isUnlocked();
    });
    return {shown.begin(), shown.end()};
}

BotLabItemPanel::Card BotLabShopPanel::createDisplayItem(const Record& record)
{
    auto kind = std::dynamic_pointer_cast<BotEquipmentData>(record);
    // A record of another type gives null, which the base skips.
    if (!kind)
        return nullptr;
    const std::string point = tilePointFor(*kind);
    const auto layoutName = kind->getAssetDataForAttachmentPoint(point).get("storeLayout");
    const std::string layout = layoutName.isString() ? layoutName.asString() : std::string();
    auto tile = std::dynamic_pointer_cast<BotLabStoreItem>(tindrel::core::LayoutManager::instance().createLayout(layout));
    // A layout of the wrong type stops the rebuild with an error naming the layout and the kind,
    // rather than leaving the kind out silently.
    if (!tile)
        throw platform::runtime::Error(NOT_A_TILE + layout + "] of " + kind->key());
    tile->setName(kind->key());
    const auto* player = PlayerInfo::current();
    const auto robot = player ? player->activeRobot() : nullptr;
    // The comparison piece is the one worn at the tile's point; it is null when there is no robot.
    tile->setupFromEquipmentData(kind, point, robot ? robot->getEquipment(point) : nullptr);
    tile->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabShopPanel::onTileTriggered));
    return tile;
}

BotLabItemPanel::Card BotLabShopPanel::findDisplayItem(const Record& record) const
{
    const auto kind = std::dynamic_pointer_cast<BotEquipmentData>(record);
    if (!kind)
        return BotLabItemPanel::findDisplayItem(record);
    // Compares keys rather than pointers, so a caller may pass a different object of the same kind
    // than the one listed.
    for (const auto& [shown, card] : displayItems())
        if (const auto other = std::dynamic_pointer_cast<BotEquipmentData>(shown); other && other->key() == kind->key())
            return card;
    return nullptr;
}

void BotLabShopPanel::highlightItemDisplay(tindrel::ui::SpriteBase& card)
{
    if (auto* tile = dynamic_cast<BotLabStoreItem*>(&card))
        tile->highlight(true);
}

void BotLabShopPanel::onTileTriggered(platform::display::Event& event)
{
    // currentTarget is the tile the listener was added to, even if the event started in one of its
    // children.
    auto* tile = dynamic_cast<BotLabStoreItem*>(event.currentTarget());
    if (!tile || !tile->equipmentData())
        return;
    auto dialog = tindrel::core::LayoutManager::instance().createScreen(BotLabStoreInfoScreen::LAYOUT);
    if (!dialog)
        return;
    const auto kind = tile->equipmentData();
    // The panel's own point, not tilePointFor: at "blank" the dialog receives "blank", although
    // the tile was built for the kind's first point.
    const std::string point = currentPoint().value_or(BLANK);
    // The callback captures copies of the kind and the point, so it does not need the tile, which
    // a rebuild of the list may dispose.
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, dialog,
                                         [kind, point](const ScreenManager::Screen& shown) {
                                             if (auto* info = dynamic_cast<BotLabStoreInfoScreen*>(shown.get()))
                                                 info->setupWithEquipmentData(kind, point);
                                         });
}

} // namespace rivetfall::ui::widget
