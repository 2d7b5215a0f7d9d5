// A tooltip shown beside a hovered target on the GPU stage, faded in on the framework's clock,
// compared with a golden image.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/screen/ScreenLayer.hpp"
#include "tindrel/ui/tooltips/TooltipManager.hpp"

using namespace platform::display;
using tindrel::ui::SpriteBase;
using tindrel::ui::tooltips::TooltipManager;

namespace {

// Time is moved by hand through the framework, so alpha can be checked at exact moments. The
// picture is taken last, once the tooltip is fully opaque, because a frame drawn during the fade
// would show a partly transparent one.
TEST(TooltipGoldenTest, AHoveredTargetShowsItsTooltipAboveItAfterTheFade)
{
    // The manager is a shared instance, so it is reset here to start without anything an earlier
    // test registered, and again at the end so that this test's target and layer do not stay with
    // it.
    TooltipManager::resetInstance();
    tindrel::ui::testing::LayoutEnvironment env;
    Framework framework{nullptr, nullptr, Rectangle{0, 0, 320, 200}};
    framework.stage()->setColor(0x202830);
    framework.nextFrame(0);
    env.assets->textures["tipBg"] = GLTexture::fromBitmap(*framework.context(), BitmapData(8, 8, 0xFFF0E0A0));
    env.storeRoot("tip", R"({"classType": "com.quorvane.tindrel.ui.tooltips.Tooltip", "id": "tip",
        "asset": "tipBg", "maxTooltipWidth": 200, "maxTooltipHeight": 40, "padding": 6, "items": [
        {"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "tooltipText", "fontFamily": "mini",
         "fontSize": 8, "fontColor": "#000000", "width": 200, "height": 40}]})");

    auto layer = std::make_shared<tindrel::ui::screen::ScreenLayer>();
    auto target = std::make_shared<SpriteBase>();
    target->addChild(std::make_shared<Quad>(100, 40, 0x3070D0));
    // With its 100 by 40 quad the target covers x 110 to 210 and y 120 to 160, so the scripted
    // hover at (150, 140) lands inside it.
    target->setX(110);
    target->setY(120);
    framework.stage()->addChild(target);
    framework.stage()->addChild(layer);

    auto& manager = TooltipManager::instance();
    manager.init(layer, "tip");
    manager.fadeTime = 0.3;
    manager.fadeDelay = 0.5;
    manager.registerTooltip(target, "RIVETS", false, "up");
    ScriptedTouchSource script({{0, 0, "hover", 150, 140}});
    script.advanceTime(0, framework.touchProcessor());
    framework.advanceTime(0);
    // Ends the test here if nothing is shown, since the next lines call through this pointer.
    ASSERT_NE(manager.currentTooltip(), nullptr);
    EXPECT_EQ(manager.currentTooltip()->alpha(), 0);
    // The clock now stands at 0.5, equal to fadeDelay, so alpha is still 0. The next step of 0.3
    // equals fadeTime and brings the total to 0.8, where alpha reaches 1.
    framework.advanceTime(0.5);
    EXPECT_EQ(manager.currentTooltip()->alpha(), 0); // the fade starts after its delay
    framework.advanceTime(0.3);
    EXPECT_EQ(manager.currentTooltip()->alpha(), 1);

    framework.drawFrame();
    const auto result = GoldenImage::compareWithFile(Screenshot::capture(*framework.context()),
                                                     gltest::fixturePath("golden/ui_tooltip.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
    TooltipManager::resetInstance();
}

} // namespace
