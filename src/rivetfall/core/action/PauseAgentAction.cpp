/*
 * Passes the inverted pause flag to the top-most battle screen as the enemy agent's override, then
 * completes within the same call.
 */
#include "rivetfall/core/action/PauseAgentAction.hpp"

#include "rivetfall/core/action/IBattleScreen.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

PauseAgentAction::PauseAgentAction(bool pause) : _pause(pause) {}

void PauseAgentAction::start()
{
    if (auto* battle = IBattleScreen::find())
        battle->setEnemyAgentOverrideActive(!_pause);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
