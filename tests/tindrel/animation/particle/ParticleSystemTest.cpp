/*
 * Drives ParticleSystem through the life of an emitter: loading its config and texture, emission,
 * ageing, removal, completion and drawing. The fixture registers a config with fake assets, hangs
 * the emitter under a parent sprite and advances time by updating that parent, as a running scene
 * would. The expected counts follow from the default burst: 50 particles over a 0.5 s lifespan
 * give 100 per second, or 5 in each 50 ms frame. A particle that reaches its end still counts
 * until the next update, so completion comes one frame after the last death.
 */
#include "tindrel/animation/particle/ParticleSystem.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/Event.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/animation/particle/ParticleTestSupport.hpp"
#include "tindrel/ui/SpriteBase.hpp"

using platform::runtime::Error;
using testing::Contains;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::animation::particle::ParticleConfig;
using tindrel::animation::particle::ParticleSystem;

namespace {

// Serves both as the key of the config in the fake assets and as the name the emitter asks for
// when it is not there.
const std::string kName = "particles/hit_spark.pex";

/// An emitter of the burst config under a parent sprite that walks it, counting "complete".
class ParticleSystemTest : public testing::Test {
protected:
    // Registers the effect before constructing the emitter, because the constructor looks the
    // config up at once and would otherwise only file a load request. The fixed seed makes the
    // random draws repeatable. Adding the emitter to the parent is what lets run() reach it.
    std::shared_ptr<ParticleSystem> make(const std::string& text = particletest::pex(), double side = 64)
    {
        env.addEffect(kName, text, side);
        auto system = std::make_shared<ParticleSystem>(kName);
        system->setRandom(std::make_shared<tindrel::utils::Random>(42));
        system->addEventListener(platform::display::Event::COMPLETE,
                                 platform::display::EventListener::keyed(this, "complete", [this](platform::display::Event&) { ++completes; }));
        parent->addChild(system);
        return system;
    }

    /// `steps` frames of `millis` through the parent's update walk.
    void run(int steps, double millis = 50)
    {
        // update() takes milliseconds, whereas start() and the particle times are in seconds:
        // run(2) moves the emitter on by 0.1 s.
        for (int i = 0; i < steps; ++i)
            parent->update(millis);
    }

    // Declared first so that the assets are installed before an emitter is built, and are taken
    // away only after the parent and its emitters are destroyed, since members are destroyed in
    // reverse order.
    particletest::ParticleEnvironment env;
    std::shared_ptr<tindrel::ui::SpriteBase> parent = std::make_shared<tindrel::ui::SpriteBase>();
    int completes = 0;
};

} // namespace

TEST_F(ParticleSystemTest, AConfigWithNoParticlesNeverEmitsAndNeverCompletes)
{
    // Zero particles over 0.5 s give a rate of 0, and start() then leaves the emitter idle. It
    // never had anything to drain, so it stays in its parent even after 5 s of updates.
    auto system = make(particletest::pex({{"maxParticles", R"(<maxParticles value="0"/>)"}}));
    EXPECT_EQ(system->emissionRate(), 0);
    system->start();
    EXPECT_FALSE(system->isEmitting());
    run(100);
    EXPECT_EQ(system->numParticles(), 0);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(system->parent(), parent.get());
}

TEST_F(ParticleSystemTest, TheEmissionRateIsMaxParticlesPerLifespanAndTheCapacityStopsAt8192)
{
    auto small = make();
    EXPECT_EQ(small->emissionRate(), 100); // 50 particles per half second
    EXPECT_EQ(small->capacity(), 50);
    EXPECT_EQ(small->maxCapacity(), 50);

    // 10000 particles over 2 s give a rate of 5000. The rate comes from the configured number,
    // while the storage stops at MAX_CAPACITY.
    auto large = make(particletest::pex({{"maxParticles", R"(<maxParticles value="10000"/>)"},
                                         {"particleLifeSpan", R"(<particleLifeSpan value="2"/>)"}}));
    EXPECT_EQ(large->emissionRate(), 5000);
    EXPECT_EQ(large->maxCapacity(), ParticleSystem::MAX_CAPACITY);
    EXPECT_EQ(large->capacity(), 8192);
    large->start();
    run(40); // 2 seconds: 10,000 due, the surplus skipped
    EXPECT_EQ(large->numParticles(), 8192);

    // The setter clips to the capacity and recomputes the rate from the clipped number: 8192 / 2 =
    // 4096, not 9000 / 2 = 4500.
    large->setMaxNumParticles(9000);
    EXPECT_EQ(large->maxNumParticles(), 8192);
    EXPECT_EQ(large->emissionRate(), 4096);
    // The setter applies the same lower bound of 0.01 as reading a config does.
    large->setLifespan(0.001);
    EXPECT_EQ(large->lifespan(), 0.01);
}

TEST_F(ParticleSystemTest, SettingUpTheTextureAllocatesTheWholeCapacityAndSaysSo)
{
    auto system = make();
    EXPECT_EQ(system->capacity(), 50);
    // Four vertices for each of the 50 particles. The single log line shows that the storage grows
    // in one go rather than in steps.
    EXPECT_EQ(system->vertices().size(), 200u);
    EXPECT_THAT(env.lines, ElementsAre("[WARNING][ParticleSystem] Increasing particle capacity from 0 to 50"));
}

TEST_F(ParticleSystemTest, AConfigWithoutATextureOrANullTextureIsRefused)
{
    env.addEffect("other.pex", particletest::pex());
    // Put into the map directly, because addEffect would also register a texture under whatever
    // name this config gives.
    env.assets->configs["bare.pex"] = ParticleConfig::parse(particletest::pex({{"texture", "<texture/>"}}));
    EXPECT_THAT([] { ParticleSystem system("bare.pex"); }, ThrowsMessage<Error>(StrEq("texture must not be null")));
    const auto config = ParticleConfig::parse(particletest::pex());
    // The constructor that is handed its texture refuses null in the same way as the one that
    // looks the texture up by name.
    EXPECT_THAT([&] { ParticleSystem system(*config, nullptr); },
                ThrowsMessage<Error>(StrEq("texture must not be null")));
}

TEST_F(ParticleSystemTest, ATimedStartEmitsThenDrainsCompletesOnceAndLeavesItsParent)
{
    auto system = make();
    system->start(0.1);
    run(1);
    // The first particle is born in the first update after start, aged by that update.
    ASSERT_EQ(system->numParticles(), 5);
    EXPECT_DOUBLE_EQ(system->particles()[0].currentTime, 0.05);
    // The second frame uses up the 0.1 s, so emission ends at 2 * 5 = 10 particles.
    run(1);
    EXPECT_EQ(system->numParticles(), 10);
    EXPECT_FALSE(system->isEmitting());
    // The tenth particle is born about 0.09 s in and reaches its 0.5 s at 0.59 s, during the 12th
    // frame. After 11 frames nothing may have completed; the 13th removes it and sends the event.
    run(9);
    EXPECT_EQ(completes, 0);
    run(2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_TRUE(system->isDisposed());
    // The emitter has left the parent, so further updates no longer reach it and the count stays
    // at one.
    run(5);
    EXPECT_EQ(completes, 1);
}

TEST_F(ParticleSystemTest, StopWithClearingDropsEveryParticleAndSendsNoComplete)
{
    auto system = make();
    // Without a duration, emission goes on until stop() is called.
    system->start();
    run(3);
    ASSERT_GT(system->numParticles(), 0);
    // Clearing takes away the particles whose draining would have led to completion, so the
    // emitter stays in its parent and could be started again.
    system->stop(true);
    run(20);
    EXPECT_EQ(system->numParticles(), 0);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(system->parent(), parent.get());
}

TEST_F(ParticleSystemTest, StopWithoutClearingLetsTheParticlesDieOutThenCompletes)
{
    auto system = make();
    system->start();
    // One second is twice the lifespan, so by now old particles are being removed while new ones
    // are born.
    run(20);
    EXPECT_TRUE(system->isEmitting());
    system->stop();
    // The last one born is half a second from its end; it goes in the walk after its death.
    run(10);
    EXPECT_GT(system->numParticles(), 0);
    EXPECT_EQ(completes, 0);
    run(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(parent->numChildren(), 0);
}

TEST_F(ParticleSystemTest, AnEmitterNeverStartedNeverCompletes)
{
    auto system = make();
    // Five seconds of being empty and not emitting: emptiness alone does not count as having
    // finished.
    run(100);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(system->numParticles(), 0);
}

TEST_F(ParticleSystemTest, QuadHalfExtentsAreWholePixels)
{
    // 33.92 px on a 64 px texture is scale 0.53: 33 px, halved to 16.
    auto system = make(particletest::pex({{"startParticleSize", R"(<startParticleSize value="33.92"/>)"},
                                          {"finishParticleSize", R"(<finishParticleSize value="33.92"/>)"},
                                          {"speed", R"(<speed value="0"/>)"}}));
    system->setEmitterX(100);
    system->setEmitterY(50);
    system->start();
    run(1);
    ASSERT_GT(system->numParticles(), 0);
    EXPECT_DOUBLE_EQ(system->particles()[0].scale, 0.53);
    const auto& v = system->vertices();
    // The corners run top left, top right, bottom left, bottom right. With a half extent of 16
    // around (100, 50), the first is (84, 34) and the last (116, 66).
    EXPECT_EQ(v[0].x, 84);
    EXPECT_EQ(v[0].y, 34);
    EXPECT_EQ(v[3].x, 116);
    EXPECT_EQ(v[3].y, 66);
    EXPECT_EQ(v[1].u, 1);
    EXPECT_EQ(v[2].v, 1);
}

TEST_F(ParticleSystemTest, DrawnSizesBelowATenthOfAPixelBecomeATenth)
{
    // Both ends of the size range fall below the minimum, one of them negative.
    auto system = make(particletest::pex({{"startParticleSize", R"(<startParticleSize value="-5"/>)"},
                                          {"finishParticleSize", R"(<finishParticleSize value="0"/>)"}}));
    system->start();
    run(1);
    ASSERT_GT(system->numParticles(), 0);
    const auto& p = system->particles()[0];
    // The particle has already aged one frame, so its growth so far is taken off to get the scale
    // at birth: 0.1 px on a 64 px texture.
    EXPECT_DOUBLE_EQ(p.scale - p.scaleDelta * p.currentTime, 0.1 / 64);
}

TEST_F(ParticleSystemTest, ASeededEmitterPlacesItsParticlesTheSameWayEveryRun)
{
    auto system = make(particletest::pex({{"sourcePositionVariance", R"(<sourcePositionVariance x="20" y="10"/>)"},
                                          {"angleVariance", R"(<angleVariance value="45"/>)"},
                                          {"speedVariance", R"(<speedVariance value="30"/>)"},
                                          {"gravity", R"(<gravity x="0" y="200"/>)"},
                                          {"radialAcceleration", R"(<radialAcceleration value="40"/>)"},
                                          {"tangentialAcceleration", R"(<tangentialAcceleration value="-25"/>)"},
                                          {"rotationEnd", R"(<rotationEnd value="180"/>)"}}));
    system->start();
    // 8 frames of 33.3 ms are 266.4 ms. With a birth every 10 ms starting at 0, the last falls at
    // 260 ms, which makes 27, and none is yet 0.5 s old.
    run(8, 33.3);
    ASSERT_EQ(system->numParticles(), 27);
    // Positions for seed 42, from the oldest particle to the newest. A change in the number or
    // order of random draws, or in how motion is stepped, shifts them.
    const struct {
        int index;
        double x, y;
    } pinned[] = {{0, -12.118408, -15.504484}, {1, -33.276366, -20.616981}, {13, -20.505405, 3.611135},
                  {26, -7.290457, 8.910515}};
    for (const auto& p : pinned) {
        SCOPED_TRACE(p.index);
        EXPECT_NEAR(system->particles()[static_cast<std::size_t>(p.index)].x, p.x, 1e-5);
        EXPECT_NEAR(system->particles()[static_cast<std::size_t>(p.index)].y, p.y, 1e-5);
    }
}

TEST_F(ParticleSystemTest, InRadialModeAParticleInsideTheMinimumRadiusIsDrawnOnceMoreThenRemoved)
{
    // Born 100 px out and falling inward at 100 px/s, a particle is inside 60 px after 0.4 s.
    auto system = make(particletest::pex({{"emitterType", R"(<emitterType value="1"/>)"},
                                          {"maxRadius", R"(<maxRadius value="100"/>)"},
                                          {"minRadius", R"(<minRadius value="60"/>)"},
                                          {"particleLifeSpan", R"(<particleLifeSpan value="1"/>)"},
                                          {"rotatePerSecond", R"(<rotatePerSecond value="90"/>)"},
                                          {"maxParticles", R"(<maxParticles value="1"/>)"}}));
    // One particle over a 1 s lifespan means a rate of 1 per second, so the 0.5 s start yields
    // just the one born at once. The limited start also allows completion at the end.
    system->start(0.5);
    run(1, 100);
    ASSERT_EQ(system->numParticles(), 1);
    // Refers into the emitter's particle storage, so the later frames show through it.
    const auto& p = system->particles()[0];
    EXPECT_NEAR(std::hypot(p.x, p.y), 90, 1e-9);
    // Four frames bring the radius from 100 to 60. Being at the limit does not end the particle;
    // only falling inside it does.
    run(3, 100);
    EXPECT_NEAR(std::hypot(p.x, p.y), 60, 1e-9);
    EXPECT_EQ(system->numParticles(), 1);
    run(1, 100);
    // At 50 px the particle's age is moved up to its total time, so the usual removal of expired
    // particles picks it up in the next frame.
    EXPECT_LT(system->particles()[0].emitRadius, 60);
    EXPECT_EQ(system->particles()[0].currentTime, system->particles()[0].totalTime);
    EXPECT_EQ(system->numParticles(), 1); // dead, still drawn this frame
    run(1, 100);
    EXPECT_EQ(completes, 1);
}

TEST_F(ParticleSystemTest, AParticleWhoseDrawnLifespanIsNotAboveZeroIsNotEmitted)
{
    // Lifespans from -0.99 to 1.01: about half of the draws are not born.
    auto system = make(particletest::pex({{"particleLifeSpan", R"(<particleLifeSpan value="0.01"/>)"},
                                          {"particleLifespanVariance", R"(<particleLifespanVariance value="1"/>)"}}));
    system->start();
    // The rate uses the configured lifespan, not the drawn ones: 50 / 0.01 = 5000 per second, so
    // 10 ms makes 50 births due. Any count below 50 means that draws were dropped.
    run(1, 10);
    ASSERT_GT(system->numParticles(), 0);
    EXPECT_LT(system->numParticles(), 50);
    for (int i = 0; i < system->numParticles(); ++i) {
        const auto& p = system->particles()[static_cast<std::size_t>(i)];
        EXPECT_GT(p.totalTime, 0);
        // Would catch a division by a lifespan of zero spreading into the position or scale.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.scale));
    }
}

TEST_F(ParticleSystemTest, AStartBeforeTheConfigArrivesIsMadeWhenItDoes)
{
    // Built without make(), so neither config nor texture is registered and the constructor files
    // a request for the config.
    auto system = std::make_shared<ParticleSystem>(kName);
    parent->addChild(system);
    ASSERT_EQ(env.assets->requests.size(), 1u);
    EXPECT_EQ(env.assets->requests[0].first, kName);
    // The start is remembered with its duration until the emitter can run.
    system->start(0.2);
    run(2);
    EXPECT_FALSE(system->configLoaded());
    EXPECT_EQ(system->numParticles(), 0);

    // The config arrives without its texture: one more load, then the emitter runs.
    auto config = ParticleConfig::parse(particletest::pex());
    // The asset has to be in the map before the completion is called, because the completion
    // carries no result and the emitter looks the name up again.
    env.assets->configs[kName] = config;
    env.assets->requests[0].second();
    EXPECT_TRUE(system->configLoaded());
    EXPECT_TRUE(system->isEmitting());
    ASSERT_EQ(env.assets->requests.size(), 2u);
    EXPECT_EQ(env.assets->requests[1].first, "particles/spark.png");
    run(1);
    EXPECT_EQ(system->numParticles(), 0); // still waiting for the texture
    env.assets->textures["particles/spark.png"] = std::make_shared<platform::display::NullTexture>(32, 32);
    env.assets->requests[1].second();
    run(1);
    // One 50 ms frame gives 5 particles: the frames spent waiting are not made up for.
    EXPECT_EQ(system->numParticles(), 5);
}

TEST_F(ParticleSystemTest, ALoadThatFailsLeavesTheEmitterWaitingAndALateCompletionReachesNoOne)
{
    auto system = std::make_shared<ParticleSystem>(kName);
    parent->addChild(system);
    env.assets->requests[0].second(); // finished without the config
    EXPECT_FALSE(system->configLoaded());
    // Drops the test's own reference, so that removal from the parent can let the emitter go.
    system.reset();
    parent->removeChildren(0, -1, true);
    env.addEffect(kName, particletest::pex());
    // The stored completion outlives the emitter, so calling it now must neither touch the emitter
    // nor start another load.
    env.assets->requests[0].second();
    EXPECT_EQ(env.assets->requests.size(), 1u);
}

TEST_F(ParticleSystemTest, EveryParticleIsDrawnByOneCallWithTheConfiguredBlendFactors)
{
    auto system = make(particletest::pex({{"blendFuncSource", R"(<blendFuncSource value="770"/>)"},
                                          {"blendFuncDestination", R"(<blendFuncDestination value="1"/>)"}}));
    // Placed before the emitter in child order, so the quad is the first draw and the particles
    // the second.
    parent->addChildAt(std::make_shared<platform::display::Quad>(10, 10), 0);
    platform::display::NullRenderer renderer;
    renderer.nextFrame();
    renderer.renderObject(*parent, 1);
    renderer.finishFrame();
    EXPECT_EQ(renderer.batches(), 1); // no particles: nothing drawn for the emitter

    system->start();
    run(4);
    ASSERT_EQ(system->numParticles(), 20);
    // The draw list starts afresh with each frame: two entries here, not three with the earlier
    // one. The quad carries no blend factors of its own, which shows that the emitter's pair stays
    // with its own draw. The quads add up to 1 + 20 = 21.
    renderer.nextFrame();
    renderer.renderObject(*parent, 1);
    renderer.finishFrame();
    ASSERT_EQ(renderer.draws().size(), 2u);
    EXPECT_FALSE(renderer.draws()[0].blendFactors.has_value());
    const auto& draw = renderer.draws()[1];
    EXPECT_EQ(draw.numQuads, 20);
    EXPECT_EQ(draw.blendFactors, (std::array<std::uint32_t, 2>{770, 1}));
    EXPECT_EQ(renderer.drawCount(), 2);
    EXPECT_EQ(renderer.quadCount(), 21);
}

TEST_F(ParticleSystemTest, AnEmitterAddsNothingToItsParentsSize)
{
    auto system = make();
    system->setX(30);
    system->setY(40);
    system->start();
    run(10);
    // Ten frames in, particles have moved and grown, yet the bounds stay an empty rectangle at the
    // emitter's position. Layout that measures the parent is therefore not disturbed by an effect.
    const auto bounds = system->getBounds(parent.get());
    EXPECT_EQ(bounds.x, 30);
    EXPECT_EQ(bounds.y, 40);
    EXPECT_EQ(bounds.width, 0);
    EXPECT_EQ(bounds.height, 0);
}

TEST_F(ParticleSystemTest, AHugeEmissionRateOrStepDoesNotStallTheFrame)
{
    auto system = make();
    system->setEmissionRate(1e15);
    system->start();
    // 300 s at 1e15 per second makes 3e17 births due, far too many to step through one by one, so
    // the surplus over the capacity has to be skipped. The 50 still count although the step
    // outlasts their lifespan, since expired particles go in the next update.
    run(1, 300000);
    EXPECT_EQ(system->numParticles(), 50);
}

TEST_F(ParticleSystemTest, PopulateAddsParticlesPartlyAgedWithinTheCapacityThatThenDrainAndComplete)
{
    auto system = make();
    // Fills the emitter without start(). The request for 80 is cut to the capacity of 50.
    system->populate(80);
    ASSERT_EQ(system->numParticles(), 50);
    bool someAged = false;
    for (int i = 0; i < 50; ++i) {
        const auto& p = system->particles()[static_cast<std::size_t>(i)];
        EXPECT_LE(p.currentTime, p.totalTime);
        someAged = someAged || p.currentTime > 0;
    }
    EXPECT_TRUE(someAged);
    EXPECT_NE(system->vertices()[0].x, 0); // the quads are placed at once
    // A particle of age 0 would need 10 frames to reach 0.5 s, and the 11th removes it. Populating
    // is enough to make the emitter complete, even though it never emitted.
    run(11);
    EXPECT_EQ(completes, 1);
}
