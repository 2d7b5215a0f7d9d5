/*
 * Maps power-up types to names, icons, strengths and tile types. The functions hold no state;
 * strengths are read from the tweakables on each call. Unknown input yields a marker value instead
 * of an error, so callers must check for it.
 */
#include "rivetfall/game/meters/PowerUpTypes.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "rivetfall/data/TweakableData.hpp"

namespace rivetfall::game::meters {

namespace {

// The position in this list is the type number, in both directions of the name lookup. A new entry
// must go where its constant points.
const std::array<std::string, PowerUpTypes::NUM_TYPES> NAMES{
    "STRENGTH_BONUS", "HEALTH", "BOMB", "CONVERTER", "BOMB_DEFENSE", "BOMB_PHYSICAL", "BOMB_ENERGY"};

// Ends in a colon, since the icon's name is appended directly.
const std::string ATLAS = "textures/shared/board_FX.atf:";

} // namespace

int PowerUpTypes::getTypeFromName(const std::string& name)
{
    std::string upper = name;
    // Makes the lookup ignore case, so "bomb" finds BOMB. The lambda takes unsigned char because
    // toupper is undefined for negative values other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == upper)
            return static_cast<int>(i);
    return INVALID;
}

std::string PowerUpTypes::getNameFromType(int type)
{
    // Keeps the array access below within bounds.
    if (type < 0 || type >= NUM_TYPES)
        return "undefined";
    return NAMES[static_cast<std::size_t>(type)];
}

std::optional<std::string> PowerUpTypes::getIconNameFromType(int type, int element)
{
    switch (type) {
    case STRENGTH_BONUS:
        return ATLAS + "powerup_bonus_icon";
    case HEALTH:
        return ATLAS + "powerup_heart_icon";
    case BOMB:
        return ATLAS + "powerup_bomb_icon";
    // The one type whose icon depends on the element; an element other than 1, 2 or 3 has no icon,
    // and the result is empty.
    case CONVERTER:
        if (element == 1)
            return ATLAS + "powerup_elemental_fire_icon";
        if (element == 2)
            return ATLAS + "powerup_elemental_water_icon";
        if (element == 3)
            return ATLAS + "powerup_elemental_wood_icon";
        return std::nullopt;
    case BOMB_DEFENSE:
        return ATLAS + "bomb_shield";
    case BOMB_PHYSICAL:
        return ATLAS + "bomb_physical";
    case BOMB_ENERGY:
        return ATLAS + "bomb_charge";
    default:
        return std::nullopt;
    }
}

double PowerUpTypes::getPowerUpStrength(int type)
{
    switch (type) {
    case STRENGTH_BONUS:
        return data::TweakableData::getNumberData("powerupStrengthBonusAmount");
    case HEALTH:
        return data::TweakableData::getNumberData("powerupHealthAmount");
    case BOMB:
        return data::TweakableData::getNumberData("powerupBombAmount");
    case CONVERTER:
        return data::TweakableData::getNumberData("powerupConverterAmount");
    // The three bombs tied to a tile type end up here too, so an activation event for one carries
    // a strength of 0.
    default:
        return 0.0;
    }
}

// Inverse of bombTypeForTileType(); change the two together, or a bomb will no longer map back to
// its own tile. Other types, plain BOMB included, give -1.
int PowerUpTypes::tileTypeForBombType(int bombType)
{
    switch (bombType) {
    case BOMB_DEFENSE:
        return 2;
    case BOMB_PHYSICAL:
        return 0;
    case BOMB_ENERGY:
        return 3;
    default:
        return -1;
    }
}

// Only tile types 0, 2 and 3 have a bomb; type 1, for example, gives INVALID.
int PowerUpTypes::bombTypeForTileType(int tileType)
{
    switch (tileType) {
    case 0:
        return BOMB_PHYSICAL;
    case 2:
        return BOMB_DEFENSE;
    case 3:
        return BOMB_ENERGY;
    default:
        return INVALID;
    }
}

bool PowerUpTypes::isBombType(int type)
{
    // Covers just the bombs bound to a tile type, so plain BOMB returns false. These are the same
    // three that tileTypeForBombType() can translate.
    return type == BOMB_DEFENSE || type == BOMB_PHYSICAL || type == BOMB_ENERGY;
}

} // namespace rivetfall::game::meters
