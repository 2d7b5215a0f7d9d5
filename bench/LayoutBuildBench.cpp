// The cost of building a layout: a generated layout of 1,000 or 10,000 items (rows of quad
// sprites and textured sprites in nested containers, some with percentage sizes and
// alignments) built by the layout builder through the object constructor, both passes
// included, logging off as in a release run. Reported as microseconds per item (us_per_item,
// wall time; cpu_us_per_item, the thread's processor time, which a busy machine disturbs
// less), minor page faults per build and heap bytes per item (what the built tree holds of the
// heap); the teardown of each built tree is not timed.
//
// BM_LayoutBuild runs on the heap the game's start-up sets up, which keeps the memory the
// untimed teardown frees for the next build. BM_LayoutBuildOnTheDefaultHeap runs first, on
// glibc's own thresholds: the teardown hands most of the tree's memory back to the system and
// the next build pays a page fault for every page it touches again.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "platform/display/NullTexture.hpp"
#include "platform/runtime/System.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/layout/Layout.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::runtime::Value;

namespace {

constexpr int kItemsPerGroup = 20;

/// One blank texture for every name.
class BlankAssets : public tindrel::ui::IAssetLookup {
  public:
    std::shared_ptr<platform::display::Texture> getTexture(const std::string&) override { return _texture; }
    bool hasTexture(const std::string&) const override { return true; }
    std::vector<std::shared_ptr<platform::display::Texture>> getTextures(const std::string&) override
    {
        return {_texture};
    }
    std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string&) override { return nullptr; }

  private:
    std::shared_ptr<platform::display::Texture> _texture = std::make_shared<platform::display::NullTexture>(32, 32);
};

/// A root holding groups of kItemsPerGroup leaves each; `items` counts the groups and leaves.
Value generatedLayout(int items)
{
    Value groups = Value::list();
    int made = 1;
    for (int g = 0; made < items; ++g) {
        Value leaves = Value::list();
        ++made;
        for (int i = 0; i < kItemsPerGroup && made < items; ++i, ++made) {
            Value leaf;
            if (i % 2 == 0)
                leaf = Value::map({{"classType", "com.quorvane.tindrel.ui.widget.QuadSprite"},
                                   {"id", "q" + std::to_string(i)},
                                   {"width", 30},
                                   {"height", 20 + i % 5},
                                   {"color", "#336699"}});
            else
                leaf = Value::map({{"classType", "com.quorvane.tindrel.ui.SpriteBase"},
                                   {"id", "s" + std::to_string(i)},
                                   {"asset", "textures/shared/icons.atf:icon_" + std::to_string(i)}});
            if (i % 10 == 3)
                leaf.set("percentWidth", 25);
            if (i % 10 == 7)
                leaf.set("hAlign", "right");
            leaves.push(leaf);
        }
        groups.push(Value::map({{"classType", "com.quorvane.tindrel.ui.SpriteBase"},
                                {"id", "g" + std::to_string(g)},
                                {"style", "linearHorizontal"},
                                {"items", leaves}}));
    }
    return Value::map({{"layout", Value::map({{"classType", "com.quorvane.tindrel.ui.SpriteBase"},
                                              {"id", "root"},
                                              {"width", 1280},
                                              {"style", "linearVertical"},
                                              {"items", groups}})}});
}

// Bytes in use on the heap (glibc's count of allocated chunks).
double heapBytesInUse()
{
#ifdef __GLIBC__
    return static_cast<double>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

double threadCpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void buildLayouts(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    tindrel::utils::Debugger::enabled = false;
    tindrel::Engine::setObjectConstructor(std::make_shared<tindrel::core::ObjectConstructor>());
    tindrel::ui::IAssetLookup::install(std::make_shared<BlankAssets>());
    auto record = std::make_shared<tindrel::data::LayoutData>("generated", generatedLayout(items));

    double microseconds = 0;
    double cpuMicroseconds = 0;
    long pageFaults = 0;
    double heapBytes = 0;
    std::size_t built = 0;
    for (auto _ : state) {
        const auto layout = std::make_shared<tindrel::ui::layout::Layout>(record);
        const double heapBefore = heapBytesInUse();
        const long faultsBefore = minorPageFaults();
        const double cpuStart = threadCpuMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        auto root = layout->create();
        microseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        cpuMicroseconds += threadCpuMicroseconds() - cpuStart;
        pageFaults += minorPageFaults() - faultsBefore;
        heapBytes += heapBytesInUse() - heapBefore;
        built += layout->numCreated();
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        root->dispose();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(built) / static_cast<double>(state.iterations());
    state.counters["us_per_item"] = microseconds / static_cast<double>(built);
    state.counters["cpu_us_per_item"] = cpuMicroseconds / static_cast<double>(built);
    state.counters["page_faults_per_build"] = static_cast<double>(pageFaults) / static_cast<double>(state.iterations());
    state.counters["heap_bytes_per_item"] = heapBytes / static_cast<double>(built);

    tindrel::ui::IAssetLookup::install(nullptr);
    tindrel::Engine::setObjectConstructor(nullptr);
}

void BM_LayoutBuildOnTheDefaultHeap(benchmark::State& state)
{
    buildLayouts(state);
}

void BM_LayoutBuild(benchmark::State& state)
{
    // For the rest of the run, so this runs after the builds on the default heap.
    platform::runtime::System::keepFreedMemory();
    buildLayouts(state);
}

} // namespace

BENCHMARK(BM_LayoutBuildOnTheDefaultHeap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
