/*
 * Shows the active robot with its level and experience, and leads on to the world map or the
 * settings. init finds the two buttons, hooks up their listeners, starts the music and has
 * showRobot fill the panel once from the player's data. Nothing fills the panel again afterwards,
 * so a change to the robot shows on the next screen built. dispose undoes the listeners, and the
 * small listener factories exist so that adding and removing name the same object and method.
 */
#include "rivetfall/ui/screen/menu/HomeScreen.hpp"

#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/RobotData.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/player/RobotInfo.hpp"
#include "rivetfall/ui/screen/robot/Robot.hpp"
#include "tindrel/core/AudioManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/support/ApptentiveManager.hpp"
#include "tindrel/ui/transition/TransitionFade.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/IProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::screen::menu {

using platform::display::EventListener;
using platform::runtime::Value;
using tindrel::core::AudioManager;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextField;

namespace {

// Turns a failed lookup into an Error that carries the full path, so callers can use the result
// without a null check.
template <class T> std::shared_ptr<T> required(const tindrel::ui::SpriteBase& screen, const std::string& path)
{
    auto item = screen.getLayoutItem<T>(path);
    if (!item)
        throw platform::runtime::Error(HomeScreen::MISSING_ITEM + path);
    return item;
}

} // namespace

void HomeScreen::playMenuMusic()
{
    AudioManager::instance().playSound(AudioManager::GROUP_MUSIC, MUSIC, 0, AudioManager::INFINITE_LOOP, true, nullptr,
                                       false, AudioManager::IGNORE);
}

void HomeScreen::setFades(tindrel::ui::screen::ScreenBase& screen, double seconds, bool shieldStage)
{
    // The fades take the screen as a shared pointer, so the screen must already be owned by one; a
    // call from a constructor would fail.
    const auto self = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(screen.shared_from_this());
    screen.setInTransition(std::make_shared<tindrel::ui::transition::TransitionFade>(self, seconds, true));
    auto out = std::make_shared<tindrel::ui::transition::TransitionFade>(self, seconds, false);
    // Set on the out fade alone; the in fade keeps the default of its class.
    out->blocksScreenInput = shieldStage;
    screen.setOutTransition(std::move(out));
}

void HomeScreen::init()
{
    ScreenBase::init();
    setFades(*this, FADE_SECONDS, true);
    _mapButton = required<ButtonBase>(*this, MAP_BUTTON);
    _optionsButton = required<ButtonBase>(*this, OPTIONS_BUTTON);
    _mapButton->addEventListener(ButtonBase::TRIGGERED, mapListener());
    _optionsButton->addEventListener(ButtonBase::TRIGGERED, optionsListener());
    playMenuMusic();
    showRobot();
}

void HomeScreen::showRobot()
{
    const auto container = required<tindrel::ui::SpriteBase>(*this, ROBOT_CONTAINER);
    const auto name = required<TextField>(*this, ROBOT_NAME);
    const auto desc = required<TextField>(*this, ROBOT_DESC);
    const auto xpText = required<TextField>(*this, XP_STATS);
    // The bar is sought by interface rather than by widget class. A missing item and an item that
    // is no progress bar both end in the same Error below.
    const auto xpBar = std::dynamic_pointer_cast<tindrel::ui::widget::IProgressBar>(getLayoutItem(XP_BAR));
    if (!xpBar)
        throw platform::runtime::Error(MISSING_ITEM + XP_BAR);

    auto& game = core::Rivetfall::instance();
    const auto* player = game.playerInfo();
    const auto info = player ? player->activeRobot() : nullptr;
    // Leaving here keeps the three texts as the layout wrote them; the bar alone is reset. _robot
    // stays null, which robotView passes on to its callers.
    if (!info) {
        tindrel::utils::Debugger::logWarning(this, "The home screen has no active robot to show.");
        xpBar->setProgress(0);
        return;
    }
    _robot = robot::Robot::create(info);
    container->addChild(_robot);

    name->setTextId(info->name());
    // A robot without data still gets its level shown, with an empty class name in the text.
    const std::string classification =
        info->data() ? tindrel::utils::Localization::translate(info->data()->classificationLocId()) : std::string();
    desc->setTextId(DESC_FORMAT, Value::map({{"level", info->level()}, {"classification", classification}}));
    const std::int32_t current = info->xp();
    const std::int32_t max = data::player::RobotInfo::getXPToNextLevel(info->level());
    xpText->setTextId(XP_FORMAT, Value::map({{"current", current}, {"max", max}}));
    // The cast keeps the fraction: 30 of 120 points gives 0.25, where integer division would give
    // 0. A need of zero shows an empty bar instead of dividing by it.
    xpBar->setProgress(max > 0 ? static_cast<double>(current) / max : 0);
    tindrel::utils::Debugger::log(this,
                                  "Home shows " + name->getText() + ": " + desc->getText() + ", " + xpText->getText());
}

void HomeScreen::onInComplete()
{
    ScreenBase::onInComplete();
    // instance may be null, in which case the message check is skipped.
    if (auto* feedback = tindrel::support::ApptentiveManager::instance())
        if (feedback->getMessageCount() > 0)
            feedback->showMessageCenter();
}

void HomeScreen::dispose()
{
    // The null checks let a screen be disposed whose init threw before both buttons were found.
    if (_mapButton)
        _mapButton->removeEventListener(ButtonBase::TRIGGERED, mapListener());
    if (_optionsButton)
        _optionsButton->removeEventListener(ButtonBase::TRIGGERED, optionsListener());
    _mapButton.reset();
    _optionsButton.reset();
    _robot.reset();
    ScreenBase::dispose();
}

EventListener HomeScreen::mapListener()
{
    return EventListener::member(this, &HomeScreen::onWorldMapTriggered);
}

EventListener HomeScreen::optionsListener()
{
    return EventListener::member(this, &HomeScreen::onOptionsTriggered);
}

void HomeScreen::onWorldMapTriggered(platform::display::Event&)
{
    // The swap takes this screen off its layer; it stays alive to the end of its handler.
    const auto keep = self();
    ScreenManager::instance().swapScreen(ScreenManager::SCREEN_LAYER_MENU,
                                         tindrel::core::LayoutManager::instance().createScreen(WORLD_MAP_SCREEN));
}

void HomeScreen::onOptionsTriggered(platform::display::Event&)
{
    // A push, not a swap: this screen stays on the menu layer beneath the dialog layer.
    ScreenManager::instance().pushScreen(ScreenManager::SCREEN_LAYER_DIALOG,
                                         tindrel::core::LayoutManager::instance().createScreen(SETTINGS_SCREEN));
}

} // namespace rivetfall::ui::screen::menu
