// The per-frame cost of a scrolling container of 1,000 items (quad sprites in a column):
// 600 frames of the container's update walk while an eased scroll runs back and forth along
// the content, each frame clamping, snapping and walking every item. Reported as microseconds
// per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "platform/runtime/Value.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"
#include "tindrel/ui/widget/ScrollingContainer.hpp"

using platform::runtime::Value;
using tindrel::ui::widget::QuadSprite;
using tindrel::ui::widget::ScrollingContainer;

namespace {

constexpr int kItems = 1000;
constexpr int kFrames = 600;
constexpr double kFrameMillis = 1000.0 / 60;

std::shared_ptr<ScrollingContainer> makeContainer()
{
    auto container = std::make_shared<ScrollingContainer>();
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_shared<QuadSprite>();
        item->setWidth(380);
        item->setHeight(40);
        item->setY(i * 44);
        container->addChild(item);
    }
    container->setupFromLayout(Value::map({{"id", "list"}, {"width", 400}, {"height", 600},
                                           {"animatePixelsPerSecond", 4000}, {"mouseWheelScroll", false}}));
    return container;
}

void BM_ScrollingContainerFrame(benchmark::State& state)
{
    const auto container = makeContainer();
    const double bottom = container->bottomPos();
    bool down = true;
    double totalMicros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame % 120 == 0) {
                container->scrollTo(NAN, down ? bottom : 0, true);
                down = !down;
            }
            container->update(kFrameMillis);
        }
        benchmark::DoNotOptimize(container->panel()->y());
        totalMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["us_per_frame"] = totalMicros / (static_cast<double>(state.iterations()) * kFrames);
    container->dispose();
}

} // namespace

BENCHMARK(BM_ScrollingContainerFrame)->Unit(benchmark::kMillisecond);
