/*
 * Applies the touch lock change before the step starts and completes, so the next step already
 * runs under the new state.
 */
#include "tindrel/core/action/ToggleInteractionAction.hpp"

#include "tindrel/core/ScreenManager.hpp"

namespace tindrel::core::action {

ToggleInteractionAction::ToggleInteractionAction(bool allowInteraction, bool modalVisible)
    : _allowInteraction(allowInteraction), _visible(modalVisible)
{
}

void ToggleInteractionAction::start()
{
    if (_allowInteraction)
        ScreenManager::instance().disableTouchLock();
    else
        ScreenManager::instance().enableTouchLock(_visible);
    Action::start();
    complete();
}

} // namespace tindrel::core::action
