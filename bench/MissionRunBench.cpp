// Mission runs per second: seeded scripted runs of the mission fixture's two missions, won and
// lost in turn, each on a fresh player, with their rewards, wear and analytics events.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "rivetfall/core/CustomObjectConstructorAndroid.hpp"
#include "rivetfall/data/GameDataCheck.hpp"
#include "rivetfall/data/MissionSimulation.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

void BM_MissionRun(benchmark::State& state)
{
    tindrel::utils::Debugger::enabled = false;
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorAndroid>());
    const auto loaded = rivetfall::data::GameDataCheck::load(RIVETFALL_MISSION_CONTENT_DIR);
    if (!loaded.errors.empty()) {
        state.SkipWithError(loaded.errors.front().c_str());
        return;
    }
    std::uint64_t seed = 0;
    for (auto _ : state) {
        const auto result =
            rivetfall::data::MissionSimulation::run(seed % 2 == 0 ? "mission1" : "mission2", seed, seed % 3 != 0);
        benchmark::DoNotOptimize(result.totalScore);
        ++seed;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = mission runs");
    tindrel::analytics::AnalyticsManager::dispose();
    tindrel::data::StaticDataManager::dispose();
    tindrel::Engine::setObjectConstructor(nullptr);
}
BENCHMARK(BM_MissionRun)->Unit(benchmark::kMicrosecond);

} // namespace
