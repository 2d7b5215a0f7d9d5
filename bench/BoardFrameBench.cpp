// The chain board on screen, frame by frame, on the GL renderer (Mesa's software rasteriser
// through SDL's offscreen driver) at 1280 x 800: the board widget of the board screen, with its
// stand-in fight, drawn with the built board atlas, layouts and fonts. Two phases, each a run
// of 60 Hz frames: a chain being drawn (the mouse held down, walking a chain of one kind forward
// and back so that the line grows and is cut back), and tiles falling (a chain released, the
// removal and the refill's fall played out). For each it prints the main thread's CPU time of
// the board's update and of the frame's render (p50, p99) and the GL draw calls per frame.
// A figure, never an assertion: the aim is an update and a render of at most 2 ms at p99 and
// the tiles in one draw call per atlas.
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/BuiltLayouts.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Value.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/game/board/ChainBoard.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/ui/screen/game/GameBoard.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/data/StaticDataClass.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::runtime::Value;
using BoardView = rivetfall::ui::screen::game::GameBoard;
using TilePtr = std::shared_ptr<rivetfall::game::board::GameTile>;

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

struct Phase {
    std::string name;
    std::vector<double> update;
    std::vector<double> render;
    std::vector<int> drawCalls;

    void print() const
    {
        std::printf("%-22s frames %4zu  update p50 %.3f ms p99 %.3f ms  render p50 %.3f ms p99 %.3f ms  "
                    "draw calls p50 %d max %d\n",
                    name.c_str(), update.size(), percentile(update, 0.5) * 1e3, percentile(update, 0.99) * 1e3,
                    percentile(render, 0.5) * 1e3, percentile(render, 0.99) * 1e3,
                    drawCalls.empty() ? 0 : static_cast<int>(percentile({drawCalls.begin(), drawCalls.end()}, 0.5)),
                    drawCalls.empty() ? 0 : *std::max_element(drawCalls.begin(), drawCalls.end()));
    }
};

class BoardScreen {
  public:
    BoardScreen() : framework{nullptr, nullptr, platform::display::Rectangle{0, 0, 1280, 800}}
    {
        using namespace platform::display;
        tindrel::utils::Debugger::enabled = false;
        framework.stage()->setColor(0x2B3145);
        framework.nextFrame(0);
        content::testing::fileLayouts();
        auto& context = *framework.context();
        content::testing::addAtlasSprites(
            [&](const std::string& png) { return GLTexture::fromBitmap(context, PngCodec::readFile(png)); },
            [&](const std::string& name, std::shared_ptr<Texture> texture) {
                env.assets->textures[name] = std::move(texture);
            });
        for (const char* stem : {"dejavu_sans_32", "dejavu_sans_bold_48", "dejavu_sans_bold_outline_24"}) {
            const std::string base = content::testing::builtContent(std::string("fonts/") + stem);
            const auto font =
                std::make_shared<BitmapFont>(GLTexture::fromBitmap(context, PngCodec::readFile(base + ".png")),
                                             content::testing::readFile(base + ".fnt"));
            faces.push_back(tindrel::ui::widget::TextField::registerBitmapFont(font));
            TextField::registerBitmapFont(font);
        }
        content::testing::useTheGameStrings();
        // The game's own tuning, read from its readable source.
        const Value tweakables = Value::parse(
            content::testing::readFile(std::string(RIVETFALL_SOURCE_CONTENT_DIR) + "/data/tweakables.json"));
        tindrel::data::StaticDataManager::instance().addParsedStaticData(
            tindrel::data::StaticDataClass::of<rivetfall::data::TweakableData>(),
            std::make_shared<rivetfall::data::TweakableData>(rivetfall::data::TweakableData::RECORD_KEY,
                                                             tweakables.get("tweakables")));
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());

        view = std::make_shared<BoardView>();
        view->setX(325);
        view->setY(85);
        view->setupFromLayout(Value::parse(R"({"rows": 7, "columns": 7, "minScale": 0.6, "maxScale": 1.4,
            "attackEffectImageSet": "textures/shared/board_FX.atf:selection_cursor_0001",
            "standInFight": {"seed": 7, "element": 1, "enemyArmour": 3, "fusions": 2}})"));
        framework.stage()->addChild(view);
        view->init();
    }
    ~BoardScreen()
    {
        view->dispose();
        for (const auto& face : faces) {
            platform::display::TextField::unregisterBitmapFont(face, false);
            tindrel::ui::widget::TextField::unregisterBitmapFont(face);
        }
        tindrel::utils::Localization::dispose();
    }

    /// One frame: the board's update (its fight's clocks, its look, the effects' animations) and
    /// the drawn frame, each timed on this thread's CPU clock, into the phase.
    void frame(Phase* phase)
    {
        const double t0 = threadSeconds();
        view->update(FRAME_SECONDS * 1000.0);
        framework.advanceTime(FRAME_SECONDS);
        const double t1 = threadSeconds();
        framework.drawFrame();
        const double t2 = threadSeconds();
        // Reading a pixel back waits for the rasteriser to finish the frame before the next.
        (void)platform::display::Screenshot::capture(*framework.context(), 0, 0, 1, 1);
        if (phase) {
            phase->update.push_back(t1 - t0);
            phase->render.push_back(t2 - t1);
            phase->drawCalls.push_back(framework.renderer().frameDrawCalls());
        }
    }

    void mouse(Uint32 type, const TilePtr& tile)
    {
        const double r = tile->radius();
        const auto at = view->tileLayer()->localToGlobal({tile->x() + r, tile->y() + r});
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        framework.handleSdlEvent(e);
    }

    /// The longest path (up to `limit`) of side- or corner-adjacent tiles of one chainable kind.
    std::vector<TilePtr> longestRun(std::size_t limit) const
    {
        const auto& rules = *view->rules();
        std::vector<TilePtr> best, path;
        const std::function<void(int, int)> extend = [&](int row, int column) {
            if (path.size() > best.size())
                best = path;
            if (best.size() >= limit)
                return;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = row + dr, c = column + dc;
                    if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= rules.rows() || c >= rules.columns())
                        continue;
                    const auto next = rules.tileAt(r, c);
                    if (!next || next->type() != path.front()->type() ||
                        std::find(path.begin(), path.end(), next) != path.end())
                        continue;
                    path.push_back(next);
                    extend(r, c);
                    path.pop_back();
                }
        };
        for (int row = 0; row < rules.rows(); ++row)
            for (int column = 0; column < rules.columns(); ++column) {
                const auto tile = rules.tileAt(row, column);
                if (!tile || tile->type() > rivetfall::game::board::GameTile::TILE_TYPE_ENERGY)
                    continue;
                path = {tile};
                extend(row, column);
            }
        return best;
    }

    platform::display::Framework framework;
    tindrel::ui::testing::LayoutEnvironment env;
    std::vector<std::string> faces;
    std::shared_ptr<BoardView> view;
};

/// Draw calls of a frame with only one of the board's layers shown, for each layer in drawing
/// order (the hit area, the wells, the tiles, the line, the effects).
std::vector<int> drawCallsPerLayer(BoardScreen& screen)
{
    std::vector<int> calls;
    auto& view = *screen.view;
    for (int shown = 0; shown < view.numChildren(); ++shown) {
        for (int i = 0; i < view.numChildren(); ++i)
            view.getChildAt(i)->setVisible(i == shown);
        screen.framework.drawFrame();
        calls.push_back(screen.framework.renderer().frameDrawCalls());
    }
    for (int i = 0; i < view.numChildren(); ++i)
        view.getChildAt(i)->setVisible(true);
    return calls;
}

std::string joined(const std::vector<int>& values)
{
    std::string text;
    for (const int v : values)
        text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

} // namespace

/// With a folder argument it also writes the frames it measures at: mid-chain and mid-fall.
int main(int argc, char** argv)
{
    const std::string frames = argc > 1 ? argv[1] : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    BoardScreen screen;
    // The first fill falls in and settles before anything is measured.
    for (int i = 0; i < 120; ++i)
        screen.frame(nullptr);

    Phase drawing{"chain being drawn", {}, {}, {}};
    Phase falling{"tiles falling", {}, {}, {}};
    std::vector<int> chainLayers, fallLayers;
    for (int round = 0; round < 12; ++round) {
        const auto run = screen.longestRun(6);
        if (run.size() < 2) {
            std::printf("round %d: no chain of two on the board\n", round);
            break;
        }
        // Walk the chain forward, back and forward again, a cell every 4 frames, holding the
        // mouse down: the line grows, is cut back to its first tile and grows again.
        screen.mouse(SDL_MOUSEBUTTONDOWN, run.front());
        for (int pass = 0; pass < 5; ++pass)
            for (std::size_t i = 1; i < run.size(); ++i) {
                const std::size_t at = pass % 2 == 0 ? i : run.size() - 1 - i;
                screen.mouse(SDL_MOUSEMOTION, run[at]);
                for (int f = 0; f < 4; ++f)
                    screen.frame(&drawing);
                if (round == 0 && pass == 0 && i + 1 == run.size()) {
                    if (!frames.empty())
                        platform::display::Screenshot::writePng(*screen.framework.context(),
                                                                frames + "/board_bench_chain.png");
                    chainLayers = drawCallsPerLayer(screen);
                }
            }
        // Let go on the whole chain and play out the break, the scores and the fall.
        screen.mouse(SDL_MOUSEBUTTONUP, run.back());
        for (int f = 0; f < 90; ++f) {
            screen.frame(&falling);
            if (round == 0 && f == 30) {
                if (!frames.empty())
                    platform::display::Screenshot::writePng(*screen.framework.context(),
                                                            frames + "/board_bench_fall.png");
                fallLayers = drawCallsPerLayer(screen);
            }
        }
        for (int f = 0; f < 30; ++f)
            screen.frame(nullptr);
    }
    std::printf("board at 1280x800, 7x7, GL on the offscreen driver; CPU time of the main thread per frame\n");
    drawing.print();
    falling.print();
    std::printf("draw calls by layer (hit area, wells, tiles, line, effects): chain %s; fall %s\n",
                joined(chainLayers).c_str(), joined(fallLayers).c_str());
    return 0;
}
