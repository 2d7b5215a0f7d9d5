/*
 * Drives Framework by hand, frame by frame, and checks which instance is current, the order of
 * work within a frame, starting and stopping, context events, the viewport and the statistics
 * panel. A test builds a framework with a root factory or with none, passes elapsed seconds to
 * nextFrame, and reads the outcome from listeners, the juggler or the null renderer. The current
 * framework and the multitouch switch are shared by the whole program, so the scopes in which
 * frameworks live and the order in which they are built matter.
 */
#include "platform/display/Framework.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/StatsDisplay.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using platform::runtime::Function;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Gives the root exactly one quad, which the quad counts below rely on, and which covers the point
// (10, 10) touched in the frame order test.
std::shared_ptr<DisplayObject> makeRoot()
{
    auto root = std::make_shared<DisplayObjectContainer>();
    root->addChild(std::make_shared<Quad>(100, 100));
    return root;
}

} // namespace

TEST(FrameworkTest, TheBusIsTheCurrentFrameworkOrAFallbackWhoseListenersMoveOver)
{
    // The test depends on starting without a framework; one left alive elsewhere would take the
    // place of the fallback bus.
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
        // Construction makes the framework current and moves the fallback's listeners to it.
        Framework first(nullptr, 100, 100);
        EXPECT_EQ(Framework::current(), &first);
        EXPECT_EQ(&Framework::bus(), &first);
        Framework::bus().dispatchEventWith("EARLY"); // the early listener came along
        {
            // The newest framework becomes current. The early listener stays with the first one,
            // so the dispatch below adds nothing to the log.
            Framework second(nullptr, 100, 100);
            EXPECT_EQ(Framework::current(), &second);
            Framework::bus().dispatchEventWith("EARLY"); // the second framework took nothing from the first
            // Done before the second framework goes out of scope, to show that destroying one that
            // is not current leaves the current one in place.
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
    // A frame of zero length is enough to run the factory; the constructor alone leaves the root
    // null.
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
    // Creates the root, which is still null before the first frame, so that listeners can be added
    // to it below.
    framework.nextFrame(0);
    std::vector<std::string> order;
    int owner = 0;
    framework.root()->addEventListener(TouchEvent::TOUCH,
                                       EventListener::keyed(&owner, "touch", [&](Event&) { order.push_back("touch"); }));
    framework.root()->addEventListener(Event::ENTER_FRAME, EventListener::keyed(&owner, "frame", [&](Event& e) {
                                           order.push_back("enterFrame " + std::to_string(e.data().toNumber()));
                                       }));
    // The delay, the time of the scripted touch and the length of the frame are all 0.05, so one
    // single frame triggers all three entries and their order can be compared.
    framework.juggler().delayCall(Function::keyed(&owner, "late", [&] { order.push_back("juggler"); }), 0.05);
    framework.setScriptedInput(std::make_shared<ScriptedTouchSource>(std::vector<ScriptedTouch>{{0.05, 0, "began", 10, 10}}));

    framework.nextFrame(0.05);
    EXPECT_THAT(order, ElementsAre("touch", "enterFrame 0.050000", "juggler"));
    EXPECT_EQ(framework.juggler().elapsedTime(), 0.05);
}

TEST(FrameworkTest, StoppingHaltsLogicAndOptionallyDrawing)
{
    Framework framework(&makeRoot, 320, 240);
    // The cast is to a reference, so a framework with another kind of renderer would make the test
    // fail with std::bad_cast.
    auto& renderer = dynamic_cast<NullRenderer&>(framework.renderer());
    framework.start();
    framework.nextFrame(0.1);
    framework.stop();
    framework.nextFrame(0.1);
    EXPECT_EQ(framework.juggler().elapsedTime(), 0.1);
    EXPECT_EQ(renderer.frames(), 2); // the last picture is still drawn
    // With true the drawing stops as well, so the frame count stays at 2 through the next frame.
    framework.stop(true);
    framework.nextFrame(0.1);
    EXPECT_EQ(renderer.frames(), 2);
    framework.start();
    framework.nextFrame(0.1);
    EXPECT_EQ(renderer.frames(), 3);
    // Only the first and the last of the four frames ran while started: 0.1 + 0.1 = 0.2.
    EXPECT_DOUBLE_EQ(framework.juggler().elapsedTime(), 0.2);
}

TEST(FrameworkTest, MultitouchIsAGlobalSwitch)
{
    // Set before a framework exists, to show that a new one takes over the switch; the change
    // further down reaches a touch processor that is already there.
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

TEST(FrameworkTest, ReportsTheContextBeforeTheRootAndAgainAfterALoss)
{
    Framework framework(&makeRoot, 320, 240);
    std::vector<std::string> heard;
    int owner = 0;
    // The type serves as the key's name, so one owner can hold a separate listener for each of the
    // two events.
    for (const std::string& type : {Framework::CONTEXT_CREATED, Framework::ROOT_CREATED})
        framework.addEventListener(type, EventListener::keyed(&owner, type, [&](Event& e) { heard.push_back(e.type()); }));
    framework.nextFrame(0);
    framework.nextFrame(0);
    EXPECT_THAT(heard, ElementsAre("contextCreated", "rootCreated"));
    // The context is reported at once, without another frame. The root survives the loss and is
    // not announced again.
    framework.simulateContextLoss();
    EXPECT_THAT(heard, ElementsAre("contextCreated", "rootCreated", "contextCreated"));
}

TEST(FrameworkTest, TheRendererDrawsTheStageSizeIntoTheViewport)
{
    Framework framework(nullptr, 1280, 800);
    EXPECT_EQ(framework.viewPort(), (Rectangle{0, 0, 1280, 800}));
    EXPECT_EQ(framework.contentScaleFactor(), 1);
    framework.setViewPort({0, 40, 640, 400});
    framework.stage()->setStageWidth(1000);
    framework.stage()->setStageHeight(625);
    // 640 / 1000 = 0.64, and the height gives the same ratio: 400 / 625.
    EXPECT_DOUBLE_EQ(framework.contentScaleFactor(), 0.64);
    // The renderer's figures are read after a frame, which is when the viewport and stage size are
    // put to use.
    framework.nextFrame(0);
    EXPECT_EQ(framework.renderer().viewPort(), (Rectangle{0, 40, 640, 400}));
    EXPECT_EQ(framework.renderer().stageWidth(), 1000);
    EXPECT_EQ(framework.renderer().stageHeight(), 625);
}

TEST(FrameworkTest, TheContextDataStoreBelongsToTheFrameworksContext)
{
    Framework first(nullptr, 100, 100);
    first.contextData()["fonts"] = 1;
    Framework second(nullptr, 100, 100);
    EXPECT_FALSE(second.contextData().contains("fonts"));
    // The second framework was built last and is therefore the current one.
    EXPECT_EQ(&Framework::currentContextData(), &second.contextData());
    first.simulateContextLoss(); // kept across a loss
    // Both at() and any_cast throw if the entry is missing or has another type, so a lost store
    // fails the test.
    EXPECT_EQ(std::any_cast<int>(first.contextData().at("fonts")), 1);
}

TEST(FrameworkTest, TheGpuFrameworkRefusesUnknownRenderModesAndProfiles)
{
    EXPECT_THAT([] { Framework f(nullptr, nullptr, Rectangle{0, 0, 64, 64}, "software"); },
                ThrowsMessage<Error>(StrEq("Unsupported render mode [software]")));
    EXPECT_THAT([] { Framework f(nullptr, nullptr, Rectangle{0, 0, 64, 64}, "auto", "standard"); },
                ThrowsMessage<Error>(StrEq("Unsupported context profile [standard]")));
    // A constructor that throws must not leave its half-built object behind as the current
    // framework.
    EXPECT_EQ(Framework::current(), nullptr);
}

TEST(FrameworkTest, TheStatisticsDisplayShowsTheStagesFiguresAndIsDrawnLast)
{
    Framework framework(&makeRoot, 320, 240);
    auto& renderer = dynamic_cast<NullRenderer&>(framework.renderer());
    framework.stage()->addChild(std::make_shared<Quad>(10, 10)); // the root's state: the same batch
    auto image = std::make_shared<Image>(std::make_shared<NullTexture>(8, 8));
    image->setBlendMode(BlendMode::Add);
    framework.stage()->addChild(image); // another blend mode: a second batch
    framework.showStatsAt("right", "bottom", 2);
    // Eight frames of 0.125 s make exactly one second, hence 8 frames per second.
    for (int i = 0; i < 8; ++i)
        framework.nextFrame(0.125);

    const StatsDisplay& stats = framework.statsDisplay();
    // The panel leaves itself out of its own figures: two batches and three quads (one in the
    // root, one beside it, one image) belong to the stage.
    EXPECT_EQ(stats.drawCalls(), 2);
    EXPECT_EQ(stats.quads(), 3);
    EXPECT_DOUBLE_EQ(stats.fps(), 8);
    EXPECT_EQ(stats.text(), "FPS: 8.0\nDRAWS: 2\nQUADS: 3");
    // The panel in the bottom right corner at scale 2, over everything else.
    EXPECT_EQ(stats.getBounds(nullptr),
              (Rectangle{320 - 2 * StatsDisplay::PANEL_WIDTH, 240 - 2 * StatsDisplay::PANEL_HEIGHT,
                         2 * StatsDisplay::PANEL_WIDTH, 2 * StatsDisplay::PANEL_HEIGHT}));
    // The stage's two batches come first, then the panel's own two: its background at index 2 and
    // its text, drawn with the mini font's texture, at index 3.
    ASSERT_EQ(renderer.batches(), 4);
    EXPECT_EQ(renderer.draws()[2].bounds, stats.getBounds(nullptr));
    EXPECT_EQ(renderer.draws()[3].texture, framework.miniFont()->texture().get());
    EXPECT_EQ(framework.stage()->hitTest({319, 239}), framework.stage().get()); // not in the tree

    EXPECT_THAT([&] { framework.showStatsAt("middle", "top"); },
                ThrowsMessage<Error>(StrEq("Invalid horizontal align: middle")));
    framework.setShowStats(false);
    framework.nextFrame(0.05);
    // Only the panel's two batches disappear; those of the stage remain.
    EXPECT_EQ(renderer.batches(), 2);
}
