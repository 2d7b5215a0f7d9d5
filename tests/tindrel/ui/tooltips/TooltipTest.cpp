/*
 * Checks how tooltips are registered, sized, placed, moved and taken away, using scripted touches
 * on a 1280 by 800 stage instead of real input. A bitmap font with known glyph sizes makes the
 * expected boxes exact numbers. Most tests first call init() on the manager with a layer and a
 * layout name, then register a target, hover over it and read the current tooltip. The manager and
 * the registered fonts are static, so the fixture resets them both before and after each test.
 */
#include "tindrel/ui/tooltips/TooltipManager.hpp"

#include <gtest/gtest.h>

#include "platform/display/BitmapFont.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/screen/ScreenLayer.hpp"
#include "tindrel/ui/widget/TextField.hpp"

namespace tindrel::ui::tooltips {
namespace {

using platform::display::BitmapFont;
using platform::display::NullTexture;
using platform::display::Point;
using platform::display::Quad;
using platform::runtime::Error;

// Glyphs of fixed sizes: "A" measures 300 x 20, "B" 120 x 20 and "C" 55 x 5.
std::shared_ptr<BitmapFont> makeFont()
{
    // The advance equals the glyph's width and the offsets are zero, so a text of one letter
    // measures just what is passed in here.
    std::string chars;
    const auto glyph = [&](char id, int width, int height) {
        // std::to_string turns the char into its numeric code, so 'A' is written as id 65, the
        // form a font description uses.
        chars += "<char id=\"" + std::to_string(id) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
                 "\" height=\"" + std::to_string(height) + "\" xoffset=\"0\" yoffset=\"0\" xadvance=\"" +
                 std::to_string(width) + "\"/>";
    };
    glyph('A', 300, 20);
    glyph('B', 120, 20);
    glyph('C', 55, 5);
    return std::make_shared<BitmapFont>(std::make_shared<NullTexture>(512, 64),
                                        "<font><info face=\"tipfont\" size=\"10\"/><common lineHeight=\"20\" "
                                        "base=\"20\"/><chars>" +
                                            chars + "</chars></font>");
}

class TooltipTest : public ::testing::Test {
  protected:
    TooltipTest()
    {
        // Clearing comes before registering the font, since disposing of the static data
        // afterwards would throw the new font away.
        TooltipManager::resetInstance();
        widget::TextField::disposeStaticData();
        widget::TextField::registerBitmapFont(makeFont());
        env.assets->add("tipBg", 10, 10);
        const auto tooltip = [&](const std::string& name, int padding) {
            // The two layouts differ only in their padding, and their text field names the font
            // registered above.
            env.storeRoot(name, R"({"classType": "com.quorvane.tindrel.ui.tooltips.Tooltip", "id": "tip",
                "asset": "tipBg", "maxTooltipWidth": 400, "maxTooltipHeight": 100, "padding": )" +
                                    std::to_string(padding) + R"(, "items": [
                {"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "tooltipText",
                 "fontFamily": "tipfont", "fontSize": 10, "width": 400, "height": 100}]})");
        };
        tooltip("tip10", 10);
        tooltip("tip8", 8);
        stage->addChild(layer);
    }
    ~TooltipTest() override
    {
        TooltipManager::resetInstance();
        widget::TextField::disposeStaticData();
    }

    TooltipManager& manager() { return TooltipManager::instance(); }

    /// A 100 x 40 target at that stage position.
    std::shared_ptr<SpriteBase> target(double x, double y)
    {
        // The sprite gets its size from the quad inside it. As a direct child of the stage, its x
        // and y are also stage coordinates, so target(200, 300) covers x 200 to 300 and y 300 to
        // 340.
        auto sprite = std::make_shared<SpriteBase>();
        sprite->addChild(std::make_shared<Quad>(100, 40));
        sprite->setX(x);
        sprite->setY(y);
        stage->addChild(sprite);
        return sprite;
    }

    void touch(const std::string& phase, double x, double y)
    {
        // A script of a single touch is played at time 0, which puts it in the processor's queue.
        // The queue is then drained in steps of a sixtieth of a second, so the touch has been
        // handled when this returns.
        platform::display::ScriptedTouchSource script({{0, 0, phase, x, y}});
        script.advanceTime(0, touches);
        while (touches.queuedChanges() > 0)
            touches.advanceTime(1.0 / 60);
    }

    Point shown() const
    {
        // The point (-1, -1) stands for no tooltip, so a missing one shows up as a failed
        // comparison and not as a null access.
        const auto& tip = TooltipManager::instance().currentTooltip();
        return tip ? Point{tip->x(), tip->y()} : Point{-1, -1};
    }

    // The constructor body and the members below rely on this order: the touch processor is
    // initialised from the stage, so the stage must be declared before it.
    testing::LayoutEnvironment env;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(1280, 800);
    platform::display::TouchProcessor touches{stage};
    std::shared_ptr<screen::ScreenLayer> layer = std::make_shared<screen::ScreenLayer>();
};

// init() is deliberately not called. The registration is dropped with a warning, so a hover well
// inside the target finds nothing to show and the layer stays empty.
TEST_F(TooltipTest, ARegistrationBeforeInitOnlyWarnsAndAHoverShowsNothing)
{
    const auto sprite = target(200, 300);
    manager().registerTooltip(sprite, "C", false);
    EXPECT_TRUE(env.logged("[WARNING][TooltipManager] TooltipManager.instance.init() must be called before "
                           "registering any tooltips"));
    EXPECT_FALSE(manager().isRegistered(sprite.get()));

    // A layout item's "tooltip" goes the same way.
    env.lines.clear();
    env.storeRoot("tipped", R"({"classType": "com.quorvane.tindrel.ui.SpriteBase", "id": "t", "tooltip": "C"})");
    core::LayoutManager::instance().createLayout("tipped");
    EXPECT_TRUE(env.logged(TooltipManager::INIT_FIRST));

    touch("hover", 250, 320);
    EXPECT_EQ(manager().currentTooltip(), nullptr);
    EXPECT_EQ(layer->numChildren(), 0);
}

// The tooltip is centred over the target: 250 - 80 / 2 = 210. Its top is the target's top less its
// height and the padding: 300 - 30 - 10 = 260. For a target at 20 that gives -20, which is off the
// stage, so it is held at the padding, 10.
TEST_F(TooltipTest, AStaticTooltipSitsOnItsSideOfTheTargetAndStaysOnScreen)
{
    manager().init(layer, "tip10");
    struct Case {
        double targetY;
        Point expected;
    };
    // 80 x 30 above a 100 x 40 target with padding 10; near the top it is pushed down to 10.
    for (const auto& c : {Case{300, {210, 260}}, Case{20, {210, 10}}}) {
        SCOPED_TRACE(c.targetY);
        const auto sprite = target(200, c.targetY);
        manager().registerTooltip(sprite, "C", false, "up");
        touch("hover", 250, c.targetY + 20);
        // Stops the test if nothing is shown, because the following lines go through the pointer.
        ASSERT_NE(manager().currentTooltip(), nullptr);
        EXPECT_EQ(manager().currentTooltip()->width(), 80);
        EXPECT_EQ(manager().currentTooltip()->height(), 30);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(manager().currentTooltip()->parent(), layer.get());
        // Any other touch ends the hover and takes the tooltip away.
        touch("began", 250, c.targetY + 20);
        touch("ended", 250, c.targetY + 20);
        EXPECT_EQ(manager().currentTooltip(), nullptr);
        EXPECT_EQ(layer->numChildren(), 0);
        // Takes the target off the stage and disposes of it, so the next case starts without it.
        sprite->removeFromParent(true);
    }
}

// To the right of x 1270 a tooltip 80 wide would run past 1280, so it is held at 1280 - 80 - 10 =
// 1190. Vertically it is centred on the pointer: 400 - 30 / 2 = 385. After the move to (1200, 500)
// x is still limited to 1190, while y follows to 485.
TEST_F(TooltipTest, APointerTooltipAtTheRightEdgeIsKeptOnTheStageAndFollowsEveryFrame)
{
    manager().init(layer, "tip10");
    const auto sprite = std::make_shared<SpriteBase>();
    sprite->addChild(std::make_shared<Quad>(100, 600));
    sprite->setX(1180);
    sprite->setY(100);
    stage->addChild(sprite);
    manager().registerTooltip(sprite, "C", true, "right");
    touch("hover", 1270, 400);
    EXPECT_EQ(shown(), (Point{1190, 385}));

    touch("hover", 1200, 500);
    // No frame loop runs in this test, so the frame event is sent by hand to both the stage and
    // the tooltip before the new position is read.
    stage->dispatchEventWith(platform::display::Event::ENTER_FRAME);
    manager().currentTooltip()->dispatchEventWith(platform::display::Event::ENTER_FRAME);
    EXPECT_EQ(shown(), (Point{1190, 485}));
}

// "A" is 300 x 20 and gets a box of 150 x 40, half the width and twice the height. "B", 120 wide,
// stays on one line in a box of 124 x 24. The padding of 8 on each side then adds 16 both ways,
// giving 166 x 56 and 140 x 40.
TEST_F(TooltipTest, UpdateTextFoldsALongTextIntoABoxHalfAsWide)
{
    const auto tooltip =
        std::dynamic_pointer_cast<Tooltip>(core::LayoutManager::instance().createLayout("tip8"));
    ASSERT_NE(tooltip, nullptr);
    struct Case {
        std::string text;
        double boxWidth, boxHeight, width, height;
    };
    for (const auto& c : {Case{"A", 150, 40, 166, 56}, Case{"B", 124, 24, 140, 40}}) {
        SCOPED_TRACE(c.text);
        tooltip->updateText(c.text);
        EXPECT_EQ(tooltip->tooltipText()->width(), c.boxWidth);
        EXPECT_EQ(tooltip->tooltipText()->height(), c.boxHeight);
        EXPECT_EQ(tooltip->width(), c.width);
        EXPECT_EQ(tooltip->height(), c.height);
        EXPECT_TRUE(tooltip->tooltipText()->autoScale());
    }
    // The text starts one padding in from the left edge.
    EXPECT_EQ(tooltip->tooltipText()->x(), 8);
    tooltip->updateText("");
    EXPECT_FALSE(tooltip->visible());
    tooltip->updateText("B"); // the same text as shown leaves it hidden
    EXPECT_FALSE(tooltip->visible());
    // A text that differs from the last one is what brings the hidden tooltip back.
    tooltip->updateText("A");
    EXPECT_TRUE(tooltip->visible());
}

TEST_F(TooltipTest, ATooltipLayoutWithoutItsTextFieldIsRefused)
{
    env.storeRoot("bare", R"({"classType": "com.quorvane.tindrel.ui.tooltips.Tooltip", "id": "tip"})");
    // Two checks are nested: the inner catch compares the message, and the rethrow lets
    // EXPECT_THROW see the exception and check its type. Without the rethrow the outer check would
    // fail.
    EXPECT_THROW(
        {
            try {
                core::LayoutManager::instance().createLayout("bare");
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Tooltip layout needs a TextField \"tooltipText\"");
                throw;
            }
        },
        Error);
}

TEST_F(TooltipTest, ADisposedTargetIsDroppedAndItsTooltipGoes)
{
    manager().init(layer, "tip10");
    const auto sprite = target(200, 300);
    manager().registerTooltip(sprite, "C", false);
    manager().registerTooltip(sprite, "B", false); // the second registration replaces the first
    touch("hover", 250, 320);
    ASSERT_NE(manager().currentTooltip(), nullptr);
    EXPECT_EQ(manager().currentTooltip()->tooltipData()->text, "B");

    // No touch is sent between this and the checks, so it is the disposal itself that drops the
    // registration and removes the tooltip, not the end of a hover.
    sprite->removeFromParent(true);
    EXPECT_FALSE(manager().isRegistered(sprite.get()));
    EXPECT_EQ(manager().currentTooltip(), nullptr);
    // Hovers over the same spot again, to show that nothing is left there that could bring the
    // tooltip back.
    touch("hover", 250, 320);
    EXPECT_EQ(layer->numChildren(), 0);
}

} // namespace
} // namespace tindrel::ui::tooltips
