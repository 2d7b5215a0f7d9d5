// The board screen of the screen demo in the started game's window, played with the mouse
// through SDL's event queue as a person plays it: the board draws its tiles once its atlas has
// arrived, a press and a move draw a chain, the screen stays up while the button is held for
// longer than a timed demo lasts, and the release breaks the chain's tiles. Frames of the
// board at rest and of the drawn chain are written to the build tree's frames folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ScreenDemo.hpp"
#include "content/StartedGame.hpp"
#include "platform/display/Screenshot.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace {

using content::testing::StartedGame;
using tindrel::core::ScreenManager;
using BoardView = rivetfall::ui::screen::game::GameBoard;
using TilePtr = std::shared_ptr<rivetfall::game::board::GameTile>;

void queueMouse(Uint32 type, double x, double y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<Sint32>(x);
        event.motion.y = static_cast<Sint32>(y);
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
    }
    SDL_PushEvent(&event);
}

/// Two side-by-side tiles of one chainable kind (physical, elemental, defense, energy).
std::optional<std::pair<TilePtr, TilePtr>> neighboursOfOneKind(const rivetfall::game::board::ChainBoard& rules)
{
    for (int row = 0; row < rules.rows(); ++row)
        for (int column = 0; column + 1 < rules.columns(); ++column) {
            const auto a = rules.tileAt(row, column);
            const auto b = rules.tileAt(row, column + 1);
            if (a && b && a->type() == b->type() && a->type() <= rivetfall::game::board::GameTile::TILE_TYPE_ENERGY)
                return std::make_pair(a, b);
        }
    return std::nullopt;
}

void writeFrame(StartedGame& game, const std::string& name)
{
    std::filesystem::create_directories(RIVETFALL_FRAME_OUTPUT_DIR);
    game.framework().drawFrame();
    platform::display::Screenshot::writePng(*game.framework().context(),
                                            std::string(RIVETFALL_FRAME_OUTPUT_DIR) + "/" + name);
}

} // namespace

TEST(BoardScreenDemo, APersonDrawsAChainWithTheMouseAndItsReleaseBreaksTheTiles)
{
    StartedGame game{false, false};
    std::shared_ptr<app::ScreenDemo> demo;
    std::shared_ptr<BoardView> board;
    std::pair<TilePtr, TilePtr> chain;
    const auto centre = [&](const TilePtr& tile) {
        const double r = tile->radius();
        return board->tileLayer()->localToGlobal({tile->x() + r, tile->y() + r});
    };
    std::size_t heldChain = 0;
    bool upWhileHeld = false;
    bool firstTileLeft = false;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             demo = app::ScreenDemo::run(*game.engine->root()->gameLoop(), *game.engine->root(),
                                         RIVETFALL_BOARD_SCREEN_LAYOUT, app::ScreenDemo::HOLD_UNTIL_CLOSED);
         }},
        // The real screen replaces its stand-in, the board draws once its atlas is there and
        // opens for touches once its first fill has landed.
        {[&] {
             const auto screen = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG);
             board = screen ? screen->getLayoutItem<BoardView>("gameBoard") : nullptr;
             return board && board->rules() && board->rules()->tileAt(0, 0) &&
                    board->spriteOf(board->rules()->tileAt(0, 0).get()) != nullptr &&
                    board->rules()->blockInputCount() == 0;
         },
         [] {}},
        {[] { return true; },
         [&] {
             writeFrame(game, "board_screen_demo_at_rest.png");
             const auto pair = neighboursOfOneKind(*board->rules());
             ASSERT_TRUE(pair.has_value()) << "a seeded board has two neighbours of one kind";
             chain = *pair;
             const auto from = centre(chain.first);
             queueMouse(SDL_MOUSEBUTTONDOWN, from.x, from.y);
         }},
        // The pointer moves over a frame or two, as a hand does.
        StartedGame::wait(2),
        {[] { return true; },
         [&] {
             const auto from = centre(chain.first), to = centre(chain.second);
             queueMouse(SDL_MOUSEMOTION, (from.x + to.x) / 2, from.y);
         }},
        StartedGame::wait(2),
        {[] { return true; },
         [&] {
             const auto to = centre(chain.second);
             queueMouse(SDL_MOUSEMOTION, to.x, to.y);
         }},
        // Held for longer than a timed demo keeps its screen.
        StartedGame::wait(app::ScreenDemo::DEFAULT_HOLD_TICKS + 10),
        {[] { return true; },
         [&] {
             heldChain = board->rules()->selection().size();
             upWhileHeld = ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG) != nullptr;
             writeFrame(game, "board_screen_demo_chain.png");
             const auto to = centre(chain.second);
             queueMouse(SDL_MOUSEBUTTONUP, to.x, to.y);
         }},
        StartedGame::wait(3),
        {[] { return true; },
         [&] {
             firstTileLeft = board->rules()->tileAt(chain.first->row(), chain.first->column()) != chain.first;
         }},
    }));
    EXPECT_EQ(heldChain, 2u) << "the press and the move reached the board as touches";
    EXPECT_TRUE(upWhileHeld) << "the screen stays up for a person";
    EXPECT_TRUE(firstTileLeft) << "the release broke the chain's tiles";
    EXPECT_FALSE(demo->popped());
}
