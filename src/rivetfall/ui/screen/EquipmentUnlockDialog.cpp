/*
 * Announces one unlocked piece of equipment by filling the fields of the graphic dialog it builds
 * on. init() looks up the glow and the two text fields, so it has to run before
 * setupWithEquipment() for the slot and name to appear. setupWithEquipment() picks one attach
 * point and derives the icon and slot text from it, while description and name come from the
 * piece's own record. onInComplete() then animates the icon that setGraphic() was given.
 */
#include "rivetfall/ui/screen/EquipmentUnlockDialog.hpp"

#include <algorithm>
#include <cctype>

#include "platform/display/Tween.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen {

using platform::runtime::Value;
using tindrel::utils::Localization;

void EquipmentUnlockDialog::init()
{
    SimpleGraphicDialog::init();
    // The casts give null when the layout lacks the item or holds another kind of widget, which is
    // why the two text fields are tested before use.
    _itemGlow = dynamic_cast<widget::GlowSpinner*>(getLayoutItem("itemGlow").get());
    _slotDescription = dynamic_cast<tindrel::ui::widget::TextField*>(getLayoutItem("slotDescription").get());
    _itemName = dynamic_cast<tindrel::ui::widget::TextField*>(getLayoutItem("itemName").get());
}

void EquipmentUnlockDialog::setupWithEquipment(const data::BotEquipmentData& equipment, Callback acceptCallback,
                                               Callback cancelCallback)
{
    setupWithEquipment(equipment, data::player::PlayerInfo::current(), std::move(acceptCallback),
                       std::move(cancelCallback));
}

void EquipmentUnlockDialog::setupWithEquipment(const data::BotEquipmentData& equipment,
                                               const data::IAttachPointStatuses* player, Callback acceptCallback,
                                               Callback cancelCallback)
{
    // Without a player record the list stays empty and the choice below falls to the piece's first
    // point, so attachmentPoints() must hold at least one entry.
    std::vector<std::string> unlocked;
    if (player)
        unlocked = equipment.unlockedAttachmentPoints(*player);
    // A piece is queued here only once one of its points is unlocked; without one its main
    // point stands in rather than an empty dialog.
    _shownPoint = unlocked.empty() ? equipment.attachmentPoints().front() : unlocked.front();
    const Value icon = equipment.getAssetDataForAttachmentPoint(_shownPoint).get("storeIcon");
    setGraphic(icon.isString() ? icon.asString() : std::string());
    const Value description = equipment.data().get("descriptionId");
    setup(TITLE_ID, description.isString() ? description.asString() : std::string(), Value::map(), YES_ID,
          std::move(acceptCallback), NO_ID, std::move(cancelCallback), ACTIVATION_DELAY);
    if (_slotDescription) {
        const auto slotId = data::player::RobotInfo::getNameForAttachmentPoint(_shownPoint);
        _slotDescription->setText("\"" + (slotId ? Localization::translate(*slotId) : std::string()) + "\"");
    }
    if (_itemName) {
        const Value locId = equipment.data().get("locId");
        std::string name = locId.isString() ? Localization::translate(locId.asString()) : std::string();
        // Upper-casing goes byte by byte after translation. The lambda takes unsigned char because
        // std::toupper is undefined for negative values, which a plain char above 127 can be.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        _itemName->setText(name);
    }
}

void EquipmentUnlockDialog::onInComplete()
{
    SimpleGraphicDialog::onInComplete();
    if (_graphic) {
        // On top of everything, and growing into place on the dialog's own clock.
        setChildIndex(_graphic, numChildren() - 1);
        // The start scale is set before the tween is made, so the growth runs from 0.87 up to 1
        // and not from the size the layout gave.
        _graphic->setScaleX(ICON_START_SCALE);
        _graphic->setScaleY(ICON_START_SCALE);
        auto tween = std::make_shared<platform::display::Tween>(_graphic->self(), ICON_GROW_SECONDS);
        tween->scaleTo(1);
        addAnimatable(tween);
    }
    tindrel::core::AudioManager::instance().playSound(tindrel::core::AudioManager::GROUP_SFX, STINGER);
}

} // namespace rivetfall::ui::screen
