/*
 * Sets up one fight's random streams, metrics and tuning, and builds its tiles. Board tiles
 * receive the fight's shared metrics, while data tiles are made without them and so need no
 * context.
 */
#include "rivetfall/game/fight/FightContext.hpp"

#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"

namespace rivetfall::game::fight {

FightContext::FightContext(Seeds seeds, double scaleFactor)
    : _logic(seeds.logic), _cosmetic(seeds.cosmetic), _metrics(std::make_shared<board::TileMetrics>(scaleFactor)),
      _tuning(FightTuning::read())
{
}

std::shared_ptr<board::GameTile> FightContext::makeTile(int type, int column, int row, int elementType, int powerupType,
                                                        double powerUpStrength, int chainReactionType) const
{
    // The radius comes from the same metrics object that the tile shares, so tiles of one fight
    // are built with equal radii.
    return std::make_shared<board::GameTile>(_metrics, type, column, row, _metrics->boardTileRadius(), elementType,
                                             powerupType, powerUpStrength, chainReactionType);
}

std::shared_ptr<board::GameTile> FightContext::makeDataTile(int type, int elementType)
{
    return std::make_shared<board::GameTile>(nullptr, type, 0, 0, 0, elementType);
}

std::vector<std::shared_ptr<board::GameTile>> FightContext::comboDataTiles(const board::TileCombo& combo,
                                                                           int elementType)
{
    // A combo holding types 0 and 3 gives physical, fusion, energy. The list is still empty at the
    // first type found, so no fusion tile leads the chain; the joining tiles keep the default
    // element of -1.
    std::vector<std::shared_ptr<board::GameTile>> tiles;
    for (int type = 0; type < board::TileTypes::NUM_TILE_TYPES; ++type) {
        if (!combo.containsType(type))
            continue;
        if (!tiles.empty())
            tiles.push_back(makeDataTile(board::TileTypes::TILE_TYPE_FUSION));
        tiles.push_back(makeDataTile(type, elementType));
    }
    return tiles;
}

} // namespace rivetfall::game::fight
