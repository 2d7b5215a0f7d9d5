/*
 * Fills a purchase dialog from one piece of equipment and carries out the purchase. init finds the
 * two buttons and starts the glow, and setupWithEquipmentData then stores the piece, the resolved
 * attach point and the store tab for its currency. onPurchase works from those three stored
 * values, so setup must come before a purchase can do anything. From there control goes either to
 * the store, when the player cannot afford the piece, or through the award to the robot and a save
 * request, and then to closeDialog.
 */
#include "rivetfall/ui/widget/BotLabStoreInfoScreen.hpp"

#include "platform/display/Tween.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/data/player/StoreAwards.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/ui/screen/menu/StoreScreen.hpp"
#include "rivetfall/ui/widget/BotLabStoreItem.hpp"
#include "rivetfall/ui/widget/EquipmentDurabilityWidget.hpp"
#include "rivetfall/ui/widget/RequiredChild.hpp"
#include "rivetfall/ui/widget/StatDeltaEntries.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ITextButton.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::widget {

using platform::display::EventListener;
using platform::runtime::Value;
using screen::menu::StoreScreen;
using tindrel::core::ScreenManager;
using tindrel::ui::SpriteBase;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextField;

namespace {
const std::string OWNER = "BotLabStoreInfoScreen";
}

void BotLabStoreInfoScreen::init()
{
    ScreenBase::init();
    // A starting value, so storeTab has an answer before a piece is set; setup replaces it.
    _storeTab = StoreScreen::STORE_TAB_BOT_BUCKS;
    _purchaseBtn = requiredChild<ButtonBase>(*this, "purchaseBtn", OWNER);
    _closeBtn = requiredChild<ButtonBase>(*this, "closeBtn", OWNER);
    // The glow is optional; without it _glowPulse stays null and dispose skips it.
    if (const auto glow = getLayoutItem<SpriteBase>("purchaseGlow")) {
        _glowPulse = std::make_shared<platform::display::Tween>(glow, GLOW_PULSE_SECONDS);
        // Fades out over one pass and back in on the next, since the tween is reversed. The repeat
        // count of 0 means no end, so the pulse runs until dispose removes it.
        _glowPulse->fadeTo(0);
        _glowPulse->setReverse(true);
        _glowPulse->setRepeatCount(0);
        addAnimatable(_glowPulse);
    }
    _purchaseBtn->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabStoreInfoScreen::onPurchase));
    _closeBtn->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabStoreInfoScreen::onClose));
}

void BotLabStoreInfoScreen::dispose()
{
    // The buttons are null if init threw before finding them.
    if (_purchaseBtn)
        _purchaseBtn->removeEventListener(ButtonBase::TRIGGERED,
                                          EventListener::member(this, &BotLabStoreInfoScreen::onPurchase));
    if (_closeBtn)
        _closeBtn->removeEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &BotLabStoreInfoScreen::onClose));
    // Must come before the reset below, because the removal needs the pointer to the tween.
    if (_glowPulse)
        removeAnimatable(_glowPulse.get());
    _glowPulse.reset();
    _purchaseBtn.reset();
    _closeBtn.reset();
    _equipmentData.reset();
    ScreenBase::dispose();
}

void BotLabStoreInfoScreen::setupWithEquipmentData(std::shared_ptr<data::BotEquipmentData> equipment,
                                                   const std::string& point)
{
    _equipmentData = std::move(equipment);
    // With no piece the dialog keeps what it showed before, and onPurchase ignores the Buy button.
    if (!_equipmentData)
        return;
    auto& piece = *_equipmentData;
    if (const auto durability = getLayoutItem<EquipmentDurabilityWidget>("durability"))
        durability->setupFromEquipmentData(piece);
    // Resolved before the worn piece and the picture are looked up, since both depend on the
    // point, and onPurchase later equips at it. The blank case needs a piece with at least one
    // attach point.
    _point = point == data::BotEquipmentData::BLANK_POINT ? piece.attachmentPoints().front() : point;

    if (_purchaseBtn) {
        // The button is held as a ButtonBase, so the text interface has to be asked for; a button
        // without it keeps its own label.
        if (auto* label = dynamic_cast<tindrel::ui::widget::ITextButton*>(_purchaseBtn.get()))
            label->setTextId(PURCHASE_TEXT);
        _purchaseBtn->setEnabled(true);
    }
    if (const auto cost = getLayoutItem<TextField>("purchaseBtn.costTxt"))
        cost->setText(std::to_string(piece.cost()));
    const std::string currency = piece.currencyType().value_or("");
    const auto icon = getLayoutItem<SpriteBase>("purchaseBtn.costIcon");
    // The currency decides both the price icon and the store tab, which must agree: a qbits price
    // leads to the qbits tab. Any other currency, or none, hides the icon and falls back to the
    // bot bucks tab.
    if (currency == BotLabStoreItem::QBITS || currency == BotLabStoreItem::BOT_BUCKS) {
        const bool qbits = currency == BotLabStoreItem::QBITS;
        _storeTab = qbits ? StoreScreen::STORE_TAB_QBITS : StoreScreen::STORE_TAB_BOT_BUCKS;
        if (icon) {
            icon->setImage(qbits ? BotLabStoreItem::QBITS_ICON : BotLabStoreItem::BOT_BUCKS_ICON);
            // Needed when the dialog is set up again after a piece whose currency had hidden the
            // icon.
            icon->setVisible(true);
        }
    } else {
        _storeTab = StoreScreen::STORE_TAB_BOT_BUCKS;
        if (icon)
            icon->setVisible(false);
    }

    // No player, no active robot and nothing worn at the point all end as a null comparison piece.
    const auto* player = data::player::PlayerInfo::current();
    const auto robot = player ? player->activeRobot() : nullptr;
    const auto worn = robot ? robot->getEquipment(_point) : nullptr;
    StatDeltaEntries::show(*this, StatDeltaEntries::orderedDeltas(piece, worn ? worn->data().get() : nullptr));

    const Value picture = piece.getAssetDataForAttachmentPoint(_point).get("storeIcon");
    // Without a picture name for this point the icon keeps the image it has.
    if (const auto storeIcon = getLayoutItem<SpriteBase>("storeIcon"); storeIcon && picture.isString())
        storeIcon->setImage(picture.asString());
    if (const auto name = getLayoutItem<TextField>("name"))
        name->setTextId(piece.locId().value_or(""));
    if (const auto description = getLayoutItem<TextField>("description"))
        description->setTextId(piece.description().value_or(""));
}

void BotLabStoreInfoScreen::onPurchase(platform::display::Event&)
{
    auto* player = data::player::PlayerInfo::current();
    if (!_equipmentData || !player)
        return;
    // The dialog leaves the layer below; it stays alive to the end of its handler.
    const auto keep = self();
    if (!data::player::StoreAwards::canAfford(*_equipmentData, *player)) {
        // Copied because the callback runs as the screens change over and must not depend on this
        // dialog's members.
        const std::string tab = _storeTab;
        auto store = tindrel::core::LayoutManager::instance().createScreen(StoreScreen::LAYOUT);
        // If the store cannot be created the dialog stays open and nothing has been charged.
        if (!store)
            return;
        ScreenManager::instance().swapScreen(ScreenManager::SCREEN_LAYER_DIALOG, store,
                                             [tab](const ScreenManager::Screen& shown) {
                                                 if (auto* opened = dynamic_cast<StoreScreen*>(shown.get()))
                                                     opened->showTab(tab);
                                             });
        return;
    }
    // The charge happens in here, so the affordability check above has to come first.
    const auto result = data::player::StoreAwards::awardPurchase(_equipmentData, *player, SOURCE, _point);
    // Both are checked because the piece is dereferenced below and then put on the robot.
    if (result.success && result.equipment) {
        // The piece goes straight onto the robot, so it is not left marked as new.
        result.equipment->isNew = false;
        if (const auto robot = player->activeRobot())
            robot->setEquipment(_point, result.equipment);
        // The award saved the piece; the save that follows within a second holds it worn too.
        auto& game = core::Rivetfall::instance();
        if (game.hasSaveManager())
            game.saveManager().flagPlayerDataForSave();
    }
    // Reached after a failed award too: the robot keeps what it wore and the dialog closes all the
    // same.
    closeDialog();
}

void BotLabStoreInfoScreen::onClose(platform::display::Event&)
{
    // Popping the screen may release the last other owner, so this reference keeps the dialog
    // alive until the handler returns.
    const auto keep = self();
    closeDialog();
}

// Names only the layer and not this dialog, so call it only while this dialog is the top screen
// there.
void BotLabStoreInfoScreen::closeDialog()
{
    ScreenManager::instance().popScreen(ScreenManager::SCREEN_LAYER_DIALOG);
}

} // namespace rivetfall::ui::widget
