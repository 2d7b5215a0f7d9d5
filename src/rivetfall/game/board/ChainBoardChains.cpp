/*
 * Holds the rule for which tile may follow a drawn chain, the repair that keeps a move on the
 * board, and the path from touches to the chain's strength and previews. A touch goes through
 * hitTest to startSelection or offerTile, and offerTile takes a new tile only from _highlights, so
 * the rule is asked before the finger gets there. After a change, calculateSelectionData runs
 * before the highlights and previews, which read its results. The rule is a recursive look-ahead
 * in canChainImpl over shared working lists, so a question must open with beginLookAhead. The
 * legal-move test asks the same rule but counts locks still to come.
 */
#include "rivetfall/game/board/ChainBoard.hpp"

#include <algorithm>
#include <cmath>

#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/ChainBoardDetail.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/IBoardRobot.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/game/robot/ShieldCombo.hpp"

namespace rivetfall::game::board {

using platform::runtime::Value;

using detail::isBomb;

namespace {

/// The tile types a chain may run in alone: physical, elemental, defense, energy and coin.
bool isRunType(int type)
{
    return type == TileTypes::TILE_TYPE_PHYSICAL || type == TileTypes::TILE_TYPE_ELEMENTAL ||
           type == TileTypes::TILE_TYPE_DEFENSE || type == TileTypes::TILE_TYPE_ENERGY ||
           type == TileTypes::TILE_TYPE_COIN;
}

// The types of isRunType as a bit mask, so that canMakeSelection can test a pair of tiles at once.
// A type added to one must be added to the other.
constexpr std::uint32_t RUN_TYPE_BITS = (1u << TileTypes::TILE_TYPE_PHYSICAL) | (1u << TileTypes::TILE_TYPE_ELEMENTAL) |
                                        (1u << TileTypes::TILE_TYPE_DEFENSE) | (1u << TileTypes::TILE_TYPE_ENERGY) |
                                        (1u << TileTypes::TILE_TYPE_COIN);

// The signature must equal one type's bit exactly. Physical alone passes; physical with elemental
// has two bits and fails, and so does 0, the signature of a chain that holds no type yet.
bool isSingleRunBit(std::uint32_t signature)
{
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type)
        if (signature == (1u << static_cast<unsigned>(type)))
            return isRunType(type);
    return false;
}

// Folds the tiles into a signature one at a time, skipping null entries. It takes a span, so
// canMakeSelection can pass a single tile as a chain without building a vector.
ComboSignature signatureOf(std::span<const std::shared_ptr<GameTile>> tiles)
{
    ComboSignature signature;
    for (const auto& tile : tiles)
        if (tile)
            TileCombo::addToSignature(signature, *tile);
    return signature;
}

} // namespace

// Pending locks count when the board is judged as it will be once its tiles have landed, as
// hasLegalMove does. The player's own chain is tested without them.
bool ChainBoard::frozen(const GameTile& tile, bool countPendingLocks) const
{
    return tile.locked() || (countPendingLocks && tile.lockAfterDropComplete());
}

// Frozen, closed and fusion tiles cannot come first; power-ups and bombs can. A fusion tile needs
// a typed chain around it, which is why startSelection also puts none into the chain.
bool ChainBoard::canStartChain(const GameTile& tile, bool countPendingLocks) const
{
    return !frozen(tile, countPendingLocks) && tile.type() != TileTypes::TILE_TYPE_CLOSED &&
           tile.type() != TileTypes::TILE_TYPE_FUSION;
}

bool ChainBoard::inSelection(const GameTile& tile) const
{
    return std::any_of(_selection.begin(), _selection.end(), [&tile](const TilePtr& t) { return t.get() == &tile; });
}

const ChainBoard::TilePtr& ChainBoard::stand_in(const TilePtr& tile) const
{
    const int counted = meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType());
    TilePtr& standIn = _bombStandIns[static_cast<std::size_t>(counted)];
    if (!standIn)
        standIn = fight::FightContext::makeDataTile(counted);
    return standIn;
}

const ChainBoard::TilePtr& ChainBoard::cellAt(int row, int column) const
{
    // An empty pointer that outlives the call, so a cell off the grid can be returned by reference
    // like a real one.
    static const TilePtr none;
    // Row and column are tested separately because a bad column can still give an index inside the
    // list: with 6 columns, row 1 and column -1 give 5, the last cell of row 0.
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return none;
    return _tiles[static_cast<std::size_t>(indexOf(row, column))];
}

ChainBoard::Surrounding ChainBoard::surroundingTiles(const GameTile& tile) const
{
    Surrounding around;
    const int c = tile.column();
    const int r = tile.row();
    for (int column = c - 1; column <= c + 1; ++column)
        for (int row = r - 1; row <= r + 1; ++row) {
            // Leaving out the centre keeps the result to eight cells at most, which is the fixed
            // size of the array.
            if (column == c && row == r)
                continue;
            const TilePtr& neighbour = cellAt(row, column);
            // Stores the address of the board's own pointer, not a copy, so the result goes stale
            // as soon as the cells are changed.
            if (neighbour && neighbour->type() != TileTypes::TILE_TYPE_CLOSED)
                around._cells[around._count++] = &neighbour;
        }
    return around;
}

// Copies the shared pointers, so the list keeps its tiles alive and stays usable while the caller
// changes the board.
ChainBoard::TileList ChainBoard::getSurroundingTiles(const GameTile& tile) const
{
    TileList around;
    for (const TilePtr* neighbour : surroundingTiles(tile))
        around.push_back(*neighbour);
    return around;
}

// Computes the signature from the whole chain again. A caller that extends a chain step by step
// can keep the signature and use the other overload.
bool ChainBoard::canChain(std::span<const TilePtr> chain, const TilePtr& tile) const
{
    return canChain(chain, signatureOf(chain), tile);
}

bool ChainBoard::canChain(std::span<const TilePtr> chain, ComboSignature chainSignature, const TilePtr& tile) const
{
    beginLookAhead(chain, chainSignature.fusionCount);
    const bool accepted = canChainImpl(chain, chainSignature, tile, false);
    // Drops the shared pointers, so the scratch list does not keep tiles alive between questions.
    // The vector keeps its capacity, so the next question need not allocate.
    _comboScratch.clear();
    return accepted;
}

// Resets the working lists for one question. The marks hold one slot per cell and number of fusion
// tiles passed: 36 cells and an owner with at most 2 fusions give 36 x 3 = 108 marks. Without an
// owner there is one slot per cell.
void ChainBoard::beginLookAhead(std::span<const TilePtr> chain, int chainFusions) const
{
    _chainTail.clear();
    _comboScratch.assign(chain.begin(), chain.end());
    _lookAheadChainFusions = chainFusions;
    _lookAheadFusionSlots = std::max(_ownerBot ? _ownerBot->maxFusions() : 0, 0) + 1;
    const std::size_t cells = static_cast<std::size_t>(_maxTiles) * static_cast<std::size_t>(_lookAheadFusionSlots);
    if (_lookAheadSeen.size() < cells)
        _lookAheadSeen.resize(cells, 0);
    // A new pass number makes the old marks stale without clearing them, even if the number of
    // slots per cell has changed. When the counter wraps to 0, the value of a fresh mark, the
    // marks are cleared and counting restarts at 1.
    if (++_lookAheadPass == 0) {
        std::fill(_lookAheadSeen.begin(), _lookAheadSeen.end(), 0);
        _lookAheadPass = 1;
    }
}

bool ChainBoard::firstLookAheadVisit(const GameTile& tile, int fusionCount) const
{
    // Fusion tiles already in the chain are subtracted, so the slot counts those met in this walk:
    // with 1 in the chain and a running count of 2, one has been passed.
    const int passed = fusionCount - _lookAheadChainFusions;
    // A walk never passes more fusion tiles than the owner's combos hold.
    if (passed < 0 || passed >= _lookAheadFusionSlots)
        return false;
    // Only the candidate the caller names can lie off the grid; the walk goes on through cells.
    if (tile.row() < 0 || tile.column() < 0 || tile.row() >= _rows || tile.column() >= _columns)
        return true;
    // The slots of a cell lie side by side. With 3 slots per cell, cell 7 after one fusion tile is
    // mark 7 x 3 + 1 = 22.
    std::uint32_t& seen = _lookAheadSeen[static_cast<std::size_t>(indexOf(tile.row(), tile.column())) *
                                             static_cast<std::size_t>(_lookAheadFusionSlots) +
                                         static_cast<std::size_t>(passed)];
    if (seen == _lookAheadPass)
        return false;
    seen = _lookAheadPass;
    return true;
}

// The signature comes by value, so a recursion level extends its own copy and nothing has to be
// undone when it returns. The chain span stays the same throughout; tiles added by the walk are
// kept in _chainTail and _comboScratch.
bool ChainBoard::canChainImpl(std::span<const TilePtr> chain, ComboSignature signature, const TilePtr& tile,
                              bool countPendingLocks) const
{
    if (!tile)
        return false;
    const GameTile& candidate = *tile;
    if (candidate.type() == TileTypes::TILE_TYPE_CLOSED || candidate.state() == GameTile::TILE_STATE_SELECTED ||
        frozen(candidate, countPendingLocks))
        return false;
    // The state test above misses chain tiles that are not marked as selected, such as the trial
    // start tile of canMakeSelection, so identity is compared as well.
    if (std::any_of(chain.begin(), chain.end(), [&candidate](const TilePtr& held) { return held.get() == &candidate; }))
        return false;

    const bool candidateIsBomb = isBomb(candidate);
    // A bomb counts as a plain tile of the type it counts down on, so it is no power-up here.
    const bool candidatePowerUp = candidate.isPowerUp() && !candidateIsBomb;
    // The tile before the candidate is the last one the walk added, or the end of the real chain
    // at the first step. It is null for an empty chain.
    const TilePtr* last = !_chainTail.empty() ? _chainTail.back() : !chain.empty() ? &chain.back() : nullptr;
    const bool lastIsFusion = last && (*last)->type() == TileTypes::TILE_TYPE_FUSION;
    // The candidate is counted before the cases below are chosen, so the fusion count and type
    // bits they test include it.
    TileCombo::addToSignature(signature, candidate);

    // The look-ahead through fusion and power-up tiles walks on from the candidate to the cells
    // around it. What a walk can still reach from a tile depends only on the tile and on the
    // fusion tiles passed on the way (the power-ups in between add no type, and a combo skips
    // them), so a question walks on from each (tile, fusion tiles passed) once: a tile met again
    // with as many fusion tiles behind it has given its answer already, or is giving it further
    // up the walk, and a field of power-ups costs its size instead of every way through it.
    const auto walkOn = [&]() {
        const int c = candidate.column();
        const int r = candidate.row();
        for (int column = c - 1; column <= c + 1; ++column)
            for (int row = r - 1; row <= r + 1; ++row) {
                if (column == c && row == r)
                    continue;
                const TilePtr& neighbour = cellAt(row, column);
                if (neighbour && canChainImpl(chain, signature, neighbour, countPendingLocks))
                    return true;
            }
        return false;
    };
    const auto completesCombo = [&]() {
        if (!_ownerBot)
            return false;
        // The combo reads the chain as the walk made it, the tile before the candidate and the
        // candidate standing in for bombs.
        TileList& scored = _comboScratch;
        const std::size_t end = scored.size();
        const TilePtr before = end >= 2 ? scored[end - 2] : nullptr;
        if (before && isBomb(*before))
            scored[end - 2] = stand_in(before);
        if (candidateIsBomb)
            scored[end - 1] = stand_in(tile);
        bool complete = false;
        for (const auto& combo : _ownerBot->combos())
            if (combo && combo->isCompleteMatch(signature.signature, signature.fusionCount, scored)) {
                complete = true;
                break;
            }
        if (before)
            scored[end - 2] = before;
        scored[end - 1] = tile;
        return complete;
    };

    // Both lists grow together and are popped together at the end. A return between the two points
    // would leave this candidate behind for the caller's level.
    _chainTail.push_back(&tile);
    _comboScratch.push_back(tile);
    bool accepted = false;
    if (candidate.type() == TileTypes::TILE_TYPE_FUSION) {
        const int maxFusions = _ownerBot ? _ownerBot->maxFusions() : 0;
        // A fusion tile is accepted only for what follows it: it may not stand next to another,
        // must fit the owner's limit, and some tile beyond must complete a combo. The visit test
        // sets its mark, so it has to come after the cheap tests and before the walk. Without an
        // owner the limit is 0 and no fusion tile passes.
        accepted = !lastIsFusion && signature.fusionCount <= maxFusions &&
                   firstLookAheadVisit(candidate, signature.fusionCount) && walkOn();
    } else if (signature.fusionCount > 0 && signature.signature != 0) {
        // With a fusion tile and a type in the chain, a plain tile or a bomb must complete a combo
        // at once. Another power-up may also be a step on the way. For physical, fusion, power-up,
        // the walk goes on from the power-up to look for the tile that finishes the combo.
        if (!candidatePowerUp)
            accepted = completesCombo();
        else
            accepted = firstLookAheadVisit(candidate, signature.fusionCount) && (walkOn() || completesCombo());
    } else if (isSingleRunBit(signature.signature)) {
        // One run type so far: physical after physical passes, and so does a power-up after
        // physical, as it adds no type. Elemental after physical sets two bits and is refused
        // without a fusion tile.
        accepted = true;
    } else if (signature.fusionCount == 0 && candidatePowerUp) {
        // Reached by a power-up after nothing but power-ups, where no type bit is set yet. The
        // chain's type is then left for a later tile to decide.
        accepted = true;
    }
    _comboScratch.pop_back();
    _chainTail.pop_back();
    return accepted;
}

bool ChainBoard::canMakeSelection(const TilePtr& testTile, bool countPendingLocks) const
{
    if (!testTile || !canStartChain(*testTile, countPendingLocks))
        return false;
    const std::span<const TilePtr> start(&testTile, 1);
    const ComboSignature startSignature = signatureOf(start);
    for (const TilePtr* neighbour : surroundingTiles(*testTile)) {
        // A neighbour is a question of its own. Marks left from the one before would make tiles
        // both can reach look walked already and turn the answer to false.
        beginLookAhead(start, startSignature.fusionCount);
        const bool follows = canChainImpl(start, startSignature, *neighbour, countPendingLocks);
        _comboScratch.clear();
        if (!follows)
            continue;
        // Two power-ups make no chain with a run type; a fusion tile is accepted only when a tile
        // after it would complete a combo.
        ComboSignature pair = startSignature;
        TileCombo::addToSignature(pair, **neighbour);
        if ((*neighbour)->type() == TileTypes::TILE_TYPE_FUSION || (pair.signature & RUN_TYPE_BITS) != 0)
            return true;
    }
    return false;
}

// Stops at the first tile that can begin a move. Empty cells are passed in as null and refused by
// canMakeSelection.
bool ChainBoard::hasLegalMove() const
{
    for (const TilePtr& tile : _tiles)
        if (canMakeSelection(tile, true))
            return true;
    return false;
}

// Gives the first new tile that can start a chain the type and element of an unfrozen run-type
// neighbour. The entries of newTiles must not be null.
bool ChainBoard::makeSelectable(const TileList& newTiles)
{
    for (const TilePtr& tile : newTiles) {
        if (!canStartChain(*tile, true))
            continue;
        for (const TilePtr& neighbour : getSurroundingTiles(*tile)) {
            if (frozen(*neighbour, true) || !isRunType(neighbour->type()))
                continue;
            tile->changeType(neighbour->type(), neighbour->element());
            // The copied type has to count as a plain tile, so a power-up kind and its strength
            // are removed with the change.
            tile->setPowerUpType(meters::PowerUpTypes::INVALID);
            tile->setPowerUpStrength(0.0);
            return true;
        }
    }
    return false;
}

// Works from the mildest change to the strongest, testing again after each: match new tiles to
// neighbours, turn the new tiles physical, then force a plain pair anywhere. A board that already
// has a move is left untouched.
void ChainBoard::verifySelectability(const TileList& newTiles)
{
    if (hasLegalMove())
        return;
    // Each repair makes one new tile match a neighbour a chain can use; the test runs again after
    // each, at most once per new tile.
    for (std::size_t attempt = 0; attempt < newTiles.size(); ++attempt) {
        if (!makeSelectable(newTiles))
            break;
        if (hasLegalMove())
            return;
    }
    // Matching may fail because the neighbours are frozen or of no run type. Two new tiles side by
    // side still give a move once both are plain physical.
    if (!newTiles.empty()) {
        for (const TilePtr& tile : newTiles)
            if (tile->type() != TileTypes::TILE_TYPE_CLOSED) {
                tile->changeType(TileTypes::TILE_TYPE_PHYSICAL, GameTile::ELEMENT_INVALID);
                tile->setPowerUpType(meters::PowerUpTypes::INVALID);
                tile->setPowerUpStrength(0.0);
            }
        if (hasLegalMove())
            return;
    }
    // Last resort, so that no board is left without a move: a tile (a new one first) and a
    // neighbour (frozen, fused or a power-up) become two plain physical tiles a chain can run through.
    const auto makePlain = [](GameTile& tile) {
        // The existing lock and the one due on landing must both go, since hasLegalMove treats
        // either as frozen.
        if (tile.locked())
            tile.setLocked(false);
        tile.setLockAfterDropComplete(false);
        tile.changeType(TileTypes::TILE_TYPE_PHYSICAL, GameTile::ELEMENT_INVALID);
        tile.setPowerUpType(meters::PowerUpTypes::INVALID);
        tile.setPowerUpStrength(0.0);
    };
    // New tiles are tried before the whole board. The first pass over a list spares fusion tiles
    // and the second converts them too, while closed tiles stay closed in both. The list of board
    // cells can hold nulls, hence the test for them.
    for (const TileList* starts : std::array<const TileList*, 2>{&newTiles, &_tiles})
        for (int pass = 0; pass < 2; ++pass)
            for (const TilePtr& tile : *starts) {
                if (!tile || tile->type() == TileTypes::TILE_TYPE_CLOSED ||
                    (pass == 0 && tile->type() == TileTypes::TILE_TYPE_FUSION))
                    continue;
                for (const TilePtr& neighbour : getSurroundingTiles(*tile)) {
                    if (pass == 0 && neighbour->type() == TileTypes::TILE_TYPE_FUSION)
                        continue;
                    makePlain(*tile);
                    makePlain(*neighbour);
                    if (hasLegalMove())
                        return;
                }
            }
}

// Touches and the chain being drawn.

void ChainBoard::handleTouch(TouchPhase phase, double x, double y)
{
    // The counter is tested first, so the tutorial's callback is asked only when no block is
    // counted.
    if (_blockInputCount > 0 || (_tutorialBlocksInput && _tutorialBlocksInput())) {
        // A release is never lost: a chain drawn when input became blocked ends as a cancel,
        // so no chain and no "MAKING_SELECTION" outlive the finger.
        if (phase == TouchPhase::Ended && (!_selection.empty() || _makingSelection)) {
            // Cancelling deselects the chain and the dimmed tiles, so a board that is meant to be
            // dark has to be dimmed again afterwards.
            cancelSelection();
            if (_darkened)
                darkenAllTiles();
        }
        return;
    }
    const TilePtr tile = hitTest(x, y);
    switch (phase) {
    case TouchPhase::Began:
        // A new chain needs an empty selection, so a second touch-down cannot replace a chain that
        // is being drawn.
        if (tile && !tile->locked() && _selection.empty() && !tile->forceUnselectable())
            startSelection(tile);
        break;
    case TouchPhase::Moved:
        // No test for frozen tiles is needed here: offerTile accepts only tiles already in the
        // chain or highlighted by the rule, which refuses frozen ones.
        if (tile && !tile->forceUnselectable())
            offerTile(tile);
        break;
    case TouchPhase::Ended:
        endSelection();
        break;
    case TouchPhase::Other:
        break;
    }
}

void ChainBoard::handleTouchLost()
{
    if (_blockInputCount > 0 || (_tutorialBlocksInput && _tutorialBlocksInput()))
        return;
    endSelection();
}

ChainBoard::TilePtr ChainBoard::hitTest(double x, double y) const
{
    const double r = _context.metrics()->tileRadius();
    // Pulls a touch just outside the grid to half a radius inside its edge. With a width of 540
    // and a radius of 40, -20 becomes 20 and 550 becomes 520. At -50 or 590 the point is left as
    // it is and stays outside.
    const auto grace = [r](double v, double extent) {
        if (v > -TOUCH_GRACE && v <= 0.0)
            return r * 0.5;
        if (v >= extent && v < extent + TOUCH_GRACE)
            return extent - r * 0.5;
        return v;
    };
    // The strip follows the grid's own extent.
    const double px = grace(x, width());
    const double py = grace(y, height());
    // A chain can be started from anywhere in a cell. While one is drawn, the circles leave the
    // cell corners free, so a diagonal stroke can pass between the two tiles beside it.
    const bool useRect = _selection.empty();
    for (const TilePtr& tile : _tiles)
        if (tile && tile->containsPoint(px, py, useRect))
            return tile;
    return nullptr;
}

void ChainBoard::setFeedback(bool active)
{
    // Nothing is sent unless the state changes, so starts and ends alternate on the bus and a
    // repeated call is harmless.
    if (_makingSelection == active)
        return;
    _makingSelection = active;
    _context.events().dispatchEventWith(FEEDBACK, Value::map({{"name", MAKING_SELECTION}, {"active", active}}));
}

void ChainBoard::startSelection(const TilePtr& tile)
{
    // Switched on before the type is looked at, so a touch on a fusion tile also counts as making
    // a selection although the chain stays empty. handleTouch tests this flag on a blocked release
    // for that case.
    setFeedback(true);
    if (tile->type() == TileTypes::TILE_TYPE_FUSION) {
        darkenAllTiles();
        return;
    }
    if (tile->type() == TileTypes::TILE_TYPE_CLOSED)
        return;
    tile->select();
    _selection = {tile};
    clearAttackState();
    if (!tile->isPowerUp()) {
        _selectionType = tile->type();
    } else {
        const int kind = tile->powerUpType();
        // These three kinds make a valid chain on their own, without the two tiles that
        // calculateSelectionData asks for.
        _selectionValid = kind == meters::PowerUpTypes::HEALTH || kind == meters::PowerUpTypes::BOMB ||
                          kind == meters::PowerUpTypes::CONVERTER;
    }
    _selectedTileCounts.fill(0);
    _newChainTileLocations.clear();
    // The reaction tiles have to be known before the highlighting, which leaves them out when it
    // dims the board.
    buildChainReactionSelection();
    buildLockedTileSelection();
    highlightChainableTiles(tile);
    highlightChainReactionTiles();
    // With a length of 1, a defense or energy preview is sent with show set to false.
    updatePreviews(1);
}

void ChainBoard::offerTile(const TilePtr& tile)
{
    if (_selection.empty())
        return;
    // The state before the step is kept, so that the effects can tell what this step gained or
    // lost.
    const bool validBefore = _selectionValid;
    const bool comboBefore = _selectedCombo != nullptr;
    const bool attackBefore = _attackValid;
    bool lengthIncreasing = false;
    const auto at = std::find(_selection.begin(), _selection.end(), tile);
    if (at != _selection.end()) {
        if (at + 1 == _selection.end())
            return;
        // Going back to an earlier tile cuts the chain behind it: with A, B, C, D drawn, touching
        // B deselects C and D. Touching the last tile again changes nothing.
        for (auto it = at + 1; it != _selection.end(); ++it)
            (*it)->deselect();
        _selection.erase(at + 1, _selection.end());
    } else if (std::find(_highlights.begin(), _highlights.end(), tile) != _highlights.end()) {
        tile->select();
        _selection.push_back(tile);
        lengthIncreasing = true;
    } else {
        return;
    }
    calculateSelectionData(lengthIncreasing);
    doSelectionEffects(tile, lengthIncreasing, !validBefore && _selectionValid, validBefore && !_selectionValid,
                       !comboBefore && _selectedCombo != nullptr, !attackBefore && _attackValid,
                       attackBefore && !_attackValid);
}

void ChainBoard::doSelectionEffects(const TilePtr& tile, bool lengthIncreasing, bool, bool, bool comboCreated,
                                    bool attackValidated, bool)
{
    _context.events().dispatchEventWith(OWNER_ANIMATION, Value::map({{"name", _attackValid ? "windUp" : "idle"}}));
    const TilePtr& last = _selection.back();
    const double cx = last->centerX();
    const double cy = last->centerY();
    // At most one text per step, the attack cue first. A chain that grows out of a valid attack
    // and back into one gets no second cue, since _attackAlreadyValidated stays set until the
    // chain shrinks to an invalid attack or is reset.
    if (attackValidated && !_attackAlreadyValidated)
        _context.events().dispatchEventWith(
            TEXT_EFFECT, Value::map({{"name", VALID_ATTACK_TEXT}, {"x", cx}, {"y", cy}, {"sound", true}}));
    else if (lengthIncreasing && ((!_isAttack && _selection.size() == 2) || comboCreated))
        _context.events().dispatchEventWith(TEXT_EFFECT, Value::map({{"name", SELECTION_TEXT},
                                                                     {"type", _selectionType},
                                                                     {"strength", _selectionStrength},
                                                                     {"x", cx},
                                                                     {"y", cy},
                                                                     {"sound", true}}));
    highlightChainableTiles(_selection.back());
    highlightChainReactionTiles();
    updatePreviews(static_cast<int>(_selection.size()));
    (void)tile;
}

void ChainBoard::clearAttackState()
{
    _isAttack = false;
    _attackValid = false;
    _attackAlreadyValidated = false;
}

void ChainBoard::cancelSelection()
{
    setFeedback(false);
    for (const TilePtr& tile : _selection)
        tile->deselect();
    for (const TilePtr& tile : _tiles)
        if (tile && tile->canChainReact())
            tile->resetChainReactionType();
    _selectionStrength = 0.0;
    _selectionType = -1;
    _selectedCombo = nullptr;
    _selectionValid = false;
    // A dropped attack reaches no one: a lone tap after it is no attack, the next attack gets its
    // cue, and the meters lose the forecast.
    clearAttackState();
    _selection.clear();
    clearHighlightTiles();
    // Both players' previews are hidden, because a forecast may have been shown on the owner's
    // side or on the opponent's.
    sendPreview(Value::map({{"targetPlayerId", 0}, {"show", false}}));
    sendPreview(Value::map({{"targetPlayerId", 1}, {"show", false}}));
}

void ChainBoard::onMatchEnd()
{
    cancelSelection();
    blockInput();
}

void ChainBoard::onBlockInput(const Value& event)
{
    // Blocks are counted, not switched: two events that block need two that unblock before touches
    // work again.
    if (event.get("block").toBool())
        blockInput(event.get("dim").toBool());
    else
        unblockInput();
}

void ChainBoard::setFrenzyActive(int playerId, bool active)
{
    if (playerId == _playerId)
        _frenzyActive = active;
}

bool ChainBoard::hasTileTypeOnBoard(int tileType) const
{
    return std::any_of(_tiles.begin(), _tiles.end(),
                       [tileType](const TilePtr& t) { return t && t->type() == tileType; });
}

void ChainBoard::highlightTilesByType(bool highlight, const std::vector<int>& tileTypes)
{
    for (const TilePtr& tile : _tiles) {
        if (!tile)
            continue;
        if (std::find(tileTypes.begin(), tileTypes.end(), tile->type()) == tileTypes.end())
            tile->darken();
        else if (highlight)
            tile->highlight();
        else
            tile->deselect();
    }
}

void ChainBoard::convertTiles(int fromType, int toType)
{
    for (const TilePtr& tile : _tiles) {
        if (!tile || tile->type() != fromType)
            continue;
        tile->convert(toType);
        // The delay runs from 0.25 s to just under 0.75 s: a draw of 0.4 gives 0.4 x 0.5 + 0.25 =
        // 0.45 s.
        const double midpoint = _context.cosmeticRandom().nextDouble() * CONVERSION_MAX_DELAY + CONVERSION_HALF_TIME;
        // Held weakly, so a tile that is gone before its midpoint is skipped and not kept alive by
        // the timer.
        std::weak_ptr<GameTile> weakTile = tile;
        later(midpoint, [weakTile](ChainBoard&) {
            if (const auto converted = weakTile.lock())
                converted->completeConversion();
        });
    }
}

// Resets only tiles that are lit or dimmed, so the selected tiles of the chain keep their look, as
// do the tiles a chain reaction will hit.
void ChainBoard::clearHighlightTiles()
{
    for (const TilePtr& tile : _tiles)
        if (tile &&
            (tile->state() == GameTile::TILE_STATE_HIGHLIGHTED || tile->state() == GameTile::TILE_STATE_DIMMED) &&
            !isInChainSelection(*tile, _chainReactionSelection))
            tile->deselect();
    _highlights.clear();
}

// Rebuilds _highlights, the list offerTile accepts new tiles from, so it has to run again whenever
// the end of the chain moves.
void ChainBoard::highlightChainableTiles(const TilePtr& endTile)
{
    clearHighlightTiles();
    // Ends as the type of the last typed tile since the last fusion tile, with a bomb giving the
    // type it counts. Physical then a power-up leaves physical; physical then fusion leaves -1, so
    // tiles are no longer kept bright for their type alone.
    int dimType = -1;
    for (const TilePtr& tile : _selection) {
        if (tile->type() == TileTypes::TILE_TYPE_FUSION)
            dimType = -1;
        else if (isBomb(*tile))
            dimType = meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType());
        else if (!tile->isPowerUp())
            dimType = tile->type();
    }
    if (endTile) {
        for (const TilePtr* neighbour : surroundingTiles(*endTile))
            if (canChain(_selection, *neighbour)) {
                _highlights.push_back(*neighbour);
                (*neighbour)->highlight();
            }
    }
    for (const TilePtr& tile : _tiles) {
        if (!tile)
            continue;
        const bool lit = std::find(_highlights.begin(), _highlights.end(), tile) != _highlights.end();
        const bool chained = std::find(_selection.begin(), _selection.end(), tile) != _selection.end();
        const bool plainPowerUp = tile->isPowerUp() && !isBomb(*tile);
        const bool ofDimType = isBomb(*tile) ? meters::PowerUpTypes::tileTypeForBombType(tile->powerUpType()) == dimType
                                             : tile->type() == dimType;
        // Frozen tiles are dimmed whatever else holds for them. The others stay bright if they can
        // be added, are in the chain, share its type, will be hit by a reaction or are power-ups
        // other than bombs.
        if (tile->locked() ||
            (!lit && !chained && !ofDimType && !isInChainSelection(*tile, _chainReactionSelection) && !plainPowerUp))
            tile->darken();
    }
}

void ChainBoard::buildLockedTileSelection()
{
    _lockedTileSelection.clear();
    for (const TilePtr& tile : _selection) {
        // Only the four sides count, not the diagonals. A frozen tile that touches two chain tiles
        // is listed once.
        const BoardCell sides[] = {{tile->column(), tile->row() - 1},
                                   {tile->column() + 1, tile->row()},
                                   {tile->column(), tile->row() + 1},
                                   {tile->column() - 1, tile->row()}};
        for (const BoardCell& side : sides) {
            const TilePtr neighbour = tileAt(side.row, side.column);
            if (neighbour && neighbour->locked() &&
                std::find(_lockedTileSelection.begin(), _lockedTileSelection.end(), neighbour) ==
                    _lockedTileSelection.end())
                _lockedTileSelection.push_back(neighbour);
        }
    }
}

// The chain's strength is not computed again; what changes is the split of an attack between
// shield and health, as the enemy's shield is read afresh.
void ChainBoard::onMeterChanged()
{
    updatePreviews(static_cast<int>(_selection.size()));
}

// The chain's data.

double ChainBoard::calculateSelectionStrength(const TileList& selection, const ReactionList* reactions,
                                              const TileCombo* combo, const IBoardRobot* ownerBot,
                                              const IBoardRobot* enemyBot, bool frenzyActive) const
{
    // The order of the steps decides the result. Three physical tiles of strength 4 give 12; a
    // length modifier of 1.5 adds 1.5 to the power 1.5, cut to 1, making 13; a kelvo multiplier of
    // 2 gives 26; two reaction tiles bring it to 28.
    double s = 0.0;
    int fusions = 0;
    bool elemental = false;
    bool defense = false;
    for (const TilePtr& tile : selection) {
        if (tile->type() == TileTypes::TILE_TYPE_FUSION) {
            ++fusions;
        } else if (tile->isPowerUp()) {
            if (tile->powerUpType() == meters::PowerUpTypes::STRENGTH_BONUS)
                s += tile->powerUpStrength();
        } else {
            // Without an owner robot, a plain tile counts as 1.
            s += ownerBot ? ownerBot->strengthForTileType(tile->type()) : 1.0;
            // One defense tile in the chain is enough to switch off the elemental modifier below.
            elemental = elemental || tile->type() == TileTypes::TILE_TYPE_ELEMENTAL;
            defense = defense || tile->type() == TileTypes::TILE_TYPE_DEFENSE;
        }
    }
    // A robot without an element (-1) has no row or column in the modifier table.
    if (elemental && !defense && ownerBot && enemyBot && ownerBot->element() >= 0 && enemyBot->element() >= 0)
        s *= data::TweakableData::getElementalModifer(ownerBot->element(), enemyBot->element());
    if (combo)
        s = combo->applyBonusEffectsToStrength(const_cast<IBoardRobot*>(ownerBot), const_cast<IBoardRobot*>(enemyBot),
                                               s);
    // Half the length to the power of the modifier: length 6 with modifier 2 gives 3 x 3 = 9.
    // Lengths below 16 come from the table, which must hold the same values as the formula.
    const double lengthBonus = selection.size() < _lengthBonuses.size()
                                   ? _lengthBonuses[selection.size()]
                                   : std::pow(static_cast<double>(selection.size()) / 2.0, _lengthBonusModifier);
    s += static_cast<double>(static_cast<std::int32_t>(std::trunc(lengthBonus)));
    if (fusions == 1)
        s *= data::TweakableData::getNumberData("fusionBonusMultiplier_1");
    else if (fusions >= 2)
        s *= data::TweakableData::getNumberData("fusionBonusMultiplier_2");
    if (frenzyActive)
        s *= _frenzyBonusMultiplier;
    // Added after the multipliers, so a reaction hit is worth exactly 1. Tiles that are in the
    // chain themselves are left out, as they have been counted above.
    if (reactions)
        for (const events::ChainReactionEntry& entry : *reactions)
            for (const TilePtr& hit : {entry.tileA, entry.tileB})
                if (hit && std::find(selection.begin(), selection.end(), hit) == selection.end())
                    s += 1.0;
    return std::floor(s + 0.5);
}

// Derives the chain's data anew from _selection after a tile was added or the chain was cut back.
// The order matters: the combo and the reaction tiles feed the strength, and the type feeds
// validity and attack.
void ChainBoard::calculateSelectionData(bool lengthIncreasing)
{
    _selectedCombo = nullptr;
    const ComboSignature signature = TileCombo::calculateSignature(_selection);
    if (_ownerBot)
        for (const auto& combo : _ownerBot->combos())
            if (combo && combo->isCompleteMatch(signature.signature, signature.fusionCount, _selection)) {
                // The first complete match wins, so the order of the owner's combo list decides
                // between combos that fit the same chain.
                _selectedCombo = combo;
                break;
            }
    _selectionType = -1;
    _selectedTileCounts.fill(0);
    bool holdsArrow = false;
    for (const TilePtr& tile : _selection) {
        if (!tile->isPowerUp())
            _selectionType = tile->type();
        if (tile->type() >= 0 && tile->type() < TileTypes::NUM_TILE_TYPES)
            ++_selectedTileCounts[static_cast<std::size_t>(tile->type())];
        holdsArrow = holdsArrow || tile->canChainReact();
    }
    buildChainReactionSelection();
    buildLockedTileSelection();
    _selectionStrength = calculateSelectionStrength(_selection, &_chainReactionSelection, _selectedCombo.get(),
                                                    _ownerBot, _enemyBot, _frenzyActive);
    const int length = static_cast<int>(_selection.size());
    // Without a combo, a release can earn a new tile in two ways: enough energy tiles for an owner
    // who can use fusions, or a chain that reaches the bonus length.
    _selectionWillConvert = false;
    if (!_selectedCombo) {
        if (_selectionType == TileTypes::TILE_TYPE_FUSION)
            _selectionType = -1;
        const int maxFusions = _ownerBot ? _ownerBot->maxFusions() : 0;
        _selectionWillConvert =
            (_selectionType == TileTypes::TILE_TYPE_ENERGY &&
             _selectedTileCounts[TileTypes::TILE_TYPE_ENERGY] >= _fusionThreshold && maxFusions > 0) ||
            length >= _bonusPowerupThreshold;
        _newChainTileLocations.clear();
        // A chain that already holds an arrow tile earns no new one.
        if (!holdsArrow)
            for (const int k : _chainReactionThresholds) {
                // A threshold is a position counted from 0, so 4 needs a chain of five and marks
                // its fifth tile. The list then grows to 5 entries, and the positions before it
                // keep column -1 unless a threshold names them.
                if (k < 0 || k >= length)
                    continue;
                const TilePtr& tile = _selection[static_cast<std::size_t>(k)];
                if (isBomb(*tile) || !tile->consumable())
                    continue;
                if (_newChainTileLocations.size() <= static_cast<std::size_t>(k))
                    _newChainTileLocations.resize(static_cast<std::size_t>(k) + 1);
                _newChainTileLocations[static_cast<std::size_t>(k)] = {tile->column(), tile->row()};
            }
    } else {
        // A combo has no single type, so whether the chain is valid or an attack depends on the
        // combo itself from here on.
        _selectionType = -1;
    }
    _selectionValid = length >= MIN_SELECTION_LENGTH && (_selectionType != -1 || _selectedCombo) &&
                      _selection.back()->type() != TileTypes::TILE_TYPE_FUSION;
    // Must run before _attackValid is overwritten below, because it records whether the attack was
    // valid before this step.
    if (lengthIncreasing && !_attackAlreadyValidated)
        _attackAlreadyValidated = _attackValid;
    _isAttack = _selectionType == TileTypes::TILE_TYPE_PHYSICAL || _selectionType == TileTypes::TILE_TYPE_ELEMENTAL ||
                (_selectedCombo && !std::dynamic_pointer_cast<robot::ShieldCombo>(_selectedCombo));
    // The board's chain tile count helps to reach the threshold: 3 tiles and a count of 2 meet a
    // threshold of 5. Two tiles in the chain are needed even so.
    _attackValid = _isAttack && length + _chainTileCount >= _attackThreshold && length >= MIN_SELECTION_LENGTH;
    if (!lengthIncreasing && !_attackValid)
        _attackAlreadyValidated = false;
}

void ChainBoard::sendPreview(const Value& preview)
{
    _context.events().dispatchEventWith(SELECTION_PREVIEW_CHANGED, preview);
}

// Picks one forecast by priority: shield gain, valid attack, energy gain. An attack that is not
// valid yet falls through to the last case and hides both players' previews.
void ChainBoard::updatePreviews(int selectionLength)
{
    const bool shieldCombo = _selectedCombo && std::dynamic_pointer_cast<robot::ShieldCombo>(_selectedCombo);
    if (_selectionType == TileTypes::TILE_TYPE_DEFENSE || shieldCombo) {
        sendPreview(Value::map({{"targetPlayerId", _playerId},
                                {"type", 2},
                                {"delta", _selectionStrength},
                                {"show", selectionLength >= 2}}));
    } else if (_attackValid && _enemyBot) {
        const double shield = _enemyBot->shieldAmount();
        // Written as 0 - x, so that nothing reads as a negative zero.
        const double delta = 0.0 - std::max(_selectionStrength - shield, 0.0);
        // Without a combo, the shield takes what health does not. Strength 30 against shield 10
        // gives a delta of -20 and a shieldDelta of -10; strength 8 gives 0 and -8. With a combo,
        // the combo works out the shield's share.
        const double shieldDelta =
            _selectedCombo
                ? 0.0 - _selectedCombo->calculateShieldDamage(shield, _enemyBot->shieldType(), _selectionStrength)
                            .shieldDamage
                : 0.0 - _selectionStrength - delta;
        sendPreview(Value::map({{"targetPlayerId", _enemyBot->playerId()},
                                {"type", _selectionType},
                                {"delta", delta},
                                {"shieldDelta", shieldDelta},
                                {"show", true}}));
    } else if (_selectionType == TileTypes::TILE_TYPE_ENERGY) {
        sendPreview(Value::map({{"targetPlayerId", _ownerBot ? _ownerBot->playerId() : _playerId},
                                {"type", 3},
                                {"delta", _selectionStrength},
                                {"shieldDelta", 0.0},
                                {"show", selectionLength >= 2}}));
    } else {
        sendPreview(Value::map({{"targetPlayerId", 0}, {"show", false}}));
        sendPreview(Value::map({{"targetPlayerId", 1}, {"show", false}}));
    }
    // Runs for every kind of preview, because the bombs' forecast depends on the chain's tile
    // counts and not on which meter it changes.
    for (const TilePtr& tile : _selection)
        updatePowerUpStrengthPreview(*tile);
    for (const events::ChainReactionEntry& entry : _chainReactionSelection)
        for (const TilePtr& hit : {entry.tileA, entry.tileB})
            if (hit)
                updatePowerUpStrengthPreview(*hit);
}

void ChainBoard::updatePowerUpStrengthPreview(GameTile& tile) const
{
    if (!tile.isPowerUp())
        return;
    // A bomb shows its countdown less the chain's tiles of its counted type: 5 with three such
    // tiles shows 2. Nothing stops the result at 0. Other power-ups show their strength unchanged.
    const int counted = meters::PowerUpTypes::tileTypeForBombType(tile.powerUpType());
    tile.setPowerUpStrengthPreview(counted == -1 ? tile.powerUpStrength()
                                                 : tile.powerUpStrength() -
                                                       _selectedTileCounts[static_cast<std::size_t>(counted)]);
}

} // namespace rivetfall::game::board
