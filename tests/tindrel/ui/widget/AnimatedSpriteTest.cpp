/*
 * Checks how a sprite turns one frame name into a running clip. The name loses its trailing index
 * digits, the remaining prefix collects the matching textures, and the clip made from them is
 * registered with the framework's juggler, which moves it on. Layout data and direct setImage
 * calls both lead to a clip but differ in default frame rate. Tests advance the juggler by
 * fractions of a second, written as frames divided by the rate, and read the current frame.
 * Replacing the image or disposing of the sprite has to take the old clip off the juggler again.
 */
#include "tindrel/ui/widget/AnimatedSprite.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/Framework.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

using platform::display::Framework;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::SpriteBase;
using tindrel::ui::testing::SpriteEnvironment;
using tindrel::ui::widget::AnimatedSprite;

namespace {

// A prefix without its frame number; adding four digits, as in SHIELD + "0001", gives a full
// texture name.
const std::string SHIELD = "textures/shared/fx_sheet.atf:elementShield_reflect_";

class AnimatedSpriteTest : public testing::Test {
  protected:
    AnimatedSpriteTest()
    {
        // Added out of name order: the lookup answers in name order.
        for (const char* frame : {"0003", "0001", "0004", "0002"})
            env.assets->add(SHIELD + frame, 32, 32);
        // Shares the sheet but not the prefix, so it must not be counted among the four shield
        // frames.
        env.assets->add("textures/shared/fx_sheet.atf:elementShield_open_0001", 16, 16);
    }
    /// A sprite with the shield clip, made the way a layout makes it.
    std::shared_ptr<AnimatedSprite> shieldFromLayout(const std::string& extraKeys = "")
    {
        // One name is enough in assetArray, as the other frames are found through its prefix. The
        // extra keys are pasted in before the closing brace, so they have to begin with a comma.
        auto sprite = std::make_shared<AnimatedSprite>();
        sprite->setupFromLayout(
            Value::parse(R"({"id": "shield", "assetArray": [")" + SHIELD + R"(0001"])" + extraKeys + "}"));
        return sprite;
    }

    SpriteEnvironment env;
    // Sprites are not handed this object, yet their clips join its juggler. As a fixture member it
    // exists before a test builds its first sprite.
    Framework framework{nullptr, 1280, 800};
};

} // namespace

TEST_F(AnimatedSpriteTest, FramesAreTheTexturesOfThePrefixInNameOrderOnTheFrameworksClock)
{
    const auto sprite = shieldFromLayout();
    const auto clip = sprite->clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(sprite->totalFrames(), 4);
    EXPECT_EQ(sprite->image(), clip);
    EXPECT_EQ(sprite->getChildAt(0), clip);
    EXPECT_EQ(clip->texture(), env.assets->textures.at(SHIELD + "0001"));
    EXPECT_TRUE(framework.juggler().contains(clip.get()));

    // The framework's clock moves it; the sprite's own update walk is not needed.
    framework.juggler().advanceTime(2.5 / 12);
    // At 12 frames a second, 2.5 / 12 s is two and a half frames, so index 2 shows, which is the
    // third texture, 0003.
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->texture(), env.assets->textures.at(SHIELD + "0003"));
}

TEST_F(AnimatedSpriteTest, FrameRateIs12FromALayoutAnd30FromCode)
{
    EXPECT_EQ(shieldFromLayout()->clip()->fps(), 12);
    // A rate given as text is converted and loses its fraction, so "24.9" becomes 24; text that is
    // no number falls back to the layout default of 12.
    EXPECT_EQ(shieldFromLayout(R"(, "fps": "24.9")")->clip()->fps(), 24);
    EXPECT_EQ(shieldFromLayout(R"(, "fps": "fast")")->clip()->fps(), 12);

    AnimatedSprite coded;
    coded.setImage(SHIELD + "0001");
    EXPECT_EQ(coded.clip()->fps(), 30);
    // The new rate reaches the clip that already exists; no new image is needed.
    coded.setFps(15);
    EXPECT_EQ(coded.clip()->fps(), 15);

    // Two index digits leave "..._00" as the prefix: the same four frames.
    EXPECT_EQ(shieldFromLayout(R"(, "numDigitsInFrameIndex": 2)")->totalFrames(), 4);
}

TEST_F(AnimatedSpriteTest, AFrameRateOutOfRangeIsRefusedWithTheRateAsWritten)
{
    // The range check comes after the fraction is dropped, so 0.5 is refused as 0. Zero, negative
    // rates and those beyond a 32-bit signed integer all fail, while 2147483647, the largest such
    // integer, still passes.
    const std::pair<const char*, const char*> cases[] = {
        {"3e9", "AnimatedSprite :: Invalid fps [3000000000]"},
        {"-5", "AnimatedSprite :: Invalid fps [-5]"},
        {"0.5", "AnimatedSprite :: Invalid fps [0]"},
        {"1e300", "AnimatedSprite :: Invalid fps [1e+300]"},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { shieldFromLayout(std::string(", \"fps\": ") + c.first); }, ThrowsMessage<Error>(StrEq(c.second))) << c.first;
    EXPECT_EQ(shieldFromLayout(R"(, "fps": 2147483647)")->clip()->fps(), 2147483647);
}

TEST_F(AnimatedSpriteTest, StopAtFrameHoldsThatFrame)
{
    const auto sprite = shieldFromLayout();
    // Frames count from 0, so 3 is the last of the four.
    sprite->stopAtFrame(3);
    framework.juggler().advanceTime(1);
    EXPECT_EQ(sprite->clip()->currentFrame(), 3);
    sprite->playFromFrame(1);
    // One frame's time at the layout rate of 12 moves the clip from frame 1 to frame 2.
    framework.juggler().advanceTime(1.0 / 12);
    EXPECT_EQ(sprite->clip()->currentFrame(), 2);
}

TEST_F(AnimatedSpriteTest, ANewImageReplacesTheClipCompletely)
{
    const auto sprite = shieldFromLayout();
    // Holding the old clip keeps it alive, so its state can still be read after the sprite has let
    // it go.
    const auto first = sprite->clip();
    sprite->setImage("textures/shared/fx_sheet.atf:elementShield_open_0001");
    EXPECT_EQ(framework.juggler().size(), 1U);
    EXPECT_FALSE(framework.juggler().contains(first.get()));
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(sprite->numChildren(), 1);
    EXPECT_EQ(sprite->totalFrames(), 1);

    // The juggler would otherwise go on advancing a clip whose sprite is gone.
    sprite->dispose();
    EXPECT_EQ(framework.juggler().size(), 0U);
}

TEST_F(AnimatedSpriteTest, ACallbackSetBeforeTheClipIsCalledWhenTheClipCompletes)
{
    auto sprite = std::make_shared<AnimatedSprite>();
    std::vector<Value> calls;
    // No clip exists yet, so the sprite has to keep the callback and its arguments and pass them
    // on once setImage builds one.
    sprite->setOnCompleteCallback(AnimatedSprite::CompleteCallback::keyed(
        sprite.get(), "done", [&](const Value& args) { calls.push_back(args); }));
    sprite->setOnCompleteCallbackArgs(Value::list({"shield", 2}));
    sprite->setImage(SHIELD + "0001");

    // Four frames at the coded default of 30 last 4/30 s. 3.5/30 falls short of that, and one more
    // frame's time makes 4.5/30 and crosses the end.
    framework.juggler().advanceTime(3.5 / 30);
    EXPECT_TRUE(calls.empty());
    framework.juggler().advanceTime(1.0 / 30);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0], Value::list({"shield", 2}));

    // An empty callback clears the earlier one, so another full clip length passes without a call.
    sprite->setOnCompleteCallback({});
    framework.juggler().advanceTime(4.0 / 30);
    EXPECT_EQ(calls.size(), 1U);
}

TEST_F(AnimatedSpriteTest, PausingAContainerHoldsTheClipsBelowIt)
{
    const auto container = std::make_shared<SpriteBase>();
    const auto sprite = shieldFromLayout();
    container->addChild(sprite);
    // Stopped before the pause, to show that lifting a pause starts the clip and does not restore
    // the state it had before.
    sprite->stop();

    container->setPaused(true);
    EXPECT_FALSE(sprite->clip()->isPlaying());
    container->setPaused(false);
    // Even a stopped clip plays again.
    EXPECT_TRUE(sprite->clip()->isPlaying());
}

TEST_F(AnimatedSpriteTest, AnAnimationWithoutFramesIsRefused)
{
    auto sprite = std::make_shared<AnimatedSprite>();
    EXPECT_THAT([&] { sprite->setupFromLayout(Value::parse(R"({"id": "fx", "assetArray": []})")); },
                ThrowsMessage<Error>(StrEq("AnimatedSprite :: Empty assetArray on item [fx]")));
    // The message shows the prefix that was searched, "missing_", after the four index digits have
    // been cut off.
    EXPECT_THAT(
        [&] { sprite->setImage("textures/shared/fx_sheet.atf:missing_0001"); },
        ThrowsMessage<Error>(StrEq("AnimatedSprite :: No frames found for [textures/shared/fx_sheet.atf:missing_]")));
    // A name no longer than the frame number gives no prefix and changes nothing.
    sprite->setImage("0001");
    // Still null: neither the refused calls above nor the name without a prefix left a clip
    // behind.
    EXPECT_EQ(sprite->clip(), nullptr);

    // A still image made from "asset" stays; no clip is built.
    auto still = std::make_shared<AnimatedSprite>();
    // With both keys present "asset" wins, so the sprite has an image but nothing that animates.
    still->setupFromLayout(
        Value::parse(R"({"id": "s", "asset": ")" + SHIELD + R"(0001", "assetArray": [")" + SHIELD + R"(0001"]})"));
    EXPECT_EQ(still->clip(), nullptr);
    EXPECT_NE(still->image(), nullptr);
}
