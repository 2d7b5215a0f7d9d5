#include "rivetfall/game/board/TileMetrics.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"

namespace rivetfall::game::board {

TileMetrics::TileMetrics(double scaleFactor) : _cellSize(BASE_CELL_SIZE / scaleFactor)
{
    // A factor of 0, a negative one or NaN would give cells of no size or of infinite size.
    if (!(scaleFactor > 0.0) || !std::isfinite(scaleFactor))
        throw platform::runtime::Error(INVALID_SCALE_FACTOR);
}

int TileMetrics::boardTileRadius() const
{
    return static_cast<int>(std::trunc(_cellSize / 2.0));
}

void TileMetrics::claimTileRadius(int radius)
{
    if (_tileRadius == 0.0 && radius != 0)
        _tileRadius = radius;
}

} // namespace rivetfall::game::board
