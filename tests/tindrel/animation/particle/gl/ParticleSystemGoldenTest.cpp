// A burst of the particle emitter drawn by the GL renderer on the software rasteriser and
// compared with its golden image.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/utils/Debugger.hpp"

using namespace platform::display;
using tindrel::animation::particle::ParticleConfig;
using tindrel::animation::particle::ParticleSystem;

namespace {

// A soft white dot: opaque in the middle, fading to nothing at the rim (premultiplied).
BitmapData softDot(int side)
{
    // The square is empty at the corners and peaks at the middle: for a side of 32, pixel (0, 0)
    // lies about 1.37 radii out and gets 0, while (15, 15) lies about 0.04 radii out and rounds up
    // to 255.
    BitmapData b(side, side);
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The half added to x and y measures from pixel centres, so a dot of even side comes
            // out symmetrical.
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            // The cut at the rim also keeps the opacity from going negative in the corners, where
            // the cast to an unsigned value would wrap.
            const double a = d >= 1 ? 0 : 1 - d * d;
            const auto v = static_cast<std::uint32_t>(std::lround(a * 255));
            // Writing one value to all four channels is what makes the white premultiplied: the
            // colour is already scaled by its opacity.
            b.setPixel(x, y, v << 24 | v << 16 | v << 8 | v);
        }
    return b;
}

const char* kBurst = R"(<particleEmitterConfig>
  <texture name="particles/dot.png"/>
  <sourcePositionVariance x="4" y="4"/>
  <speed value="90"/>
  <speedVariance value="40"/>
  <particleLifeSpan value="0.8"/>
  <particleLifespanVariance value="0.2"/>
  <angle value="270"/>
  <angleVariance value="180"/>
  <gravity x="0" y="120"/>
  <radialAcceleration value="0"/>
  <tangentialAcceleration value="0"/>
  <radialAccelVariance value="0"/>
  <tangentialAccelVariance value="0"/>
  <startColor red="1" green="0.82" blue="0.25" alpha="1"/>
  <startColorVariance red="0" green="0.1" blue="0.1" alpha="0"/>
  <finishColor red="0.9" green="0.28" blue="0.3" alpha="0.2"/>
  <finishColorVariance red="0" green="0" blue="0" alpha="0"/>
  <maxParticles value="60"/>
  <startParticleSize value="22"/>
  <startParticleSizeVariance value="4"/>
  <finishParticleSize value="8"/>
  <FinishParticleSizeVariance value="2"/>
  <emitterType value="0"/>
  <maxRadius value="0"/><maxRadiusVariance value="0"/><minRadius value="0"/>
  <rotatePerSecond value="0"/><rotatePerSecondVariance value="0"/>
  <blendFuncSource value="1"/>
  <blendFuncDestination value="1"/>
  <rotationStart value="0"/><rotationStartVariance value="0"/>
  <rotationEnd value="0"/><rotationEndVariance value="0"/>
</particleEmitterConfig>)";

} // namespace

TEST(ParticleSystemGoldenTest, ASeededAdditiveBurstMatchesItsGoldenImage)
{
    // Debug messages are swallowed until the last line of the test puts the sink back.
    tindrel::utils::Debugger::setSink([](const std::string&) {});
    // The context is declared first because the renderer and the texture are built on it, and so
    // it is destroyed after them.
    auto context = std::make_unique<GLContext>(GLContextOptions{128, 128});
    auto renderer = std::make_unique<GLRenderSupport>(*context);
    // The plain pointer is taken before the renderer moves into the framework; it is good for
    // reading the draw count as long as the framework lives.
    GLRenderSupport* support = renderer.get();
    auto framework = std::make_unique<Framework>(nullptr, 128, 128, std::move(renderer));
    framework->stage()->setColor(0x2B3145);

    auto holder = std::make_shared<tindrel::ui::SpriteBase>();
    framework->stage()->addChild(holder);
    const auto config = ParticleConfig::parse(kBurst);
    auto burst = std::make_shared<ParticleSystem>(*config, GLTexture::fromBitmap(*context, softDot(32)));
    // The seed has to be in place before the burst starts, or the particles would differ from run
    // to run and match no stored picture.
    burst->setRandom(std::make_shared<tindrel::utils::Random>(7));
    burst->setX(64);
    burst->setY(70);
    holder->addChild(burst);
    burst->start(0.3);
    // Fixed steps, 399.6 in sum, keep the picture independent of the clock. The holder is updated,
    // not the burst, so this also relies on the update reaching its child.
    for (int i = 0; i < 12; ++i)
        holder->update(33.3);
    // A nearly empty burst ends the test here, before a picture is taken.
    ASSERT_GT(burst->numParticles(), 20);

    framework->drawFrame();
    EXPECT_EQ(support->glDrawCount(), 1); // the stage's colour is a clear, the burst one call
    const BitmapData picture = Screenshot::capture(*context);
    const auto result = GoldenImage::compareWithFile(picture, gltest::fixturePath("golden/particle_burst.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
    // The framework goes while the quiet sink is still set and the context still exists.
    framework.reset();
    tindrel::utils::Debugger::setSink(nullptr);
}
