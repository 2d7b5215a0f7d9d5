/*
 * Turns each entry of the stored map into a screen and pushes it, then completes within the same
 * start() call.
 */
#include "rivetfall/core/action/ShowMenuAction.hpp"

#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace rivetfall::core::action {

ShowMenuAction::ShowMenuAction(platform::runtime::Value screenMap) : _screenMap(std::move(screenMap))
{
}

void ShowMenuAction::start()
{
    Action::start();
    // A value that is not a map pushes nothing, and a layout that yields no screen is skipped.
    if (_screenMap.isMap())
        for (const auto& [layer, layout] : _screenMap.asMap())
            if (auto screen = tindrel::core::LayoutManager::instance().createScreen(layout.toString()))
                tindrel::core::ScreenManager::instance().pushScreen(layer, screen);
    complete();
}

} // namespace rivetfall::core::action
