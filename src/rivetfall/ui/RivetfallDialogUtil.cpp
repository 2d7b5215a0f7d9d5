/*
 * Opens the game's message dialogs from their layouts. The public operations differ in layout,
 * dialog type and set-up, while the push helper creates the screen, puts it on the dialog layer
 * and runs the set-up on the screen the manager hands back. Because that can happen after the
 * operation has returned, the set-up lambdas carry copies of everything they need. Only waitDialog
 * pushes by itself, since it has to return the dialog. The store page opener stands apart and goes
 * through SDL.
 */
#include "rivetfall/ui/RivetfallDialogUtil.hpp"

#include <SDL.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/ui/screen/AnimatedGraphicDialog.hpp"
#include "rivetfall/ui/screen/EquipmentUnlockDialog.hpp"
#include "rivetfall/ui/screen/SimpleGraphicDialog.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace rivetfall::ui {

using platform::runtime::Value;
using tindrel::core::ScreenManager;
using tindrel::ui::dialog::DialogBase;

namespace {

// Casts the screen to the dialog type its layout should build. A null screen fails the cast as
// well, so both cases throw with the layout's name, and the set-up can rely on a real dialog.
template <class T> T& expect(const ScreenManager::Screen& screen, const std::string& layout)
{
    auto* dialog = dynamic_cast<T*>(screen.get());
    if (!dialog)
        throw platform::runtime::Error(RivetfallDialogUtil::NOT_A_DIALOG + layout);
    return *dialog;
}

/// Pushes the layout's screen on the dialog layer; `setUp` runs on the dialog itself, at once
/// when the layout is preloaded, else once it has loaded.
template <class T> void push(const std::string& layout, std::function<void(T&)> setUp)
{
    auto screen = tindrel::core::LayoutManager::instance().createScreen(layout);
    // The layout name and the set-up are owned by the handler, not referenced, because it may run
    // long after push has returned.
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, screen,
                                         [layout, setUp = std::move(setUp)](const ScreenManager::Screen& available) {
                                             // Works on the screen passed in, not on the one
                                             // pushed above: that one may have been a placeholder
                                             // which the loaded dialog has since replaced.
                                             setUp(expect<T>(available, layout));
                                         });
}

// No sound name means silence; a name is played in the effects group.
void playSound(const RivetfallDialogUtil::Text& sound)
{
    if (sound)
        tindrel::core::AudioManager::instance().playSound(tindrel::core::AudioManager::GROUP_SFX, *sound);
}

} // namespace

// Gets its result out of the handler through a shared box: the handler stores the dialog there,
// and the last line reads it. This gives a dialog only if the handler has run inside pushScreen.
std::shared_ptr<DialogBase> RivetfallDialogUtil::waitDialog()
{
    auto screen = tindrel::core::LayoutManager::instance().createScreen(ONE_BUTTON_DIALOG);
    // Shared: with a layout still loading the set-up runs after this call has returned.
    auto built = std::make_shared<std::weak_ptr<DialogBase>>();
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG, screen,
                                         [built](const ScreenManager::Screen& available) {
                                             auto& dialog = expect<DialogBase>(available, ONE_BUTTON_DIALOG);
                                             // No button labels or callbacks are passed, so the
                                             // player is given nothing to close it with.
                                             dialog.setup("", PLEASE_WAIT, Value::map());
                                             *built = std::dynamic_pointer_cast<DialogBase>(available);
                                         });
    // The box holds a weak pointer, so a handler that is kept around does not keep the dialog
    // alive. It is still empty when the handler has not run yet, and lock then gives null.
    return built->lock();
}

void RivetfallDialogUtil::oneButtonDialog(const std::string& messageId, const Value& messageData,
                                          const std::string& btnTextId, Callback doneCallback, double activationDelay)
{
    // Captures by value: the parameters are references to the caller's strings and data, which may
    // be gone when a layout that loads late is set up.
    push<DialogBase>(ONE_BUTTON_DIALOG, [=](DialogBase& dialog) {
        dialog.setup("", messageId, messageData, btnTextId, doneCallback, std::nullopt, {}, activationDelay);
    });
}

void RivetfallDialogUtil::twoButtonDialog(const std::string& messageId, const Value& messageData,
                                          const std::string& acceptTextId, const std::string& cancelTextId,
                                          Callback acceptCallback, Callback cancelCallback, double activationDelay)
{
    // The parameters list both labels and then both callbacks, but setup takes each label followed
    // by its own callback. Keep the pairs together when changing either list, or a button runs the
    // other one's action.
    push<DialogBase>(TWO_BUTTON_DIALOG, [=](DialogBase& dialog) {
        dialog.setup("", messageId, messageData, acceptTextId, acceptCallback, cancelTextId, cancelCallback,
                     activationDelay);
    });
}

void RivetfallDialogUtil::oneButtonGraphicDialog(const std::string& titleId, const std::string& messageId,
                                                 const Value& messageData, const std::string& imageName,
                                                 const std::string& acceptTextId, Callback acceptCallback,
                                                 double activationDelay, Text sound)
{
    push<screen::SimpleGraphicDialog>(ONE_BUTTON_GRAPHIC_DIALOG, [=](screen::SimpleGraphicDialog& dialog) {
        // The nullopt and the empty callback fill the places of the cancel label and its callback,
        // so that the delay lands in the last parameter.
        dialog.setup(titleId, messageId, messageData, acceptTextId, acceptCallback, std::nullopt, {},
                     activationDelay);
        dialog.setGraphic(imageName);
        // Played from the set-up, so the sound comes with the real dialog and not with a
        // placeholder for it.
        playSound(sound);
    });
}

void RivetfallDialogUtil::twoButtonGraphicDialog(const std::string& titleId, const std::string& messageId,
                                                 const Value& messageData, const std::string& imageName,
                                                 const std::string& acceptTextId, const std::string& cancelTextId,
                                                 Callback acceptCallback, Callback cancelCallback,
                                                 double activationDelay, Text sound)
{
    push<screen::SimpleGraphicDialog>(TWO_BUTTON_GRAPHIC_DIALOG, [=](screen::SimpleGraphicDialog& dialog) {
        dialog.setup(titleId, messageId, messageData, acceptTextId, acceptCallback, cancelTextId, cancelCallback,
                     activationDelay);
        // The picture is set on its own after the texts, as setup has no parameter for it.
        dialog.setGraphic(imageName);
        playSound(sound);
    });
}

void RivetfallDialogUtil::oneButtonAnimatedGraphicDialog(const std::string& titleId, const std::string& messageId,
                                                         const Value& messageData, const std::string& imageName,
                                                         int fps, const std::string& acceptTextId,
                                                         Callback acceptCallback, double activationDelay, Text sound)
{
    push<screen::AnimatedGraphicDialog>(
        ONE_BUTTON_ANIMATED_GRAPHIC_DIALOG, [=](screen::AnimatedGraphicDialog& dialog) {
            dialog.setup(titleId, messageId, messageData, acceptTextId, acceptCallback, std::nullopt, {},
                         activationDelay);
            // The rate goes in before the picture, because setGraphic builds a new animation and
            // gives it the stored rate. Until then the dialog may still show the layout's own
            // picture, and the rate is merely stored.
            dialog.setFps(fps);
            dialog.setGraphic(imageName);
            playSound(sound);
        });
}

void RivetfallDialogUtil::twoButtonAnimatedGraphicDialog(const std::string& titleId, const std::string& messageId,
                                                         const Value& messageData, const std::string& imageName,
                                                         int fps, const std::string& acceptTextId,
                                                         const std::string& cancelTextId, Callback acceptCallback,
                                                         Callback cancelCallback, double activationDelay, Text sound)
{
    push<screen::AnimatedGraphicDialog>(
        TWO_BUTTON_ANIMATED_GRAPHIC_DIALOG, [=](screen::AnimatedGraphicDialog& dialog) {
            dialog.setup(titleId, messageId, messageData, acceptTextId, acceptCallback, cancelTextId,
                         cancelCallback, activationDelay);
            // Same order as in the one-button variant: rate first, then the animation that uses
            // it, then the sound.
            dialog.setFps(fps);
            dialog.setGraphic(imageName);
            playSound(sound);
        });
}

void RivetfallDialogUtil::newEquipmentDialog(std::shared_ptr<const data::BotEquipmentData> equipment,
                                             Callback acceptCallback, Callback cancelCallback)
{
    // The captured shared pointer keeps the equipment record alive until the set-up has run. With
    // a null record the screen is still pushed, but its set-up is skipped.
    push<screen::EquipmentUnlockDialog>(NEW_EQUIPMENT_DIALOG, [=](screen::EquipmentUnlockDialog& dialog) {
        if (equipment)
            dialog.setupWithEquipment(*equipment, acceptCallback, cancelCallback);
    });
}

void RivetfallDialogUtil::openGameRatingUrl()
{
    const auto* properties = tindrel::Engine::properties();
    // Missing properties are treated like a missing address: both give an empty string and end in
    // the warning.
    const auto url = properties ? properties->gameSettings.get("gameRatingURL").toString() : std::string();
    // The empty test comes first, so SDL is asked only with a real string; SDL_OpenURL returns 0
    // on success.
    if (url.empty() || SDL_OpenURL(url.c_str()) != 0)
        // The link comes from the settings file, whose values are never logged.
        tindrel::utils::Debugger::logWarning(properties, "Could not open the store page [gameRatingURL]");
}

} // namespace rivetfall::ui
