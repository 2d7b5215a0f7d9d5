#include "platform/display/Framework.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchProcessor.hpp"

using namespace platform::display;
using platform::runtime::Function;
using testing::ElementsAre;

namespace {

std::shared_ptr<DisplayObject> makeRoot()
{
    auto root = std::make_shared<DisplayObjectContainer>();
    root->addChild(std::make_shared<Quad>(100, 100));
    return root;
}

} // namespace

TEST(FrameworkTest, TheBusIsTheCurrentFrameworkOrAFallbackWhoseListenersMoveOver)
{
    ASSERT_EQ(Framework::current(), nullptr);
    std::vector<std::string> heard;
    int owner = 0;
    Framework::bus().addEventListener("EARLY", EventListener::keyed(&owner, "early", [&](Event& e) {
                                          heard.push_back("early from " + std::string(e.target() == Framework::current()
                                                                                           ? "framework"
                                                                                           : "fallback"));
                                      }));
    Framework::bus().dispatchEventWith("EARLY");
    {
        Framework first(nullptr, 100, 100);
        EXPECT_EQ(Framework::current(), &first);
        EXPECT_EQ(&Framework::bus(), &first);
        Framework::bus().dispatchEventWith("EARLY"); // the early listener came along
        {
            Framework second(nullptr, 100, 100);
            EXPECT_EQ(Framework::current(), &second);
            Framework::bus().dispatchEventWith("EARLY"); // the second framework took nothing from the first
            first.makeCurrent();
            EXPECT_EQ(Framework::current(), &first);
        }
        EXPECT_EQ(Framework::current(), &first);
    }
    EXPECT_EQ(Framework::current(), nullptr);
    EXPECT_THAT(heard, ElementsAre("early from fallback", "early from framework"));
}

TEST(FrameworkTest, TheRootIsCreatedOnTheFirstFrameAndAnnounced)
{
    Framework framework(&makeRoot, 320, 240);
    std::shared_ptr<DisplayObject> announced;
    int owner = 0;
    framework.addEventListener(Framework::ROOT_CREATED, EventListener::keyed(&owner, "root", [&](Event& e) {
                                   announced = e.data().asObject<DisplayObject>();
                               }));
    EXPECT_EQ(framework.root(), nullptr);
    framework.nextFrame(0);
    ASSERT_NE(framework.root(), nullptr);
    EXPECT_EQ(announced, framework.root());
    EXPECT_EQ(framework.stage()->getChildAt(0), framework.root());
    EXPECT_EQ(framework.root()->stage(), framework.stage().get());
    const auto& renderer = dynamic_cast<NullRenderer&>(framework.renderer());
    EXPECT_EQ(renderer.quads(), 1); // frames draw before start(); nothing moves until then
    framework.nextFrame(0);
    EXPECT_EQ(announced, framework.root()); // once
}

TEST(FrameworkTest, AFrameRunsTouchesThenEnterFrameThenTheJugglerThenDraws)
{
    Framework framework(&makeRoot, 320, 240);
    framework.start();
    framework.nextFrame(0);
    std::vector<std::string> order;
    int owner = 0;
    framework.root()->addEventListener(TouchEvent::TOUCH,
                                       EventListener::keyed(&owner, "touch", [&](Event&) { order.push_back("touch"); }));
    framework.root()->addEventListener(Event::ENTER_FRAME, EventListener::keyed(&owner, "frame", [&](Event& e) {
                                           order.push_back("enterFrame " + std::to_string(e.data().toNumber()));
                                       }));
    framework.juggler().delayCall(Function::keyed(&owner, "late", [&] { order.push_back("juggler"); }), 0.05);
    framework.setScriptedInput(std::make_shared<ScriptedTouchSource>(std::vector<ScriptedTouch>{{0.05, 0, "began", 10, 10}}));

    framework.nextFrame(0.05);
    EXPECT_THAT(order, ElementsAre("touch", "enterFrame 0.050000", "juggler"));
    EXPECT_EQ(framework.juggler().elapsedTime(), 0.05);
}

TEST(FrameworkTest, StoppingHaltsLogicAndOptionallyDrawing)
{
    Framework framework(&makeRoot, 320, 240);
    auto& renderer = dynamic_cast<NullRenderer&>(framework.renderer());
    framework.start();
    framework.nextFrame(0.1);
    framework.stop();
    framework.nextFrame(0.1);
    EXPECT_EQ(framework.juggler().elapsedTime(), 0.1);
    EXPECT_EQ(renderer.frames(), 2); // the last picture is still drawn
    framework.stop(true);
    framework.nextFrame(0.1);
    EXPECT_EQ(renderer.frames(), 2);
    framework.start();
    framework.nextFrame(0.1);
    EXPECT_EQ(renderer.frames(), 3);
    EXPECT_DOUBLE_EQ(framework.juggler().elapsedTime(), 0.2);
}

TEST(FrameworkTest, MultitouchIsAGlobalSwitch)
{
    Framework::setMultitouchEnabled(true);
    {
        Framework framework(nullptr, 100, 100);
        EXPECT_TRUE(framework.touchProcessor().multitouchEnabled());
        Framework::setMultitouchEnabled(false);
        EXPECT_FALSE(framework.touchProcessor().multitouchEnabled());
    }
    Framework framework(nullptr, 100, 100);
    EXPECT_FALSE(framework.touchProcessor().multitouchEnabled());
}
