/*
 * Checks the rules of a single board tile: its texture name, size, touch area, strengths, movement
 * flags, chain direction, conversion and display state. Most tests build tiles with null metrics,
 * since only size and touch checks need measurements. Those measurements live in a shared object,
 * so the order in which tiles are created on it matters. The fixture loads a small table of
 * closed-tile textures before each test and clears the engine state afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileMetrics.hpp"

using platform::runtime::Error;
using rivetfall::data::TweakableData;
using rivetfall::game::board::GameTile;
using rivetfall::game::board::TileMetrics;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class GameTileTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The rows differ in length on purpose: the first has two entries and the second only one,
        // which gives the texture test a cell that is missing from an existing row as well as a
        // missing row.
        rivetfall::testing::addRecord<TweakableData>("tweakables", R"({
            "closedTileTextureLocations": [["a", "b"], ["c"]]
        })");
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

// Expected names start with this prefix only when an image was found; a case without an image
// expects a string that lacks it.
const std::string BFX = "textures/shared/board_FX.atf:";

} // namespace

TEST_F(GameTileTest, TextureNamesFollowTypeElementAndKindWithOnForTheHighlightedForm)
{
    struct Case {
        int type, element, powerUp;
        bool highlighted;
        int column, row;
        std::string expected;
    };
    // Closed tiles, type 8, are looked up by row first and then column: column 1, row 0 gives "b",
    // while column 0, row 1 gives "c". The last case shows that the highlight suffix is added
    // after the lookup, even to an empty result. For the other types the column and row stay 0.
    for (const Case& c : {
             Case{1, 3, -1, false, 0, 0, BFX + "Elemental_wood"},
             Case{1, 3, -1, true, 0, 0, BFX + "Elemental_wood_on"},
             Case{1, 0, -1, false, 0, 0, BFX + "Elemental"},
             Case{5, 2, -1, false, 0, 0, BFX + "Physical"},
             Case{6, -1, -1, false, 0, 0, BFX + "coin_icon"},
             Case{7, 3, 0, false, 0, 0, BFX + "bonus"},
             Case{7, 2, 3, false, 0, 0, BFX + "powerup_elemental_water"},
             // A converter of a neutral robot has no image.
             Case{7, 0, 3, false, 0, 0, ""},
             Case{7, 1, 5, false, 0, 0, BFX + "bomb_physical"},
             Case{7, 1, -1, false, 0, 0, ""},
             Case{-1, 1, -1, false, 0, 0, ""},
             Case{8, -1, -1, false, 1, 0, BFX + "tile_blockers_b"},
             Case{8, -1, -1, false, 0, 1, BFX + "tile_blockers_c"},
             // Cells beyond the table: a column past the end of its row, a row past the last.
             Case{8, -1, -1, false, 1, 1, ""},
             Case{8, -1, -1, false, 0, 2, ""},
             Case{8, -1, -1, true, 0, 2, "_on"},
         })
        EXPECT_EQ(GameTile::getTextureName(c.type, c.element, c.powerUp, c.highlighted, c.column, c.row), c.expected)
            << c.type << " " << c.element << " " << c.powerUp << " at " << c.column << "," << c.row;
}

TEST_F(GameTileTest, TheFirstBoardTileOfAFightSetsTheRadiusAndDataTilesLeaveItUnset)
{
    // A factor of 2 gives cells of 45, and half of that, 22.5, is cut to a whole radius of 22.
    const TileMetrics factorTwo(2.0);
    EXPECT_EQ(factorTwo.cellSize(), 45.0);
    EXPECT_EQ(factorTwo.boardTileRadius(), 22);

    auto fight = std::make_shared<TileMetrics>(1.0);
    // A tile created without a radius must not claim the shared value, otherwise the first real
    // board tile could no longer set it.
    const GameTile data(fight, 0, 0, 0, 0);
    EXPECT_EQ(fight->tileRadius(), 0.0);
    const GameTile first(fight, 0, 1, 1, fight->boardTileRadius());
    // The 30 passed here is ignored because the tile before it already fixed the radius at 45.
    // Swapping the two constructions would change the result.
    const GameTile other(fight, 0, 2, 1, 30);
    EXPECT_EQ(other.radius(), 45.0);
    // The data tile reads the radius from the shared metrics when asked, so it sees 45 although it
    // was created before that value was set.
    EXPECT_EQ(data.radius(), 45.0);

    // Another fight measures with its own radius.
    auto next = std::make_shared<TileMetrics>(2.0);
    const GameTile inNext(next, 0, 0, 0, next->boardTileRadius());
    EXPECT_EQ(inNext.radius(), 22.0);
    EXPECT_EQ(first.radius(), 45.0);
}

TEST_F(GameTileTest, AScaleFactorThatIsNoPositiveNumberIsRefused)
{
    // NaN is listed because every ordered comparison with it is false, so a check written as "zero
    // or less" would let it through.
    for (const double factor : {0.0, -1.0, std::nan("")})
        EXPECT_THAT([factor] { TileMetrics{factor}; },
                    ThrowsMessage<Error>(StrEq("The content scale factor must be a positive number.")))
            << factor;
}

TEST_F(GameTileTest, TheTouchSquareLeavesOutItsRightAndBottomEdgesAndTheCircleItsRim)
{
    auto metrics = std::make_shared<TileMetrics>(1.0);
    GameTile tile(metrics, 0, 0, 0, 45);
    // With a radius of 45 the square runs from 90 to 180 across and from 0 to 90 down, and the
    // circle is centred at 135, 45. The last argument picks the square when true and the circle
    // when false.
    tile.setPosition(90, 0);
    EXPECT_TRUE(tile.containsPoint(90, 0, true));
    EXPECT_TRUE(tile.containsPoint(179.9, 89.9, true));
    EXPECT_FALSE(tile.containsPoint(180, 10, true));
    EXPECT_FALSE(tile.containsPoint(100, 90, true));
    // The corner is in the square but outside the circle; the rim is outside.
    EXPECT_FALSE(tile.containsPoint(90, 0, false));
    EXPECT_TRUE(tile.containsPoint(135, 45, false));
    EXPECT_TRUE(tile.containsPoint(135 + 44.9, 45, false));
    EXPECT_FALSE(tile.containsPoint(135 + 45, 45, false));
    // This point lies exactly 45 above the centre, so it is on the rim and doesn't count as a hit.
    EXPECT_FALSE(tile.containsPoint(135, 0, false));
}

TEST_F(GameTileTest, StrengthsNeverGoBelowZero)
{
    GameTile bomb(nullptr, 7, 0, 0, 0, 0, 5, 3.0);
    EXPECT_EQ(bomb.initialPowerUpStrength(), 3.0);
    // Setting the strength also sets the preview, and both are raised to zero.
    bomb.setPowerUpStrength(-3);
    EXPECT_EQ(bomb.powerUpStrength(), 0.0);
    EXPECT_EQ(bomb.powerUpStrengthPreview(), 0.0);
    EXPECT_EQ(bomb.strengthText(), "0");
    bomb.setPowerUpStrength(2.5);
    EXPECT_EQ(bomb.strengthText(), "2.5");
    // The dependency runs one way only: a new preview leaves the real strength at 2.5.
    bomb.setPowerUpStrengthPreview(-1);
    EXPECT_EQ(bomb.powerUpStrengthPreview(), 0.0);
    EXPECT_EQ(bomb.powerUpStrength(), 2.5);
    // The constructor applies the same lower limit as the setters.
    EXPECT_EQ(GameTile(nullptr, 7, 0, 0, 0, 0, 6, -4.0).powerUpStrength(), 0.0);
}

TEST_F(GameTileTest, FlagsKeepClosedAndFusionTilesInPlace)
{
    const GameTile closed(nullptr, 8, 0, 0, 0);
    EXPECT_TRUE(closed.fixed());
    EXPECT_FALSE(closed.consumable());

    GameTile fusion(nullptr, 4, 0, 0, 0);
    // Type 4 stays fixed whatever the setters are told. Clearing the flag or releasing the lock
    // has no effect on fixed(), although locked() itself does turn false.
    fusion.setFixed(true);
    fusion.setFixed(false);
    EXPECT_FALSE(fusion.consumable());
    fusion.setLocked(true);
    fusion.setLocked(false);
    EXPECT_FALSE(fusion.locked());
    EXPECT_TRUE(fusion.fixed());

    GameTile plain(nullptr, 0, 0, 0, 0);
    // For an ordinary tile a lock counts as fixed, and releasing it makes the tile movable again.
    plain.setLocked(true);
    EXPECT_TRUE(plain.fixed());
    plain.setLocked(false);
    EXPECT_FALSE(plain.fixed());
    EXPECT_TRUE(plain.consumable());
    EXPECT_FALSE(plain.isPowerUp());
    EXPECT_TRUE(GameTile(nullptr, 7, 0, 0, 0, -1, 1).isPowerUp());
}

TEST_F(GameTileTest, TheOverrideDirectionReadsTheOwnDirectionWhenUnset)
{
    // The last argument is the tile's own chain direction, 1 here.
    GameTile tile(nullptr, 0, 0, 0, 0, -1, -1, 0, 1);
    EXPECT_TRUE(tile.canChainReact());
    // Zero is a real override and not a sign for "unset"; the own direction remains 1 underneath.
    tile.setOverrideChainReactionType(0);
    EXPECT_EQ(tile.overrideChainReactionType(), 0);
    EXPECT_EQ(tile.chainReactionType(), 1);
    // Resetting drops only the override, so the reading falls back to 1 and follows the own
    // direction when that later becomes -1, the value that turns chain reactions off.
    tile.resetChainReactionType();
    EXPECT_EQ(tile.overrideChainReactionType(), 1);
    tile.setChainReactionType(-1);
    EXPECT_FALSE(tile.canChainReact());
    EXPECT_EQ(tile.overrideChainReactionType(), -1);
}

TEST_F(GameTileTest, AConvertedTileKeepsItsOldTypeUntilTheMidpoint)
{
    GameTile tile(nullptr, 3, 0, 0, 0, 2);
    // The new type, kind and strength are only stored at this point. Code that asks for the type
    // before completeConversion still gets 3.
    tile.convert(7, 0, 4.0);
    EXPECT_EQ(tile.type(), 3);
    EXPECT_FALSE(tile.isPowerUp());
    EXPECT_TRUE(tile.conversionPending());
    tile.completeConversion();
    EXPECT_EQ(tile.type(), 7);
    EXPECT_EQ(tile.powerUpType(), 0);
    EXPECT_EQ(tile.initialPowerUpStrength(), 4.0);
    EXPECT_FALSE(tile.conversionPending());

    // Without a kind only the type changes; a second conversion replaces a pending one.
    GameTile energy(nullptr, 3, 0, 0, 0, 2, 5, 2.0);
    energy.convert(0);
    energy.convert(1);
    // Only the latest request, type 1, is applied; the earlier 0 is lost. Kind 5 and strength 2.0
    // come from the constructor and survive the change.
    energy.completeConversion();
    EXPECT_EQ(energy.type(), 1);
    EXPECT_EQ(energy.powerUpType(), 5);
    EXPECT_EQ(energy.powerUpStrength(), 2.0);
}

TEST_F(GameTileTest, DisplayStatesKeepTheirGuards)
{
    GameTile pinned(nullptr, 0, 0, 0, 0);
    pinned.darken();
    // Forcing comes after darkening here, so the tile is already dimmed when it is pinned, and
    // neither deselecting nor highlighting can then change its state.
    pinned.setForceDarken(true);
    pinned.deselect();
    pinned.highlight();
    EXPECT_EQ(pinned.state(), GameTile::TILE_STATE_DIMMED);

    GameTile closed(nullptr, 8, 0, 0, 0);
    // A closed tile ignores both selecting and darkening and stays in the normal state.
    closed.select();
    closed.darken();
    EXPECT_EQ(closed.state(), GameTile::TILE_STATE_NORMAL);

    GameTile unselectable(nullptr, 0, 0, 0, 0);
    unselectable.setForceUnselectable(true);
    unselectable.select();
    EXPECT_EQ(unselectable.state(), GameTile::TILE_STATE_NORMAL);

    GameTile bomb(nullptr, 7, 0, 0, 0, 0, 4, 3.0);
    bomb.select();
    bomb.setPowerUpStrengthPreview(1);
    // Deselecting also discards a trial preview: it goes from 1 back to the real strength of 3.
    bomb.deselect();
    EXPECT_EQ(bomb.state(), GameTile::TILE_STATE_NORMAL);
    EXPECT_EQ(bomb.powerUpStrengthPreview(), 3.0);
}
