// bench/puppet_bench: one frame of 50 puppets of 20 sprite parts each, every puppet advanced by
// a tick of 1000 / 30 ms (keyframe lookups, markers, layer sorting) and the stage drawn by the
// null renderer. Reports the time per frame and per puppet.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Framework.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Stage.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"
#include "tindrel/ui/IAssetLookup.hpp"

using namespace platform::display;
using namespace tindrel::animation::puppet;

namespace {

// kPuppets and kParts also feed the counters at the end, so a change here changes what the figures
// are measured over: 50 puppets of 20 parts make 1,000 parts a frame.
constexpr int kPuppets = 50;
constexpr int kParts = 20;
constexpr int kFrames = 60;

// Answers each texture name with the same 24 x 24 NullTexture, so the "robot:part0" style names
// made in walkingRobot need no atlas behind them.
class OneTexture : public tindrel::ui::IAssetLookup {
public:
    std::shared_ptr<Texture> getTexture(const std::string&) override { return texture; }
    bool hasTexture(const std::string&) const override { return true; }
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string&) override { return {texture}; }
    std::shared_ptr<platform::runtime::Object> getParticleSystem(const std::string&) override { return nullptr; }
    std::shared_ptr<Texture> texture = std::make_shared<NullTexture>(24, 24);
};

/// A looping walk whose parts change place and layer every few frames.
std::shared_ptr<PuppetData> walkingRobot()
{
    auto walk = std::make_shared<Animation>();
    walk->name = "walk";
    walk->frameCount = kFrames;
    walk->loopEnd = kFrames - 1;
    walk->markers[kFrames / 2] = AnimationMarker::fromText("step");
    auto map = std::make_shared<AnimationComponentMap>();
    for (int part = 0; part < kParts; ++part) {
        const std::string key = "part" + std::to_string(part);
        Animation::Track track;
        track.componentKey = key;
        // The step depends on the part: 2, 3 or 4 frames, which gives 30, 20 or 15 keyframes over
        // the 60 frames. Parts therefore don't all change on the same tick.
        for (int frame = 0; frame < kFrames; frame += 2 + part % 3) {
            AnimationFrame keyframe;
            keyframe.frameIndex = frame;
            // Since 7 and 20 share no factor, the 20 parts get 20 different layers for any one
            // frame number. Keyframes of different frames can still tie: part 15 at frame 2 and
            // part 1 at frame 0 both get layer 7.
            keyframe.layer = (part * 7 + frame) % kParts;
            keyframe.hidden = false;
            // The minus applies before the remainder, which keeps its sign in C++, so the last
            // entry runs from 0 down to -12: frame 8 gives -8 % 7 = -1, then -2.
            keyframe.matrix = {1, 0, 0, 1, part * 4.0 + frame % 5, -frame % 7 * 2.0};
            keyframe.colorMultiplier = 0xFFFFFFFF;
            track.frames.push_back(keyframe);
        }
        // The index must be the track's position in framesForComponents. It is, because parts
        // count from 0 and each pass pushes exactly one track.
        walk->componentNameIndices[key] = part;
        walk->framesForComponents.push_back(std::move(track));
        ComponentData definition;
        definition.name = key;
        definition.compClass = ComponentClass::Sprite;
        definition.textureName = "robot:" + key;
        definition.offset = {0.5, 1};
        auto shared = std::make_shared<const ComponentData>(definition);
        map->addDefinition(shared);
        map->setComponentForKey(shared, key);
    }
    return PuppetData::fromData(
        "walker", std::make_shared<AnimationSet>("walker", std::vector<std::shared_ptr<Animation>>{walk}), map);
}

void BM_FiftyPuppetsUpdateAndDraw(benchmark::State& state)
{
    tindrel::ui::IAssetLookup::install(std::make_shared<OneTexture>());
    auto renderer = std::make_unique<NullRenderer>();
    // Set before the renderer is moved into the framework; after that this pointer is null and the
    // renderer is reached through framework.renderer().
    renderer->setRecordDraws(false);
    Framework framework(nullptr, 1280, 800, std::move(renderer));
    framework.start();
    const auto data = walkingRobot();
    std::vector<std::shared_ptr<Puppet>> puppets;
    for (int i = 0; i < kPuppets; ++i) {
        auto puppet = std::make_shared<Puppet>(data, nullptr, 24);
        // Ten columns by five rows: puppet 23 stands at x 40 + 3 * 120 = 400 and y 150 + 2 * 140 =
        // 430. The last one, at 1120 and 710, is still on the 1280 x 800 stage.
        puppet->setX(40 + (i % 10) * 120.0);
        puppet->setY(150 + (i / 10) * 140.0);
        puppet->play("walk");
        // Spread the puppets over the walk so that their parts change at different ticks.
        puppet->onUpdateAfterChildren(i * 97.0);
        framework.stage()->addChild(puppet);
        puppets.push_back(puppet);
    }
    for (auto _ : state) {
        // Both calls take the same tick in different units: milliseconds for the puppets, seconds
        // for the framework.
        for (const auto& puppet : puppets)
            puppet->update(1000.0 / 30);
        framework.nextFrame(1.0 / 30);
    }
    const auto& null = dynamic_cast<NullRenderer&>(framework.renderer());
    state.counters["puppets"] = kPuppets;
    state.counters["parts"] = kPuppets * kParts;
    state.counters["quads"] = null.quads();
    // The rate is 50 puppets times the iterations over the elapsed time, and kInvert turns it into
    // time per puppet: a frame of 100 microseconds reports 2 microseconds.
    state.counters["per_puppet"] =
        benchmark::Counter(kPuppets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The puppets are disposed while the lookup is still installed; only then is it taken away.
    for (const auto& puppet : puppets)
        puppet->dispose();
    tindrel::ui::IAssetLookup::install(nullptr);
}

} // namespace

BENCHMARK(BM_FiftyPuppetsUpdateAndDraw)->Unit(benchmark::kMicrosecond);
