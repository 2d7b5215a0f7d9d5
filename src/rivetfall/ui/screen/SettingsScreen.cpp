/*
 * Edits the music and effects volumes and the shared mute state, and holds a running battle paused
 * while the screen exists. init() finds the widgets, pauses the battle and starts listening;
 * onStartIn() then fills the widgets from the game settings. Each slider or mute press writes to
 * those settings first and then redraws from them, so the settings are the only copy of the
 * values. Leaving by either button flags the settings for saving, and dispose() resumes the
 * battle.
 */
#include "rivetfall/ui/screen/SettingsScreen.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/core/action/IBattleScreen.hpp"
#include "rivetfall/data/player/GameSettings.hpp"
#include "rivetfall/data/save/SaveManager.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/events/Listening.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ITextButton.hpp"
#include "tindrel/ui/widget/ScrollBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace rivetfall::ui::screen {

using core::action::IBattleScreen;
using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::ITextButton;
using tindrel::ui::widget::ScrollBar;
using tindrel::ui::widget::TextField;

namespace {

data::player::GameSettings& settings()
{
    return core::Rivetfall::instance().gameSettings();
}

// Does nothing when there is no save manager; the changed values then remain in the settings
// object only.
void flagSettingsForSave()
{
    if (core::Rivetfall::instance().hasSaveManager())
        core::Rivetfall::instance().saveManager().flagSettingsForSave();
}

} // namespace

void SettingsScreen::setupFromLayout(const Value& itemDescriptor)
{
    // A missing or non-numeric opacity leaves _modalOpacity unset, and generateModal() then keeps
    // the base class's alpha. It is stored before the base setup runs, so a modal generated during
    // that setup would already use it.
    if (const Value* opacity = itemDescriptor.find(MODAL_OPACITY); opacity && opacity->isNumber())
        _modalOpacity = opacity->asNumber();
    ScreenBase::setupFromLayout(itemDescriptor);
}

std::shared_ptr<platform::display::Quad> SettingsScreen::generateModal()
{
    auto modal = ScreenBase::generateModal();
    // Tests whether an opacity was given, not its value, so a layout opacity of 0 is applied as
    // well.
    if (modal && _modalOpacity)
        modal->setAlpha(*_modalOpacity);
    return modal;
}

void SettingsScreen::init()
{
    ScreenBase::init();
    const auto required = []<typename T>(const std::string& path, T* found) {
        if (!found)
            throw platform::runtime::Error(MISSING_ITEM + path);
        return found;
    };
    _continueBtn = required(CONTINUE_BUTTON, getLayoutItem<ButtonBase>(CONTINUE_BUTTON).get());
    _muteBtn = required(MUTE_BUTTON, getLayoutItem<ButtonBase>(MUTE_BUTTON).get());
    // The mute button must also be an ITextButton, because its label changes with the state. If
    // the cast fails, the error names the button's path as if it were missing.
    _muteText = required(MUTE_BUTTON, dynamic_cast<ITextButton*>(_muteBtn));
    _music = findEntry(MUSIC_ENTRY);
    _sfx = findEntry(SFX_ENTRY);
    // Done after the required lookups, so a layout that lacks one of them throws before the battle
    // is paused.
    if (auto* battle = IBattleScreen::find())
        battle->setBattlePaused(true);
    listen(true);
    // Optional, unlike the other buttons: a layout without it is valid. It stays out of listen()
    // and has its own flag, because it may be absent or left disabled without a listener.
    _menuBtn = getLayoutItem<ButtonBase>(MENU_BUTTON).get();
    if (!_menuBtn)
        return;
    if (tutorial::TutorialManager::instance().preventQuitMission()) {
        _menuBtn->setEnabled(false);
        return;
    }
    _menuBtn->addEventListener(ButtonBase::TRIGGERED, EventListener::member(this, &SettingsScreen::onMenuTriggered));
    _menuListening = true;
}

// Both parts are looked up beneath the entry's id and both are required, so showVolume() can use
// them without checks.
SettingsScreen::VolumeEntry SettingsScreen::findEntry(const std::string& id)
{
    VolumeEntry entry{getLayoutItem<ScrollBar>(id + "." + SLIDER).get(),
                      getLayoutItem<TextField>(id + "." + PERCENTAGE).get()};
    if (!entry.slider)
        throw platform::runtime::Error(MISSING_ITEM + id + "." + SLIDER);
    if (!entry.percentage)
        throw platform::runtime::Error(MISSING_ITEM + id + "." + PERCENTAGE);
    return entry;
}

// Guarded by _listening, so repeated calls do not add a listener twice. It uses the button and
// slider pointers unchecked and so may run only between the lookups in init() and their clearing
// in dispose().
void SettingsScreen::listen(bool on)
{
    if (on == _listening)
        return;
    _listening = on;
    const auto apply = [on](platform::display::EventDispatcher& target, const std::string& type,
                            const EventListener& listener) {
        tindrel::events::setListening(target, type, listener, on);
    };
    apply(*_continueBtn, ButtonBase::TRIGGERED, EventListener::member(this, &SettingsScreen::onContinueTriggered));
    apply(*_muteBtn, ButtonBase::TRIGGERED, EventListener::member(this, &SettingsScreen::onMuteTriggered));
    apply(*_music.slider, ScrollBar::SCROLL, EventListener::member(this, &SettingsScreen::onMusicChanged));
    apply(*_sfx.slider, ScrollBar::SCROLL, EventListener::member(this, &SettingsScreen::onSFXChanged));
}

void SettingsScreen::dispose()
{
    // Has to come before the pointers are cleared below, since removing the listeners goes through
    // them.
    if (_listening)
        listen(false);
    if (_menuBtn && _menuListening)
        _menuBtn->removeEventListener(ButtonBase::TRIGGERED,
                                      EventListener::member(this, &SettingsScreen::onMenuTriggered));
    _continueBtn = _menuBtn = _muteBtn = nullptr;
    _muteText = nullptr;
    _music = _sfx = {};
    _menuListening = false;
    // Looked up again rather than kept since init(), so no pointer to the battle is held while the
    // screen is open.
    if (auto* battle = IBattleScreen::find())
        battle->setBattlePaused(false);
    ScreenBase::dispose();
}

void SettingsScreen::onStartIn(platform::display::DisplayObjectContainer& parent)
{
    ScreenBase::onStartIn(parent);
    // False before init() has finished and after dispose(), when the widgets the updates below
    // write to may be null.
    if (!_listening)
        return;
    updateMusicPercentage();
    updateSFXPercentage();
    updateMuteBtn();
}

void SettingsScreen::showVolume(const VolumeEntry& entry, double volume)
{
    entry.slider->scrollTo(volume, false);
    // Cut, not rounded: 0.999 is not yet all the way up. The small margin keeps a volume such
    // as 0.29, which is a hair under it in binary, at the percent it was set to.
    const auto percent = static_cast<std::int64_t>(std::floor(volume * 100 + 1e-9));
    entry.percentage->setTextId("OPTIONS_PERCENTAGE", Value::map({{"percent", percent}}));
}

void SettingsScreen::updateMusicPercentage()
{
    showVolume(_music, settings().musicVolume());
}

void SettingsScreen::updateSFXPercentage()
{
    showVolume(_sfx, settings().sfxVolume());
}

void SettingsScreen::updateMuteBtn()
{
    // Reads as muted only when both are; with just one muted the label is the "off" text, matching
    // what the next press does in onMuteTriggered().
    const bool allMuted = settings().musicMute() && settings().sfxMute();
    _muteText->setTextId(allMuted ? "OPTIONS_MUTE_ON" : "OPTIONS_MUTE_OFF");
}

void SettingsScreen::onContinueTriggered(platform::display::Event&)
{
    flagSettingsForSave();
    ScreenManager::instance().popScreen(layerName, std::dynamic_pointer_cast<ScreenBase>(self()));
}

void SettingsScreen::onMenuTriggered(platform::display::Event&)
{
    // The screen may leave during the swap below; it stays alive to the end of its handler.
    const auto keep = self();
    flagSettingsForSave();
    // The mission is quit before the game layer is emptied, while the battle can still be found.
    if (auto* battle = IBattleScreen::find())
        battle->quitMission();
    auto& screens = ScreenManager::instance();
    screens.popAllScreens(ScreenManager::SCREEN_LAYER_GAME);
    screens.swapScreen(ScreenManager::SCREEN_LAYER_MENU,
                       tindrel::core::LayoutManager::instance().createScreen(QUIT_SCREEN));
}

// One button drives two flags: unless both are muted, a press mutes both. With only the music
// muted, the first press mutes the effects too and the second unmutes both, so a mixed state does
// not come back.
void SettingsScreen::onMuteTriggered(platform::display::Event&)
{
    const bool mute = !(settings().musicMute() && settings().sfxMute());
    settings().setMusicMute(mute);
    settings().setSfxMute(mute);
    updateMusicPercentage();
    updateSFXPercentage();
    updateMuteBtn();
}

void SettingsScreen::onMusicChanged(platform::display::Event&)
{
    // The percentage is then read back from the settings, so the text shows the stored volume and
    // not merely the slider's position.
    settings().setMusicVolume(_music.slider->scrollPercentage());
    updateMusicPercentage();
    updateMuteBtn();
}

void SettingsScreen::onSFXChanged(platform::display::Event&)
{
    settings().setSfxVolume(_sfx.slider->scrollPercentage());
    updateSFXPercentage();
    updateMuteBtn();
}

} // namespace rivetfall::ui::screen
