// The JSON parser on outside text of the shape that once made it quadratic: a list of empty
// objects, `[{},{},...]`, at 10,000, 100,000 and 1,000,000 items (a cache catalog or an
// analytics reply is such a list). Reports the time per parse, bytes per second and the fitted
// complexity, which is O(N) when each object costs the same however long the list.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

#include "platform/runtime/Value.hpp"

namespace {

std::string emptyObjects(std::int64_t count)
{
    std::string text = "[";
    for (std::int64_t i = 0; i < count; ++i)
        text += i ? ",{}" : "{}";
    text += "]";
    return text;
}

void BM_ParseListOfEmptyObjects(benchmark::State& state)
{
    const std::string text = emptyObjects(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::runtime::Value::parse(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseListOfEmptyObjects)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
