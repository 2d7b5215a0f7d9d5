#pragma once
#include <string>

namespace rivetfall::game::board {

/// The board's cell size and the tile radius of one fight. The first tile built with a radius
/// other than 0 fixes the radius for the rest of the fight; bare data tiles (radius 0) leave it
/// unset. Owned by the fight context and shared with every tile built in that fight.
class TileMetrics {
  public:
    /// The cell size before scaling.
    static constexpr double BASE_CELL_SIZE = 90.0;
    static inline const std::string INVALID_SCALE_FACTOR = "The content scale factor must be a positive number.";

    /// The metrics of a board drawn at the content scale factor: cells of 90 / factor units.
    /// A factor that is not a positive finite number throws INVALID_SCALE_FACTOR.
    explicit TileMetrics(double scaleFactor = 1.0);

    double cellSize() const { return _cellSize; }
    /// Half a cell, cut to a whole number: the radius the board passes to the tiles it builds.
    int boardTileRadius() const;
    /// The shared radius; 0 until the first board tile claims it.
    double tileRadius() const { return _tileRadius; }
    /// Sets the shared radius when it is still 0 and `radius` is not; later claims change nothing.
    void claimTileRadius(int radius);

  private:
    double _cellSize;
    double _tileRadius = 0.0;
};

} // namespace rivetfall::game::board
