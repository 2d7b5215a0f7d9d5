/*
 * Shows one owned piece of equipment and turns its buttons into changes of the player's data.
 * setupWithOwnedEquipment stores the piece, its kind and the attach point, which the drawing and
 * action methods share; it must run after init, because the drawing uses layout items that init
 * has checked for. Equipping goes straight to the active robot, repairing goes through
 * EquipmentRepairs, and selling first opens a dialog whose accept answer calls sell. Bus events
 * bring the buttons and the durability display back in line. A repair or sale can end with the
 * card's list being rebuilt, so the card is held alive meanwhile.
 */
#include "rivetfall/ui/widget/BotLabInventoryItem.hpp"

#include <cmath>

#include "platform/display/Tween.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/GameConstants.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/player/StoreAwards.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "rivetfall/ui/widget/EquipmentDurabilityWidget.hpp"
#include "rivetfall/ui/widget/EquipmentRepairs.hpp"
#include "rivetfall/ui/widget/Pictures.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/events/Listening.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ITextButton.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::widget {

using data::player::BotEquipmentInfo;
using data::player::PlayerInfo;
using data::player::RobotInfo;
using events::RivetfallEvents;
using platform::display::EventListener;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::ITextButton;
using tindrel::ui::widget::TextField;
using tindrel::utils::Localization;

namespace {

const std::string OWNER = "BotLabInventoryItem";

// A value that is not a string gives an empty string, which setupWithOwnedEquipment takes as "no
// picture" for the icon.
std::string textOf(const platform::runtime::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

// A button that is not an ITextButton is left as it is: the cast gives null and no text is set.
void setLabel(ButtonBase& button, const std::string& id)
{
    if (auto* text = dynamic_cast<ITextButton*>(&button))
        text->setTextId(id);
}

// Null without a current player, so callers test one pointer instead of two.
std::shared_ptr<RobotInfo> activeRobot()
{
    const auto* player = PlayerInfo::current();
    return player ? player->activeRobot() : nullptr;
}

} // namespace

// The requiredChild calls come before any listener is added: if one throws, the card is on neither
// its buttons nor the bus. They are also why the rest of the class uses these items without
// testing for null.
void BotLabInventoryItem::init()
{
    SpriteBase::init();
    for (const char* id : {"name", "description"})
        requiredChild<TextField>(*this, id, OWNER);
    for (const char* id : {"equippedTag", "storeIcon"})
        requiredChild<SpriteBase>(*this, id, OWNER);
    for (const char* id : {"equipBtn", "sellBtn", "repairBtn"})
        requiredChild<ButtonBase>(*this, id, OWNER);
    requiredChild<TextField>(*this, "sellBtn.costTxt", OWNER);
    requiredChild<TextField>(*this, "repairBtn.costTxt", OWNER);
    requiredChild<EquipmentDurabilityWidget>(*this, "durability", OWNER);
    for (const char* id : {"statDelta1", "statDelta2", "statDelta3"}) {
        requiredChild<SpriteBase>(*this, std::string(id) + ".statIcon", OWNER);
        requiredChild<TextField>(*this, std::string(id) + ".txt", OWNER);
    }
    if (const auto gift = getLayoutItem<ButtonBase>("giftBtn")) {
        gift->setVisible(false);
        gift->setEnabled(false);
    }
    if (const auto glow = getLayoutItem("equipGlow"))
        glow->setVisible(false);
    getLayoutItem<ButtonBase>("equipBtn")
        ->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabInventoryItem::onEquipTriggered));
    getLayoutItem<ButtonBase>("repairBtn")
        ->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabInventoryItem::onRepairTriggered));
    getLayoutItem<ButtonBase>("sellBtn")->addEventListener(
        ButtonBase::TRIGGERED, EventListener::member(this, &BotLabInventoryItem::onSellTriggered));
    listen(true);
}

// Undoes init before SpriteBase::dispose. Clearing _owned and _kind also makes a late call
// harmless to the player's data: sell, repair and drawButtons return at once without a piece.
void BotLabInventoryItem::dispose()
{
    listen(false);
    // The button is tested here, unlike in init, because dispose may follow an init that threw on
    // a missing item.
    const auto off = [this](const char* id, void (BotLabInventoryItem::*handler)(platform::display::Event&)) {
        if (const auto button = getLayoutItem<ButtonBase>(id))
            button->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, handler));
    };
    off("equipBtn", &BotLabInventoryItem::onEquipTriggered);
    off("repairBtn", &BotLabInventoryItem::onRepairTriggered);
    off("sellBtn", &BotLabInventoryItem::onSellTriggered);
    if (_glowPulse)
        removeAnimatable(_glowPulse.get());
    _glowPulse.reset();
    _owned.reset();
    _kind.reset();
    SpriteBase::dispose();
}

// The flag makes a repeated call with the same value do nothing, so the handlers are added once
// and removed once.
void BotLabInventoryItem::listen(bool on)
{
    if (_listening == on)
        return;
    _listening = on;
    auto& bus = tindrel::events::GlobalEventBus::instance();
    tindrel::events::setListening(bus, RivetfallEvents::ITEM_EQUIPPED,
                                  EventListener::member(this, &BotLabInventoryItem::onItemEquipped), on);
    tindrel::events::setListening(bus, RivetfallEvents::ITEM_REPAIRED,
                                  EventListener::member(this, &BotLabInventoryItem::onItemRepaired), on);
}

// Without a piece or a kind the card keeps what it showed before, and the buttons act on nothing
// because each action tests _owned.
void BotLabInventoryItem::setupWithOwnedEquipment(std::shared_ptr<BotEquipmentInfo> owned, const std::string& point)
{
    _owned = std::move(owned);
    _kind = _owned ? _owned->data() : nullptr;
    _point = point;
    if (!_owned || !_kind)
        return;
    getLayoutItem<EquipmentDurabilityWidget>("durability")->setupFromOwnedEquipment(*_owned);
    // Under "blank" the picture is the one of the piece's main point.
    auto asset = _kind->getAssetDataForAttachmentPoint(point);
    // Relies on the kind having at least one attachment point, since front() of an empty list is
    // undefined.
    if (!asset.isMap())
        asset = _kind->getAssetDataForAttachmentPoint(_kind->attachmentPoints().front());
    const std::string icon = textOf(asset.get("storeIcon"));
    const auto storeIcon = getLayoutItem<SpriteBase>("storeIcon");
    if (!icon.empty())
        showPicture(*storeIcon, icon);
    storeIcon->setVisible(!icon.empty());
    getLayoutItem<TextField>("name")->setTextId(textOf(_kind->data().get("locId")));
    getLayoutItem<TextField>("description")->setTextId(_kind->description().value_or(""));
    drawButtons();
    drawStatDeltas();
}

std::int32_t BotLabInventoryItem::sellPrice() const
{
    return _owned ? _owned->curSellPrice() : 0;
}

// Called again after each change of wearer or durability, so it sets every state both ways rather
// than just switching things on.
void BotLabInventoryItem::drawButtons()
{
    if (!_owned || !_kind)
        return;
    const auto wearer = _owned->robotInfo();
    const bool equipped = wearer != nullptr;
    const auto equip = getLayoutItem<ButtonBase>("equipBtn");
    setLabel(*equip, equipped ? "BOT_LAB_UNEQUIP_BTN" : "BOT_LAB_EQUIP_BTN");
    // A robot's base piece cannot be taken off that robot. The test of equipped is needed: for an
    // ordinary unworn piece both pointers are null and would compare equal, which would disable
    // the button.
    equip->setEnabled(!(equipped && _owned->baseEquipmentBot() == wearer));

    const auto repair = getLayoutItem<ButtonBase>("repairBtn");
    // Repair is offered at exactly 0 durability; a piece with 1 left shows no button.
    repair->setVisible(_owned->curDurability == 0);
    getLayoutItem<TextField>("repairBtn.costTxt")->setText(std::to_string(_owned->curRepairCost()));

    getLayoutItem("equippedTag")->setVisible(equipped);

    const auto sell = getLayoutItem<ButtonBase>("sellBtn");
    setLabel(*sell, "BOT_LAB_SELL_BTN");
    const auto currency = _kind->sellCurrency();
    sell->setEnabled(currency.has_value());
    getLayoutItem<TextField>("sellBtn.costTxt")->setText(currency ? std::to_string(sellPrice()) : std::string());
    if (const auto costIcon = getLayoutItem<SpriteBase>("sellBtn.costIcon")) {
        // An empty optional equals neither string, so known also guarantees that *currency below
        // has a value.
        const bool known = currency == "qbits" || currency == "botbucks";
        costIcon->setVisible(known);
        if (known)
            showPicture(*costIcon, *currency == "qbits" ? QBITS_ICON : BOT_BUCKS_ICON);
    }
}

// Compares the piece with what the active robot wears at _point, or with nothing when there is no
// robot, point or worn piece. Needs _kind, which setupWithOwnedEquipment has checked before
// calling.
void BotLabInventoryItem::drawStatDeltas()
{
    const auto robot = activeRobot();
    const auto worn = robot && !_point.empty() ? robot->getEquipment(_point) : nullptr;
    const data::BotEquipmentData* other = worn ? worn->data().get() : nullptr;
    int shown = 0;
    for (const auto& [stat, delta] : _kind->getStatDeltas(other)) {
        if (shown == 3)
            break;
        // Truncates toward zero: 2.7 shows as "+2", -3.5 as "-3", and 0.4 becomes 0, which gets no
        // plus sign.
        const auto amount = static_cast<std::int32_t>(std::trunc(delta));
        const auto picture = RobotInfo::getStatImage(stat, amount);
        // A stat without a picture is skipped before shown is raised, so it leaves no gap among
        // the three rows.
        if (!picture)
            continue;
        ++shown;
        const std::string entry = "statDelta" + std::to_string(shown);
        getLayoutItem(entry)->setVisible(true);
        showPicture(*getLayoutItem<SpriteBase>(entry + ".statIcon"), *picture);
        getLayoutItem<TextField>(entry + ".txt")->setText((amount > 0 ? "+" : "") + std::to_string(amount));
    }
    // Hides the rows left over: with one delta shown, statDelta2 and statDelta3 go.
    for (int i = shown + 1; i <= 3; ++i)
        getLayoutItem("statDelta" + std::to_string(i))->setVisible(false);
}

// The old pulse is removed first, so repeated calls never leave two tweens working on the same
// glow.
void BotLabInventoryItem::highlight(bool enabled)
{
    const auto glow = getLayoutItem("equipGlow");
    if (_glowPulse) {
        removeAnimatable(_glowPulse.get());
        _glowPulse.reset();
    }
    if (!glow)
        return;
    glow->setVisible(enabled);
    // A pulse stopped halfway leaves the glow partly faded; the next one must start from full.
    glow->setAlpha(1);
    if (!enabled)
        return;
    _glowPulse = std::make_shared<platform::display::Tween>(glow, GLOW_SECONDS);
    _glowPulse->fadeTo(0);
    _glowPulse->setReverse(true);
    // A count of 0 repeats without end, so the pulse runs until highlight or dispose removes it.
    _glowPulse->setRepeatCount(0);
    addAnimatable(_glowPulse);
}

// Taking off goes by point, not by piece: it clears _point on the active robot. This holds only
// for a piece worn there by that robot, which is the one kind of worn piece
// BotLabInventoryPanel::getDisplayData lists.
void BotLabInventoryItem::equipOrUnequip()
{
    const auto robot = activeRobot();
    if (!robot || !_owned)
        return;
    if (_owned->robotInfo())
        robot->setEquipment(_point, nullptr);
    else
        robot->setEquipment(_point, _owned);
    drawButtons();
}

// A cost of 0 or less means there is nothing to repair.
void BotLabInventoryItem::repair()
{
    auto* player = PlayerInfo::current();
    if (!player || !_owned || _owned->curRepairCost() <= 0)
        return;
    // A balance equal to the cost is enough: at a cost of 50, 50 botbucks repair the piece and 49
    // open the store. The repair is not resumed afterwards; the player has to press again.
    if (_owned->curRepairCost() > player->botBucks()) {
        EquipmentRepairs::openStoreForBotBucks();
        return;
    }
    // The announcement below may rebuild the list this card is part of.
    const auto keep = self();
    EquipmentRepairs::playRepairSound();
    EquipmentRepairs::repair(*player, *_owned, REPAIR_SUBSOURCE);
    // Saved last, so that the saved player includes the repair.
    EquipmentRepairs::savePlayer();
}

// Changes nothing itself; a piece whose kind has no sell currency gets no question.
void BotLabInventoryItem::askToSell()
{
    if (!_owned || !_kind || !_kind->sellCurrency())
        return;
    const std::string currency = *_kind->sellCurrency();
    const auto currencyId = data::GameConstants::getCurrencyString(currency);
    const Value inserts = Value::map({
        {"itemName", Localization::translate(textOf(_kind->data().get("locId")))},
        {"currency", currencyId ? Localization::translate(*currencyId) : std::string()},
        {"quantity", sellPrice()},
    });
    // The dialog may answer after the card has gone with a rebuilt list: it holds the card.
    const auto card = std::static_pointer_cast<BotLabInventoryItem>(self());
    RivetfallDialogUtil::twoButtonDialog("BOT_LAB_SELL_EQUIPMENT", inserts, "BOT_LAB_SELL_ACCEPT",
                                         "BOT_LAB_SELL_CANCEL", [card] { card->sell(); });
}

// Runs when the dialog is accepted, perhaps long after the question, so it checks everything anew
// and takes the price as it is at that moment.
void BotLabInventoryItem::sell()
{
    auto* player = PlayerInfo::current();
    if (!player || !_owned || !_kind)
        return;
    // Sold once: a piece the player no longer owns pays nothing.
    const auto& owned = player->ownedEquipment();
    if (std::find(owned.begin(), owned.end(), _owned) == owned.end())
        return;
    // The ITEM_SOLD event can make the panel dispose this card, which resets _owned; the local
    // pointer keeps the piece valid for the event.
    const auto piece = _owned;
    const std::int32_t price = piece->curSellPrice();
    player->removeOwnedEquipment(piece);
    data::player::StoreAwards::awardSellPrice(*_kind, *player, SELL_SOURCE, _point, price);
    // Announced after the piece is removed and paid for, so a list rebuilt in answer no longer
    // contains it.
    tindrel::events::GlobalEventBus::dispatchEventWith(RivetfallEvents::ITEM_SOLD, false, piece);
}

// Holds the card until equipOrUnequip is done, because that still calls drawButtons after the
// robot has changed.
void BotLabInventoryItem::onEquipTriggered(platform::display::Event&)
{
    const auto keep = self();
    equipOrUnequip();
}

void BotLabInventoryItem::onRepairTriggered(platform::display::Event&)
{
    repair();
}

void BotLabInventoryItem::onSellTriggered(platform::display::Event&)
{
    askToSell();
}

// Does not ask which piece the event is about: a change to another piece may also change who wears
// this one.
void BotLabInventoryItem::onItemEquipped(platform::display::Event&)
{
    drawButtons();
}

// Compares by identity, so another piece of the same kind does not animate this card.
void BotLabInventoryItem::onItemRepaired(platform::display::Event& event)
{
    if (!_owned || event.data().get("equipmentInfo").asObject<BotEquipmentInfo>() != _owned)
        return;
    drawButtons();
    getLayoutItem<EquipmentDurabilityWidget>("durability")
        ->repair(*_owned, static_cast<std::int32_t>(event.data().get("amountRepaired").asNumber()), true);
}

} // namespace rivetfall::ui::widget
