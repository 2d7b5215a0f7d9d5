// The engine text field: glyphs laid out per second for a screen full of bitmap-font text
// (the build's baked DejaVu Sans 16), and the cost of one update of a rendered-path field
// (native text drawn into a bitmap and made a texture). Without a GPU: the page texture has no
// pixels, so the figures are the layout's and the native renderer's alone.
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/NullTexture.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using platform::display::BitmapFont;
using tindrel::ui::widget::TextField;

namespace {

std::shared_ptr<BitmapFont> bakedFont()
{
    std::ifstream in(std::string(RIVETFALL_BAKED_FONTS_DIR) + "/dejavu_sans_16.fnt");
    std::stringstream xml;
    xml << in.rdbuf();
    return std::make_shared<BitmapFont>(std::make_shared<platform::display::NullTexture>(256, 256), xml.str());
}

// 40 lines of 80 characters: a 1280 by 800 screen of 16-pixel text.
std::string screenOfText(char first)
{
    std::string text;
    for (int line = 0; line < 40; ++line) {
        for (int c = 0; c < 80; ++c)
            text += (c % 7 == 6) ? ' ' : static_cast<char>(first + (line + c) % 26);
        text += '\n';
    }
    return text;
}

void BM_BitmapFontScreenOfText(benchmark::State& state)
{
    TextField::disposeStaticData();
    TextField::registerBitmapFont(bakedFont(), "body");
    const auto field = std::make_shared<TextField>();
    field->setup(1280, 800, "", "body", 16, 0xFFFFFF);
    field->setHAlign("left");
    field->setVAlign("top");
    const std::string texts[2] = {screenOfText('A'), screenOfText('a')};
    std::int64_t glyphs = 0;
    int i = 0;
    for (auto _ : state) {
        field->setText(texts[i++ & 1]);
        field->redraw();
        glyphs += 40 * 80;
    }
    state.counters["glyphs_per_s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
    TextField::disposeStaticData();
}
BENCHMARK(BM_BitmapFontScreenOfText)->Unit(benchmark::kMicrosecond);

void BM_RenderedTextFieldUpdate(benchmark::State& state)
{
    TextField::disposeStaticData();
    const auto field = std::make_shared<TextField>();
    field->setup(300, 60, "", "Arial", 14, 0xFFFFFF);
    int score = 0;
    for (auto _ : state) {
        field->setText("Score: " + std::to_string(++score) + " rivets in a row");
        field->redraw();
    }
    state.counters["updates_per_s"] = benchmark::Counter(static_cast<double>(score), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderedTextFieldUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
