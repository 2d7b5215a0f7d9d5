/*
 * Holds the state of one chain-board tile with the rules for changing it, and names the image it
 * is drawn with. The constructor settles kind, flags, touch square and power-up strength; after
 * that, state changes pass through guards that read the tile's type and its force flags. A
 * conversion takes two calls: convert only stores the request, and completeConversion makes it the
 * tile's type. Tiles that share metrics also share one radius, which is read afresh on each query.
 */
#include "rivetfall/game/board/GameTile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/runtime/Value.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

namespace rivetfall::game::board {

using platform::runtime::Value;

GameTile::GameTile(std::shared_ptr<TileMetrics> metrics, int type, int column, int row, int radius, int elementType,
                   int powerupType, double powerUpStrength, int chainReactionType)
    : _metrics(std::move(metrics)), _ownRadius(radius), _type(type)
{
    if (_type == TILE_TYPE_CLOSED) {
        _fixed = true;
        _consumable = false;
    }
    _column = column;
    _row = row;
    // The claim comes before radius() is read below, so the touch square is built from the radius
    // the fight shares. It goes through _metrics because the initialiser list has moved the
    // parameter out and left it null.
    if (_metrics)
        _metrics->claimTileRadius(radius);
    _touchSide = 2.0 * this->radius();
    _elementType = elementType;
    _powerUpType = powerupType;
    _powerUpStrength = std::max(powerUpStrength, 0.0);
    _powerUpStrengthPreview = _powerUpStrength;
    setChainReactionType(chainReactionType);
    // Must follow the strength assignment, which it copies as the initial strength. Later calls of
    // setPowerUpStrength leave that initial value alone.
    initializePowerUp();
}

// Picks a sprite name by kind, then adds the atlas prefix and the highlight suffix in one place: a
// highlighted energy tile gives ATLAS + "Energy_on". Column and row matter only for closed tiles,
// whose image depends on the cell.
std::string GameTile::getTextureName(int type, int elementType, int powerupType, bool highlighted, int column, int row)
{
    std::string sprite;
    switch (type) {
    case TILE_TYPE_PHYSICAL:
    case TILE_TYPE_BLOCKER:
        sprite = "Physical";
        break;
    case TILE_TYPE_ELEMENTAL:
        sprite = elementType == ELEMENT_FIRE     ? "Elemental_fire"
                 : elementType == ELEMENT_WATER  ? "Elemental_water"
                 : elementType == ELEMENT_NATURE ? "Elemental_wood"
                                                 : "Elemental";
        break;
    case TILE_TYPE_DEFENSE:
        sprite = "Defense";
        break;
    case TILE_TYPE_ENERGY:
        sprite = "Energy";
        break;
    case TILE_TYPE_FUSION:
        sprite = "Fusion";
        break;
    case TILE_TYPE_COIN:
        sprite = "coin_icon";
        break;
    case TILE_TYPE_POWERUP:
        switch (powerupType) {
        case meters::PowerUpTypes::STRENGTH_BONUS:
            sprite = "bonus";
            break;
        case meters::PowerUpTypes::HEALTH:
            sprite = "powerup_health";
            break;
        case meters::PowerUpTypes::BOMB:
            sprite = "powerup_bomb";
            break;
        case meters::PowerUpTypes::CONVERTER:
            if (elementType == ELEMENT_FIRE)
                sprite = "powerup_elemental_fire";
            else if (elementType == ELEMENT_WATER)
                sprite = "powerup_elemental_water";
            else if (elementType == ELEMENT_NATURE)
                sprite = "powerup_elemental_wood";
            break;
        case meters::PowerUpTypes::BOMB_DEFENSE:
            sprite = "bomb_shield";
            break;
        case meters::PowerUpTypes::BOMB_PHYSICAL:
            sprite = "bomb_physical";
            break;
        case meters::PowerUpTypes::BOMB_ENERGY:
            sprite = "bomb_charge";
            break;
        default:
            break;
        }
        break;
    case TILE_TYPE_CLOSED: {
        // Rows and columns that the table does not cover give no name, so such a cell has no image.
        const Value rows = data::TweakableData::getArray("closedTileTextureLocations");
        // The table is indexed by row, then column: row 2, column 5 reads the sixth entry of the
        // third list.
        if (row >= 0 && column >= 0 && static_cast<std::size_t>(row) < rows.size()) {
            const Value cells = rows.at(static_cast<std::size_t>(row));
            if (cells.isList() && static_cast<std::size_t>(column) < cells.size()) {
                const Value ending = cells.at(static_cast<std::size_t>(column));
                if (!ending.isNull())
                    sprite = "tile_blockers_" + ending.toString();
            }
        }
        break;
    }
    default:
        break;
    }
    std::string name = sprite.empty() ? std::string() : ATLAS + sprite;
    if (highlighted)
        name += "_on";
    return name;
}

void GameTile::setPowerUpStrength(double value)
{
    _powerUpStrength = std::max(value, 0.0);
    _powerUpStrengthPreview = _powerUpStrength;
}

void GameTile::setPowerUpStrengthPreview(double value)
{
    _powerUpStrengthPreview = std::max(value, 0.0);
}

// Formats the preview, not the stored strength. to_chars writes no terminating zero, so the end
// pointer gives the length; 32 characters are enough, as the shortest form of a double takes at
// most 24.
std::string GameTile::strengthText() const
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, _powerUpStrengthPreview);
    return std::string(buffer, result.ptr);
}

void GameTile::setFixed(bool fixed)
{
    _fixed = fixed;
    if (fixed && _type == TILE_TYPE_FUSION)
        _consumable = false;
}

// Writes _fixed directly instead of calling setFixed, so freezing a fusion tile does not take away
// its consumable flag.
void GameTile::setLocked(bool locked)
{
    _locked = locked;
    if (locked)
        _fixed = true;
    else if (_type != TILE_TYPE_FUSION)
        _fixed = false;
}

void GameTile::setChainReactionType(int type)
{
    _chainReactionType = type;
    _overrideChainReactionType = type;
}

// With an own direction of 0 and an override of 1 this gives 1; after resetChainReactionType it
// gives 0 again.
int GameTile::overrideChainReactionType() const
{
    return _overrideChainReactionType != REACTION_TYPE_INVALID ? _overrideChainReactionType : _chainReactionType;
}

double GameTile::radius() const
{
    return _metrics ? _metrics->tileRadius() : static_cast<double>(_ownRadius);
}

// For a tile at (100, 100) with radius 25, the point (101, 101) lies in the square but not in the
// circle: 24 * 24 + 24 * 24 = 1152, which is not below 625.
bool GameTile::containsPoint(double px, double py, bool useRect) const
{
    if (useRect)
        return px >= _x && py >= _y && px < _x + _touchSide && py < _y + _touchSide;
    const double r = radius();
    const double dx = px - (_x + r);
    const double dy = py - (_y + r);
    return dx * dx + dy * dy < r * r;
}

void GameTile::select()
{
    if (_forceUnselectable || _type == TILE_TYPE_CLOSED)
        return;
    _state = TILE_STATE_SELECTED;
}

void GameTile::deselect()
{
    // A force-darkened tile keeps its state and preview. Clearing the flag changes neither, so it
    // takes another deselect to bring the tile back to normal.
    if (_forceDarken)
        return;
    if (_state != TILE_STATE_NORMAL) {
        _state = TILE_STATE_NORMAL;
        _powerUpStrengthPreview = _powerUpStrength;
    }
}

void GameTile::highlight()
{
    if (_forceDarken)
        return;
    _state = TILE_STATE_HIGHLIGHTED;
}

void GameTile::darken()
{
    if (_type == TILE_TYPE_CLOSED)
        return;
    _state = TILE_STATE_DIMMED;
}

// Does not cancel a pending conversion: completeConversion would still replace the type set here,
// but keep the element.
void GameTile::changeType(int type, int elementType)
{
    _type = type;
    _elementType = elementType;
}

void GameTile::convert(int newType, int powerUpType, double powerUpStrength)
{
    _pendingConversion = Conversion{newType, powerUpType, powerUpStrength};
}

void GameTile::completeConversion()
{
    if (!_pendingConversion)
        return;
    const Conversion conversion = *_pendingConversion;
    _pendingConversion.reset();
    _type = conversion.type;
    // A power-up type of -1 changes the tile type only and keeps the old kind and strength.
    // Otherwise a strength of 3 becomes strength, preview and initial strength alike, which is why
    // initializePowerUp runs last.
    if (conversion.powerUpType != -1) {
        _powerUpType = conversion.powerUpType;
        setPowerUpStrength(conversion.powerUpStrength);
        initializePowerUp();
    }
}

void GameTile::initializePowerUp()
{
    _initialPowerUpStrength = _powerUpStrength;
}

} // namespace rivetfall::game::board
