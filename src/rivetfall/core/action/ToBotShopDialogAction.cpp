/*
 * Leads the player from a picture dialog to a panel of the Bot Lab, in stages that span several
 * callbacks. The constructor settles the panel and its details from the parameters. start() calls
 * showDialog(), which reschedules itself until the layouts and a menu screen are there; the button
 * then calls onToBotLab(), which opens the panel and completes. The pending delayed call is the
 * one piece of state between polls, and both a restart and dispose() clear it.
 */
#include "rivetfall/core/action/ToBotShopDialogAction.hpp"

#include "platform/display/DelayedCall.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/ui/RivetfallDialogUtil.hpp"
#include "rivetfall/ui/screen/menu/BotLabScreen.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;
using ui::screen::menu::BotLabScreen;

ToBotShopDialogAction::ToBotShopDialogAction(std::string title, std::string message, std::string image, Value params)
    : _title(std::move(title)), _message(std::move(message)), _image(std::move(image))
{
    // The presence of a key decides, not its value: {"stats": false, "equipment": "x"} gives
    // Panel::NONE and the equipment is never looked up.
    if (params.has("stats")) {
        _panel = params.get("stats").isBool() && params.get("stats").asBool() ? Panel::STATS : Panel::NONE;
    } else if (params.has("equipment")) {
        _panel = Panel::SHOP;
        _equipment = data::BotEquipmentData::getEquipmentByName(params.get("equipment").toString());
        // A missing flag, or one that is not a bool, counts as true.
        const Value highlight = params.get("highlightPurchase");
        _highlight = highlight.isBool() ? highlight.asBool() : true;
    } else if (params.has("attachPoint")) {
        _panel = Panel::EQUIP;
        _attachPoint = params.get("attachPoint").toString();
    }
}

namespace {
// How often a dialog started before the game's dialogs are loaded looks again.
constexpr double DIALOGS_LOADED_POLL_SECONDS = 0.1;
} // namespace

void ToBotShopDialogAction::start()
{
    Action::start();
    // A second start() while a poll is pending would otherwise leave two polls running, and each
    // could show a dialog.
    stopWaiting();
    showDialog();
}

void ToBotShopDialogAction::dispose()
{
    // The delayed call is bound to this object, so it must leave the loop before the action is
    // disposed.
    stopWaiting();
    Action::dispose();
}

void ToBotShopDialogAction::stopWaiting()
{
    if (!_waitForDialogs)
        return;
    // The loop may be gone already; the call is then just dropped.
    if (tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop())
        loop->removeAnimatable(_waitForDialogs.get());
    _waitForDialogs.reset();
}

void ToBotShopDialogAction::showDialog()
{
    // When a poll led here, its call has fired, so the field is emptied before a new one may be
    // stored.
    _waitForDialogs.reset();
    // The action may have stopped running between two polls; the polling then ends without a
    // dialog.
    if (!running())
        return;
    tindrel::core::GameLoop* loop = tindrel::Engine::gameLoop();
    // Both are needed: the dialog's layout record and a current screen on the menu layer.
    const bool loaded = tindrel::data::StaticDataManager::instance().hasStaticData<tindrel::data::LayoutData>(
                            ui::RivetfallDialogUtil::ONE_BUTTON_GRAPHIC_DIALOG) &&
                        tindrel::core::ScreenManager::instance().getCurrentScreen(
                            tindrel::core::ScreenManager::SCREEN_LAYER_MENU);
    // Without a game loop nothing could fire the poll, so the dialog is shown at once even when
    // not loaded.
    if (loop && !loaded) {
        // The step came back with the saved game, while the game is still loading: the dialog
        // waits for the first menu screen, with the dialogs' pictures and fonts.
        _waitForDialogs = std::make_shared<platform::display::DelayedCall>(
            platform::runtime::Function::member(this, &ToBotShopDialogAction::showDialog),
            DIALOGS_LOADED_POLL_SECONDS);
        loop->addAnimatable(_waitForDialogs);
        return;
    }
    // Stays empty when no equipment was chosen or its record has no text id; the message still
    // receives the "equipment" entry.
    std::string name;
    if (_equipment) {
        const Value locId = _equipment->data().get("locId");
        if (locId.isString())
            name = tindrel::utils::Localization::translate(locId.asString());
    }
    const std::weak_ptr<platform::runtime::Object> weak = shared_from_this();
    ui::RivetfallDialogUtil::oneButtonGraphicDialog(
        _title, _message, Value::map({{"equipment", name}}), _image, BUTTON_ID,
        [weak] {
            if (const auto self = std::static_pointer_cast<ToBotShopDialogAction>(weak.lock()); self && self->running())
                self->onToBotLab();
        },
        0, STINGER);
}

// The lab arrives through a callback, so the action is looked up again there. If it still exists
// the panel opens, even when it is no longer running; only the completion depends on running().
void ToBotShopDialogAction::onToBotLab()
{
    const std::weak_ptr<platform::runtime::Object> weak = shared_from_this();
    BotLabScreen::pushForActiveRobot([weak](BotLabScreen& lab) {
        const auto self = std::static_pointer_cast<ToBotShopDialogAction>(weak.lock());
        if (!self)
            return;
        openPanel(lab, self->_panel, self->_equipment, self->_attachPoint, self->_highlight);
        if (self->running())
            self->complete();
    });
}

void ToBotShopDialogAction::openPanel(BotLabScreen& lab, Panel panel,
                                      const std::shared_ptr<data::BotEquipmentData>& equipment,
                                      const std::optional<std::string>& point, bool highlight)
{
    switch (panel) {
    case Panel::STATS:
        lab.openStatsPanel();
        break;
    case Panel::SHOP:
        lab.openShopPanel(equipment, std::nullopt, highlight);
        break;
    case Panel::EQUIP:
        // No particular equipment is passed here; the attach point alone selects what the panel
        // shows.
        lab.openEquipPanel(nullptr, point);
        break;
    case Panel::NONE:
        break;
    }
}

} // namespace rivetfall::core::action
