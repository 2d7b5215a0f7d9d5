#pragma once
#include <memory>

namespace rivetfall::game::board {
class GameTile;
}

namespace rivetfall::events {

/// One step of a chain's reactions, as the board builds them while a chain is drawn. A head
/// entry holds the firing arrow tile in tileA; a beam entry the tiles hit on either side of it
/// (left and right, or above and below). The tiles are shared with the board.
struct ChainReactionEntry {
    std::shared_ptr<game::board::GameTile> tileA;
    std::shared_ptr<game::board::GameTile> tileB;
    /// Seconds from the start of the removal at which the entry's tiles go.
    double delay = 0.0;
    /// The entry holds a tile that the previous build of the list did not hold.
    bool highlight = false;
};

} // namespace rivetfall::events
