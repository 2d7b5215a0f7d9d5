/*
 * Fills the item panel with the player's pieces that suit the active robot at the current point.
 * It works through the hooks of BotLabItemPanel: refreshData there calls getDisplayData for the
 * records and then setupDisplay, which asks createDisplayItem for a card per record. The point,
 * the cards and the pending-refresh flag live in the base; this class adds the optional text for
 * an empty list.
 */
#include "rivetfall/ui/widget/BotLabInventoryPanel.hpp"

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/widget/BotLabInventoryItem.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using data::player::BotEquipmentInfo;
using data::player::PlayerInfo;

void BotLabInventoryPanel::init()
{
    BotLabItemPanel::init();
    _unAvailableText = getLayoutItem<tindrel::ui::widget::TextField>("unAvailableText");
    if (_unAvailableText)
        _unAvailableText->setVisible(false);
}

void BotLabInventoryPanel::dispose()
{
    _unAvailableText.reset();
    BotLabItemPanel::dispose();
}

// A missing point counts as BLANK, the same value the base stores for it. Returning early for the
// point already shown keeps the scroll position; before the first call there is no current point,
// so the list is always built once.
void BotLabInventoryPanel::showAttachmentPoint(const std::optional<std::string>& point)
{
    if (currentPoint() && *currentPoint() == point.value_or(BLANK)) {
        if (refreshNeeded())
            refreshData();
        return;
    }
    showPointAsBase(point);
    enableScrolling(getAvailableAttachmentPoints().size() > 1);
}

std::vector<BotLabItemPanel::Record> BotLabInventoryPanel::getDisplayData()
{
    std::vector<Record> list;
    const auto* player = PlayerInfo::current();
    if (!player)
        return list;
    const auto robot = player->activeRobot();
    const std::string botType = robot && robot->data() ? robot->data()->key() : std::string();
    const std::string point = currentPoint().value_or(BLANK);
    for (const auto& item : player->ownedEquipment()) {
        const auto& kind = item->data();
        if (!kind || item->baseAttachPoint || item->baseEquipmentBot())
            continue;
        if (point != BLANK && !kind->supportsAttachmentPoint(point))
            continue;
        if (!kind->isAvailableForBot(botType))
            continue;
        const auto wearer = item->robotInfo();
        // Worn pieces stay only if this robot wears them at this very point. Without an active
        // robot, wearer != robot is already true, so robot is not dereferenced.
        if (wearer && (wearer != robot || robot->getEquipment(point) != item))
            continue;
        list.push_back(item);
    }
    return list;
}

// The text is hidden first because an earlier empty list may have left it visible.
void BotLabInventoryPanel::setupDisplay(const std::vector<Record>& list)
{
    if (_unAvailableText)
        _unAvailableText->setVisible(false);
    BotLabItemPanel::setupDisplay(list);
    if (!list.empty() || !_unAvailableText)
        return;
    _unAvailableText->setTextId(getAvailableAttachmentPoints().empty() ? UNAVAILABLE_TEXT : EMPTY_TEXT);
    _unAvailableText->setVisible(true);
}

// A null card makes the base's setupDisplay skip the record without leaving a gap.
BotLabItemPanel::Card BotLabInventoryPanel::createDisplayItem(const Record& record)
{
    const auto owned = std::dynamic_pointer_cast<BotEquipmentInfo>(record);
    if (!owned || owned->baseAttachPoint || owned->baseEquipmentBot())
        return nullptr;
    auto card = std::dynamic_pointer_cast<BotLabInventoryItem>(
        tindrel::core::LayoutManager::instance().createLayout(BotLabInventoryItem::LAYOUT));
    if (!card)
        return nullptr;
    // Named like the shop's tiles, after the kind, so a card can be found by its piece.
    if (owned->data())
        card->setName(owned->data()->key());
    card->setupWithOwnedEquipment(owned, currentPoint().value_or(BLANK));
    return card;
}

// The records are pieces, so a kind never matches in the base's search by identity and needs the
// second pass. With two pieces of one kind, the card placed first is returned.
BotLabItemPanel::Card BotLabInventoryPanel::findDisplayItem(const Record& record) const
{
    if (auto card = BotLabItemPanel::findDisplayItem(record))
        return card;
    const auto kind = std::dynamic_pointer_cast<data::BotEquipmentData>(record);
    if (!kind)
        return nullptr;
    for (const auto& [shown, card] : displayItems()) {
        const auto owned = std::dynamic_pointer_cast<BotEquipmentInfo>(shown);
        if (owned && owned->data() == kind)
            return card;
    }
    return nullptr;
}

void BotLabInventoryPanel::highlightItemDisplay(tindrel::ui::SpriteBase& card)
{
    if (auto* item = dynamic_cast<BotLabInventoryItem*>(&card))
        item->highlight(true);
}

} // namespace rivetfall::ui::widget
