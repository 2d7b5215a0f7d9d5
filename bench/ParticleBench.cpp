// Frame time of particle emitters on the GL renderer (Mesa's software rasteriser through SDL's
// offscreen driver): one emitter holding 8,192 live particles, and 20 emitters of 500, each
// frame an update of 16.7 ms and a drawn frame. Reports the GL draw calls per frame.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/utils/Debugger.hpp"

using namespace platform::display;
using tindrel::animation::particle::ParticleConfig;
using tindrel::animation::particle::ParticleSystem;

namespace {

// A long-lived, slow config so that a started emitter stays full: `count` particles of 4 s.
std::string config(int count)
{
    // Only maxParticles varies between benchmarks. With no variance on the 4 s life span, a
    // particle lives for about 240 updates of 16.7 ms. Start sizes range from 8 to 16.
    return R"(<particleEmitterConfig><texture name="dot.png"/>
  <sourcePositionVariance x="300" y="200"/><speed value="20"/><speedVariance value="10"/>
  <particleLifeSpan value="4"/><particleLifespanVariance value="0"/>
  <angle value="0"/><angleVariance value="180"/><gravity x="0" y="5"/>
  <radialAcceleration value="0"/><tangentialAcceleration value="0"/>
  <radialAccelVariance value="0"/><tangentialAccelVariance value="0"/>
  <startColor red="1" green="0.8" blue="0.3" alpha="1"/><startColorVariance red="0" green="0" blue="0" alpha="0"/>
  <finishColor red="1" green="0.2" blue="0.2" alpha="0"/><finishColorVariance red="0" green="0" blue="0" alpha="0"/>
  <maxParticles value=")" +
           std::to_string(count) + R"("/><startParticleSize value="12"/><startParticleSizeVariance value="4"/>
  <finishParticleSize value="4"/><FinishParticleSizeVariance value="0"/><emitterType value="0"/>
  <maxRadius value="0"/><maxRadiusVariance value="0"/><minRadius value="0"/>
  <rotatePerSecond value="0"/><rotatePerSecondVariance value="0"/>
  <blendFuncSource value="1"/><blendFuncDestination value="1"/>
  <rotationStart value="0"/><rotationStartVariance value="0"/><rotationEnd value="90"/><rotationEndVariance value="0"/>
</particleEmitterConfig>)";
}

BitmapData dot()
{
    BitmapData b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre 7.5 lies between pixels 7 and 8, which makes the dot symmetric. Distance
            // is scaled so that 1 is the rim: pixel (7, 7) gets 0.088 and the corner (0, 0) gets
            // 1.33.
            const double d = std::hypot(x - 7.5, y - 7.5) / 8;
            // Beyond the rim 1 - d is negative and would wrap to a huge unsigned number, so it is
            // replaced by 0. Pixel (7, 7) becomes 232.
            const auto v = static_cast<std::uint32_t>(d >= 1 ? 0 : std::lround((1 - d) * 255));
            // All four bytes hold the same value, 232 giving 0xE8E8E8E8, which is white already
            // multiplied by its alpha; channel order therefore makes no difference.
            b.setPixel(x, y, v << 24 | v << 16 | v << 8 | v);
        }
    return b;
}

void runEmitters(benchmark::State& state, int systems, int particles)
{
    // The sink is process-wide: log text is discarded while the emitters run, and the last line of
    // this function puts the null sink back.
    tindrel::utils::Debugger::setSink([](const std::string&) {});
    auto context = std::make_unique<GLContext>(GLContextOptions{1280, 800});
    auto renderer = std::make_unique<GLRenderSupport>(*context);
    // Taken before the move below empties the unique_ptr. The framework then owns the renderer, so
    // this pointer is valid only until framework.reset().
    GLRenderSupport* support = renderer.get();
    auto framework = std::make_unique<Framework>(nullptr, 1280, 800, std::move(renderer));
    auto holder = std::make_shared<tindrel::ui::SpriteBase>();
    framework->stage()->addChild(holder);
    const auto parsed = ParticleConfig::parse(config(particles));
    const auto texture = GLTexture::fromBitmap(*context, dot());
    std::vector<std::shared_ptr<ParticleSystem>> emitters;
    for (int i = 0; i < systems; ++i) {
        auto emitter = std::make_shared<ParticleSystem>(*parsed, texture);
        // Emitters fill rows of five centred on x 640: i = 7 lands at x 640, y 300. A single
        // emitter sits at x 400, y 200.
        emitter->setX(640 + (i % 5 - 2) * 120.0);
        emitter->setY(400 + (i / 5 - 2) * 100.0);
        emitter->start();
        // Filling the emitter here, before the loop, puts the full load on the first timed frame
        // instead of timing a gradual build-up.
        emitter->populate(particles);
        holder->addChild(emitter);
        emitters.push_back(emitter);
    }
    int live = 0;
    for (auto _ : state) {
        // The step is fixed rather than measured, so a slow machine simulates the same motion per
        // frame as a fast one.
        holder->update(16.7);
        framework->drawFrame();
        // Reading a pixel back waits for the rasteriser to finish the frame.
        benchmark::DoNotOptimize(Screenshot::capture(*context, 0, 0, 1, 1));
    }
    // Counted once after the last frame, so the figure is the final state and not an average; it
    // shows whether the emitters stayed full.
    for (const auto& e : emitters)
        live += e->numParticles();
    state.counters["particles"] = live;
    // Must be read before the reset below, which destroys the renderer that support points to.
    state.counters["drawCallsPerFrame"] = support->glDrawCount();
    framework.reset();
    tindrel::utils::Debugger::setSink(nullptr);
}

void BM_OneEmitterOf8192Particles(benchmark::State& state)
{
    runEmitters(state, 1, ParticleSystem::MAX_CAPACITY);
}
BENCHMARK(BM_OneEmitterOf8192Particles)->Unit(benchmark::kMillisecond);

void BM_TwentyEmittersOf500Particles(benchmark::State& state)
{
    // Together these hold up to 10,000 particles, somewhat more than the single emitter, but
    // spread over 20 objects.
    runEmitters(state, 20, 500);
}
BENCHMARK(BM_TwentyEmittersOf500Particles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a value already in the environment, so another driver can be chosen from
    // outside. Both variables must be set before the benchmarks create a GL context, which is why
    // this program has its own main.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Takes the library's own flags out of argc and argv, and has to come before the benchmarks
    // run so that filters and repetitions apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
