#pragma once
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

namespace rivetfall::game::board::detail {

/// Whether the tile is a bomb of any kind; the chain board's fill, chain rule and release share it.
inline bool isBomb(const GameTile& tile)
{
    return tile.isPowerUp() && meters::PowerUpTypes::isBombType(tile.powerUpType());
}

} // namespace rivetfall::game::board::detail
