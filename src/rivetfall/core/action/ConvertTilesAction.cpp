/*
 * Converts the board's tiles as one step that completes within start, and completes just the same
 * when no battle screen is found.
 */
#include "rivetfall/core/action/ConvertTilesAction.hpp"

#include "rivetfall/core/action/IBattleScreen.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

ConvertTilesAction::ConvertTilesAction(int fromType, int toType) : _fromType(fromType), _toType(toType) {}

void ConvertTilesAction::start()
{
    if (auto* battle = IBattleScreen::find())
        battle->convertTiles(_fromType, _toType);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
