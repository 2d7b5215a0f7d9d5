// Mission rewards' displays built from the game's reward display layouts with the built atlases
// and fonts, drawn by the GL renderer and compared with a golden image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/BuiltLayouts.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/data/reward/MissionBotBuckReward.hpp"
#include "rivetfall/data/reward/MissionPowerUpItemReward.hpp"
#include "rivetfall/data/reward/MissionPremiumReward.hpp"
#include "rivetfall/data/reward/MissionXPReward.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using namespace platform::display;
using platform::runtime::Value;

namespace {

const char* const FONTS[] = {"dejavu_sans_32", "dejavu_sans_bold_48", "liberation_sans_bold_24"};

class RewardDisplaysDrawn : public testing::Test {
  protected:
    RewardDisplaysDrawn()
    {
        tindrel::utils::Debugger::enabled = false;
        framework.stage()->setColor(0x203040);
        framework.nextFrame(0);
        content::testing::fileLayouts();
        auto& context = *framework.context();
        content::testing::addAtlasSprites(
            [&](const std::string& png) { return GLTexture::fromBitmap(context, PngCodec::readFile(png)); },
            [&](const std::string& name, std::shared_ptr<Texture> texture) {
                env.assets->textures[name] = std::move(texture);
            });
        for (const char* stem : FONTS) {
            const std::string base = content::testing::builtContent(std::string("fonts/") + stem);
            const auto font = std::make_shared<BitmapFont>(
                GLTexture::fromBitmap(context, PngCodec::readFile(base + ".png")),
                content::testing::readFile(base + ".fnt"));
            faces.push_back(tindrel::ui::widget::TextField::registerBitmapFont(font));
            TextField::registerBitmapFont(font);
        }
        content::testing::useTheGameStrings();
    }
    ~RewardDisplaysDrawn() override
    {
        for (const auto& face : faces) {
            TextField::unregisterBitmapFont(face, false);
            tindrel::ui::widget::TextField::unregisterBitmapFont(face);
        }
        tindrel::utils::Localization::dispose();
    }

    void show(const std::shared_ptr<tindrel::ui::SpriteBase>& display, double x, double y)
    {
        ASSERT_NE(display, nullptr);
        display->setX(x);
        display->setY(y);
        framework.stage()->addChild(display);
    }

    Framework framework{nullptr, nullptr, Rectangle{0, 0, 640, 320}};
    tindrel::ui::testing::LayoutEnvironment env;
    std::vector<std::string> faces;
};

} // namespace

TEST_F(RewardDisplaysDrawn, TheListAndThrownDisplaysShowTheirIconsAmountsAndTexts)
{
    using namespace rivetfall::data::reward;
    const auto amount = [](int value) { return Value::map({{"amount", value}}); };
    MissionBotBuckReward bucks(amount(250), Value());
    MissionPremiumReward premium(amount(12), Value());
    MissionXPReward xp(amount(40), Value());
    rivetfall::testing::addRecord<rivetfall::data::TweakableData>(rivetfall::data::TweakableData::RECORD_KEY,
                                                                  R"({"powerUpCosts": [5, 6, 7, 8, 9, 10, 11]})");
    rivetfall::data::MissionRandom::set(std::make_shared<rivetfall::testing::FixedRandom>(std::vector<double>{0.5}));
    MissionPowerUpItemReward hearts(Value::parse(R"({"valueMin": 1, "valueMax": 3, "powerUpType": "HEALTH"})"), Value());
    rivetfall::data::MissionRandom::set(nullptr);
    show(bucks.getRewardDisplay(), 40, 40);
    show(premium.getRewardDisplay(), 40, 110);
    show(xp.getRewardDisplay(), 40, 180);
    show(hearts.getRewardDisplay(), 40, 250);
    show(bucks.getThrowRewardDisplay(), 360, 40);
    show(xp.getThrowRewardDisplay(), 360, 110);
    // Its icon turns about its centre: the pivot is there, so the point given is the icon's centre.
    show(hearts.getThrowRewardDisplay(), 420, 210);
    framework.drawFrame();
    const auto result = GoldenImage::compareWithFile(Screenshot::capture(*framework.context()),
                                                     gltest::fixturePath("golden/reward_displays.png"),
                                                     gltest::goldenOutputDirectory(), 3, 0);
    EXPECT_TRUE(result.matches) << result.message;
}
