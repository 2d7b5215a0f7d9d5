// The cost of one frame of the display framework over a tree of 10,000 display objects:
// touch processing, the enter-frame broadcast, the framework's juggler and the render walk
// with the null renderer (batching included, nothing drawn). Reported per display object.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/SubTexture.hpp"
#include "platform/display/Tween.hpp"

using namespace platform::display;

namespace {

// Two benchmarks step the same fixture, Tree, which owns a Framework with a null renderer and a
// stage of groups filled with quads and images. Each builds its Tree before the timed loop and
// then calls nextFrame with a fixed sixtieth of a second per iteration, so set-up stays out of the
// figures. One leaves the tree still or moves its leaves and tweens its groups, as its argument
// says; the other flattens the groups first.
constexpr int kGroups = 100;
constexpr int kLeavesPerGroup = 99; // 100 groups + 9,900 leaves = 10,000 objects

// The frame listeners capture this, so a Tree must stay at the address where it was built. The
// leaves vector shares ownership with the groups and gives the benchmark direct access without
// walking the stage.
struct Tree {
    std::unique_ptr<Framework> framework;
    std::vector<std::shared_ptr<DisplayObject>> leaves;
    int objects = 0;
    int listener = 0;

    Tree()
    {
        auto renderer = std::make_unique<NullRenderer>();
        renderer->setRecordDraws(false);
        framework = std::make_unique<Framework>(nullptr, 1280, 800, std::move(renderer));
        framework->start();
        const auto atlas = std::make_shared<NullTexture>(512, 512);
        const auto regionA = std::make_shared<SubTexture>(atlas, Rectangle{0, 0, 32, 32});
        const auto regionB = std::make_shared<SubTexture>(atlas, Rectangle{32, 0, 32, 32});
        auto& stage = *framework->stage();
        for (int g = 0; g < kGroups; ++g) {
            auto group = std::make_shared<DisplayObjectContainer>();
            // Groups form a 10 by 10 grid: g = 37 lands at x 7 * 128 = 896, y 3 * 80 = 240.
            group->setX((g % 10) * 128.0);
            group->setY((g / 10) * 80.0);
            stage.addChild(group);
            ++objects;
            for (int i = 0; i < kLeavesPerGroup; ++i) {
                std::shared_ptr<DisplayObject> leaf;
                if (i % 3 == 0)
                    leaf = std::make_shared<Quad>(8, 8, 0xFFFFFF);
                else
                    leaf = std::make_shared<Image>(i % 3 == 1 ? regionA : regionB);
                // Both index operations are integer and run before the multiplication, giving rows
                // of 11: i = 25 lands at x 30, y 16.
                leaf->setX(i % 11 * 10.0);
                leaf->setY(i / 11 * 8.0);
                leaf->setRotation(i * 0.01);
                if (i % 10 == 0) // a tenth of the objects listen for the frame notice
                    leaf->addEventListener(Event::ENTER_FRAME,
                                           EventListener::keyed(&listener, "f", [this](Event&) { ++listener; }));
                group->addChild(leaf);
                leaves.push_back(leaf);
                ++objects;
            }
        }
    }
};

void BM_UpdateAndRenderTree(benchmark::State& state)
{
    Tree tree;
    const bool moving = state.range(0) != 0;
    if (moving) // one tween per group on the framework's clock, and every leaf moved each frame
        for (int g = 0; g < kGroups; ++g) {
            // At 1/60 a frame, a duration of 1e9 would take 60 billion frames, so the tweens do
            // not finish during the run.
            auto tween = std::make_shared<Tween>(tree.framework->stage()->getChildAt(g), 1e9);
            tween->animate("alpha", 0.5);
            tree.framework->juggler().add(tween);
        }
    double offset = 0;
    for (auto _ : state) {
        if (moving) {
            offset += 0.5;
            // These setX calls sit inside the timed loop, so the moving figure includes them.
            for (const auto& leaf : tree.leaves)
                leaf->setX(leaf->x() + (offset > 10 ? -0.5 : 0.5));
            if (offset > 20)
                offset = 0;
        }
        tree.framework->nextFrame(1.0 / 60);
    }
    const auto& renderer = dynamic_cast<NullRenderer&>(tree.framework->renderer());
    state.counters["objects"] = tree.objects;
    state.counters["batches"] = renderer.batches();
    state.counters["quads"] = renderer.quads();
    // The flags multiply by the iterations, divide by the time and invert, giving seconds per
    // object per frame: a 2 ms frame over 10,000 objects reads as 200 ns.
    state.counters["per_object"] =
        benchmark::Counter(tree.objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RenderFlattenedTree(benchmark::State& state)
{
    Tree tree;
    // The cast result is used unchecked; it holds because Tree adds only containers to the stage.
    for (int g = 0; g < kGroups; ++g)
        std::dynamic_pointer_cast<DisplayObjectContainer>(tree.framework->stage()->getChildAt(g))->flatten();
    for (auto _ : state)
        tree.framework->nextFrame(1.0 / 60);
    state.counters["per_object"] =
        benchmark::Counter(tree.objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_UpdateAndRenderTree)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFlattenedTree)->Unit(benchmark::kMicrosecond);
