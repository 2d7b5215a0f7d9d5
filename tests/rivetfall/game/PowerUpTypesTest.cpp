/*
 * Pins the mapping between power-up names, numbers and icon paths, and between tile type names and
 * numbers. The two name lookups treat case differently: power-up names match in any case, tile
 * type names only in lower case, and both answer -1 for an unknown name.
 */
#include <gtest/gtest.h>

#include "rivetfall/game/PowerUpTypes.hpp"
#include "rivetfall/game/TileTypes.hpp"

using rivetfall::game::PowerUpTypes;
using rivetfall::game::TileTypes;

TEST(PowerUpTypesTest, NamesAreReadInUpperCase)
{
    EXPECT_EQ(PowerUpTypes::getTypeFromName("bomb_energy"), PowerUpTypes::BOMB_ENERGY);
    EXPECT_EQ(PowerUpTypes::getTypeFromName("Strength_Bonus"), 0);
    EXPECT_EQ(PowerUpTypes::getTypeFromName("CONVERTER"), 3);
    EXPECT_EQ(PowerUpTypes::getTypeFromName("shield"), -1);
    EXPECT_EQ(PowerUpTypes::getTypeFromName(""), -1);
    // The round trip covers each number below NUM_TYPES, so a name present in one direction only,
    // or two types sharing a name, would fail here.
    for (int type = 0; type < PowerUpTypes::NUM_TYPES; ++type)
        EXPECT_EQ(PowerUpTypes::getTypeFromName(PowerUpTypes::getNameFromType(type)), type);
    EXPECT_EQ(PowerUpTypes::getNameFromType(6), "BOMB_ENERGY");
    EXPECT_EQ(PowerUpTypes::getNameFromType(-1), "undefined");
    EXPECT_EQ(PowerUpTypes::getNameFromType(7), "undefined");
}

TEST(PowerUpTypesTest, TheConverterIconDependsOnTheElementAndOthersHaveOne)
{
    EXPECT_EQ(PowerUpTypes::getIconNameFromType(1), "textures/shared/board_FX.atf:powerup_heart_icon");
    EXPECT_EQ(PowerUpTypes::getIconNameFromType(6, 2), "textures/shared/board_FX.atf:bomb_charge");
    // Type 3 is the converter, whose icon comes from the element in the second argument. Element
    // 0, or none given, has no icon, while type 6 ignores the element.
    EXPECT_EQ(PowerUpTypes::getIconNameFromType(3, 3), "textures/shared/board_FX.atf:powerup_elemental_wood_icon");
    EXPECT_EQ(PowerUpTypes::getIconNameFromType(3, 1), "textures/shared/board_FX.atf:powerup_elemental_fire_icon");
    EXPECT_EQ(PowerUpTypes::getIconNameFromType(3, 0), std::nullopt);
    EXPECT_EQ(PowerUpTypes::getIconNameFromType(3), std::nullopt);
    EXPECT_EQ(PowerUpTypes::getIconNameFromType(7), std::nullopt);
}

TEST(TileTypesTest, OnlyTheNineLowerCaseNamesAreTileTypes)
{
    EXPECT_EQ(TileTypes::nameToType("physical"), TileTypes::TILE_TYPE_PHYSICAL);
    EXPECT_EQ(TileTypes::nameToType("fusion"), 4);
    EXPECT_EQ(TileTypes::nameToType("closed"), 8);
    EXPECT_EQ(TileTypes::nameToType("Physical"), -1);
    // A bomb is a power-up name, not a tile type.
    EXPECT_EQ(TileTypes::nameToType("bomb"), -1);
}
