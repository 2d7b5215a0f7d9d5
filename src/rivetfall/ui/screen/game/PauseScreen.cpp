/*
 * Holds the battle paused for as long as the screen lives and offers two ways out. Init pauses and
 * dispose resumes, so the continue handler merely pops the screen, while the menu handler ends the
 * mission first and then replaces the screens. The battle is looked up anew at each use and may be
 * absent, in which case the pausing and quitting steps are skipped.
 */
#include "rivetfall/ui/screen/game/PauseScreen.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/action/IBattleScreen.hpp"
#include "rivetfall/tutorial/TutorialManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace rivetfall::ui::screen::game {

using core::action::IBattleScreen;
using platform::display::EventListener;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;

void PauseScreen::init()
{
    ScreenBase::init();
    _continueBtn = getLayoutItem<ButtonBase>(CONTINUE_BUTTON).get();
    // Checked before the battle is paused, so a layout without the button throws without leaving
    // the battle paused by this screen.
    if (!_continueBtn)
        throw platform::runtime::Error(NO_CONTINUE_BUTTON);
    if (auto* battle = IBattleScreen::find())
        battle->setBattlePaused(true);
    _continueBtn->addEventListener(ButtonBase::TRIGGERED, continueListener());
    _menuBtn = getLayoutItem<ButtonBase>(MENU_BUTTON).get();
    if (!_menuBtn)
        return;
    // Returning here leaves _menuListening false, which tells dispose that there is no menu
    // listener to remove.
    if (tutorial::TutorialManager::instance().preventQuitMission()) {
        _menuBtn->setEnabled(false);
        return;
    }
    _menuBtn->addEventListener(ButtonBase::TRIGGERED, menuListener());
    _menuListening = true;
}

void PauseScreen::dispose()
{
    if (_continueBtn)
        _continueBtn->removeEventListener(ButtonBase::TRIGGERED, continueListener());
    if (_menuBtn && _menuListening)
        _menuBtn->removeEventListener(ButtonBase::TRIGGERED, menuListener());
    // The buttons belong to the screen's tree, so these plain pointers are cleared before the base
    // class disposes of it.
    _continueBtn = nullptr;
    _menuBtn = nullptr;
    _menuListening = false;
    if (auto* battle = IBattleScreen::find())
        battle->setBattlePaused(false);
    ScreenBase::dispose();
}

EventListener PauseScreen::continueListener()
{
    return EventListener::member(this, &PauseScreen::onContinueTriggered);
}

EventListener PauseScreen::menuListener()
{
    return EventListener::member(this, &PauseScreen::onMenuTriggered);
}

void PauseScreen::onContinueTriggered(platform::display::Event&)
{
    ScreenManager::instance().popScreen(layerName, std::dynamic_pointer_cast<ScreenBase>(self()));
}

void PauseScreen::onMenuTriggered(platform::display::Event&)
{
    // The screen may leave during the swap below; it stays alive to the end of its handler.
    const auto keep = self();
    // The mission is quit before the game layer is emptied, while the battle screen can still be
    // found there.
    if (auto* battle = IBattleScreen::find())
        battle->quitMission();
    auto& screens = ScreenManager::instance();
    screens.popAllScreens(ScreenManager::SCREEN_LAYER_GAME);
    screens.swapScreen(ScreenManager::SCREEN_LAYER_MENU,
                       tindrel::core::LayoutManager::instance().createScreen(QUIT_SCREEN));
}

} // namespace rivetfall::ui::screen::game
