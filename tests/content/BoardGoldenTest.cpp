// The chain board drawn with the built board atlas, its layouts and fonts, driven by SDL mouse
// events through the display framework, compared with golden images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "content/DrawnContent.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/BoardTestSupport.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/ScriptedDrag.hpp"
#include "rivetfall/game/fight/FightContext.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/utils/Random.hpp"

using platform::runtime::Value;
namespace rules = rivetfall::game;
using BoardView = rivetfall::ui::screen::game::GameBoard;

namespace {

const std::string CURSOR_IMAGE_SET = "textures/shared/board_FX.atf:selection_cursor_0001";

// Motion and button events use different members of SDL's event union, so the position must go
// into the one that matches the type. A motion also carries the left button's mask, which marks it
// as a drag with the button held.
SDL_Event mouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Joins the rules' board, its view and the display framework on one stage. A test sets up the
// robots, calls show() with the rows it wants, then moves time with step() and plays the mouse
// with drag() or deliver().
class TheBoardDrawn : public content::testing::DrawnContent {
  protected:
    TheBoardDrawn() : DrawnContent(platform::display::Rectangle{0, 0, 1280, 800}, 0x2B3145)
    {
        // The texture table has seven rows of seven entries, one for each cell of the boards that
        // show() is given here.
        rivetfall::testing::addBoardTweakables(R"(, "actionEffectThreshold_Big": 15, "actionEffectThreshold_Super": 30,
            "actionEffectThreshold_Mega": 50, "closedTileTextureLocations": [["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"],["0","0","0","0","0","0","0"]])");
        context = std::make_unique<rules::fight::FightContext>(rules::fight::FightContext::Seeds{5, 6});
        // The board's effects are built from the game's layouts by the game's registry.
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
    }
    // The view is bound to the board, so it is disposed of first. Either may be null when a test
    // fails before creating it.
    ~TheBoardDrawn() override
    {
        if (view)
            view->dispose();
        if (board)
            board->dispose();
    }

    // Takes one string per row and one letter per column; in the tests below lower case stands for
    // frozen tiles, # for closed cells and B for bombs. The rows are scripted before the match
    // starts, so that the opening board is the one asked for.
    void show(const std::vector<std::string>& rows)
    {
        rules::board::BoardLayout layout;
        layout.rows = static_cast<int>(rows.size());
        // The width is fixed, so every row string needs seven letters.
        layout.columns = 7;
        board = std::make_shared<rules::board::ChainBoard>(*context, layout);
        rivetfall::testing::script(*context, *board, rows);
        board->setupForPlayer(0, &owner, &enemy, rivetfall::testing::onlyType(0), Value());
        board->onMatchStart();
        view = std::make_shared<BoardView>();
        // Seven cells of 90 make 630, so this offset centres the board on the 1280 by 800 stage.
        // drag() repeats both numbers to find a cell and must change with them.
        view->setX(325);
        view->setY(85);
        // As the board screen's layout gives it: the line's cursor and its scale range.
        view->setupFromLayout(Value::map({{"rows", layout.rows},
                                          {"columns", layout.columns},
                                          {"minScale", 0.6},
                                          {"maxScale", 1.4},
                                          {"attackEffectImageSet", CURSOR_IMAGE_SET}}));
        framework.stage()->addChild(view);
        view->init();
        view->bind(*context, board, &owner);
        // Gives the view and the framework a first update without moving the clocks.
        step(0.0);
    }
    /// Puts an event on SDL's queue and hands everything queued to the display framework, as
    /// the game's loop does.
    void deliver(const SDL_Event& event)
    {
        // SDL_PushEvent takes a pointer to a non-const event, hence the copy.
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
        SDL_Event queued;
        while (SDL_PollEvent(&queued))
            framework.handleSdlEvent(queued);
    }
    // Moves the rules, the view and the framework by the same time, rules first, so the view
    // updates from the state this step has reached. The view counts in milliseconds, the other two
    // in seconds.
    void step(double seconds)
    {
        context->clocks().advance(seconds);
        view->update(seconds * 1000.0);
        framework.advanceTime(seconds);
    }
    /// Presses on the first cell ({row, column}), moves through the others and, when told, lets go.
    void drag(const std::vector<std::pair<int, int>>& cells, bool release)
    {
        // Aims at cell middles: {0, 2} gives x = 325 + 180 + 45 = 550 and y = 85 + 45 = 130. Each
        // cell takes 0.05 seconds, so a chain of five moves the clocks on by a quarter of a
        // second.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int x = 325 + cells[i].second * 90 + 45, y = 85 + cells[i].first * 90 + 45;
            framework.handleSdlEvent(mouse(i == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEMOTION, x, y));
            step(0.05);
        }
        if (release) {
            // Releases over the last cell, so the list must not be empty. No step follows; the
            // caller decides how much time passes after the release.
            const auto& last = cells.back();
            framework.handleSdlEvent(mouse(SDL_MOUSEBUTTONUP, 325 + last.second * 90 + 45, 85 + last.first * 90 + 45));
        }
    }

    // Declared before the board and the view, and so destroyed after them, as both were given a
    // reference to it.
    std::unique_ptr<rules::fight::FightContext> context;
    rivetfall::testing::BoardRobot owner{0};
    rivetfall::testing::BoardRobot enemy{1};
    std::shared_ptr<rules::board::ChainBoard> board;
    std::shared_ptr<BoardView> view;
};

} // namespace

TEST_F(TheBoardDrawn, AFullBoardAtRestShowsEveryTileInItsWell)
{
    show({"PEDNFCP", "DDNNPPE", "CPEDNFD", "PPPEEDD", "NNCCPPE", "EDNPFCD", "PDENCPP"});
    step(1.0);
    expectStageMatches("board_at_rest.png");
}

TEST_F(TheBoardDrawn, AChainOfFiveBeingDrawnShowsItsLineHighlightsAndDimmedOthers)
{
    enemy.armour = 3;
    show({"PPPPPDE", "DDNNEEE", "CNEDNFD", "NNNEEDD", "NNCCEDE", "EDNEFCD", "EDENCEE"});
    step(1.0);
    // The button stays down, so the selection and its line are still there when the frame is
    // taken.
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, false);
    step(0.1);
    EXPECT_EQ(board->selection().size(), 5u);
    expectStageMatches("board_chain_of_five.png");
}

TEST_F(TheBoardDrawn, FrozenTilesBombsAndEveryKindSideBySide)
{
    show({"PEDNFCS", "HBKppdd", "#######", "PPEEDDN", "ppeeddn", "BBBHHSS", "CFCFNPE"});
    step(1.0);
    expectStageMatches("board_kinds.png");
}

TEST_F(TheBoardDrawn, TheFrameAfterAReleaseShowsBreakFramesScoresAndAnArrowsBeam)
{
    enemy.armour = 3;
    show({"PPPPPDE", "DDNNEEE", "CNEDNFD", "NNNEEDD", "NNCCEDE", "EDNEFCD", "EDENCEE"});
    // Tiles exist only once show() has run, so the third tile of the coming chain is turned into
    // an arrow here, before the drag.
    board->tileAt(0, 2)->setChainReactionType(rules::board::GameTile::REACTION_TYPE_VERTICAL);
    // Gives the five tiles of the chain 10, 20, 30, 40 and 50, so each score in the picture tells
    // which tile it belongs to.
    board->setTileScorer([](int index, int, int) { return 10 * (index + 1); });
    step(1.0);
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, true);
    // drag() does not step after the release, so this updates everything once while no time
    // passes.
    step(0.0);
    // The rules took the chain off the board and listed its removals, the arrow's beam with them.
    EXPECT_TRUE(board->selection().empty());
    // The cell is still empty at this moment; no new tile has taken the place of the removed one.
    EXPECT_EQ(board->tileAt(0, 0), nullptr);
    // A fifth of a second at sixty frames a second: the breaks half way, the beam on its way.
    for (int frame = 0; frame < 12; ++frame)
        step(1.0 / 60.0);
    expectStageMatches("board_after_release.png");
}

TEST_F(TheBoardDrawn, AScriptedDragThroughSdlMouseEventsSendsTheRulesChainEventsInOrder)
{
    namespace drag = rivetfall::testing;
    drag::addChainTweakables(R"(, "actionEffectThreshold_Big": 15, "actionEffectThreshold_Super": 30,
        "actionEffectThreshold_Mega": 50)");
    // Replacing the context works here because show() was not called, so no board or view refers
    // to the old one.
    context = std::make_unique<rules::fight::FightContext>(rules::fight::FightContext::Seeds{3, 4});
    rules::board::BoardLayout layout;
    layout.rows = static_cast<int>(drag::SCRIPTED_DRAG_BOARD.size());
    layout.columns = static_cast<int>(drag::SCRIPTED_DRAG_BOARD[0].size());
    board = std::make_shared<rules::board::ChainBoard>(*context, layout);
    drag::script(*context, *board, drag::SCRIPTED_DRAG_BOARD);
    board->setupForPlayer(0, &owner, &enemy, drag::onlyType(0), Value());
    board->onMatchStart();
    enemy.armour = drag::SCRIPTED_DRAG_ENEMY_ARMOUR;
    board->setEnemyBot(&enemy);
    view = std::make_shared<BoardView>();
    // No cursor images or scale range are given, as this test compares events and not a picture.
    view->setupFromLayout(Value::map({{"rows", layout.rows}, {"columns", layout.columns}}));
    view->setX(325);
    view->setY(85);
    framework.stage()->addChild(view);
    view->init();
    view->bind(*context, board, &owner);
    step(0.5);
    // Listening starts after the half second above, so events from the start of the match stay out
    // of the log.
    drag::FightEventLog log;
    log.listenTo(*context);

    // One mouse event a frame, at sixty frames a second, the button held from press to release.
    for (const auto& touch : drag::SCRIPTED_DRAG_TOUCHES) {
        // Any phase other than Began and Ended becomes a motion with the button held.
        const Uint32 type = touch.phase == rules::board::TouchPhase::Began   ? SDL_MOUSEBUTTONDOWN
                            : touch.phase == rules::board::TouchPhase::Ended ? SDL_MOUSEBUTTONUP
                                                                             : SDL_MOUSEMOTION;
        // The touches are relative to the board, so its offset is added. Unlike drag(), this sends
        // the event through SDL's own queue.
        deliver(mouse(type, 325 + touch.x, 85 + touch.y));
        step(1.0 / 60.0);
    }
    EXPECT_TRUE(board->selection().empty()) << "the release reached the rules";
    // Runs another 0.6 seconds, so that events which follow the release later are logged before
    // the comparison, which wants the exact list in order.
    for (int frame = 0; frame < 36; ++frame)
        step(1.0 / 60.0);
    EXPECT_THAT(log.lines, testing::ElementsAreArray(drag::SCRIPTED_DRAG_EVENTS));
}

TEST_F(TheBoardDrawn, FrozenTilesBesideAChainShowTheirIceAboutToBreak)
{
    show({"PPPPDDE", "pdppeDD", "DDNNEEE", "ppddnnE", "NNCCEDE", "EDNEFCD", "EDENCEE"});
    step(1.0);
    // The chain covers the first four cells of the top row, right above four of the five frozen
    // tiles in the second.
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false);
    step(0.1);
    // The chain would thaw the four frozen tiles below it; the fifth and those of the fourth row
    // stay whole.
    EXPECT_EQ(board->lockedTileSelection().size(), 4u);
    expectStageMatches("board_frozen_unlock_preview.png");
}

TEST_F(TheBoardDrawn, BombsShowTheirCountdownsBesideClosedCells)
{
    show({"BPB#BPD", "PB##BDD", "DDNNEEE", "B#B#B#B", "NNCCEDE", "EDBEBCD", "EDENCEE"});
    // Three bombs get strengths of their own, so the picture shows different countdowns; the
    // others keep what the board gave them.
    board->tileAt(0, 0)->setPowerUpStrength(1);
    board->tileAt(0, 2)->setPowerUpStrength(2);
    board->tileAt(3, 0)->setPowerUpStrength(9);
    step(1.0);
    expectStageMatches("board_bombs.png");
}

TEST_F(TheBoardDrawn, AFireRobotsElementalChainTrailsEmbersAlongEachSegmentOfItsLine)
{
    using tindrel::animation::particle::ParticleSystem;
    // The embers' scatter comes from a seeded stream, so the frame is the same on every run.
    ParticleSystem::setDefaultRandom(std::make_shared<tindrel::utils::Random>(11));
    useBuiltParticles();
    owner.elementValue = 1;
    show({"EEEEDDP", "DDNNPPP", "CNPDNFD", "NNNPPDD", "NNCCPDP", "PDNPFCD", "PDPNCPP"});
    // Sets the fire element on the four tiles explicitly, before the drag, so that the chain is a
    // fire chain whatever the script gave them.
    for (int column = 0; column < 4; ++column)
        board->tileAt(0, column)->changeType(rivetfall::game::board::GameTile::TILE_TYPE_ELEMENTAL,
                                             rivetfall::game::board::GameTile::ELEMENT_FIRE);
    step(1.0);
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false);
    step(0.4);
    // The default stream is shared by later tests, so it is reset before the ASSERT, which could
    // leave the test early.
    ParticleSystem::setDefaultRandom(nullptr);
    ASSERT_EQ(board->selection().size(), 4u);
    expectStageMatches("board_fire_chain_trail.png");
}
