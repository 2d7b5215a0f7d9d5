/*
 * Exercises a chain on the board from touch to hand-over: which tiles may join, how strength,
 * arrow beams and previews follow the chain, and what a release removes, creates and sends. Each
 * test builds a board from rows of letters, drags across cell centres and reads the board's state
 * and the recorded events. Releasing changes the grid at once, while the SELECTION_COMPLETE event
 * comes later, so the clock has to be advanced before it is looked for. Board, robots and log
 * share one fight context, and the robots can be altered after the board is set up because it
 * holds pointers to them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "rivetfall/game/board/ComboTestSupport.hpp"
#include "rivetfall/game/board/ScriptedDrag.hpp"

using platform::runtime::Value;
using rivetfall::events::SelectionCompleteEvent;
using rivetfall::game::board::BoardCell;
using rivetfall::game::board::BoardLayout;
using rivetfall::game::board::ChainBoard;
using rivetfall::game::board::GameTile;
using rivetfall::game::board::TileCombo;
using rivetfall::game::board::TouchPhase;
using rivetfall::game::fight::FightContext;
using rivetfall::game::fight::FightEvent;
using rivetfall::game::fight::FightEventBus;
using rivetfall::game::meters::PowerUpTypes;
using rivetfall::testing::BoardRobot;
using rivetfall::testing::letters;
using rivetfall::testing::onlyType;
using rivetfall::testing::script;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

using Log = rivetfall::testing::FightEventLog;

// Gives each test a fresh context with fixed seeds, two robots whose values the test may set, and
// a log that listens to the context's events.
class ChainBoardChainTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The combo constructor and the tweakables are installed before a context or board exists,
        // so that both are there when a board is set up or a combo is built.
        rivetfall::testing::installComboConstructor();
        rivetfall::testing::addChainTweakables();
        context = std::make_unique<FightContext>(FightContext::Seeds{3, 4});
        log.listenTo(*context);
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }

    /// A full scripted board, bound and open for touches.
    std::shared_ptr<ChainBoard> scripted(const std::vector<std::string>& rows)
    {
        BoardLayout layout;
        layout.rows = static_cast<int>(rows.size());
        layout.columns = 0;
        // A "!" marks the tile before it and takes up no cell. Only that mark is left out of the
        // count, so the first row must not be padded with spaces.
        for (const char c : rows[0])
            if (c != '!')
                ++layout.columns;
        auto b = std::make_shared<ChainBoard>(*context, layout);
        // The cells are filled before the set-up, which looks at them for a legal move. The match
        // start then opens the board for touches.
        script(*context, *b, rows);
        b->setupForPlayer(0, &owner, &enemy, onlyType(0), Value());
        b->onMatchStart();
        // Set-up events are dropped here, and so is whatever an earlier board in the same test has
        // logged.
        log.lines.clear();
        log.data.clear();
        return b;
    }
    // Cells are 90 wide and high. The column gives x and the row gives y, so cell (2, 1) has its
    // centre at (135, 225).
    static std::pair<double, double> centre(int row, int column) { return {column * 90.0 + 45.0, row * 90.0 + 45.0}; }
    /// Draws a chain through the cells ({row, column}) and, unless told otherwise, releases it.
    void drag(ChainBoard& b, const std::vector<std::pair<int, int>>& cells, bool release = true)
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto [x, y] = centre(cells[i].first, cells[i].second);
            b.handleTouch(i == 0 ? TouchPhase::Began : TouchPhase::Moved, x, y);
        }
        if (release)
            b.handleTouch(TouchPhase::Ended, 0, 0);
    }
    ChainBoard::TileList tilesAt(ChainBoard& b, const std::vector<std::pair<int, int>>& cells)
    {
        ChainBoard::TileList tiles;
        for (const auto& [row, column] : cells)
            tiles.push_back(b.tileAt(row, column));
        return tiles;
    }
    // With add at 0 the combo has no effects; otherwise it carries one that adds that amount to
    // the strength. The other arguments are left as null values.
    std::shared_ptr<TileCombo> combo(const std::string& names, double add = 0)
    {
        const std::string effects = add == 0
                                        ? "[]"
                                        : R"([{"classType": "com.quorvane.rivetfall.game::BonusStrength", "args": [)" +
                                              std::to_string(add) + R"(, "add"]}])";
        return std::make_shared<TileCombo>(Value::parse(names), Value(), Value(), Value(), Value(), Value(),
                                           Value::parse(effects));
    }
    void advance(double seconds) { context->clocks().advance(seconds); }

    std::unique_ptr<FightContext> context;
    BoardRobot owner{0};
    BoardRobot enemy{1};
    Log log;
};

// Returns the oldest completed selection in the log, or null if there is none. A test that expects
// a second one has to empty log.data first, or it would see the first again.
std::shared_ptr<SelectionCompleteEvent> completed(const Log& log)
{
    for (const Value& data : log.data)
        if (auto event = data.asObject<SelectionCompleteEvent>())
            return event;
    return nullptr;
}

} // namespace

TEST_F(ChainBoardChainTest, TouchesInTheGraceStripHitTheEdgeTileAndCornersOnlyWithoutAChain)
{
    auto b = scripted({"PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP", "PPPPPPP"});
    // A point 30 left of the board still finds the edge tile of its row (225 / 90 = row 2), but
    // one 60 away does not. The board is 630 wide, so x = 660 is also 30 outside.
    EXPECT_EQ(b->hitTest(-30, 225), b->tileAt(2, 0));
    EXPECT_EQ(b->hitTest(-60, 225), nullptr);
    EXPECT_EQ(b->hitTest(89, 89), b->tileAt(0, 0));
    EXPECT_EQ(b->hitTest(660, 10), b->tileAt(0, 6));
    drag(*b, {{3, 3}}, false);
    ASSERT_EQ(b->selection().size(), 1u);
    EXPECT_EQ(b->hitTest(-30, 225), b->tileAt(2, 0));
    EXPECT_EQ(b->hitTest(-60, 225), nullptr);
    // During a chain only the inscribed circles count: a corner hits nothing.
    EXPECT_EQ(b->hitTest(89, 89), nullptr);
}

TEST_F(ChainBoardChainTest, APhysicalChainTakesPowerUpsAndItsOwnBombButNoOtherBombOrType)
{
    auto b = scripted({"PPS", "BDP", "PPP"});
    b->tileAt(1, 0)->setPowerUpType(PowerUpTypes::BOMB_PHYSICAL);
    // makeTile takes the column before the row, while setTileAt and tileAt take the row first.
    // Column 2, row 0 here is the cell (0, 2) below.
    auto energyBomb = context->makeTile(7, 2, 0, -1, PowerUpTypes::BOMB_ENERGY, 3);
    b->setTileAt(0, 2, energyBomb);
    const ChainBoard::TileList chain = tilesAt(*b, {{0, 0}, {0, 1}});
    auto bonus = context->makeTile(7, 0, 2, -1, PowerUpTypes::STRENGTH_BONUS, 3);
    b->setTileAt(2, 0, bonus);
    // The bonus at (2, 0) touches neither tile of the chain and is accepted all the same: canChain
    // judges types and states and leaves it to the caller to offer only neighbours.
    EXPECT_TRUE(b->canChain(chain, bonus));
    EXPECT_TRUE(b->canChain(chain, b->tileAt(1, 0)));
    EXPECT_FALSE(b->canChain(chain, energyBomb));
    EXPECT_FALSE(b->canChain(chain, b->tileAt(1, 1)));
    EXPECT_FALSE(b->canChain(chain, chain[0]));
    b->tileAt(1, 2)->setLocked(true);
    EXPECT_FALSE(b->canChain(chain, b->tileAt(1, 2)));
}

TEST_F(ChainBoardChainTest, NeighboursComeColumnByColumnFromTheLeftWithoutClosedTiles)
{
    auto b = scripted({"PDE", "N#C", "KPF"});
    std::vector<std::string> names;
    for (const auto& tile : b->getSurroundingTiles(*b->tileAt(1, 1)))
        names.push_back(std::to_string(tile->row()) + "," + std::to_string(tile->column()));
    EXPECT_THAT(names, ElementsAre("0,0", "1,0", "2,0", "0,1", "2,1", "0,2", "1,2", "2,2"));
    // Of the three cells around this corner one is the closed centre, which leaves two.
    EXPECT_EQ(b->getSurroundingTiles(*b->tileAt(0, 0)).size(), 2u);
}

TEST_F(ChainBoardChainTest, ALoneHealthTapSendsItsTileAndACutBackToItSendsNothing)
{
    auto b = scripted({"HSP", "PPP"});
    drag(*b, {{0, 0}});
    // The hand-over takes two clock steps, even when no time passes in them.
    advance(0.0);
    advance(0.0);
    const auto event = completed(log);
    ASSERT_NE(event, nullptr);
    EXPECT_THAT(event->selection, ElementsAre(event->selection[0]));
    EXPECT_EQ(event->selection[0]->powerUpType(), PowerUpTypes::HEALTH);
    EXPECT_EQ(event->strength, 0.0);
    EXPECT_EQ(event->tileType, -1);

    auto again = scripted({"HSP", "PPP"});
    // Going back to the first tile cuts the bonus off again. What is left looks like the lone tap
    // above, but it counts as a withdrawn chain, so nothing is sent and input stays open.
    drag(*again, {{0, 0}, {0, 1}, {0, 0}});
    advance(1.0);
    EXPECT_EQ(completed(log), nullptr);
    EXPECT_EQ(again->blockInputCount(), 0);
}

TEST_F(ChainBoardChainTest, AFusionTileIsLitOnlyWhenATileAroundItCompletesAnOwnersCombo)
{
    auto b = scripted({"PFE", "PDD"});
    owner.fusions = 1;
    drag(*b, {{0, 0}}, false);
    // The owner may make a fusion, yet has no combo that one could complete, so the tile stays
    // dimmed.
    EXPECT_EQ(b->tileAt(0, 1)->state(), GameTile::TILE_STATE_DIMMED);
    b->cancelSelection();
    owner.comboList = {combo(R"(["physical", "elemental"])")};
    drag(*b, {{0, 0}}, false);
    EXPECT_EQ(b->tileAt(0, 1)->state(), GameTile::TILE_STATE_HIGHLIGHTED);
    // After the fusion tile only the elemental tile follows; a combo of the wrong kind lights nothing.
    drag(*b, {{0, 0}, {0, 1}}, false);
    EXPECT_THAT(b->highlights(), ElementsAre(b->tileAt(0, 2)));
    b->cancelSelection();
    owner.comboList = {combo(R"(["physical", "defense"])")};
    // The combo needs a defense tile and this board has none, so the fusion tile would lead
    // nowhere.
    auto d = scripted({"PFE", "PEE"});
    drag(*d, {{0, 0}}, false);
    EXPECT_EQ(d->tileAt(0, 1)->state(), GameTile::TILE_STATE_DIMMED);
}

TEST_F(ChainBoardChainTest, StrengthFollowsTileValuesModifiersComboLengthFusionAndKelvo)
{
    auto b = scripted({"PPPE", "FEEE"});
    owner.strengths = {2, 3, 1, 1, 0, 1, 1, 0, 0};
    owner.elementValue = 1;
    enemy.elementValue = 2;
    const auto strength = [&](const std::vector<std::pair<int, int>>& cells, const TileCombo* c = nullptr,
                              bool frenzy = false) {
        return b->calculateSelectionStrength(tilesAt(*b, cells), nullptr, c, &owner, &enemy, frenzy);
    };
    // Three tiles of 2 make 6, and a chain of three adds a length bonus of 1.
    EXPECT_EQ(strength({{0, 0}, {0, 1}, {0, 2}}), 7.0);
    EXPECT_EQ(strength({{0, 0}, {0, 1}, {0, 2}}, nullptr, true), 11.0);
    // 9 x 1.5 + 1 = 14.5, rounded up.
    EXPECT_EQ(strength({{1, 1}, {1, 2}, {1, 3}}), 15.0);
    owner.strengths[1] = 2;
    enemy.elementValue = 1;
    // The first three 2s are the two physical tiles and the elemental one, as the fusion tile's
    // own strength is 0. The 5 comes from the combo, and the last 2 is the length bonus for four
    // tiles. The cells need not touch, since the calculation looks only at the list it is given.
    const auto plus5 = combo(R"(["physical", "elemental"])", 5);
    // (2 + 2 + 2 + 5 + 2) x 2.
    EXPECT_EQ(b->calculateSelectionStrength({b->tileAt(0, 0), b->tileAt(0, 1), b->tileAt(1, 0), b->tileAt(0, 3)},
                                            nullptr, plus5.get(), &owner, &enemy, false),
              26.0);
    // Reaction tiles outside the chain add one each after the multipliers.
    const ChainBoard::ReactionList reactions{{b->tileAt(0, 0), nullptr, 0, false},
                                             {b->tileAt(1, 1), nullptr, 0, false},
                                             {nullptr, b->tileAt(1, 2), 0, false}};
    // The chain gives 2 + 2 and a length bonus of 1. The first reaction entry is a chain tile and
    // adds nothing, so the other two bring the total to 7.
    EXPECT_EQ(b->calculateSelectionStrength(tilesAt(*b, {{0, 0}, {0, 1}}), &reactions, nullptr, &owner, &enemy, false),
              7.0);
}

TEST_F(ChainBoardChainTest, TheAttackPreviewTakesTheShieldFirstAndAChainShortOfTheArmourHidesBoth)
{
    auto b = scripted({"PPPP", "DDDD"});
    enemy.shield = 5;
    enemy.armour = 3;
    b->setEnemyBot(&enemy);
    // Two tiles have a strength of 2 + 1 = 3. The armour is also 3 and has to be exceeded, so the
    // attack is not valid and the preview is hidden.
    drag(*b, {{0, 0}, {0, 1}}, false);
    EXPECT_FALSE(b->attackValid());
    EXPECT_THAT(log.lines, testing::Contains(R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":0,"show":false})"));
    log.lines.clear();
    drag(*b, {{0, 0}, {0, 1}, {0, 2}}, false);
    // 3 tiles + 1 = 4: all of it goes into the shield of 5.
    EXPECT_THAT(
        log.lines,
        testing::Contains(
            R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":1,"type":0,"delta":0.0,"shieldDelta":-4.0,"show":true})"));
    log.lines.clear();
    // Four tiles give 4 + 2 = 6. The shield takes 5 and the last point goes to the health.
    drag(*b, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false);
    EXPECT_THAT(
        log.lines,
        testing::Contains(
            R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":1,"type":0,"delta":-1.0,"shieldDelta":-5.0,"show":true})"));
}

TEST_F(ChainBoardChainTest, AHorizontalArrowFiresAlongItsRowPastAClosedTileToTheEdges)
{
    auto b = scripted({"DDDDDDD", "DDDDDDD", "DDDDDDD", "PPP#PPP", "DDDDDDD"});
    b->tileAt(3, 1)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    drag(*b, {{3, 1}, {3, 2}}, false);
    const auto& reactions = b->chainReactionSelection();
    // Entry 0 is the arrow itself. After it comes one entry for each distance, tileA to the left
    // and tileB to the right, and a side with nothing to hit stays null. Distance 1 therefore has
    // only the left tile, since its right neighbour is already in the chain, and distances 3 to 5
    // have only the right one.
    ASSERT_EQ(reactions.size(), 6u);
    EXPECT_EQ(reactions[0].tileA, b->tileAt(3, 1));
    EXPECT_EQ(reactions[1].tileA, b->tileAt(3, 0));
    EXPECT_EQ(reactions[1].tileB, nullptr);
    // The closed tile at distance 2 is passed over.
    EXPECT_EQ(reactions[2].tileB, nullptr);
    EXPECT_EQ(reactions[3].tileB, b->tileAt(3, 4));
    EXPECT_EQ(reactions[5].tileB, b->tileAt(3, 6));
    EXPECT_EQ(b->chainTileCount(), 4);
    // 2 tiles + length bonus 1 + 4 reaction tiles.
    EXPECT_EQ(b->selectionStrength(), 7.0);
}

TEST_F(ChainBoardChainTest, AHitArrowPointingAlongTheBeamTurnsAndFiresAcrossIt)
{
    auto b = scripted({"DDDDD", "DDDDD", "PPPPP", "DDDDD", "DDDDD"});
    b->tileAt(2, 0)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    b->tileAt(2, 3)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    drag(*b, {{2, 1}, {2, 0}}, false);
    const auto& reactions = b->chainReactionSelection();
    // Along the row the hit arrow would only reach tiles that the first beam already covers, so it
    // is turned to fire up and down the column.
    EXPECT_EQ(b->tileAt(2, 3)->overrideChainReactionType(), GameTile::REACTION_TYPE_VERTICAL);
    // Head; distance 1 (the chain tile, none); 2; 3 with the turned arrow's own beam (2 entries)
    // right after it; 4.
    ASSERT_EQ(reactions.size(), 7u);
    EXPECT_EQ(reactions[3].tileB, b->tileAt(2, 3));
    EXPECT_EQ(reactions[4].tileA, b->tileAt(1, 3));
    EXPECT_EQ(reactions[4].tileB, b->tileAt(3, 3));
    EXPECT_EQ(reactions[5].tileA, b->tileAt(0, 3));
    EXPECT_EQ(reactions[6].tileB, b->tileAt(2, 4));
    // Three tiles of the row, the hit arrow among them, and four of the column. The counts are
    // indexed by type, so [2] holds the four defense tiles.
    EXPECT_EQ(b->chainTileCount(), 7);
    EXPECT_EQ(b->selectedTileCounts()[2], 4);
    // Cutting the arrow out of the chain turns the hit arrow back and lists nothing.
    const auto [x, y] = centre(2, 1);
    b->handleTouch(TouchPhase::Moved, x, y);
    EXPECT_TRUE(b->chainReactionSelection().empty());
    EXPECT_EQ(b->tileAt(2, 3)->overrideChainReactionType(), GameTile::REACTION_TYPE_HORIZONTAL);
}

TEST_F(ChainBoardChainTest, ARebuildWithoutANewHitLightsNothing)
{
    auto b = scripted({"PPPP", "DDDD"});
    b->tileAt(0, 0)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    // The second touch is on a defense tile, which cannot follow a physical one, so the chain is
    // the arrow alone.
    drag(*b, {{0, 0}, {1, 1}}, false);
    EXPECT_GT(b->highlightChainReactionTiles(), 0.0);
    // Building the selection again with the same chain hits no new tile, so there is nothing left
    // to light and the returned value is 0.
    b->buildChainReactionSelection();
    EXPECT_EQ(b->highlightChainReactionTiles(), 0.0);
}

TEST_F(ChainBoardChainTest, ABombOfFiveChainedWithThreePhysicalTilesStaysAtTwoAndThreeMoreBreakIt)
{
    auto b = scripted({"PPPB", "DDDD", "PPPD"});
    const auto bomb = b->tileAt(0, 3);
    bomb->setPowerUpStrength(5);
    drag(*b, {{0, 0}, {0, 1}, {0, 2}}, false);
    drag(*b, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false);
    // Each of the three physical tiles takes one off the bomb's 5, and the bomb itself does not
    // count. The preview shows this before the release, which then makes it real.
    EXPECT_EQ(bomb->powerUpStrengthPreview(), 2.0);
    b->handleTouch(TouchPhase::Ended, 0, 0);
    EXPECT_EQ(bomb->powerUpStrength(), 2.0);
    EXPECT_EQ(b->tileAt(0, 3), bomb);
    EXPECT_EQ(b->tileAt(0, 0), nullptr);
    b->populateBoard();
    // Gives the first attack time to finish its text and its event before the next chain begins.
    advance(3.0);
    // Three more physical tiles and the bomb: defused, it leaves its cell.
    script(*context, *b, {"PPP", "DDD", "PPP"});
    // Puts the same bomb back in its cell, whatever the refill did there. At 2 against three tiles
    // it ends at 0, not at -1.
    b->setTileAt(0, 3, bomb);
    drag(*b, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    EXPECT_EQ(bomb->powerUpStrength(), 0.0);
    EXPECT_EQ(b->tileAt(0, 3), nullptr);
}

TEST_F(ChainBoardChainTest, AnAttackSendsItsEventHalfASecondAfterItsTextAndAShieldAtOnce)
{
    auto b = scripted({"PPP", "DDD"});
    drag(*b, {{0, 0}, {0, 1}});
    log.lines.clear();
    advance(0.0);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].rfind("BOARD_TEXT_EFFECT", 0), 0u);
    EXPECT_EQ(completed(log), nullptr);
    // 0.49 seconds fall just short of the half second and the next 0.02 pass it, which pins the
    // delay closely from both sides.
    advance(0.49);
    EXPECT_EQ(completed(log), nullptr);
    advance(0.02);
    ASSERT_NE(completed(log), nullptr);
    EXPECT_TRUE(completed(log)->isValidAttack);

    auto shield = scripted({"PPP", "DDD"});
    drag(*shield, {{1, 0}, {1, 1}});
    advance(0.0);
    advance(0.0);
    // Input stays blocked after the hand-over, so a second chain cannot start while this one is
    // being dealt with.
    EXPECT_EQ(shield->blockInputCount(), 1);
    ASSERT_NE(completed(log), nullptr);
    EXPECT_EQ(completed(log)->tileType, 2);
}

TEST_F(ChainBoardChainTest, ADefenseChainOfTheBonusThresholdLeavesAStrengthBonusInItsLastCell)
{
    auto b = scripted({"DDDD", "DDDD", "PPPP"});
    owner.elementValue = 3;
    // The eight tiles run along the top row and back along the second, so the chain ends in (1,
    // 0).
    drag(*b, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {1, 2}, {1, 1}, {1, 0}});
    const auto bonus = b->tileAt(1, 0);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->powerUpType(), PowerUpTypes::STRENGTH_BONUS);
    EXPECT_EQ(bonus->powerUpStrength(), 3.0);
    EXPECT_EQ(bonus->element(), 3);
    // Position 5 of the chain is an arrow spot.
    ASSERT_NE(b->tileAt(1, 2), nullptr);
    // Positions count from 0, so the sixth tile of the chain, at (1, 2), is the one at position 5.
    // The arrow's direction is left open here.
    EXPECT_NE(b->tileAt(1, 2)->chainReactionType(), -1);
    EXPECT_EQ(b->tileAt(0, 0), nullptr);
}

TEST_F(ChainBoardChainTest, AFusionMadeAtReleaseClearsTheArrowSpotsOfItsRowAndColumn)
{
    auto b = scripted({"NNNN", "NNNN", "PPPP"});
    owner.fusions = 1;
    // Spots at positions 1 and 2; the chain ends at (1, 1).
    auto& thresholds = const_cast<std::vector<int>&>(b->chainReactionThresholds());
    thresholds = {1, 2};
    drag(*b, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}});
    EXPECT_THAT(log.lines, testing::Contains("FUSION_CREATED"));
    const auto fusion = b->tileAt(1, 1);
    ASSERT_NE(fusion, nullptr);
    EXPECT_EQ(fusion->type(), 4);
    EXPECT_TRUE(fusion->fixed());
    // The new fusion tile is left in its place and cannot be used up yet.
    EXPECT_FALSE(fusion->consumable());
    // (0, 1) shares the fusion's column and gets no arrow tile; (0, 2) gets one.
    EXPECT_EQ(b->tileAt(0, 1), nullptr);
    ASSERT_NE(b->tileAt(0, 2), nullptr);
    EXPECT_NE(b->tileAt(0, 2)->chainReactionType(), -1);
}

TEST_F(ChainBoardChainTest, ANewTileNeverTakesTheCellOfABombThatStaysArmed)
{
    auto b = scripted({"DDDD", "DDDD", "BPPP"});
    const auto bomb = b->tileAt(2, 0);
    bomb->setPowerUpType(PowerUpTypes::BOMB_DEFENSE);
    bomb->setPowerUpStrength(20);
    drag(*b, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {1, 2}, {1, 1}, {2, 0}});
    EXPECT_EQ(b->tileAt(2, 0), bomb);
    // Seven defense tiles take the bomb from 20 to 13. It is the chain's last tile and still
    // armed, so its cell is not free for the bonus.
    EXPECT_EQ(bomb->powerUpStrength(), 13.0);
    // The bonus tile takes the chain's free cell nearest its end.
    ASSERT_NE(b->tileAt(1, 1), nullptr);
    EXPECT_EQ(b->tileAt(1, 1)->powerUpType(), PowerUpTypes::STRENGTH_BONUS);
}

TEST_F(ChainBoardChainTest, AReleaseWhileInputIsBlockedEndsTheChainAsACancel)
{
    auto b = scripted({"PPP", "DDD"});
    drag(*b, {{0, 0}, {0, 1}}, false);
    EXPECT_TRUE(b->makingSelection());
    // The chain is still being drawn when the block arrives. The release must end it without an
    // attack, or a chain could go out while the board is meant to be closed.
    b->onBlockInput(Value::map({{"block", true}, {"dim", true}}));
    b->handleTouch(TouchPhase::Ended, 0, 0);
    EXPECT_FALSE(b->makingSelection());
    EXPECT_TRUE(b->selection().empty());
    advance(1.0);
    EXPECT_EQ(completed(log), nullptr);
    // The cancelled tile stays dim because the block asked for it, and it looks normal again only
    // when the block is lifted.
    EXPECT_EQ(b->tileAt(0, 0)->state(), GameTile::TILE_STATE_DIMMED);
    b->onBlockInput(Value::map({{"block", false}}));
    EXPECT_EQ(b->tileAt(0, 0)->state(), GameTile::TILE_STATE_NORMAL);
    // The tutorial's block counts as well.
    b->setTutorialInputBlock([] { return true; });
    drag(*b, {{0, 0}, {0, 1}});
    EXPECT_EQ(completed(log), nullptr);
}

TEST_F(ChainBoardChainTest, AFrozenNeighbourOnASideIsFreedAndADiagonalOneStaysFrozen)
{
    auto b = scripted({"PPd", "dDD", "DDd"});
    // (1, 0) lies below the first chain tile and (0, 2) to the right of the second, so both share
    // a side with the chain and thaw. (2, 2) is out of its reach and is the one frozen tile still
    // counted.
    drag(*b, {{0, 0}, {0, 1}});
    EXPECT_FALSE(b->tileAt(1, 0)->locked());
    EXPECT_FALSE(b->tileAt(0, 2)->locked());
    EXPECT_TRUE(b->tileAt(2, 2)->locked());
    EXPECT_EQ(b->lockedTileCount(), 1);
}

TEST_F(ChainBoardChainTest, AScriptedDragSendsItsEventsAndPreviewsInOrder)
{
    auto b = scripted(rivetfall::testing::SCRIPTED_DRAG_BOARD);
    enemy.armour = rivetfall::testing::SCRIPTED_DRAG_ENEMY_ARMOUR;
    b->setEnemyBot(&enemy);
    for (const auto& touch : rivetfall::testing::SCRIPTED_DRAG_TOUCHES)
        b->handleTouch(touch.phase, touch.x, touch.y);
    advance(0.0);
    advance(0.5);
    // The whole log is compared in order, so an additional event or preview anywhere in the drag
    // fails this test as surely as a missing one.
    EXPECT_THAT(log.lines, ElementsAreArray(rivetfall::testing::SCRIPTED_DRAG_EVENTS));
}

TEST_F(ChainBoardChainTest, RemovalsScoreAValidAttackFailAShortOneAndCollectCoinsWithOneSound)
{
    auto b = scripted({"PPP", "CHC"});
    // The index counts from 0, so two physical tiles without fusions score 10 and 20.
    b->setTileScorer([](int index, int type, int fusions) { return 10 * (index + 1) + type + fusions; });
    drag(*b, {{0, 0}, {0, 1}});
    ASSERT_EQ(b->removals().size(), 2u);
    EXPECT_EQ(b->removals()[0].effect, "");
    EXPECT_EQ(b->removals()[0].score, 10);
    EXPECT_EQ(b->removals()[1].score, 20);
    // The text, then the event half a second later.
    advance(1.0);
    advance(1.0);

    auto shortAttack = scripted({"PPP", "CHC"});
    enemy.armour = 3;
    shortAttack->setEnemyBot(&enemy);
    shortAttack->setTileScorer([](int, int, int) { return 99; });
    // A strength of 3 against an armour of 3 falls short. The scorer would return 99, but a failed
    // attack's tiles get -1 instead.
    drag(*shortAttack, {{0, 0}, {0, 1}});
    ASSERT_EQ(shortAttack->removals().size(), 2u);
    EXPECT_EQ(shortAttack->removals()[0].effect, "failedAttack");
    EXPECT_EQ(shortAttack->removals()[1].score, -1);
    advance(0.0);
    advance(0.0);
    advance(0.5);
    // No second text for an attack short of the armour, but its event still goes out.
    EXPECT_THAT(log.lines, testing::Not(testing::Contains(testing::HasSubstr("selectionText"))));
    ASSERT_NE(completed(log), nullptr);
    EXPECT_FALSE(completed(log)->isValidAttack);

    auto coins = scripted({"PPP", "CHC"});
    drag(*coins, {{1, 0}, {1, 1}, {1, 2}});
    ASSERT_EQ(coins->removals().size(), 3u);
    EXPECT_EQ(coins->removals()[0].effect, "coin");
    // Only the first coin of the chain plays the sound, however many follow.
    EXPECT_TRUE(coins->removals()[0].coinSound);
    EXPECT_EQ(coins->removals()[1].effect, "");
    EXPECT_EQ(coins->removals()[2].effect, "coin");
    EXPECT_FALSE(coins->removals()[2].coinSound);
}

TEST_F(ChainBoardChainTest, TheMatchEndCancelsTheChainAndBlocksInput)
{
    auto b = scripted({"PPP", "DDD"});
    drag(*b, {{0, 0}, {0, 1}}, false);
    b->onMatchEnd();
    EXPECT_TRUE(b->selection().empty());
    EXPECT_FALSE(b->makingSelection());
    // The match end leaves a block of its own on the board, which is why the drag below has no
    // effect.
    EXPECT_EQ(b->blockInputCount(), 1);
    EXPECT_EQ(b->tileAt(0, 0)->state(), GameTile::TILE_STATE_NORMAL);
    drag(*b, {{0, 0}, {0, 1}});
    advance(1.0);
    EXPECT_EQ(completed(log), nullptr);
}

TEST_F(ChainBoardChainTest, TutorialHooksLightTypesAndConvertTilesAndKelvoFollowsTheOwnPlayerOnly)
{
    auto b = scripted({"PNP", "DND"});
    b->highlightTilesByType(true, {3});
    EXPECT_EQ(b->tileAt(0, 1)->state(), GameTile::TILE_STATE_HIGHLIGHTED);
    EXPECT_EQ(b->tileAt(0, 0)->state(), GameTile::TILE_STATE_DIMMED);
    b->convertTiles(3, 1);
    EXPECT_TRUE(b->hasTileTypeOnBoard(3));
    // The conversion is only scheduled by the call: the old type is still on the board until 0.75
    // seconds have passed.
    advance(0.75);
    EXPECT_FALSE(b->hasTileTypeOnBoard(3));
    EXPECT_EQ(b->tileAt(1, 1)->type(), 1);
    // The board was set up for player 0, so frenzy for player 1 must leave it alone.
    b->setFrenzyActive(1, true);
    EXPECT_FALSE(b->frenzyActive());
    b->setFrenzyActive(0, true);
    EXPECT_TRUE(b->frenzyActive());
}

TEST_F(ChainBoardChainTest, ATileInTheBeamsOfTwoArrowsIsListedAndCountedOnce)
{
    // A horizontal arrow in row 0 and a vertical one in column 1 both reach (0, 1).
    auto b = scripted({"PDD", "DPD", "DDD"});
    b->tileAt(0, 0)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    b->tileAt(1, 1)->setChainReactionType(GameTile::REACTION_TYPE_VERTICAL);
    drag(*b, {{0, 0}, {1, 1}}, false);
    int listed = 0;
    for (const auto& entry : b->chainReactionSelection())
        for (const auto& tile : {entry.tileA, entry.tileB})
            if (tile == b->tileAt(0, 1))
                ++listed;
    EXPECT_EQ(listed, 1);
    // Row 0 gives (0, 1) and (0, 2), and column 1 gives (0, 1) and (2, 1): three different tiles.
    // Counting the shared one twice would raise the strength and the removals.
    EXPECT_EQ(b->chainTileCount(), 3);
    EXPECT_EQ(b->selectedTileCounts()[2], 3);
    b->handleTouch(TouchPhase::Ended, 0, 0);
    EXPECT_EQ(b->tileAt(0, 1), nullptr);
    EXPECT_EQ(b->tileAt(2, 1), nullptr);
    // Tiles removed by a beam carry the "coin" effect too, although there is no coin tile on this
    // board.
    EXPECT_EQ(std::count_if(b->removals().begin(), b->removals().end(),
                            [](const auto& removal) { return removal.effect == "coin"; }),
              3);
}

TEST_F(ChainBoardChainTest, TheValidAttackTextPlaysAgainAfterACutBackBelowTheArmourAndNewGrowth)
{
    auto b = scripted({"PPPP", "DDDD"});
    enemy.armour = 3;
    b->setEnemyBot(&enemy);
    const auto count = [this] {
        return std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
            return line.find("textEffect_validAttack") != std::string::npos;
        });
    };
    // Two tiles reach 3 and do not beat the armour of 3, while the third brings 4. The text marks
    // that crossing, so the fourth tile stays silent, and only falling back to 3 makes it ready to
    // play again.
    drag(*b, {{0, 0}, {0, 1}}, false);
    EXPECT_EQ(count(), 0);
    const auto [x2, y2] = centre(0, 2);
    b->handleTouch(TouchPhase::Moved, x2, y2);
    EXPECT_EQ(count(), 1);
    const auto [x3, y3] = centre(0, 3);
    b->handleTouch(TouchPhase::Moved, x3, y3);
    EXPECT_EQ(count(), 1);
    const auto [x1, y1] = centre(0, 1);
    b->handleTouch(TouchPhase::Moved, x1, y1);
    EXPECT_FALSE(b->attackValid());
    b->handleTouch(TouchPhase::Moved, x2, y2);
    EXPECT_EQ(count(), 2);
}

TEST_F(ChainBoardChainTest, AnEnergyChainThatReachesTheFusionThresholdThroughItsBeamMakesAFusion)
{
    auto b = scripted({"NNDN", "DDDD"});
    owner.fusions = 1;
    b->tileAt(0, 1)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    // Two energy tiles in the chain and two in the beam reach the threshold of 4.
    b->setTileAt(0, 2, context->makeTile(3, 2, 0));
    drag(*b, {{0, 0}, {0, 1}}, false);
    EXPECT_TRUE(b->selectionWillConvert());
    b->handleTouch(TouchPhase::Ended, 0, 0);
    EXPECT_THAT(log.lines, testing::Contains("FUSION_CREATED"));
    // The fusion tile appears in the chain's last cell, where the arrow was.
    EXPECT_EQ(b->tileAt(0, 1)->type(), 4);
    // The beam's tiles left the grid with the chain.
    EXPECT_EQ(b->tileAt(0, 3), nullptr);
}

TEST_F(ChainBoardChainTest, AComboChainMakesNoNewTileAndSendsComboCreated)
{
    auto b = scripted({"PPFE", "DDDD", "DDDD"});
    owner.fusions = 1;
    owner.comboList = {combo(R"(["physical", "elemental"])")};
    drag(*b, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    EXPECT_THAT(log.lines, testing::Contains("COMBO_CREATED"));
    advance(0.0);
    advance(0.0);
    advance(0.5);
    const auto event = completed(log);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->combo, owner.comboList[0]);
    // A combo chain has no single type, so its event has -1 here and carries the combo itself.
    EXPECT_EQ(event->tileType, -1);
    EXPECT_TRUE(event->isValidAttack);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(b->tileAt(0, column), nullptr);
}

TEST_F(ChainBoardChainTest, TheBoardFollowsTheFightsEventsUntilItIsDisposed)
{
    auto b = scripted({"PPP", "DDD"});
    auto& bus = context->events();
    bus.dispatchEventWith("BLOCK_INPUT", Value::map({{"block", true}, {"dim", true}}));
    EXPECT_EQ(b->blockInputCount(), 1);
    EXPECT_TRUE(b->darkened());
    bus.dispatchEventWith("BLOCK_INPUT", Value::map({{"block", false}}));
    EXPECT_FALSE(b->darkened());
    bus.dispatchEventWith("ACTIVATE_FRENZY", Value::map({{"playerId", 1}}));
    EXPECT_FALSE(b->frenzyActive());
    bus.dispatchEventWith("ACTIVATE_FRENZY", Value::map({{"playerId", 0}}));
    EXPECT_TRUE(b->frenzyActive());
    bus.dispatchEventWith("ADD_POWERUP_TO_BOARD", Value::map({{"playerId", 0}, {"count", 2}, {"type", 1}}));
    // The drop queue is indexed by tile type, and 7 is the type of power-ups.
    EXPECT_EQ(b->dropQueue()[7].value, 2);
    log.lines.clear();
    bus.dispatchEventWith("HEALTH_CHANGED", Value::map({{"playerId", 1}, {"delta", -3}}));
    // No chain is drawn: the hide pair.
    EXPECT_THAT(log.lines, testing::Contains(R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":0,"show":false})"));
    bus.dispatchEventWith("MATCH_END");
    EXPECT_EQ(b->blockInputCount(), 1);
    b->dispose();
    bus.dispatchEventWith("MATCH_START");
    // A match start opens a board that still listens. The count stays at 1, which shows that the
    // disposed board no longer hears the event.
    EXPECT_EQ(b->blockInputCount(), 1);
}

// The bot's search keeps the chain's signature as it grows and reads the neighbours as the
// board's cells: every chain of up to four tiles on a board of runs, fusion tiles, power-ups and
// a bomb gets the same answer that way as from the rule on the whole chain.
TEST_F(ChainBoardChainTest, AChainWhoseSignatureTheCallerKeepsGetsTheSameAnswerAsTheWholeChain)
{
    auto b = scripted({"PFES", "PDDB", "EFPH"});
    owner.fusions = 2;
    owner.comboList = {combo(R"(["physical", "elemental"])"), combo(R"(["defense", "physical", "elemental"])")};
    int accepted = 0;
    int refused = 0;
    // A std::function, because the lambda calls itself through the captured variable. An ASSERT
    // inside leaves only the current call, not the whole test.
    const std::function<void(ChainBoard::TileList&)> extend = [&](ChainBoard::TileList& chain) {
        const auto around = b->getSurroundingTiles(*chain.back());
        const auto cells = b->surroundingTiles(*chain.back());
        ASSERT_EQ(cells.size(), around.size());
        for (std::size_t i = 0; i < around.size(); ++i) {
            // The two neighbour lists must agree in order as well as in content, since both are
            // walked with the same index.
            const ChainBoard::TilePtr& next = *cells.begin()[i];
            ASSERT_EQ(next, around[i]);
            const bool whole = b->canChain(chain, next);
            EXPECT_EQ(b->canChain(chain, TileCombo::calculateSignature(chain), next), whole)
                << chain.size() << " tiles, then " << next->row() << "," << next->column();
            (whole ? accepted : refused) += 1;
            if (whole && chain.size() < 4) {
                // The chain is one shared list: the tile is added for the deeper search and taken
                // off afterwards, so the next neighbour is tried against the same chain as before.
                chain.push_back(next);
                extend(chain);
                chain.pop_back();
            }
        }
    };
    for (const auto& tile : b->tiles()) {
        ChainBoard::TileList chain{tile};
        extend(chain);
    }
    // Both answers occur, so the comparison covers each rule.
    EXPECT_GT(accepted, 20);
    EXPECT_GT(refused, 20);
}

// A fusion tile beside a physical start in a field of strength bonuses: whether the fusion tile
// (and, after it, each bonus) may follow depends on what lies across the field, however many
// ways there are through it. The set-up's legal-move check, the highlights of a touch and the
// rule itself all give their answers.
TEST_F(ChainBoardChainTest, TheLookAheadBehindAFusionTileCrossesAFieldOfPowerUpsToWhatLiesBeyond)
{
    // Set before a board is built, because the set-up already checks for a legal move with these
    // combos.
    owner.fusions = 1;
    owner.comboList = {combo(R"(["physical", "elemental"])")};
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool follows;
    };
    // Walls work because a physical chain can enter neither a defense tile nor a frozen one. In
    // the last case the way into the corner leads through a second fusion tile, and the owner may
    // use only one.
    const std::vector<Case> cases{
        {"nothing completes the combo",
         {"PSSSSSS", "FSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS"},
         false},
        {"an elemental tile in the far corner",
         {"PSSSSSS", "FSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSE"},
         true},
        {"the elemental tile walled off by defense tiles",
         {"PSSSSSS", "FSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSDD", "SSSSSDE"},
         false},
        {"the elemental tile walled off by frozen bonuses",
         {"PSSSSSS", "FSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSss", "SSSSSsE"},
         false},
        {"the elemental tile only behind a second fusion tile",
         {"PSSSSSS", "FSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSSSDD", "SSSSSFE"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = scripted(c.rows);
        const auto start = b->tileAt(0, 0);
        const auto fusion = b->tileAt(1, 0);
        // Holds in all cases, because the physical tile can be followed by a bonus whatever the
        // fusion tile allows.
        EXPECT_TRUE(b->hasLegalMove());
        EXPECT_EQ(b->canChain({start}, fusion), c.follows);
        // After the fusion tile every bonus around it leads across the field, or none does.
        for (const auto& bonus : {b->tileAt(0, 1), b->tileAt(1, 1), b->tileAt(2, 0), b->tileAt(2, 1)})
            EXPECT_EQ(b->canChain({start, fusion}, bonus), c.follows);
        drag(*b, {{0, 0}}, false);
        EXPECT_EQ(fusion->state(), c.follows ? GameTile::TILE_STATE_HIGHLIGHTED : GameTile::TILE_STATE_DIMMED);
        if (c.follows) {
            drag(*b, {{0, 0}, {1, 0}}, false);
            // The neighbours come column by column from the left, and the start tile at (0, 0) is
            // missing because it is already in the chain.
            EXPECT_THAT(b->highlights(),
                        ElementsAre(b->tileAt(2, 0), b->tileAt(0, 1), b->tileAt(1, 1), b->tileAt(2, 1)));
        }
        b->cancelSelection();
    }
}

// A chain dropped without a hand-over (a release while input is blocked for an enemy attack,
// the match end, the finishing blow) takes its attack with it: the enemy's meter loses the
// forecast, a lone power-up tap after it is no attack, and the next attack gets its cue.
TEST_F(ChainBoardChainTest, ADroppedAttackChainLeavesNoAttackForTheNextTapOrChain)
{
    struct Drop {
        const char* name;
        std::function<void(ChainBoard&)> run;
    };
    const std::vector<Drop> drops{
        {"a release while input is blocked",
         [](ChainBoard& b) {
             // The block is lifted again after the release, so the board accepts the drags that
             // follow.
             b.blockInput(true);
             b.handleTouch(TouchPhase::Ended, 0, 0);
             b.unblockInput();
         }},
        {"the match end",
         [](ChainBoard& b) {
             // The match is started again at once, as the end would otherwise keep the board
             // closed for the rest of the round.
             b.onMatchEnd();
             b.onMatchStart();
         }},
        {"a cancel", [](ChainBoard& b) { b.cancelSelection(); }},
    };
    const auto validAttackCues = [this] {
        return std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
            return line.find("textEffect_validAttack") != std::string::npos;
        });
    };
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.name);
        auto b = scripted({"PPH", "DDD"});
        drag(*b, {{0, 0}, {0, 1}}, false);
        ASSERT_TRUE(b->attackValid());
        log.lines.clear();
        drop.run(*b);
        EXPECT_FALSE(b->attackValid());
        EXPECT_FALSE(b->isAttack());
        EXPECT_FALSE(b->attackAlreadyValidated());
        EXPECT_THAT(log.lines, testing::Contains(R"(SELECTION_PREVIEW_CHANGED {"targetPlayerId":1,"show":false})"));

        log.lines.clear();
        drag(*b, {{0, 0}}, false);
        EXPECT_THAT(log.lines, testing::Not(testing::Contains(testing::HasSubstr(R"("targetPlayerId":1,"type")"))));
        drag(*b, {{0, 0}, {0, 1}}, false);
        // The first chain had already played its cue. If the dropped chain had left its mark, this
        // one would be silent and the count 0.
        EXPECT_EQ(validAttackCues(), 1);

        // Drops the second attack as well, so that the tap on the health tile comes straight after
        // a valid attack that was not sent.
        drop.run(*b);
        log.lines.clear();
        log.data.clear();
        drag(*b, {{0, 2}});
        advance(0.0);
        advance(0.0);
        const auto event = completed(log);
        ASSERT_NE(event, nullptr);
        EXPECT_FALSE(event->isValidAttack);
        EXPECT_EQ(event->selection.size(), 1u);
    }
}

// The frozen-tile count that caps the enemy's freeze follows the tiles a release takes off the
// grid: a frozen tile in an arrow's beam goes with the chain, one elsewhere stays counted.
TEST_F(ChainBoardChainTest, AFrozenTileInAnArrowsBeamLeavesTheFrozenCountWithTheRelease)
{
    auto b = scripted({"PDDdD", "PDDDd", "DDDDD"});
    b->tileAt(0, 0)->setChainReactionType(GameTile::REACTION_TYPE_HORIZONTAL);
    // Nothing has been released yet, so the count is brought up to date by hand before it is read.
    b->updateLockedCount();
    ASSERT_EQ(b->lockedTileCount(), 2);
    drag(*b, {{0, 0}, {1, 0}});
    EXPECT_EQ(b->tileAt(0, 3), nullptr);
    // The tile above it, (0, 4), goes with the beam, yet this one stays frozen: sharing a side
    // with a beam tile does not thaw it, unlike sharing one with the chain.
    EXPECT_TRUE(b->tileAt(1, 4)->locked());
    EXPECT_EQ(b->lockedTileCount(), 1);
}
