/*
 * Drives a ChainBoard through set-up, gravity, refills, bombs, freezing, input blocks and bonus
 * picks, and compares grid, timing reports and events with worked numbers. A fixture gives the
 * tests a freshly seeded fight context and two robots; a test then builds an empty board or
 * scripts one from letters before setupForPlayer binds the robots and fills the holes. Falls, bomb
 * turns and completions run on the context's clocks, so a test must advance time before it looks
 * at their effects. The last test plays many seeded boards and judges them with its own chain
 * rule, so an error in the board's rule cannot hide itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/runtime/Error.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "support/Sanitizers.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ClassType.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::board::BoardLayout;
using rivetfall::game::board::ChainBoard;
using rivetfall::game::board::GameTile;
using rivetfall::game::board::StartingTile;
using rivetfall::game::fight::FightContext;
using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using rivetfall::game::meters::PowerUpTypes;
using rivetfall::testing::BoardRobot;
using rivetfall::testing::letters;
using rivetfall::testing::onlyType;
using rivetfall::testing::script;
using rivetfall::testing::weights;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Keeps the type and data of heard events in two parallel vectors, in order of arrival. The
// listener from callback() is bound to this object's address, so the log has to stay in place
// while the bus can still send to it.
struct EventLog {
    std::vector<std::string> names;
    std::vector<Value> data;
    void hear(const FightEvent& event)
    {
        names.push_back(event.type);
        data.push_back(event.data);
    }
    FightEventBus::Listener callback() { return FightEventBus::Listener::member(this, &EventLog::hear); }
};

// Owns what a board works against: the fight context and the two robots. Boards are made inside
// the tests from *context, so they go out of scope before the fixture's members do.
class ChainBoardTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // Patterns carry their conditions as data, and the engine builds the condition object from
        // its registered key. Without this registration the fixed condition that pattern() puts in
        // its list would have no class to be built from.
        struct Constructor : tindrel::core::ObjectConstructor {
            Constructor()
            {
                using rivetfall::testing::FixedCondition;
                registerClassType(tindrel::core::ClassType::of<FixedCondition>(
                    FixedCondition::KEY, tindrel::core::ClassType::constructor<FixedCondition, Value>()));
            }
        };
        tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
        rivetfall::testing::addBoardTweakables();
        // Fixed seeds make the draws repeat from run to run, which the tests with weighted or
        // random picks depend on.
        context = std::make_unique<FightContext>(FightContext::Seeds{7, 8});
    }
    // The object constructor set in SetUp is engine-wide state, not a member of the fixture, so it
    // has to be cleared here or it would reach the next test.
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    // The board comes back without tiles or robots: a test may script cells or queue drops before
    // setupForPlayer, which fills only what is still empty.
    std::shared_ptr<ChainBoard> board(int rows, int columns)
    {
        BoardLayout layout;
        layout.rows = rows;
        layout.columns = columns;
        return std::make_shared<ChainBoard>(*context, layout);
    }
    /// A board bound to the robots without a fill: the cells stay as scripted.
    std::shared_ptr<ChainBoard> scripted(const std::vector<std::string>& rows, const Value& dropWeights)
    {
        // One letter is one cell, while '!' only marks the letter before it as fixed and a space
        // is padding, so neither counts as a column: "D!D" is two columns wide. The width comes
        // from the first row, so there must be at least one row.
        auto b = board(static_cast<int>(rows.size()),
                       static_cast<int>(
                           std::count_if(rows[0].begin(), rows[0].end(), [](char c) { return c != '!' && c != ' '; })));
        // The cells must be in place before set-up, since set-up fills what it finds empty.
        // Because nothing falls, its landing completes at once and releases one of the two input
        // blocks; the one for the match start remains.
        script(*context, *b, rows);
        // A full scripted board: set-up only binds, moves nothing and makes nothing.
        b->setupForPlayer(0, &owner, &enemy, dropWeights, Value());
        return b;
    }
    void advance(double seconds) { context->clocks().advance(seconds); }

    std::unique_ptr<FightContext> context;
    BoardRobot owner;
    BoardRobot enemy{1};
};

// Builds pattern data with a single condition whose answer is the given flag, so a test can choose
// whether the board takes the pattern or drops it.
Value pattern(std::initializer_list<std::vector<std::string>> rows, bool holds = true)
{
    auto list = Value::list();
    for (const auto& row : rows) {
        auto cells = Value::list();
        for (const auto& cell : row)
            cells.push(cell);
        list.push(cells);
    }
    return Value::map({{"conditions", Value::list({rivetfall::testing::fixedCondition(holds)})}, {"pattern", list}});
}

// The conditions list is present but empty: such a pattern applies, whereas leaving the list out
// is an error.
Value squarePattern(int size, const std::string& cell)
{
    auto list = Value::list();
    for (int r = 0; r < size; ++r) {
        auto cells = Value::list();
        for (int c = 0; c < size; ++c)
            cells.push(cell);
        list.push(cells);
    }
    return Value::map({{"conditions", Value::list()}, {"pattern", list}});
}

// Empty cells are skipped before the test is called, so a test that always answers true counts the
// filled cells.
int countIf(const ChainBoard& b, const std::function<bool(const GameTile&)>& test)
{
    int n = 0;
    for (const auto& tile : b.tiles())
        if (tile && test(*tile))
            ++n;
    return n;
}

} // namespace

TEST_F(ChainBoardTest, ASevenBySevenBoardAtFactorOneIs630SquareWithCellTwoThreeAtEntry17)
{
    auto b = board(7, 7);
    b->setupForPlayer(0, &owner, &enemy, onlyType(0), Value());
    EXPECT_EQ(b->columnWidth(), 90.0);
    EXPECT_EQ(b->width(), 630.0);
    EXPECT_EQ(b->height(), 630.0);
    EXPECT_EQ(b->maxTiles(), 49);
    // Tiles are stored row by row: row 2, column 3 of seven columns is entry 2 * 7 + 3 = 17. Its
    // position is the cell's left and top edge, 3 * 90 = 270 and 2 * 90 = 180, and not its centre.
    EXPECT_EQ(b->tiles()[17], b->tileAt(2, 3));
    EXPECT_EQ(b->tileAt(2, 3)->x(), 270.0);
    EXPECT_EQ(b->tileAt(2, 3)->y(), 180.0);
    EXPECT_EQ(b->tileAt(2, 3)->radius(), 45.0);
    EXPECT_EQ(owner.board, b.get());

    // A scale factor of 2 halves the cell to 45, so six columns give 270 and five rows 225. The
    // sizes are known from construction on; this board is never set up.
    FightContext scaled(FightContext::Seeds{}, 2.0);
    BoardLayout small;
    small.rows = 5;
    small.columns = 6;
    ChainBoard half(scaled, small);
    EXPECT_EQ(half.columnWidth(), 45.0);
    EXPECT_EQ(half.width(), 270.0);
    EXPECT_EQ(half.height(), 225.0);
}

TEST_F(ChainBoardTest, TheFirstFillOfASevenBySevenBoardSoundsAt111And1235And136AndLandsAt147)
{
    auto b = board(7, 7);
    const auto report = b->setupForPlayer(0, &owner, &enemy, weights({1, 1, 1, 1, 0, 0, 1, 0, 0}), Value());
    ASSERT_EQ(report.drops.size(), 49u);
    EXPECT_EQ(countIf(*b, [](const GameTile&) { return true; }), 49);
    ASSERT_EQ(report.dropSoundTimes.size(), 3u);
    // A tile waits 0.06 seconds for each row counted from the bottom and falls at 600 units a
    // second. The bottom row lands at 0.06 + 630 / 600 = 1.11, the top row at 7 * 0.06 + 1.05 =
    // 1.47. Sounds start at the first landing and repeat every 0.125; the next, at 1.485, would
    // come after the last landing and is left out.
    EXPECT_NEAR(report.dropSoundTimes[0], 1.11, 1e-9);
    EXPECT_NEAR(report.dropSoundTimes[1], 1.235, 1e-9);
    EXPECT_NEAR(report.dropSoundTimes[2], 1.36, 1e-9);
    EXPECT_NEAR(report.completionTime, 1.47, 1e-9);
    // Every new tile falls the height of the board, the bottom row first.
    EXPECT_EQ(report.drops.front().tile, b->tileAt(6, 6));
    // The bottom row rests at y = 540 and falls 630, so it starts at 540 - 630 = -90, one cell
    // above the board.
    EXPECT_EQ(report.drops.front().fromY, -90.0);
    EXPECT_NEAR(report.drops.front().endTime, 1.11, 1e-9);

    // Two blocks at set-up: the landing releases one, the match start the other.
    EXPECT_EQ(b->blockInputCount(), 2);
    // 1.46 stops just short of the last landing at 1.47, and the next 0.02 passes it, which pins
    // the release to the landing itself.
    advance(1.46);
    EXPECT_EQ(b->blockInputCount(), 2);
    advance(0.02);
    EXPECT_EQ(b->blockInputCount(), 1);
    b->onMatchStart();
    EXPECT_EQ(b->blockInputCount(), 0);
}

TEST_F(ChainBoardTest, GravityMovesTilesPastAFixedTileAndNewTilesEnterFromAboveTheBoard)
{
    // One column, from the top: movable A, fixed F, empty, movable B, empty.
    auto b = board(5, 1);
    script(*context, *b, {"E", "D!", ".", "N", "."});
    const auto a = b->tileAt(0, 0);
    const auto f = b->tileAt(1, 0);
    const auto bTile = b->tileAt(3, 0);
    const auto report = b->setupForPlayer(0, &owner, &enemy, onlyType(6), Value());
    // The column is settled from the bottom up: B drops one row into row 4, then A goes from row 0
    // to row 3, past the fixed tile in row 1. That leaves rows 2 and 0 for new tiles.
    EXPECT_EQ(b->tileAt(4, 0), bTile);
    EXPECT_EQ(b->tileAt(3, 0), a);
    EXPECT_EQ(b->tileAt(1, 0), f);
    EXPECT_EQ(a->row(), 3);
    ASSERT_EQ(report.drops.size(), 4u);
    EXPECT_EQ(report.drops[0].tile, bTile);
    EXPECT_EQ(report.drops[1].tile, a);
    EXPECT_EQ(report.drops[1].fromY, 0.0);
    EXPECT_EQ(report.drops[1].toY, 270.0);
    // The delay follows the row a tile lands in, not its place in the list: row 3 is the second
    // from the bottom, so it waits two steps, and row 0 waits five although it is the fourth drop.
    EXPECT_NEAR(report.drops[1].delay, 2 * 0.06, 1e-12);
    // The new tile of row 2 starts at row 0 and passes F; the one of row 0 starts two rows up.
    EXPECT_TRUE(report.drops[2].isNew);
    // Two new tiles enter this column, so each of them falls two cells, 180: the one for row 2
    // from 0 to 180, the one for row 0 from -180 to 0.
    EXPECT_EQ(report.drops[2].toY, 180.0);
    EXPECT_EQ(report.drops[2].fromY, 0.0);
    EXPECT_EQ(report.drops[3].fromY, -180.0);
    EXPECT_EQ(report.drops[3].toY, 0.0);
    EXPECT_NEAR(report.drops[3].endTime, 5 * 0.06 + 180.0 / 600.0, 1e-12);
}

TEST_F(ChainBoardTest, AHoleUnderFixedTilesIsFilledByATileThatFallsOneRowFromBehindThem)
{
    auto b = board(7, 2);
    script(*context, *b, {"D!D", "D!D", "D!D", "D!D", "D!D", "D!D", ".D"});
    const auto report = b->setupForPlayer(0, &owner, &enemy, onlyType(0), Value());
    ASSERT_NE(b->tileAt(6, 0), nullptr);
    ASSERT_EQ(report.drops.size(), 1u);
    // A single new tile falls a single cell, so it starts at the height of row 5, 5 * 90 = 450,
    // behind the fixed tile there, and stops at 6 * 90 = 540.
    EXPECT_EQ(report.drops[0].fromY, 450.0);
    EXPECT_EQ(report.drops[0].toY, 540.0);
    // One tile dropped: earliest and latest landing are equal, so no drop sound.
    EXPECT_TRUE(report.dropSoundTimes.empty());
    // The bottom row waits one step of 0.06, and 90 units at 600 a second take 0.15.
    EXPECT_NEAR(report.completionTime, 0.06 + 0.15, 1e-12);
}

TEST_F(ChainBoardTest, EveryEmptyMovableCellIsFilledWhateverFixedAndFrozenTilesLieAbove)
{
    auto b = board(6, 3);
    // The holes lie below different obstacles, and some columns have both a fixed or frozen tile
    // and loose tiles above a gap. Lowercase letters are frozen tiles, '#' is a closed cell, and
    // both hold their place as '!' tiles do.
    script(*context, *b, {"p.D!", ".E.", "#.d", "..P", "N!..", "..."});
    b->setupForPlayer(0, &owner, &enemy, onlyType(2), Value());
    for (const auto& tile : b->tiles())
        EXPECT_NE(tile, nullptr);
    // Frozen, fixed and closed tiles stayed in their cells.
    EXPECT_EQ(letters(*b)[0][0], 'p');
    EXPECT_EQ(letters(*b)[2][0], '#');
    EXPECT_EQ(letters(*b)[2][2], 'd');
    EXPECT_EQ(letters(*b)[4][0], 'N');
}

TEST_F(ChainBoardTest, ARefillWithNoEmptyCellMovesNothingAndCompletesAtOnce)
{
    auto b = scripted({"PP", "PP"}, onlyType(0));
    EXPECT_EQ(b->blockInputCount(), 1);
    int calls = 0;
    // The clock is not advanced before the count is read, so with nothing to drop the callback has
    // to run inside populateBoard itself.
    const auto report = b->populateBoard([&calls] { ++calls; });
    EXPECT_TRUE(report.drops.empty());
    EXPECT_TRUE(report.dropSoundTimes.empty());
    EXPECT_EQ(calls, 1);
    // A given callback replaces the board's own completion: input stays blocked.
    EXPECT_EQ(b->blockInputCount(), 1);
}

TEST_F(ChainBoardTest, WeightedDrawsNeedNineNumbersAndAllZeroWeightsGivePhysicalTiles)
{
    // Weights are indexed by tile type 0 to 8, so eight of them leave type 8 without a number and
    // the draw is refused, even though the eight present would be enough to draw from.
    auto eight = board(3, 3);
    EXPECT_THAT(
        [&] {
            eight->setupForPlayer(0, &owner, &enemy, weights({1, 1, 1, 1, 1, 1, 1, 1}), Value());
        },
        ThrowsMessage<Error>(StrEq("Invalid tile type selected")));
    // The draw failed before anything was placed.
    EXPECT_EQ(countIf(*eight, [](const GameTile&) { return true; }), 0);

    // Here the ninth entry exists but is text: it gives the same error as a missing one and is not
    // read as zero.
    auto word = board(3, 3);
    auto bad = weights({1, 1, 1, 1, 1, 1, 1, 1});
    bad.push("heavy");
    EXPECT_THAT([&] { word->setupForPlayer(0, &owner, &enemy, bad, Value()); },
                ThrowsMessage<Error>(StrEq("Invalid tile type selected")));

    // With a total weight of zero there is nothing to choose between, and the draw falls back to
    // type 0 for the 16 cells.
    auto zero = board(4, 4);
    zero->setupForPlayer(0, &owner, &enemy, weights({0, 0, 0, 0, 0, 0, 0, 0, 0}), Value());
    EXPECT_EQ(countIf(*zero, [](const GameTile& t) { return t.type() == 0; }), 16);
}

TEST_F(ChainBoardTest, AWeightedDrawFollowsTheWeightsAndAPowerUpByWeightIsAStrengthBonus)
{
    auto b = board(7, 7);
    // Set before the fill, because new tiles take the owner's element when they are made.
    owner.elementValue = 2;
    // Weights of 3 and 1 make about a quarter of the 49 tiles, some 12, power-ups. The bounds
    // below are kept loose so that they check the proportion and not one exact sequence of draws.
    b->setupForPlayer(0, &owner, &enemy, weights({0, 0, 3, 0, 0, 0, 0, 1, 0}), Value());
    const int defense = countIf(*b, [](const GameTile& t) { return t.type() == 2; });
    const int bonus = countIf(*b, [](const GameTile& t) {
        return t.isPowerUp() && t.powerUpType() == PowerUpTypes::STRENGTH_BONUS && t.powerUpStrength() == 3.0;
    });
    EXPECT_EQ(defense + bonus, 49);
    EXPECT_GT(bonus, 3);
    EXPECT_GT(defense, bonus);
    EXPECT_EQ(b->tileAt(0, 0)->element(), 2);
}

TEST_F(ChainBoardTest, AQueueOfHealthThenBombPlacesExactlyTwoPowerUpsTheFirstMadeGettingTheBomb)
{
    auto b = scripted({"PDP", "DPD", "PDP", "DPD"}, weights({1, 1, 1, 1, 0, 0, 1, 0, 0}));
    // Entries 0 and 1 keep their tiles and the other ten cells are emptied, ten places for two
    // queued power-ups. The weight of type 7 is zero, so a power-up among the new tiles can only
    // come from the queue.
    for (int index = 2; index < 12; ++index)
        b->setTileAt(index / 3, index % 3, nullptr);
    b->addTileToDropQueue(7, 1, PowerUpTypes::HEALTH);
    // The queue counts tiles per type and keeps their power-up kinds in a list that is used from
    // the back: the kind added last goes to the first tile made.
    b->addTileToDropQueue(7, 1, PowerUpTypes::BOMB);
    const auto report = b->populateBoard();
    std::vector<int> kinds;
    for (const auto& drop : report.drops)
        if (drop.isNew && drop.tile->isPowerUp())
            kinds.push_back(drop.tile->powerUpType());
    EXPECT_THAT(kinds, ElementsAre(PowerUpTypes::BOMB, PowerUpTypes::HEALTH));
    // Both the count and the list of kinds have to run out together; a kind left over would attach
    // itself to a later power-up.
    EXPECT_EQ(b->dropQueue()[7].value, 0);
    EXPECT_TRUE(b->dropQueue()[7].powerUpTypes.empty());
}

TEST_F(ChainBoardTest, TheFirstFillWithAPatternLeavesQueuedTilesForTheNextRefill)
{
    auto b = board(2, 2);
    b->addTileToDropQueue(6, 2);
    b->setupForPlayer(0, &owner, &enemy, onlyType(0), pattern({{"defense", "defense"}, {"defense", "defense"}}));
    EXPECT_EQ(countIf(*b, [](const GameTile& t) { return t.type() == 2; }), 4);
    b->setTileAt(0, 0, nullptr);
    b->setTileAt(0, 1, nullptr);
    // The emptied top row takes the two queued tiles of type 6. The weights allow only type 0, so
    // finding two of type 6 shows that the first fill did not use up the queue.
    b->populateBoard();
    EXPECT_EQ(countIf(*b, [](const GameTile& t) { return t.type() == 6; }), 2);
}

TEST_F(ChainBoardTest, CellTextsGiveTypeFlagsKindAndStrength)
{
    struct Case {
        std::string text;
        int type, powerUp;
        double strength;
        bool fixed, locked;
    };
    // The type word and the flags are matched by exact case, but the power-up kind is not:
    // "health" is accepted while "Fixed" is ignored. A closed cell is fixed without being told so,
    // and -1 stands for no power-up kind.
    for (const Case& c : {
             Case{"powerup.BOMB_PHYSICAL.strength=4.locked", 7, PowerUpTypes::BOMB_PHYSICAL, 4, false, true},
             // "." separates the parts, so 2.5 reads as 2 and an ignored part 5.
             Case{"coin.strength=2.5", 6, -1, 2, false, false},
             Case{"closed", 8, -1, 0, true, false},
             Case{"physical.fixed", 0, -1, 0, true, false},
             Case{"powerup.health.Fixed", 7, PowerUpTypes::HEALTH, 0, false, false},
             Case{"powerup.STRENGTH_BONUS.strength=5", 7, PowerUpTypes::STRENGTH_BONUS, 5, false, false},
         }) {
        SCOPED_TRACE(c.text);
        const StartingTile tile = ChainBoard::getStartingTileType(Value::list({Value::list({c.text})}), 0, 0);
        EXPECT_EQ(tile.type, c.type);
        EXPECT_EQ(tile.powerUpType, c.powerUp);
        EXPECT_EQ(tile.powerUpStrength, c.strength);
        EXPECT_EQ(tile.fixed, c.fixed);
        EXPECT_EQ(tile.locked, c.locked);
    }
    // A strength bonus must bring a strength, and a strength that is given must read as a number
    // whatever the tile's type. Text and an empty value both fail.
    for (const std::string text : {"powerup.strength_bonus", "coin.strength=many", "coin.strength="}) {
        SCOPED_TRACE(text);
        EXPECT_THAT([&] { ChainBoard::getStartingTileType(Value::list({Value::list({text})}), 0, 0); },
                    ThrowsMessage<Error>(StrEq("Invalid value used for strength in tile starting pattern.")));
    }
    // "Physical" fails on the case of its type word. In "powerup.locked" the flag does not count
    // as a kind, so the power-up has none. The message repeats the whole cell text.
    for (const std::string text : {"Physical", "powerup.locked"}) {
        SCOPED_TRACE(text);
        EXPECT_THAT([&] { ChainBoard::getStartingTileType(Value::list({Value::list({text})}), 0, 0); },
                    ThrowsMessage<Error>(StrEq("Invalid tile in starting pattern: " + text)));
    }
}

TEST_F(ChainBoardTest, APatternBombThatIsLockedFreezesWhenItLands)
{
    auto b = board(2, 2);
    b->setupForPlayer(0, &owner, &enemy, onlyType(0),
                      pattern({{"powerup.BOMB_PHYSICAL.strength=4.locked", "physical"}, {"physical", "physical"}}));
    const auto bomb = b->tileAt(0, 0);
    EXPECT_EQ(bomb->powerUpType(), PowerUpTypes::BOMB_PHYSICAL);
    EXPECT_EQ(bomb->powerUpStrength(), 4.0);
    // The frozen flag of a pattern waits for the landing: a frozen tile is fixed, and this one
    // still has to fall. Until then the bomb is loose but already counts as armed with its
    // strength of 4.
    EXPECT_FALSE(bomb->locked());
    EXPECT_EQ(b->getBombs(true).size(), 1u);
    advance(2.0);
    EXPECT_TRUE(bomb->locked());
    EXPECT_TRUE(bomb->fixed());
}

TEST_F(ChainBoardTest, APatternOfTheWrongSizeFailsWithTheRowsOrColumnsText)
{
    auto b = board(7, 7);
    const auto six =
        Value::map({{"conditions", Value::list()}, {"pattern", squarePattern(7, "physical").get("pattern")}});
    // A Value shares its list with its copies, so popping through the constant handle does shorten
    // the pattern that six holds, leaving six rows for a board of seven.
    six.get("pattern").asList().pop_back();
    EXPECT_THAT([&] { b->verifyStartingPatternData(six); },
                ThrowsMessage<Error>(StrEq("Starting pattern does not contain the correct number of rows for the "
                                           "specified board size.")));
    // A later row that is short is caught as well as a short first row.
    const auto shortRow = squarePattern(7, "physical");
    shortRow.get("pattern").at(4).asList().pop_back();
    EXPECT_THAT([&] { b->verifyStartingPatternData(shortRow); },
                ThrowsMessage<Error>(StrEq("Starting pattern does not contain the correct number of columns for the "
                                           "specified board size.")));
    // The map has no conditions list, and its empty pattern would also fail the row count. The
    // missing list is reported first, because sizes are compared only once both lists are there.
    EXPECT_THAT(
        [&] {
            b->verifyStartingPatternData(Value::map({{"pattern", Value::list()}}));
        },
        ThrowsMessage<Error>(StrEq("Starting pattern needs a conditions list and a pattern list.")));
}

TEST_F(ChainBoardTest, APatternWhoseConditionFailsIsDroppedEvenWhenItHasTheWrongSize)
{
    auto b = board(3, 3);
    // One cell for a 3 by 3 board would raise the rows error if it were measured. Conditions are
    // judged before sizes, so a pattern that does not apply is turned down without an error.
    const auto failing = pattern({{"coin"}}, false);
    EXPECT_FALSE(b->verifyStartingPatternData(failing));
    // No pattern at all counts as valid; false is kept for a pattern that is present but does not
    // apply.
    EXPECT_TRUE(b->verifyStartingPatternData(Value()));
    b->setupForPlayer(0, &owner, &enemy, onlyType(2), failing);
    EXPECT_EQ(countIf(*b, [](const GameTile& t) { return t.type() == 2; }), 9);
}

TEST_F(ChainBoardTest, TheLegalMoveRepairGivesTheFirstNewTileItsFirstPlainNeighboursKind)
{
    // No two tiles of one kind touch; the new tile in the middle is drawn as a coin.
    auto b = board(2, 3);
    // The '!' keeps E above the hole. A loose E would fall into it, and the new tile would land in
    // row 0 and not in the middle of the lower row.
    script(*context, *b, {"PE!D", "D.P"});
    // The element 2 marks this tile, so the check below can tell that the repair copied the
    // neighbour's element as well as its type.
    b->tileAt(0, 0)->changeType(0, 2);
    b->setupForPlayer(0, &owner, &enemy, onlyType(6), Value());
    const auto repaired = b->tileAt(1, 1);
    EXPECT_EQ(repaired->type(), 0);
    EXPECT_EQ(repaired->element(), 2);
    EXPECT_TRUE(b->hasLegalMove());
}

TEST_F(ChainBoardTest, AFrozenTileIsNoStartForTheLegalMoveGuarantee)
{
    // The frozen physical tile would chain to a new physical tile, but a chain cannot start on
    // it, and two strength bonuses alone make no chain.
    auto b = board(1, 3);
    script(*context, *b, {"p.."});
    b->setupForPlayer(0, &owner, &enemy, onlyType(7), Value());
    EXPECT_TRUE(b->hasLegalMove());
    // Both new tiles have become physical. Changing one would not do: its partners would be the
    // frozen tile, which cannot start a chain, and a strength bonus, so the expected pair is made
    // from the two new tiles.
    EXPECT_EQ(letters(*b)[0], "pPP");
    EXPECT_TRUE(b->canChain({b->tileAt(0, 1)}, b->tileAt(0, 2)));
}

TEST_F(ChainBoardTest, ANewTileAmongFrozenAndFusedNeighboursStillLeavesAMove)
{
    // The only new tile sees a fusion and a frozen tile: the last repair makes a pair of it.
    auto b = board(2, 2);
    // The closed cell takes the remaining corner, so the new tile has no plain, unfrozen neighbour
    // whose kind it could copy, and the repair used in the tests above has nothing to work with.
    script(*context, *b, {"Fp", "#."});
    b->setupForPlayer(0, &owner, &enemy, onlyType(2), Value());
    EXPECT_TRUE(b->hasLegalMove());
}

TEST_F(ChainBoardTest, TheRingFreezes24TilesTheXOnSquareAndWideBoards)
{
    struct Case {
        int rows, columns;
        bool ring;
        int frozen;
    };
    // The ring of a 7 by 7 board is 7 + 7 + 5 + 5 = 24 tiles. Its two diagonals share the centre,
    // so 7 + 7 - 1 = 13. A 6 by 6 board has no shared centre and gives 12, and 7 rows by 8 columns
    // give 14.
    for (const Case& c : {Case{7, 7, true, 24}, Case{7, 7, false, 13}, Case{6, 6, false, 12}, Case{7, 8, false, 14}}) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
        auto b = board(c.rows, c.columns);
        b->setupForPlayer(0, &owner, &enemy, onlyType(0), Value());
        if (c.ring)
            b->lockTilesOuterEdge();
        else
            b->lockTilesX();
        EXPECT_EQ(b->lockedTileCount(), c.frozen);
        EXPECT_EQ(static_cast<int>(b->getLockedTiles().size()), c.frozen);
        if (!c.ring && c.columns == 8) {
            // On the wide board the second diagonal starts in the last column, so its column is 7
            // minus the row: (3, 4), (4, 3) and (6, 1).
            EXPECT_TRUE(b->tileAt(3, 4)->locked());
            EXPECT_TRUE(b->tileAt(4, 3)->locked());
            EXPECT_TRUE(b->tileAt(6, 1)->locked());
        }
    }
}

TEST_F(ChainBoardTest, ARandomFreezeOfFiveWithThreeEligibleFreezesThoseThree)
{
    auto b = scripted({"p#P", "pPp", "#E#"}, onlyType(0));
    // A freeze of none still brings the count in line with the grid, which was scripted with three
    // frozen tiles.
    b->lockTilesRandomly(0);
    EXPECT_EQ(b->lockedTileCount(), 3);
    // Of the five asked for, only the two loose P tiles and the E can be frozen; closed cells and
    // tiles already frozen are not candidates. The call takes those three and does not fail or try
    // again.
    b->lockTilesRandomly(5);
    EXPECT_EQ(b->lockedTileCount(), 6);
    EXPECT_EQ(letters(*b), (std::vector<std::string>{"p#p", "ppp", "#e#"}));
}

TEST_F(ChainBoardTest, ThreeBombsOnFiveFreePhysicalTilesTurnBetweenAQuarterAndThreeQuartersOfASecond)
{
    auto b = scripted({"PPP", "PPp", "DDD"}, onlyType(0));
    // Gives one candidate a chain reaction, to show that turning into a bomb clears it.
    b->tileAt(0, 1)->setChainReactionType(GameTile::REACTION_TYPE_VERTICAL);
    EventLog log;
    context->events().addEventListener(ChainBoard::BOMB_ADDED, log.callback());
    b->addBombs(3, 0, PowerUpTypes::BOMB_PHYSICAL, 4);
    // The events go out at once, one for each chosen tile, while the tiles themselves turn later:
    // none before 0.25 seconds and the last by 0.75. The two steps stop at 0.2499 and 0.7501, just
    // outside those limits.
    EXPECT_EQ(log.names.size(), 3u);
    EXPECT_TRUE(b->getBombs().empty());
    advance(0.2499);
    EXPECT_TRUE(b->getBombs().empty());
    advance(0.5002);
    const auto bombs = b->getBombs(true);
    ASSERT_EQ(bombs.size(), 3u);
    for (const auto& bomb : bombs) {
        EXPECT_EQ(bomb->powerUpType(), PowerUpTypes::BOMB_PHYSICAL);
        EXPECT_EQ(bomb->powerUpStrength(), 4.0);
        EXPECT_EQ(bomb->initialPowerUpStrength(), 4.0);
        EXPECT_FALSE(bomb->locked());
        EXPECT_FALSE(bomb->canChainReact());
    }
    // The sixth physical tile is frozen and so is no candidate, although it matches the requested
    // type 0.
    EXPECT_FALSE(b->tileAt(1, 2)->isPowerUp());
    // Which three of the five are drawn is left open, so the tile with the reaction either became
    // a bomb and lost it or was not chosen.
    EXPECT_TRUE(b->tileAt(0, 1)->chainReactionType() == -1 || !b->tileAt(0, 1)->isPowerUp());
}

TEST_F(ChainBoardTest, BombsOfAnyTypeArePlacedOnPlainTilesOnly)
{
    auto b = scripted({"SHB", "BFP", "SHE"}, onlyType(0));
    // A tile type of -1 lets any plain type be chosen. Only P and E qualify here, so nine
    // requested bombs become two, and with the two already scripted the board holds four.
    b->addBombs(9, -1, PowerUpTypes::BOMB_ENERGY, 2);
    advance(1.0);
    EXPECT_EQ(letters(*b), (std::vector<std::string>{"SHB", "BFB", "SHB"}));
    EXPECT_EQ(b->getBombs().size(), 4u);
    EXPECT_THAT([&] { b->addBombs(1, -1, PowerUpTypes::BOMB, 2); },
                ThrowsMessage<Error>(StrEq("addBombs needs a bomb kind, not 2")));
}

// The enemy's bombs turn a moment after the turn's legal-move check: once the last of them has
// turned the board is checked again, and a board whose only pair a bomb broke is mended beside the
// bombs, which stay. A board with a move left is not touched.
TEST_F(ChainBoardTest, BombsThatBreakTheOnlyPairAreFollowedByTheLegalMoveGuaranteeOnceTheyHaveTurned)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool mended;
    };
    // In the first board the two P tiles are the only pair, and turning either one breaks it. In
    // the second, whichever of the four P tiles turns, two of the remaining three still touch.
    for (const Case& c :
         {Case{"the only pair broken", {"PPE", "DKD"}, true}, Case{"a pair left", {"PPPP", "DKDK"}, false}}) {
        SCOPED_TRACE(c.name);
        auto b = scripted(c.rows, onlyType(0));
        ASSERT_TRUE(b->hasLegalMove());
        b->addBombs(1, 0, PowerUpTypes::BOMB_ENERGY, 3);
        // At 0.2 seconds the earliest possible turn at 0.25 has not come, so the letters must be
        // unchanged.
        advance(0.2);
        EXPECT_EQ(letters(*b), c.rows);
        advance(1.0);
        ASSERT_EQ(b->getBombs().size(), 1u);
        EXPECT_TRUE(b->hasLegalMove());
        // Besides the bomb, one tile is mended or none.
        const auto now = letters(*b);
        // Starts at -1 to cancel the bomb itself, which always shows as one changed letter; what
        // remains is the number of mended tiles.
        int changed = -1;
        for (std::size_t row = 0; row < now.size(); ++row)
            for (std::size_t column = 0; column < now[row].size(); ++column)
                changed += now[row][column] != c.rows[row][column] ? 1 : 0;
        EXPECT_EQ(changed, c.mended ? 1 : 0);
    }
}

// Bombs sent back and a bonus hit take tiles off the grid, frozen ones too: the frozen-tile
// count follows.
TEST_F(ChainBoardTest, TilesTakenOffTheGridLeaveTheFrozenCount)
{
    struct Case {
        const char* name;
        std::function<void(ChainBoard&)> remove;
    };
    const std::vector<Case> cases{
        {"bombs sent back", [](ChainBoard& b) { b.removeTilesFromBoard({b.tileAt(0, 0)}); }},
        {"a bonus hit",
         [](ChainBoard& b) {
             // The bonus removal takes its tiles from the reaction entries, so the tile to go is
             // entered there and the selection can stay empty.
             b.setChainReactionSelection({{b.tileAt(0, 0), nullptr, 0.0, true}});
             b.removeSelectedBonusTiles(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = scripted({"bPp", "PPP"}, onlyType(0));
        // Takes the count from the scripted grid first, two frozen tiles, so that the 1 found
        // afterwards is due to the removal.
        b->updateLockedCount();
        ASSERT_EQ(b->lockedTileCount(), 2);
        c.remove(*b);
        EXPECT_EQ(b->tileAt(0, 0), nullptr);
        EXPECT_EQ(b->lockedTileCount(), 1);
    }
}

// The layout's grid size is refused when it is not a positive size a board can hold, before any
// cell is made.
TEST_F(ChainBoardTest, ALayoutOfNoRowsOrColumnsOrAnOversizedGridIsRefusedWithTheOffendingValue)
{
    struct Case {
        const char* item;
        const char* error;
    };
    // Rows are checked before columns, and a missing number reads as 0. The large values guard
    // against narrowing: 65536 * 65536 is 0 in 32 bits, and 4294967303 is 2^32 + 7, which would
    // pass as 7 columns if it were cut down before the check.
    for (const Case& c : {
             Case{R"({"rows": 0, "columns": 7})", "Board layout rows must be from 1 to 32: [0]"},
             Case{R"({"columns": 7})", "Board layout rows must be from 1 to 32: [0]"},
             Case{R"({"rows": 7, "columns": -3})", "Board layout columns must be from 1 to 32: [-3]"},
             Case{R"({"rows": 65536, "columns": 65536})", "Board layout rows must be from 1 to 32: [65536]"},
             Case{R"({"rows": 7, "columns": 4294967303})", "Board layout columns must be from 1 to 32: [4294967303]"},
             Case{R"({"rows": 33, "columns": 7})", "Board layout rows must be from 1 to 32: [33]"},
         }) {
        SCOPED_TRACE(c.item);
        EXPECT_THAT([&] { BoardLayout::fromData(Value::parse(c.item)); }, ThrowsMessage<Error>(StrEq(c.error)));
    }
    // The upper limit itself is allowed, and a single column is enough.
    const BoardLayout largest = BoardLayout::fromData(Value::parse(R"({"rows": 32, "columns": 1})"));
    EXPECT_EQ(largest.rows, 32);
    EXPECT_EQ(largest.columns, 1);
    auto b = std::make_shared<ChainBoard>(*context, largest);
    EXPECT_EQ(b->maxTiles(), 32);
    // A layout made in code is held to the same sizes.
    BoardLayout wide;
    wide.rows = 7;
    wide.columns = 100000;
    EXPECT_THAT([&] { ChainBoard(*context, wide); },
                ThrowsMessage<Error>(StrEq("Board layout columns must be from 1 to 32: [100000]")));
}

TEST_F(ChainBoardTest, ArmedBombsLeaveOutThoseAtZero)
{
    auto b = scripted({"BB", "PP"}, onlyType(0));
    // A strength of zero leaves the tile a bomb, so the plain list still has both; only the armed
    // list asks for strength above zero.
    b->tileAt(0, 1)->setPowerUpStrength(0);
    EXPECT_EQ(b->getBombs().size(), 2u);
    EXPECT_THAT(b->getBombs(true), ElementsAre(b->tileAt(0, 0)));
}

TEST_F(ChainBoardTest, ABonusPickOfNoTilesThenItsRemovalSendsAnEmptyBonusHit)
{
    auto b = scripted({"PP", "DD"}, onlyType(0));
    EventLog log;
    context->events().addEventListener(SelectionCompleteEvent::SELECTION_COMPLETE, log.callback());
    b->placeAndSelectBonusTiles(0);
    EXPECT_TRUE(b->selection().empty());
    // The event is sent even when nothing was picked, so a listener waiting for the round to end
    // is not left hanging. It is a bonus selection but no valid attack, with strength 0.
    b->removeSelectedBonusTiles(3);
    ASSERT_EQ(log.data.size(), 1u);
    const auto event = log.data[0].asObject<SelectionCompleteEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->isBonusSelection);
    EXPECT_EQ(event->bonusRoundNumber, 3);
    EXPECT_EQ(event->tileType, 0);
    EXPECT_EQ(event->strength, 0.0);
    EXPECT_FALSE(event->isValidAttack);
    EXPECT_TRUE(event->selection.empty());
    EXPECT_TRUE(event->chainReactionSelection.empty());
}

TEST_F(ChainBoardTest, ABonusPickOfMoreTilesThanEligibleTakesTheEligibleOnes)
{
    auto b = scripted({"P#P", "#P#"}, onlyType(0));
    // A tile that already has a chain reaction is not eligible, which leaves the two P tiles of
    // the top row for the five picks. The picks receive a reaction of their own.
    b->tileAt(1, 1)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    b->placeAndSelectBonusTiles(5);
    ASSERT_EQ(b->selection().size(), 2u);
    for (const auto& tile : b->selection()) {
        EXPECT_EQ(tile->row(), 0);
        EXPECT_NE(tile->chainReactionType(), -1);
        EXPECT_EQ(tile->state(), GameTile::TILE_STATE_NORMAL);
    }
    // The removal takes the entries' tiles off the grid; the event keeps the picks.
    ChainBoard::ReactionList reactions;
    // Picking does not make the reaction entries. They are handed over separately, here one for
    // each pick, and a removal without them would leave the tiles on the grid.
    for (const auto& tile : b->selection())
        reactions.push_back({tile, nullptr, 0.0, true});
    b->setChainReactionSelection(reactions);
    EventLog log;
    context->events().addEventListener(SelectionCompleteEvent::SELECTION_COMPLETE, log.callback());
    b->removeSelectedBonusTiles(1);
    EXPECT_EQ(b->tileAt(0, 0), nullptr);
    EXPECT_EQ(b->tileAt(0, 2), nullptr);
    EXPECT_TRUE(b->selection().empty());
    EXPECT_EQ(log.data.at(0).asObject<SelectionCompleteEvent>()->selection.size(), 2u);
}

TEST_F(ChainBoardTest, TheLandingOfAPlayersRefillShowsTheBombsClearedTextAndOpensInput)
{
    auto b = scripted({"PP", "PP"}, onlyType(0));
    EventLog log;
    context->events().addEventListener(ChainBoard::TEXT_EFFECT, log.callback());
    // Releases the block held for the match start, so the one added next is the only block the
    // landing has to take away.
    b->onMatchStart();
    b->blockInput();
    // The text needs bombs before and none now: two are claimed for the earlier state, and the
    // board has none.
    b->setPreviousBombCount(2);
    // The update takes milliseconds while the move time is kept in seconds; the landing then sets
    // it back to zero for the next move.
    b->update(1500);
    EXPECT_EQ(b->moveTime(), 1.5);
    b->setTileAt(0, 0, nullptr);
    // An empty callback leaves the board's own completion in force, which opens input. The flag
    // marks the refill as a player's.
    b->populateBoard({}, true);
    advance(1.0);
    ASSERT_EQ(log.names.size(), 1u);
    EXPECT_EQ(log.data[0].get("name").toString(), "textEffect_bombsCleared");
    // The text is centred: half of two columns of 90.
    EXPECT_EQ(log.data[0].get("x").toNumber(), 90.0);
    EXPECT_EQ(b->blockInputCount(), 0);
    EXPECT_EQ(b->moveTime(), 0.0);
}

TEST_F(ChainBoardTest, InputBlocksCountDownToZeroAndTheLastRestoresADimmedBoard)
{
    auto b = scripted({"PP", "PP"}, onlyType(0));
    b->onMatchStart();
    // The dimming belongs to the whole run of blocks and not to this one: the second, plain block
    // keeps the board dark after the first release, and only the count reaching zero restores it.
    b->blockInput(true);
    b->blockInput();
    EXPECT_TRUE(b->darkened());
    EXPECT_EQ(b->tileAt(0, 0)->state(), GameTile::TILE_STATE_DIMMED);
    b->unblockInput();
    EXPECT_TRUE(b->darkened());
    b->unblockInput();
    // One release more than there were blocks. The count stays at zero; at -1 the next block would
    // leave input open.
    b->unblockInput();
    EXPECT_EQ(b->blockInputCount(), 0);
    EXPECT_FALSE(b->darkened());
    EXPECT_EQ(b->tileAt(0, 0)->state(), GameTile::TILE_STATE_NORMAL);
}

namespace {

/// The type a tile lends a chain: its own for a plain run type, the counted type for a bomb,
/// -2 for another power-up (it rides along with any run), -1 for none (fusion, blocker, closed).
int chainKind(const GameTile& tile)
{
    // Freezing comes first because it takes any tile out of play, a bomb or another power-up
    // included.
    if (tile.locked() || tile.type() == 8 || tile.type() == 4 || tile.type() == 5)
        return -1;
    // Power-ups share type 7, so they have to be sorted out before the plain return below, or two
    // bonuses side by side would count as a chain of equal types.
    if (tile.isPowerUp())
        return PowerUpTypes::isBombType(tile.powerUpType()) ? PowerUpTypes::tileTypeForBombType(tile.powerUpType())
                                                            : -2;
    return tile.type();
}

/// Whether two touching tiles make a chain with a run type, judged apart from the board's own rule.
bool hasDrawableChain(const ChainBoard& b)
{
    for (int row = 0; row < b.rows(); ++row)
        for (int column = 0; column < b.columns(); ++column) {
            const auto a = b.tileAt(row, column);
            if (!a || chainKind(*a) == -1)
                continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    // The search runs over the edges without a bounds check and relies on tileAt
                    // giving null there. The offset (0, 0) gives the tile itself, which is
                    // skipped.
                    const auto n = b.tileAt(row + dr, column + dc);
                    if (!n || n == a || chainKind(*n) == -1)
                        continue;
                    const int x = chainKind(*a);
                    const int y = chainKind(*n);
                    // A run type is needed on at least one side: equal run types chain, and a -2
                    // joins whichever run it touches, but two tiles of -2 have no run to join.
                    if ((x >= 0 && x == y) || (x >= 0 && y == -2) || (x == -2 && y >= 0))
                        return true;
                }
        }
    return false;
}

/// Whether two touching cells hold tiles that are not closed: without them no board has a move.
bool hasTwoTouchingOpenCells(const ChainBoard& b)
{
    for (int row = 0; row < b.rows(); ++row)
        for (int column = 0; column < b.columns(); ++column)
            for (int dr = 0; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    // Only the right neighbour and the three below are looked at, so a touching
                    // pair is seen once, from its upper or left cell.
                    if (dr == 0 && dc <= 0)
                        continue;
                    const auto a = b.tileAt(row, column);
                    const auto n = b.tileAt(row + dr, column + dc);
                    if (a && n && a->type() != 8 && n->type() != 8)
                        return true;
                }
    return false;
}

bool full(const ChainBoard& b)
{
    return std::all_of(b.tiles().begin(), b.tiles().end(), [](const auto& tile) { return tile != nullptr; });
}

} // namespace

TEST_F(ChainBoardTest, TenThousandSeededBoardsAreFullAndHaveADrawableChainAfterEveryFillAndRefill)
{
    const std::vector<std::pair<int, int>> sizes{{7, 7}, {6, 6}, {5, 8}, {8, 5}, {4, 4}, {3, 9}, {2, 2}};
    // Several sets cannot make a chain by themselves, such as only type 4, or only type 7, which
    // draws strength bonuses. On those boards a move exists only if the board's repair makes one.
    const std::vector<Value> weightSets{
        weights({1, 1, 1, 1, 0.2, 0.1, 0.3, 0.1, 0}), weights({1, 1, 1, 1, 1, 1, 1, 1, 0}),
        weights({0, 0, 0, 0, 5, 5, 0, 1, 0}),         weights({0, 0, 0, 0, 0, 0, 0, 0, 0}),
        weights({0, 0, 0, 0, 0, 0, 0, 1, 0}),         weights({1, 1, 1, 1, 1, 1, 1, 0, 0}),
        weights({0, 0, 0, 0, 1, 0, 0, 0, 0})};
    const std::vector<std::string> cells{
        "physical",       "elemental",  "defense",       "fusion",         "blocker",
        "closed",         "coin.fixed", "energy.locked", "powerup.HEALTH", "powerup.BOMB_ENERGY.strength=2",
        "physical.locked"};
    int failures = 0;
    int closedIn = 0;
    // A thousand boards under the sanitizers, where each takes thirty times as long.
    const int boards = rivetfall::testing::rounds(10000, 1000);
    // Stops after five failures, so a broken rule gives a few readable boards and not thousands.
    for (int seed = 0; seed < boards && failures < 5; ++seed) {
        FightContext fight(FightContext::Seeds{static_cast<std::uint64_t>(seed), 1});
        // The test's own choices come from a separate generator, so drawing a pattern or a removal
        // does not shift the board's sequence of draws.
        tindrel::utils::Random dice(static_cast<std::uint64_t>(seed) + 100000);
        // The size changes with each seed and the weights with every seventh, so 49 seeds cover
        // each pairing of the seven sizes and seven weight sets. One seed in four also gets a
        // pattern.
        const auto [rows, columns] = sizes[static_cast<std::size_t>(seed) % sizes.size()];
        BoardLayout layout;
        layout.rows = rows;
        layout.columns = columns;
        auto b = std::make_shared<ChainBoard>(fight, layout);
        Value startingPattern;
        if (seed % 4 == 0) {
            auto list = Value::list();
            for (int r = 0; r < rows; ++r) {
                auto row = Value::list();
                for (int c = 0; c < columns; ++c)
                    row.push(cells[static_cast<std::size_t>(dice.nextDouble() * cells.size())]);
                list.push(row);
            }
            startingPattern = Value::map({{"conditions", Value::list()}, {"pattern", list}});
        }
        b->setupForPlayer(0, &owner, &enemy, weightSets[static_cast<std::size_t>(seed / 7) % weightSets.size()],
                          startingPattern);
        // The slowest fill here is eight rows, 8 * 0.06 + 720 / 600 = 1.68 seconds, so three
        // seconds see the landing through and let locked pattern tiles freeze before the check.
        fight.clocks().advance(3.0);
        const auto check = [&](const char* when) {
            // A pattern may close off every pair of cells; no kind of tile gives such a board a move.
            if (full(*b) && !hasTwoTouchingOpenCells(*b)) {
                // Counted apart from the failures, and the seed ends here. This comes before the
                // chain check, which such a board could never pass.
                ++closedIn;
                return false;
            }
            if (!full(*b) || !hasDrawableChain(*b)) {
                ++failures;
                ADD_FAILURE() << "seed " << seed << " " << when << "\n" << testing::PrintToString(letters(*b));
                return false;
            }
            return true;
        };
        if (!check("after the first fill"))
            continue;
        for (int turn = 0; turn < 2; ++turn) {
            if (dice.nextDouble() < 0.3)
                b->lockTilesRandomly(static_cast<int>(dice.nextDouble() * 6));
            if (dice.nextDouble() < 0.2)
                b->addBombs(2, -1, PowerUpTypes::BOMB_PHYSICAL, 3);
            // Bombs turn within 0.75 seconds, so they are on the board before tiles are taken
            // away.
            fight.clocks().advance(1.0);
            // Between one and about half the cells, at most 25 on a 7 by 7 board. A cell can be
            // drawn twice or hold a tile that may not go, so fewer may be emptied.
            const int removals = 1 + static_cast<int>(dice.nextDouble() * rows * columns / 2);
            for (int k = 0; k < removals; ++k) {
                const int index = static_cast<int>(dice.nextDouble() * rows * columns);
                const auto tile = b->tiles()[static_cast<std::size_t>(index)];
                // Only consumable, unfrozen tiles go; frozen and closed ones stay and give the
                // refill obstacles to work around.
                if (tile && tile->consumable() && !tile->locked())
                    b->setTileAt(index / columns, index % columns, nullptr);
            }
            b->populateBoard();
            fight.clocks().advance(3.0);
            if (!check("after a refill"))
                break;
        }
    }
    EXPECT_EQ(failures, 0);
    // Keeps the exception for closed-in boards rare, so that it cannot swallow a large share of
    // the seeds and let the test pass without checking them.
    EXPECT_LT(closedIn, 100);
}
