/*
 * Translates power-up type numbers to text names and back, and to the atlas path of an icon. A
 * type number is an index into one name table, so the table order has to agree with the constants
 * the icon switch uses. Unknown input yields a sentinel or an empty optional, not an exception.
 */
#include "rivetfall/game/PowerUpTypes.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace rivetfall::game {

namespace {

// Position is meaning: "BOMB" sits at index 2, so getTypeFromName returns 2 for it. A name
// inserted in the middle would renumber those after it.
const std::array<std::string, PowerUpTypes::NUM_TYPES> NAMES{
    "STRENGTH_BONUS", "HEALTH", "BOMB", "CONVERTER", "BOMB_DEFENSE", "BOMB_PHYSICAL", "BOMB_ENERGY"};

const std::string ATLAS = "textures/shared/board_FX.atf:";

} // namespace

int PowerUpTypes::getTypeFromName(const std::string& name)
{
    // The table is upper case, so raising a copy of the input makes "bomb" and "Bomb" match too.
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == upper)
            return static_cast<int>(i);
    return INVALID;
}

std::string PowerUpTypes::getNameFromType(int type)
{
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
    // The element matters for this type alone; a value outside 1 to 3 yields no icon.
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

} // namespace rivetfall::game
