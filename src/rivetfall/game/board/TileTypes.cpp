/*
 * Turns a tile kind's name into its number by searching a fixed list.
 */
#include "rivetfall/game/board/TileTypes.hpp"

#include <array>

namespace rivetfall::game::board {

int TileTypes::nameToType(const std::string& name)
{
    // A name's index is its type number, so the order must match the constants: "coin" at index 6
    // is TILE_TYPE_COIN.
    static const std::array<std::string, NUM_TILE_TYPES> names{"physical", "elemental", "defense", "energy", "fusion",
                                                               "blocker",  "coin",      "powerup", "closed"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return TILE_TYPE_INVALID;
}

} // namespace rivetfall::game::board
