/*
 * Forwards the pause flag to the top-most battle screen, if one is shown, and completes within the
 * same start call.
 */
#include "rivetfall/core/action/PauseGameAction.hpp"

#include "rivetfall/core/action/IBattleScreen.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

PauseGameAction::PauseGameAction(bool pause) : _pause(pause) {}

void PauseGameAction::start()
{
    if (auto* battle = IBattleScreen::find())
        battle->setBattlePaused(_pause);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
