// bench/robot_fight_bench: the two robots of a fight on the built content, at a fight's scale on a
// 1280 x 800 stage on the offscreen GL driver, each in its busiest animation (the player's
// basebot in "physical_big", the enemy sparkbot, with both weapons, in "elemental_charged" with its
// charge orb), looping. Prints the update time (both puppets advanced by a 60 Hz tick) and the
// render time (the stage drawn and read back, so the rasteriser has finished) per frame: p50,
// p99 and the worst over the frames, beside the render of the same stage without robots (the clear
// and the readback). Figures only, never a pass or fail.
//
//   robot_fight_bench [FRAMES]    (default 3000, after 120 frames of warm-up)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuiltRobots.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void report(const char* what, const std::vector<double>& ms)
{
    std::printf("%-22s p50 %7.3f ms   p99 %7.3f ms   worst %7.3f ms\n", what, percentile(ms, 0.5), percentile(ms, 0.99),
                *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 3000;
    constexpr int WARM_UP = 120;
    tindrel::utils::Debugger::setSink([](const std::string&) {});
    using namespace platform::display;
    GLContext context(GLContextOptions{1280, 800});
    auto support = std::make_unique<GLRenderSupport>(context);
    GLRenderSupport* renderer = support.get();
    Framework framework(nullptr, 1280, 800, std::move(support));
    framework.stage()->setColor(0x2B3145);
    robotsheet::BuiltRobots robots(RIVETFALL_CONTENT_DIR, RIVETFALL_SOURCE_DATA_DIR, context);
    // The same stage without robots first: what a frame costs before the robots draw anything.
    std::vector<double> empty;
    framework.nextFrame(0);
    for (int frame = 0; frame < WARM_UP + frames; ++frame) {
        const auto start = Clock::now();
        framework.drawFrame();
        (void)Screenshot::capture(context, 0, 0, 1, 1);
        if (frame >= WARM_UP)
            empty.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    auto player = robots.pose("basebot", "physical_big", 0, 170, 560, 0.5);
    auto enemy = robots.pose("sparkbot", "elemental_charged", 0, 1110, 560, 0.5, true);
    framework.stage()->addChild(player);
    framework.stage()->addChild(enemy);
    framework.nextFrame(0);

    std::vector<double> update, render, total;
    for (int frame = 0; frame < WARM_UP + frames; ++frame) {
        const auto start = Clock::now();
        player->onUpdateAfterChildren(1000.0 / 60);
        enemy->onUpdateAfterChildren(1000.0 / 60);
        const auto updated = Clock::now();
        framework.drawFrame();
        (void)Screenshot::capture(context, 0, 0, 1, 1);
        const auto drawn = Clock::now();
        if (frame < WARM_UP)
            continue;
        const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        update.push_back(ms(start, updated));
        render.push_back(ms(updated, drawn));
        total.push_back(ms(start, drawn));
    }
    std::printf("two robots of a fight, busiest animations, 1280x800 offscreen GL, %d frames\n", frames);
    std::printf("GL draw calls per frame: %d\n", renderer->glDrawCount());
    report("empty stage render", empty);
    report("update", update);
    report("render (with readback)", render);
    report("update + render", total);
    framework.stage()->removeChildren();
    return 0;
}
