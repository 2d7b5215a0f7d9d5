// Native text throughput for a paragraph of 2,000 characters, word-wrapped in a 400-pixel
// box at 14 pixels: laying it out (breaking and measuring), drawing it into a bitmap, and
// both, reported as characters per second.
#include <benchmark/benchmark.h>
#include <string>

#include "platform/display/NativeText.hpp"

using namespace platform::display;

namespace {

// Three benchmarks run one NativeText object over the same generated paragraph, timing layout,
// drawing, and the two together. Text, renderer and bitmap are prepared before each timed loop,
// and a shared helper turns the iteration count into characters per second afterwards.
constexpr std::size_t kCharacters = 2000;

std::string paragraph()
{
    const std::string words[] = {"rivet", "chain", "falls", "over", "the", "board", "and", "strikes", "a",
                                 "shield", "while", "combos", "climb", "higher"};
    std::string text;
    for (std::size_t i = 0; text.size() < kCharacters; ++i) {
        if (!text.empty())
            text += ' ';
        text += words[(i * 7) % std::size(words)];
    }
    // The loop stops at or beyond the limit, so the cut makes the length exactly the count that
    // report multiplies by, even if the last word is split.
    text.resize(kCharacters);
    return text;
}

NativeText renderer(const std::string& text)
{
    NativeTextFormat format;
    format.font = "Arial";
    format.size = 14;
    format.kerning = true;
    NativeText native;
    native.setFormat(format);
    native.setWordWrap(true);
    native.setWidth(400);
    native.setHeight(2000);
    native.setText(text);
    return native;
}

void report(benchmark::State& state)
{
    // Called after the loop, when the iteration count is final: 1,000 rounds in 0.5 s give 4
    // million characters per second.
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kCharacters),
                                                   benchmark::Counter::kIsRate);
}

void BM_NativeTextLayout(benchmark::State& state)
{
    const std::string text = paragraph();
    NativeText native = renderer(text);
    for (auto _ : state) {
        native.setText(""); // a new text each round, so the layout is not kept
        native.setText(text);
        // The height depends on where the lines break, so reading it requires the layout;
        // DoNotOptimize keeps the result in use.
        benchmark::DoNotOptimize(native.textHeight());
    }
    report(state);
}

void BM_NativeTextDraw(benchmark::State& state)
{
    NativeText native = renderer(paragraph());
    // The width matches the 400 set in renderer. The cast drops the fraction and 4 spare rows
    // cover it: a height of 700.6 gives 704 rows.
    BitmapData bitmap(400, static_cast<int>(native.textHeight()) + 4);
    for (auto _ : state) {
        native.draw(bitmap);
        benchmark::ClobberMemory();
    }
    report(state);
}

void BM_NativeTextLayoutAndDraw(benchmark::State& state)
{
    const std::string text = paragraph();
    NativeText native = renderer(text);
    // Measured once, this size stays valid because every round sets the same text again.
    BitmapData bitmap(400, static_cast<int>(native.textHeight()) + 4);
    for (auto _ : state) {
        native.setText("");
        native.setText(text);
        native.draw(bitmap);
        benchmark::ClobberMemory();
    }
    report(state);
}

} // namespace

BENCHMARK(BM_NativeTextLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeTextDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeTextLayoutAndDraw)->Unit(benchmark::kMicrosecond);
