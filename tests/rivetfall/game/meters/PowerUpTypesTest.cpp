/*
 * Pins the lookup tables that tie power-up types to names, icons, bomb tiles and tuned strengths,
 * along with the tile type names. Most lookups are pure and answer an unknown input with a
 * sentinel: -1 for a type, "undefined" for a name, nullopt for an icon, 0.0 for a strength.
 * Strengths are the exception in needing an installed tweakables record.
 */
#include <gtest/gtest.h>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/TileTypes.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"

using rivetfall::game::board::TileTypes;
using rivetfall::game::meters::PowerUpTypes;

TEST(PowerUpTypesTest, NamesAreReadInUpperCase)
{
    // Power-up names match in any letter case, unlike the tile type names tested further down.
    EXPECT_EQ(PowerUpTypes::getTypeFromName("bomb_energy"), PowerUpTypes::BOMB_ENERGY);
    EXPECT_EQ(PowerUpTypes::getTypeFromName("Strength_Bonus"), 0);
    EXPECT_EQ(PowerUpTypes::getTypeFromName("CONVERTER"), 3);
    EXPECT_EQ(PowerUpTypes::getTypeFromName("shield"), -1);
    EXPECT_EQ(PowerUpTypes::getTypeFromName(""), -1);
    // Each valid type must survive the trip to its name and back, which fails if two types share a
    // name or one has none.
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
    // The second argument picks the converter's element, here 3 for wood and 1 for fire. Element 0
    // and an omitted element give no icon at all.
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
    EXPECT_EQ(TileTypes::nameToType("bomb"), -1);
}

TEST(PowerUpTypesTest, BombsMapToTheTileTypeTheyCountDownOn)
{
    EXPECT_EQ(PowerUpTypes::tileTypeForBombType(4), TileTypes::TILE_TYPE_DEFENSE);
    EXPECT_EQ(PowerUpTypes::tileTypeForBombType(5), TileTypes::TILE_TYPE_PHYSICAL);
    EXPECT_EQ(PowerUpTypes::tileTypeForBombType(6), TileTypes::TILE_TYPE_ENERGY);
    for (const int other : {-1, 0, 2, 3, 7})
        EXPECT_EQ(PowerUpTypes::tileTypeForBombType(other), -1) << other;
    // The two mappings must be inverse for types 4 to 6, for example 5 to the physical tile and
    // back to 5.
    for (int bomb = 4; bomb <= 6; ++bomb) {
        EXPECT_TRUE(PowerUpTypes::isBombType(bomb));
        EXPECT_EQ(PowerUpTypes::bombTypeForTileType(PowerUpTypes::tileTypeForBombType(bomb)), bomb);
    }
    // BOMB is type 2, a power-up the player spends, and does not belong to the bomb types 4 to 6.
    EXPECT_FALSE(PowerUpTypes::isBombType(PowerUpTypes::BOMB));
    EXPECT_EQ(PowerUpTypes::bombTypeForTileType(1), -1);
    EXPECT_EQ(PowerUpTypes::getTypeFromName("strength_Bonus"), 0);
    EXPECT_EQ(TileTypes::nameToType("Physical"), -1);
}

TEST(PowerUpTypesTest, PlayerPowerUpsTakeTheirStrengthFromTheTuningAndBombsHaveNone)
{
    rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({
        "powerupStrengthBonusAmount": 5, "powerupHealthAmount": 40, "powerupBombAmount": 25, "powerupConverterAmount": 6
    })");
    EXPECT_EQ(PowerUpTypes::getPowerUpStrength(0), 5.0);
    EXPECT_EQ(PowerUpTypes::getPowerUpStrength(1), 40.0);
    EXPECT_EQ(PowerUpTypes::getPowerUpStrength(2), 25.0);
    EXPECT_EQ(PowerUpTypes::getPowerUpStrength(3), 6.0);
    for (const int other : {4, 5, 6, -1, 7})
        EXPECT_EQ(PowerUpTypes::getPowerUpStrength(other), 0.0) << other;
    // There is no fixture to clean up here. Failed EXPECT checks do not leave the test, so the
    // record is removed even after a mismatch.
    rivetfall::testing::tearDownEngineState();
}
