// Mission rewards' displays built from the game's reward display layouts with the built atlases
// and fonts, drawn by the GL renderer and compared with a golden image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/DrawnContent.hpp"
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

// Builds mission reward objects from small parameter maps and asks each for its list display and,
// for three of them, its thrown display. The fixture's helper places whatever display it is given
// on one 640 by 320 stage. The list displays stand in a left column 70 pixels apart and the thrown
// ones to the right, and a single comparison at the end covers them all. The power-up reward needs
// its cost record and a fixed random source in place before it is constructed.
class RewardDisplaysDrawn : public content::testing::DrawnContent {
  protected:
    RewardDisplaysDrawn() : DrawnContent(Rectangle{0, 0, 640, 320}, 0x203040) {}

    void show(const std::shared_ptr<tindrel::ui::SpriteBase>& display, double x, double y)
    {
        // A fatal assertion leaves only this helper: with a null display the failure is recorded,
        // and the test goes on to the next display and the image comparison.
        ASSERT_NE(display, nullptr);
        display->setX(x);
        display->setY(y);
        framework.stage()->addChild(display);
    }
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
    // The fixed source is in place only while the next reward is constructed, so a value drawn
    // there is the same on each run.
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
    expectStageMatches("reward_displays.png");
}
