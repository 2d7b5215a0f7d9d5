// The game started on a copy of the built content as the entry point starts it, with the
// pointer driven through SDL's event queue: on a desktop the first-robot screen's "Select"
// button shows its hover state under the mouse and the wheel scrolls a scrolling container;
// with the settings file's "mobile" neither happens. On both, the asset cache is kept in the
// storage folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/StartedGame.hpp"
#include "platform/runtime/Value.hpp"
#include "support/StartUpDriving.hpp"
#include "tindrel/core/AssetCacheManagerMobile.hpp"
#include "tindrel/core/AssetManager.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/screen/ScreenLayer.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"
#include "tindrel/ui/widget/ScrollingContainer.hpp"

namespace {

using content::testing::StartedGame;
using tindrel::core::ScreenManager;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::ScrollingContainer;

struct Device {
    const char* name;
    bool mobileSetting; // "mobile": true in the settings file
};

/// The button's up and hover states, as ButtonBase numbers them.
constexpr int STATE_UP = 0;
constexpr int STATE_HOVER = 1;

class DesktopPointerTest : public testing::TestWithParam<Device> {
  protected:
    StartedGame game{GetParam().mobileSetting, true};
};

} // namespace

TEST_P(DesktopPointerTest, TheMouseOverTheSelectButtonShowsItsHoverStateOnlyOnADesktop)
{
    int stateUnderThePointer = -1;
    int stateAfterThePointerLeft = -1;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        // The screen may still be coming in: the pointer goes there once it has settled.
        StartedGame::wait(30),
        {[] { return true; },
         [this] {
             const auto r = game.selectButton()->getBounds(&game.stage());
             testing_support::queueMouseMove(r.x + r.width / 2, r.y + r.height / 2);
         }},
        StartedGame::wait(3),
        {[] { return true; },
         [&] {
             stateUnderThePointer = game.selectButton()->state();
             testing_support::queueMouseMove(5, 5);
         }},
        StartedGame::wait(3),
        {[] { return true; }, [&] { stateAfterThePointerLeft = game.selectButton()->state(); }},
    }));
    const bool desktop = !GetParam().mobileSetting;
    EXPECT_EQ(game.properties->isMobile, !desktop);
    EXPECT_EQ(stateUnderThePointer, desktop ? STATE_HOVER : STATE_UP) << "state " << stateUnderThePointer;
    EXPECT_EQ(stateAfterThePointerLeft, STATE_UP) << "back to up once the pointer left";
    // What the game needs on every device: its refreshed files stay in the storage folder.
    EXPECT_NE(dynamic_cast<tindrel::core::AssetCacheManagerMobile*>(
                  &tindrel::core::AssetManager::instance().cacheManager()),
              nullptr);
}

TEST_P(DesktopPointerTest, AWheelNotchOverAScrollingContainerScrollsItOnlyOnADesktop)
{
    std::shared_ptr<ScrollingContainer> scroller;
    double panelY = 1;
    ASSERT_TRUE(game.playOnTheFirstScreen({
        {[] { return true; },
         [&] {
             // No screen of the game scrolls yet: a container over the first-robot screen.
             tindrel::data::StaticDataManager::instance().addParsedStaticData(
                 tindrel::data::StaticDataClass::of<tindrel::data::LayoutData>(),
                 std::make_shared<tindrel::data::LayoutData>(
                     "wheelTest", platform::runtime::Value::parse(R"({"layout": {
                         "classType": "com.quorvane.tindrel.ui.widget.ScrollingContainer", "id": "scroller",
                         "width": 400, "height": 300, "scrollX": false,
                         "items": [{"classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "id": "content",
                                    "width": 400, "height": 3000}]}})")));
             scroller = std::dynamic_pointer_cast<ScrollingContainer>(
                 tindrel::core::LayoutManager::instance().createLayout("wheelTest"));
             ScreenManager::instance().getLayer(ScreenManager::SCREEN_LAYER_DIALOG)->addChild(scroller);
             testing_support::queueMouseMove(200, 150);
             testing_support::queueWheel(-1);
         }},
        StartedGame::wait(3),
        {[] { return true; }, [&] { panelY = scroller->panel()->y(); }},
    }));
    if (GetParam().mobileSetting)
        EXPECT_EQ(panelY, 0) << "no wheel on a mobile device";
    else
        EXPECT_LT(panelY, 0) << "the content has moved up";
    scroller->removeFromParent(true);
}

INSTANTIATE_TEST_SUITE_P(Devices, DesktopPointerTest,
                         testing::Values(Device{"Desktop", false}, Device{"MobileSetting", true}),
                         [](const testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });
