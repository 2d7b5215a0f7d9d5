/*
 * Shows the state of one equipment slot from the stored piece and the enabled flag. New equipment
 * and unlocking both lead to redraw, which chooses between the empty and the filled look, while
 * locking sets its own look and leaves the stored piece alone. A repair arrives over the global
 * event bus and changes only the wrench and the pips, so that the refill can be animated. The
 * slice pointers are set in init and cleared in dispose.
 */
#include "rivetfall/ui/widget/EquipSlotButton.hpp"

#include <cmath>

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/BotEquipmentInfo.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/EquipmentDurabilityWidget.hpp"
#include "rivetfall/ui/widget/Pictures.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/events/Listening.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using data::player::BotEquipmentInfo;
using platform::display::EventListener;
using tindrel::ui::SpriteBase;

namespace {

void tint(platform::display::DisplayObject* item, std::uint32_t color)
{
    // The cast yields null for a null item as well as for one that is not a SpriteBase, so callers
    // can pass a missing layout item straight in.
    if (auto* sprite = dynamic_cast<SpriteBase*>(item))
        sprite->setColor(color);
}

bool isBaseItem(const BotEquipmentInfo& item)
{
    // Either mark alone is enough to make the piece count as the robot's own base item, which
    // redraw treats as an empty slot.
    return item.baseEquipmentBot() != nullptr || item.baseAttachPoint.has_value();
}

} // namespace

void EquipSlotButton::setupFromLayout(const Value& itemDescriptor)
{
    CompositeToggleButton::setupFromLayout(itemDescriptor);
    const Value icons = itemDescriptor.get("statIcons");
    // Entries that are not strings are left out of the map; redraw then hides the icon for such a
    // stat but still shows its number.
    if (icons.isMap())
        for (const auto& stat : icons.asMap().keys())
            if (const Value picture = icons.get(stat); picture.isString())
                _statIcons[stat] = picture.asString();
}

void EquipSlotButton::init()
{
    // These are borrowed pointers, null when the layout lacks the item, and must not be used after
    // dispose.
    _fullUp = getLayoutItem<SpriteBase>("upSlice").get();
    _fullDown = getLayoutItem<SpriteBase>("downSlice").get();
    _emptyUp = getLayoutItem<SpriteBase>("emptyUpSlice").get();
    _emptyDown = getLayoutItem<SpriteBase>("emptyDownSlice").get();
    for (auto* slice : {_emptyUp, _emptyDown})
        if (slice) {
            // The empty slices start hidden and go to index 0, beneath the other children, so they
            // cannot cover the slot's contents when shown.
            slice->setVisible(false);
            setChildIndex(slice, 0);
        }
    CompositeToggleButton::init();
    show("locked", false);
    show("newIcon", false);
    tindrel::events::setListening(tindrel::events::GlobalEventBus::instance(), events::RivetfallEvents::ITEM_REPAIRED,
                                  EventListener::member(this, &EquipSlotButton::onItemRepaired), true);
    _listening = true;
    // Gives the slot a complete look at once: the empty one if no piece has been stored yet.
    redraw();
}

void EquipSlotButton::dispose()
{
    // The flag keeps a dispose without a finished init, or a second dispose, from removing a
    // listener that is not registered.
    if (_listening)
        tindrel::events::setListening(tindrel::events::GlobalEventBus::instance(),
                                      events::RivetfallEvents::ITEM_REPAIRED,
                                      EventListener::member(this, &EquipSlotButton::onItemRepaired), false);
    _listening = false;
    _equipment.reset();
    _fullUp = _fullDown = _emptyUp = _emptyDown = nullptr;
    CompositeToggleButton::dispose();
}

std::shared_ptr<platform::display::DisplayObject> EquipSlotButton::child(const std::string& id) const
{
    return getLayoutItem(id);
}

void EquipSlotButton::show(const std::string& id, bool visible) const
{
    if (const auto item = child(id))
        item->setVisible(visible);
}

void EquipSlotButton::setEquipmentInfo(std::shared_ptr<BotEquipmentInfo> equipment)
{
    // Stored even while the slot is locked, so that setEnabled(true) can draw the latest piece
    // later.
    _equipment = std::move(equipment);
    if (enabled())
        redraw();
}

void EquipSlotButton::setEnabled(bool value)
{
    ButtonBase::setEnabled(value);
    if (value) {
        show("locked", false);
        redraw();
        return;
    }
    // The locked look is built by hand because redraw knows nothing of the lock and would bring
    // the piece's own look back.
    showEmptySlices(true);
    show("locked", true);
    hideStats();
    show("durability", false);
    show("blank", false);
    show("repairIcon", false);
    tint(child("triggerIcon").get(), GREY);
}

void EquipSlotButton::setShowNotification(bool value)
{
    show("newIcon", value);
}

void EquipSlotButton::showEmptySlices(bool empty)
{
    if (empty)
        replaceStateSlices(_emptyUp, _emptyDown);
    else
        replaceStateSlices(_fullUp, _fullDown);
}

void EquipSlotButton::hideStats()
{
    for (const char* id : {"statIcon1", "statIcon2", "statDeltaTxt1", "statDeltaTxt2"})
        show(id, false);
}

void EquipSlotButton::redraw()
{
    // The order of the tests matters: the piece must be known to exist before its data and base
    // marks are read. A piece without data is drawn as empty too.
    const bool real = _equipment && _equipment->data() && !isBaseItem(*_equipment);
    if (!real) {
        show("blank", true);
        show("durability", false);
        show("repairIcon", false);
        showEmptySlices(true);
        hideStats();
        // White marks a slot that holds something, such as a base item; grey means no piece at
        // all.
        tint(child("triggerIcon").get(), _equipment ? WHITE : GREY);
        return;
    }
    show("blank", false);
    showEmptySlices(false);
    tint(child("triggerIcon").get(), WHITE);
    // Exactly 0 counts as broken, and then the wrench replaces the pips.
    const bool broken = _equipment->curDurability == 0;
    if (const auto pips = getLayoutItem<EquipmentDurabilityWidget>("durability")) {
        pips->setupFromOwnedEquipment(*_equipment);
        pips->setVisible(!broken);
    }
    show("repairIcon", broken);
    int shown = 0;
    // The first two modifiers in the order of this collection win; later ones are not shown.
    for (const auto& [stat, amount] : _equipment->data()->getAllStatModifiers()) {
        if (shown == 2)
            break;
        ++shown;
        const std::string n = std::to_string(shown);
        if (const auto icon = getLayoutItem<SpriteBase>("statIcon" + n)) {
            const auto picture = _statIcons.find(stat);
            if (picture != _statIcons.end())
                showPicture(*icon, picture->second);
            icon->setVisible(picture != _statIcons.end());
        }
        if (const auto text = getLayoutItem<tindrel::ui::widget::TextField>("statDeltaTxt" + n)) {
            // The fraction is cut towards zero: 2.9 shows "+2", -2.9 shows "-2", and 0.4 shows "0"
            // without a plus.
            const auto whole = static_cast<long>(std::trunc(amount));
            text->setText((whole > 0 ? "+" : "") + std::to_string(whole));
            text->setVisible(true);
        }
    }
    // Clears the places left over from an earlier piece: with one modifier shown only the second
    // pair is hidden, with none both are.
    for (int i = shown + 1; i <= 2; ++i) {
        show("statIcon" + std::to_string(i), false);
        show("statDeltaTxt" + std::to_string(i), false);
    }
}

void EquipSlotButton::onItemRepaired(platform::display::Event& event)
{
    const auto repaired = event.data().get("equipmentInfo").asObject<BotEquipmentInfo>();
    // Slots compare the object itself, not its contents, so only the slot wearing this very piece
    // reacts. A locked slot ignores the event to keep its locked look.
    if (!repaired || repaired != _equipment || !enabled())
        return;
    show("repairIcon", false);
    if (const auto pips = getLayoutItem<EquipmentDurabilityWidget>("durability")) {
        // The pips were hidden if the piece was broken, so they must come back before the refill
        // runs.
        pips->setVisible(true);
        pips->repair(*_equipment, static_cast<std::int32_t>(event.data().get("amountRepaired").asNumber()), true);
    }
}

} // namespace rivetfall::ui::widget
