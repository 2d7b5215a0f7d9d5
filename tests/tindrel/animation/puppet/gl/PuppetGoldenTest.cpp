// Two posed puppets of the fixture robot drawn by the GL renderer and compared with a golden
// image: on the left at rest with its fist moved by a guide, on the right mirrored at the
// contact frame of its attack (its fist half as large again, its head not moved by the attack and
// so not drawn).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "PuppetWriter.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

using namespace platform::display;
using namespace tindrel::animation::puppet;
using puppetwriter::Json;
using puppetwriter::PuppetWriter;

namespace {

BitmapData bodyBitmap()
{
    BitmapData bitmap(60, 80, 0xFFE08030);
    bitmap.fillRect(0, 60, 60, 20, 0xFF804020);
    bitmap.fillRect(24, 10, 12, 40, 0xFFF0C060);
    return bitmap;
}

BitmapData headBitmap()
{
    BitmapData bitmap(50, 40, 0xFF8090A0);
    bitmap.fillRect(30, 12, 12, 10, 0xFF40F0FF);
    bitmap.fillRect(0, 34, 50, 6, 0xFF506070);
    return bitmap;
}

TEST(PuppetGoldenTest, TwoPosedPuppetsMatchTheirGoldenImage)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 320, 200});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    tindrel::ui::testing::SpriteEnvironment environment;
    auto& textures = environment.assets->textures;
    textures["textures/robots/robot.png:body"] = GLTexture::fromBitmap(*framework.context(), bodyBitmap());
    textures["textures/robots/robot.png:head"] = GLTexture::fromBitmap(*framework.context(), headBitmap());

    std::ifstream in(gltest::fixturePath("puppets/robot.json"));
    const Json description = Json::parse(in);
    const auto setBytes = PuppetWriter::writeAnimationSet(description["animationSets"][0]);
    const auto mapBytes = PuppetWriter::writeComponentMap(description["componentMaps"][0]);
    PuppetByteReader setReader("robot.anm", setBytes);
    PuppetByteReader mapReader("robot.cmp", mapBytes);
    const auto data = PuppetData::fromData("robot", AnimationSet::read(setReader), AnimationComponentMap::read(mapReader));

    auto resting = std::make_shared<Puppet>(data);
    resting->setX(90);
    resting->setY(170);
    resting->play("idle");
    resting->moveGuidePoints("reach", std::nullopt, Point{30, 30});
    resting->onUpdateAfterChildren(0);
    framework.stage()->addChild(resting);

    auto attacking = std::make_shared<Puppet>(data);
    attacking->setX(240);
    attacking->setY(170);
    attacking->setScaleX(-1);
    attacking->replaceComponent("flash", nullptr);
    attacking->play("attack");
    attacking->onUpdateAfterChildren(6 * 1000.0 / 30);
    framework.stage()->addChild(attacking);

    framework.drawFrame();
    const BitmapData frame = Screenshot::capture(*framework.context());
    const auto result = GoldenImage::compareWithFile(frame, gltest::fixturePath("golden/gl_posed_puppets.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
}

} // namespace
