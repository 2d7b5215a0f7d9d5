/*
 * Carries a released selection through to its completion event. New tiles are written into the
 * grid first, then bombs lose strength, and only then are used tiles taken out; removal compares
 * pointers, so it leaves the new tiles alone. The grid changes at once, while the visual removals
 * are queued with start times and the closing events wait for them. The selection state is cleared
 * midway, so values needed later are copied before that.
 */
#include "rivetfall/game/board/ChainBoard.hpp"

#include <algorithm>

#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/ChainBoardDetail.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

namespace rivetfall::game::board {

using platform::runtime::Value;

using detail::isBomb;

// Needs a non-empty selection, which endSelection checks. It runs while the old tiles are still in
// the grid and bombs still have their full strength, so it must predict which tiles will leave.
void ChainBoard::placeNewTiles()
{
    // The cells the release frees: those of chain tiles that leave the grid. A new tile is only
    // ever written into such a cell, never over a tile that stays (an armed bomb, a fixed fusion
    // tile) or over another new tile.
    std::vector<BoardCell> freed;
    for (const TilePtr& tile : _selection) {
        if (tileAt(tile->row(), tile->column()) != tile)
            continue;
        // Must agree with the test in removeTileFromBoard, which sees the strength after the
        // subtraction. A bomb of strength 5 with 5 counted tiles reaches 0 and frees its cell;
        // with 3 counted it keeps 2 and stays.
        const bool leaves =
            isBomb(*tile)
                ? tile->powerUpStrength() - _selectedTileCounts[static_cast<std::size_t>(
                                                meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType()))] <=
                      0.0
                : tile->consumable();
        if (leaves)
            freed.push_back({tile->column(), tile->row()});
    }
    std::vector<BoardCell> claimed;
    const auto isFree = [&](const BoardCell& cell) {
        return std::find(freed.begin(), freed.end(), cell) != freed.end() &&
               std::find(claimed.begin(), claimed.end(), cell) == claimed.end();
    };
    // Claiming the cell makes isFree refuse it from now on, so a later spot cannot overwrite the
    // convert tile.
    const auto place = [&](const BoardCell& cell, TilePtr tile) {
        claimed.push_back(cell);
        setTileAt(cell.row, cell.column, std::move(tile));
    };

    const TilePtr& last = _selection.back();
    bool fusionMade = false;
    if (_selectionWillConvert) {
        // The convert tile belongs in the last cell; when that cell stays taken it goes to the
        // free cell of the chain nearest its end, and is not made when the chain frees none.
        std::optional<BoardCell> target;
        for (auto it = _selection.rbegin(); it != _selection.rend() && !target; ++it)
            if (isFree({(*it)->column(), (*it)->row()}))
                target = BoardCell{(*it)->column(), (*it)->row()};
        if (target) {
            // Without an owner bot the limit is zero, so an energy chain then yields a power-up
            // tile instead of a fusion tile.
            const int maxFusions = _ownerBot ? _ownerBot->maxFusions() : 0;
            if (_selectionType == TileTypes::TILE_TYPE_ENERGY && maxFusions > 0) {
                TilePtr fusion = _context.makeTile(TileTypes::TILE_TYPE_FUSION, target->column, target->row);
                fusion->setFixed(true);
                place(*target, fusion);
                fusionMade = true;
                _context.events().dispatchEventWith(FUSION_CREATED);
            } else {
                place(*target,
                      _context.makeTile(TileTypes::TILE_TYPE_POWERUP, target->column, target->row, ownerElement(),
                                        meters::PowerUpTypes::STRENGTH_BONUS, _powerupStrengthBonusAmount));
            }
        }
    }
    for (const BoardCell& spot : _newChainTileLocations) {
        if (spot.column < 0)
            continue;
        // After a fusion, spots in line with the chain's last tile get nothing: with that tile at
        // row 2, column 3, the whole of row 2 and column 3 is skipped.
        if (fusionMade && (spot.row == last->row() || spot.column == last->column()))
            continue;
        if (!isFree(spot))
            continue;
        const int type = getRandomTileType();
        // Truncation turns the draw into 0 or 1: 0.3 gives 0 and 0.7 gives 1. It is drawn whatever
        // the tile type, and dropping or moving it would shift later results from the same random
        // sequence.
        const int direction = static_cast<int>(_context.logicRandom().nextDouble() * 2.0);
        const int kind =
            type == TileTypes::TILE_TYPE_POWERUP ? meters::PowerUpTypes::STRENGTH_BONUS : meters::PowerUpTypes::INVALID;
        const double strength =
            kind == meters::PowerUpTypes::INVALID ? 0.0 : meters::PowerUpTypes::getPowerUpStrength(kind);
        place(spot, _context.makeTile(type, spot.column, spot.row, ownerElement(), kind, strength, direction));
    }
}

// An invalid or empty selection is only deselected and cleared, with no removals or completion
// event. Otherwise the order of the steps matters: placeNewTiles subtracts the bomb counts itself
// and would count them twice after applySelectionEffects, while removeSelectionsFromBoard relies
// on the reduced strengths.
void ChainBoard::endSelection()
{
    setFeedback(false);
    if (!_selectionValid || _selection.empty()) {
        for (const TilePtr& tile : _selection)
            tile->deselect();
        clearSelection(true);
        return;
    }
    _removals.clear();
    placeNewTiles();
    blockInput();
    auto event = std::make_shared<events::SelectionCompleteEvent>(_playerId, &_selection, &_chainReactionSelection,
                                                                  _selectionStrength, _selectionType, _selectedCombo,
                                                                  _attackValid);
    if (_selectedCombo)
        _context.events().dispatchEventWith(COMBO_CREATED);
    _previousBombCount = static_cast<int>(getBombs().size());
    applySelectionEffects(*event);
    removeSelectionsFromBoard();
    // clearSelection resets these fields and empties the selection, and the delayed call runs
    // later still, so it works from copies.
    const int type = _selectionType;
    const double strength = _selectionStrength;
    const double cx = _selection.back()->centerX();
    const double cy = _selection.back()->centerY();
    const bool attack = _isAttack;
    const bool attackValid = _attackValid;
    clearSelection(false);
    double removalTime = doRemoveEffect(event->selection, "", false, attack, attackValid);
    // Both sets of removals are timed from the same zero, so the chain's time replaces the first
    // one instead of being added to it.
    if (!event->chainReactionSelection.empty())
        removalTime = doChainReactionRemoveEffect(event->chainReactionSelection, 0.0);
    // The captured pointer keeps the event alive until it is sent. A failed attack skips the text,
    // yet still sends the completion event.
    later(removalTime, [=](ChainBoard& board) {
        if (!attack || attackValid)
            board._context.events().dispatchEventWith(TEXT_EFFECT, Value::map({{"name", SELECTION_TEXT},
                                                                               {"type", type},
                                                                               {"strength", strength},
                                                                               {"x", cx},
                                                                               {"y", cy},
                                                                               {"sound", false}}));
        board.later(attack ? ATTACK_EVENT_DELAY : 0.0, [event](ChainBoard& b) {
            b._context.events().dispatchEventWith(events::SelectionCompleteEvent::SELECTION_COMPLETE, Value(event));
        });
    });
}

// When canceled, reactive tiles on the board get their own direction back. After a completed
// release, those in the chain keep the turned one, which is why the chain list may be emptied only
// after the loop.
void ChainBoard::clearSelection(bool selectionCanceled)
{
    _selectionStrength = 0.0;
    _selectionType = -1;
    _selectedCombo = nullptr;
    _selectionValid = false;
    _attackValid = false;
    _attackAlreadyValidated = false;
    _isAttack = false;
    _selectionWillConvert = false;
    _selection.clear();
    for (const TilePtr& tile : _tiles) {
        if (!tile)
            continue;
        if (tile->canChainReact() && (selectionCanceled || !isInChainSelection(*tile, _chainReactionSelection)))
            tile->resetChainReactionType();
        tile->deselect();
    }
    cancelReactionHighlights();
    _chainReactionSelection.clear();
    // The preview belongs to the opponent: player 0 addresses player 1, and any other id addresses
    // player 0.
    sendPreview(Value::map({{"targetPlayerId", _playerId == 0 ? 1 : 0}, {"show", false}}));
    clearHighlightTiles();
}

void ChainBoard::applySelectionEffects(const events::SelectionCompleteEvent& event)
{
    TileList bombs;
    for (const TilePtr& tile : event.selection)
        if (isBomb(*tile))
            bombs.push_back(tile);
    for (const events::ChainReactionEntry& entry : event.chainReactionSelection)
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && isBomb(*tile))
                bombs.push_back(tile);
    // Bombs tied to the same tile type do not share the count; each loses the full amount.
    // Strength may fall below zero, as 2 less 5 gives -3, so removal tests for zero or less.
    for (const TilePtr& bomb : bombs) {
        const int counted = meters::PowerUpTypes::tileTypeForBombType(bomb->powerUpType());
        bomb->setPowerUpStrength(bomb->powerUpStrength() - _selectedTileCounts[static_cast<std::size_t>(counted)]);
    }
    for (const TilePtr& tile : _lockedTileSelection)
        tile->setLocked(false);
    updateLockedCount();
}

// Null is accepted because chain entries may have an empty side. A tile no longer in its cell is
// ignored, which protects a replacement already placed there and makes a repeated call harmless.
void ChainBoard::removeTileFromBoard(const TilePtr& tile)
{
    if (!tile || tileAt(tile->row(), tile->column()) != tile)
        return;
    const bool leaves = isBomb(*tile) ? tile->powerUpStrength() <= 0.0 : tile->consumable();
    if (leaves)
        setTileAt(tile->row(), tile->column(), nullptr);
}

void ChainBoard::removeSelectionsFromBoard()
{
    // Loops over a copy, so changes to the selection during removal cannot upset the iteration.
    for (const TilePtr& tile : TileList(_selection))
        removeTileFromBoard(tile);
    for (const events::ChainReactionEntry& entry : ReactionList(_chainReactionSelection)) {
        removeTileFromBoard(entry.tileA);
        removeTileFromBoard(entry.tileB);
    }
    // Beams take frozen tiles too; the count caps the enemy's next freeze.
    updateLockedCount();
}

// Unlike removeTileFromBoard, this takes tiles out whether or not they are consumable or a bomb
// still has strength.
void ChainBoard::removeTilesFromBoard(const TileList& tiles)
{
    for (const TilePtr& tile : tiles)
        if (tile && tileAt(tile->row(), tile->column()) == tile)
            setTileAt(tile->row(), tile->column(), nullptr);
    updateLockedCount();
}

// Queues visual removals without touching the grid. Time advances for skipped tiles too, so three
// tiles start at zero, one and two steps and the result is three steps.
double ChainBoard::doRemoveEffect(const TileList& tiles, const std::string& removalEffectName, bool forceRemove,
                                  bool isAttack, bool attackValid)
{
    double t = 0.0;
    int fusions = 0;
    bool coinSoundPlayed = false;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TilePtr& tile = tiles[i];
        if (tile->type() == TileTypes::TILE_TYPE_FUSION)
            ++fusions;
        const bool armedBomb = isBomb(*tile) && tile->powerUpStrength() > 0.0;
        // Unless forced, reactive tiles are left to doChainReactionRemoveEffect, since they have
        // entries of their own in the chain list. Bomb strength has already been reduced here, so
        // a positive value means the bomb survives.
        if (forceRemove || (!tile->canChainReact() && !armedBomb && tile->consumable())) {
            TileRemoval removal{tile, t, removalEffectName, -1, false};
            if (tile->type() == TileTypes::TILE_TYPE_COIN) {
                removal.effect = "coin";
                // Only the first coin of the call carries the sound, so a run of coins plays it
                // once.
                removal.coinSound = !coinSoundPlayed;
                coinSoundPlayed = true;
            } else if (tile->type() == TileTypes::TILE_TYPE_FUSION || isBomb(*tile)) {
                removal.effect = "";
            } else if (isAttack && !attackValid) {
                removal.effect = "failedAttack";
            }
            // The scorer gets the tile's place in the chain and the number of fusion tiles so far,
            // this one included. Otherwise the score stays -1.
            if (attackValid && _tileScorer)
                removal.score = _tileScorer(static_cast<int>(i), tile->type(), fusions);
            _removals.push_back(removal);
        }
        t += CASCADE_DELAY;
    }
    return t;
}

// Shifts the entries' own delays by the given one: an entry at 0.2 with a delay of 0.5 starts at
// 0.7. An empty list returns the delay unchanged.
double ChainBoard::doChainReactionRemoveEffect(const ReactionList& chainSelection, double delay, bool bonusSelection)
{
    double result = delay;
    for (const events::ChainReactionEntry& entry : chainSelection) {
        result = entry.delay + delay;
        for (const TilePtr& tile : {entry.tileA, entry.tileB}) {
            if (!tile)
                continue;
            // Bombs with strength left stay on the board and get no removal, except in a bonus
            // selection, where they are queued as well.
            if (!bonusSelection && isBomb(*tile) && tile->powerUpStrength() > 0.0)
                continue;
            _removals.push_back({tile, result, tile->canChainReact() ? "chainReaction" : "coin", -1, false});
        }
    }
    return result;
}

} // namespace rivetfall::game::board
