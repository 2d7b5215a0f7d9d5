/*
 * Looks for the battle among the screens on the game layer and returns the first match or null;
 * the raw pointer does not keep the screen alive.
 */
#include "rivetfall/core/action/IBattleScreen.hpp"

#include "tindrel/core/ScreenManager.hpp"

namespace rivetfall::core::action {

IBattleScreen* IBattleScreen::find()
{
    using tindrel::core::ScreenManager;
    if (!ScreenManager::hasInstance())
        return nullptr;
    const auto screens = ScreenManager::instance().getAllScreensWithClass<IBattleScreen>(ScreenManager::SCREEN_LAYER_GAME);
    return screens.empty() ? nullptr : screens.front().get();
}

} // namespace rivetfall::core::action
