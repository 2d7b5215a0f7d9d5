/*
 * Sets up what a fight shares (random sources, tile metrics, tuning) and makes its tiles. Board
 * tiles share the metrics; data tiles have none and serve where only type and element count.
 */
#include "rivetfall/game/FightContext.hpp"

#include "rivetfall/game/GameTile.hpp"
#include "rivetfall/game/TileCombo.hpp"

namespace rivetfall::game {

// Logic and cosmetic draws have separate seeds, so a cosmetic draw does not shift the logic
// sequence.
FightContext::FightContext(Seeds seeds, double scaleFactor)
    : _logic(seeds.logic),
      _cosmetic(seeds.cosmetic),
      _metrics(std::make_shared<TileMetrics>(scaleFactor)),
      _tuning(FightTuning::read())
{
}

std::shared_ptr<GameTile> FightContext::makeTile(int type, int column, int row, int elementType, int powerupType,
                                                 double powerUpStrength, int chainReactionType) const
{
    return std::make_shared<GameTile>(_metrics, type, column, row, _metrics->boardTileRadius(), elementType,
                                      powerupType, powerUpStrength, chainReactionType);
}

std::shared_ptr<GameTile> FightContext::makeDataTile(int type, int elementType)
{
    return std::make_shared<GameTile>(nullptr, type, 0, 0, 0, elementType);
}

// Adds one tile for each type the combo contains, in type order, with a fusion tile between them:
// two types give three tiles. A type needed several times still appears once.
std::vector<std::shared_ptr<GameTile>> FightContext::comboDataTiles(const TileCombo& combo, int elementType)
{
    std::vector<std::shared_ptr<GameTile>> tiles;
    for (int type = 0; type < TileTypes::NUM_TILE_TYPES; ++type) {
        if (!combo.containsType(type))
            continue;
        if (!tiles.empty())
            tiles.push_back(makeDataTile(TileTypes::TILE_TYPE_FUSION));
        tiles.push_back(makeDataTile(type, elementType));
    }
    return tiles;
}

} // namespace rivetfall::game
