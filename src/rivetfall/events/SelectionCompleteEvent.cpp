/*
 * Fills the payload of a finished move: plain values and the shared combo in the initialiser list,
 * the two optional lists in the body.
 */
#include "rivetfall/events/SelectionCompleteEvent.hpp"

#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"

namespace rivetfall::events {

// Some parameters carry the names of the fields, so the body reaches the list fields through
// this->.
SelectionCompleteEvent::SelectionCompleteEvent(int playerId, const TileList* selection,
                                               const ReactionList* chainReactionSelection, double strength,
                                               int tileType, std::shared_ptr<game::board::TileCombo> combo,
                                               bool isValidAttack, std::optional<std::string> specialAttackName,
                                               platform::runtime::Value specialAttackData, bool isBonusSelection,
                                               int bonusRoundNumber)
    : playerId(playerId), strength(strength), tileType(tileType), combo(std::move(combo)),
      specialAttackName(std::move(specialAttackName)), specialAttackData(std::move(specialAttackData)),
      isBonusSelection(isBonusSelection), bonusRoundNumber(bonusRoundNumber), isValidAttack(isValidAttack)
{
    // Copies the pointers, not the tiles. The sender may clear its list at once, as
    // GameBoard::removeSelectedBonusTiles does, but a later change to a tile also shows in the
    // event.
    if (selection)
        this->selection.insert(this->selection.end(), selection->begin(), selection->end());
    if (chainReactionSelection)
        this->chainReactionSelection.insert(this->chainReactionSelection.end(), chainReactionSelection->begin(),
                                            chainReactionSelection->end());
}

} // namespace rivetfall::events
