/*
 * Sets or clears the highlight for a list of tile types and completes within start, whether or not
 * a battle screen is found.
 */
#include "rivetfall/core/action/HighlightTilesAction.hpp"

#include "rivetfall/core/action/IBattleScreen.hpp"

namespace rivetfall::core::action {

using platform::runtime::Value;

HighlightTilesAction::HighlightTilesAction(bool highlight, Value tileTypes) : _highlight(highlight)
{
    // A value that is not a list leaves _tileTypes empty, and the board is then called with no
    // types.
    if (tileTypes.isList())
        for (std::size_t i = 0; i < tileTypes.size(); ++i)
            _tileTypes.push_back(static_cast<int>(tileTypes.at(i).toInt()));
}

void HighlightTilesAction::start()
{
    if (auto* battle = IBattleScreen::find())
        battle->highlightTilesByType(_highlight, _tileTypes);
    Action::start();
    complete();
}

} // namespace rivetfall::core::action
