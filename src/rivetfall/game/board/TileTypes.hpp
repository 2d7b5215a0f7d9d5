#pragma once
#include <string>

namespace rivetfall::game::board {

/// The kinds of board tile, by number, and the names data files give them. The board's tiles,
/// combos, patterns and the agent's synthetic chains all use these numbers; every per-type
/// table is NUM_TILE_TYPES long.
struct TileTypes {
    static constexpr int TILE_TYPE_INVALID = -1;
    static constexpr int TILE_TYPE_PHYSICAL = 0;
    static constexpr int TILE_TYPE_ELEMENTAL = 1;
    static constexpr int TILE_TYPE_DEFENSE = 2;
    static constexpr int TILE_TYPE_ENERGY = 3;
    static constexpr int TILE_TYPE_FUSION = 4;
    static constexpr int TILE_TYPE_BLOCKER = 5;
    static constexpr int TILE_TYPE_COIN = 6;
    static constexpr int TILE_TYPE_POWERUP = 7;
    static constexpr int TILE_TYPE_CLOSED = 8;
    static constexpr int NUM_TILE_TYPES = 9;

    /// The type of one of the nine lower-case names ("physical" ... "closed"); -1 for any other
    /// text, other letter cases included.
    static int nameToType(const std::string& name);
};

} // namespace rivetfall::game::board
