/*
 * Works out which tiles a selection sets off through its reactive tiles, and schedules their
 * highlighting. A reactive tile spreads outward along its row or column, reactive tiles it hits
 * spread in turn, and the hits land in one list of entries with delays. The rebuild compares that
 * list with the previous one, to reset tiles that dropped out and to flag entries that are new.
 * Highlighting reads those flags, so it has to run after the rebuild.
 */
#include "rivetfall/game/board/ChainBoard.hpp"

#include <algorithm>

#include "rivetfall/game/board/GameTile.hpp"

namespace rivetfall::game::board {

void ChainBoard::cancelReactionHighlights()
{
    // The stored ids are what lets waiting calls be withdrawn; emptying the list first would leave
    // old highlights to fire.
    for (const fight::FightClock::CallId id : _chainReactionTweens)
        clock().removeCall(id);
    _chainReactionTweens.clear();
}

bool ChainBoard::isInChainSelection(const GameTile& tile, const ReactionList& selection)
{
    return std::any_of(selection.begin(), selection.end(), [&tile](const events::ChainReactionEntry& entry) {
        return entry.tileA.get() == &tile || entry.tileB.get() == &tile;
    });
}

void ChainBoard::buildChainReactionSelection()
{
    cancelReactionHighlights();
    const ReactionList old = std::move(_chainReactionSelection);
    _chainReactionSelection.clear();
    double delay = 0.0;
    for (const TilePtr& tile : _selection) {
        // The delay grows one step per selected tile, reactive or not, so a reactive third tile
        // starts at two steps and its first hits come at three. The spread gets the delay by value
        // and does not hold up the next selected tile.
        if (tile->canChainReact()) {
            _chainReactionSelection.push_back({tile, nullptr, delay, false});
            delay += CASCADE_DELAY;
            addReactionTilesForTile(tile, _chainReactionSelection, delay);
        } else {
            delay += CASCADE_DELAY;
        }
    }
    // Spreading may have turned a tile's direction, so tiles that were in the old chain and are
    // now in neither list go back to their own.
    for (const events::ChainReactionEntry& entry : old)
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && tile->canChainReact() && !isInChainSelection(*tile, _chainReactionSelection) &&
                !inSelection(*tile))
                tile->resetChainReactionType();
    _chainTileCount = 0;
    for (events::ChainReactionEntry& entry : _chainReactionSelection) {
        entry.highlight = (entry.tileA && !isInChainSelection(*entry.tileA, old)) ||
                          (entry.tileB && !isInChainSelection(*entry.tileB, old));
        for (const TilePtr& tile : {entry.tileA, entry.tileB})
            if (tile && !inSelection(*tile))
                ++_chainTileCount;
    }
}

// Depth-first spread, with one entry per distance n holding the tiles on both sides. It ends
// because hits are listed before the recursion and keep refuses listed tiles.
void ChainBoard::addReactionTilesForTile(const TilePtr& tile, ReactionList& chainSelection, double delay)
{
    const int direction = tile->overrideChainReactionType();
    const int reach = direction == GameTile::REACTION_TYPE_HORIZONTAL ? _columns : _rows;
    const int row = tile->row();
    const int column = tile->column();
    for (int n = 1; n < reach; ++n) {
        TilePtr a = direction == GameTile::REACTION_TYPE_HORIZONTAL ? getTileAtLocation(row, column - n)
                                                                    : getTileAtLocation(row - n, column);
        TilePtr b = direction == GameTile::REACTION_TYPE_HORIZONTAL ? getTileAtLocation(row, column + n)
                                                                    : getTileAtLocation(row + n, column);
        if (!a && !b)
            break;
        // A refused tile does not stop the beam: its side becomes null, the entry is still added
        // and the delay still grows, so timing follows distance.
        const auto keep = [&](const TilePtr& hit) -> TilePtr {
            if (!hit || !hit->consumable() || isInChainSelection(*hit, chainSelection) || inSelection(*hit))
                return nullptr;
            return hit;
        };
        a = keep(a);
        b = keep(b);
        chainSelection.push_back({a, b, delay, false});
        delay += CASCADE_DELAY;
        for (const TilePtr& hit : {a, b}) {
            if (!hit)
                continue;
            if (hit->type() >= 0 && hit->type() < TileTypes::NUM_TILE_TYPES)
                ++_selectedTileCounts[static_cast<std::size_t>(hit->type())];
            if (hit->canChainReact()) {
                // A hit tile pointing along the beam would only retrace the same line, so it is
                // turned to cross it.
                if (hit->overrideChainReactionType() == direction)
                    hit->setOverrideChainReactionType(direction == GameTile::REACTION_TYPE_HORIZONTAL
                                                          ? GameTile::REACTION_TYPE_VERTICAL
                                                          : GameTile::REACTION_TYPE_HORIZONTAL);
                addReactionTilesForTile(hit, chainSelection, delay);
            }
        }
    }
}

// Spaces the flagged entries by its own step instead of entry.delay: three flagged entries light
// at zero, one and two steps, and three steps are returned.
double ChainBoard::highlightChainReactionTiles()
{
    double delay = 0.0;
    for (const events::ChainReactionEntry& entry : _chainReactionSelection) {
        if (!entry.highlight)
            continue;
        for (const TilePtr& tile : {entry.tileA, entry.tileB}) {
            if (!tile)
                continue;
            // The tile may be gone or have become selected by the time the call runs, so both are
            // checked then.
            std::weak_ptr<GameTile> weakTile = tile;
            _chainReactionTweens.push_back(later(delay, [weakTile](ChainBoard& board) {
                const auto lit = weakTile.lock();
                if (lit && !board.inSelection(*lit))
                    lit->highlight();
            }));
        }
        delay += CHAIN_HIGHLIGHT_DELAY;
    }
    return delay;
}

ChainBoard::TileList ChainBoard::getTilesInRow(int row) const
{
    // Empty cells stay in as null, so the index in the list equals the column.
    TileList cells;
    for (int column = 0; column < _columns; ++column)
        cells.push_back(tileAt(row, column));
    return cells;
}

int ChainBoard::countReactionTiles(const TileList& tiles, const TilePtr& startingTile)
{
    return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [&startingTile](const TilePtr& t) {
        return t && t != startingTile && t->canChainReact();
    }));
}

} // namespace rivetfall::game::board
