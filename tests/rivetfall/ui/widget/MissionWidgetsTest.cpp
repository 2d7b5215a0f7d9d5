// The mission display widgets built from small layouts by the game's registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/ui/widget/MissionPowerupWidget.hpp"
#include "rivetfall/ui/widget/MissionProgressWidget.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/ButtonBase.hpp"

namespace rivetfall::ui::widget {
namespace {

using platform::runtime::Value;

class MissionWidgetsTest : public ::testing::Test, protected tindrel::ui::testing::LayoutEnvironment {
  protected:
    MissionWidgetsTest()
    {
        // The game's registry has to be in place before a layout is created, since the layouts
        // below name widget classes of the game.
        tindrel::Engine::setObjectConstructor(std::make_shared<core::CustomObjectConstructorCore>());
    }
    // Stores the layout under the name and creates it at once. The result is null when the root is
    // not a T, so the tests assert on it before going on.
    template <class T> std::shared_ptr<T> build(const std::string& name, const std::string& rootJson)
    {
        storeRoot(name, rootJson);
        return std::dynamic_pointer_cast<T>(tindrel::core::LayoutManager::instance().createLayout(name));
    }
    // JSON of a plain quad item, used for the parts whose size or visibility the test reads.
    static std::string quad(const std::string& id, int width, int height)
    {
        return R"({"id": ")" + id + R"(", "classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "width": )" +
               std::to_string(width) + R"(, "height": )" + std::to_string(height) + "}";
    }
};

TEST_F(MissionWidgetsTest, TheProgressBarHasAMarkerPerProgressStepLitBelowTheStepAndTheRobotAtItsFraction)
{
    // The two marker layouts differ in size, 20 against 12, so the width of a marker tells which
    // one it was built from. Both are stored first because the widget's own layout refers to them
    // by name.
    storeRoot("endMarker", R"({"id": "endMarker", "classType": "com.quorvane.tindrel.ui.SpriteBase", "items": [)" +
                               quad("on", 20, 20) + "," + quad("off", 20, 20) + "]}");
    storeRoot("midMarker", R"({"id": "midMarker", "classType": "com.quorvane.tindrel.ui.SpriteBase", "items": [)" +
                               quad("on", 12, 12) + "," + quad("off", 12, 12) + "]}");
    auto widget = build<MissionProgressWidget>(
        "progress", R"({"id": "progress", "classType": "com.quorvane.rivetfall.ui.widget.MissionProgressWidget",
            "segmentLength": 100, "endMarkersLayout": "endMarker", "midMarkersLayout": "midMarker", "items": [)" +
                        quad("barBg", 10, 8) + "," + quad("bot", 16, 24) + "]}");
    ASSERT_NE(widget, nullptr);
    // Four steps, the second a break point: progress steps at the first, the break and the last.
    auto data = std::make_shared<data::MissionData>(
        "m", Value::parse(R"({"keyScores": [1, 2, 3], "totalMoves": 9, "steps": [{"numBots": 1},
            {"numBots": 1, "missionBreak": true}, {"numBots": 1}, {"numBots": 1}]})"));
    const data::player::MissionInfo mission(data);
    // Step 2 is the third of the four steps, counting from 0.
    widget->setupWithMission(mission, 2);
    const auto& markers = widget->markers();
    ASSERT_EQ(markers.size(), 3u);
    const auto bar = widget->getLayoutItem("barBg");
    // Three markers enclose two segments of 100 each, so the bar is stretched from its own width
    // of 10 to 200.
    EXPECT_DOUBLE_EQ(bar->width(), 200);
    EXPECT_DOUBLE_EQ(bar->x(), 10) << "half the first marker's width";
    // The markers and the robot are expected at the same y, so all of them stand on one line
    // whatever their own heights are.
    EXPECT_DOUBLE_EQ(bar->y(), -10);
    // The markers stand for steps 0, 1 and 3. With the mission at step 2 the first two lie below
    // it and are lit, and the last is not.
    const bool lit[] = {true, true, false};
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(i);
        // One segment apart from the start of the bar: 10, 110 and 210.
        EXPECT_DOUBLE_EQ(markers[i]->x(), 10 + 100.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(markers[i]->y(), -10);
        // Exactly one of the two looks shows at a time.
        EXPECT_EQ(markers[i]->getLayoutItem("on")->visible(), lit[i]);
        EXPECT_EQ(markers[i]->getLayoutItem("off")->visible(), !lit[i]);
    }
    EXPECT_DOUBLE_EQ(markers[1]->width(), 12) << "the middle marker is built from its own layout";
    const auto bot = widget->getLayoutItem("bot");
    // The exact place may fall between pixels, so a difference of up to 1 is allowed for the
    // rounding.
    EXPECT_NEAR(bot->x(), 10 + 200 * mission.getProgressAtStep(2), 1) << "placed on a whole pixel";
    EXPECT_DOUBLE_EQ(bot->y(), -10);
    // Children are drawn in order, so the last index is the one in front of the bar and the
    // markers.
    EXPECT_EQ(widget->getChildIndex(bot.get()), widget->numChildren() - 1) << "the robot stands in front";
}

TEST_F(MissionWidgetsTest, ThePowerUpWidgetEnablesAndDisablesItsThreeButtonsTogether)
{
    std::string buttons;
    // Produces the ids powerUp1 to powerUp3, with a comma before each entry but the first so that
    // the list stays valid JSON.
    for (int i = 1; i <= 3; ++i)
        buttons +=
            std::string(i > 1 ? "," : "") + R"({"id": "powerUp)" + std::to_string(i) +
            R"(", "classType": "com.quorvane.tindrel.ui.widget.TextButtonBase", "textWidth": 40, "textHeight": 20})";
    auto widget = build<MissionPowerupWidget>(
        "powerups", R"({"id": "powerups", "classType": "com.quorvane.rivetfall.ui.widget.MissionPowerupWidget",
            "items": [)" +
                        buttons + "]}");
    ASSERT_NE(widget, nullptr);
    // Disabled first and enabled afterwards, so the second check shows a real change back and not
    // the state the buttons started in.
    widget->setEnabled(false);
    for (const auto& button : widget->buttons())
        EXPECT_FALSE(button->enabled());
    widget->setEnabled(true);
    for (const auto& button : widget->buttons())
        EXPECT_TRUE(button->enabled());
}

} // namespace
} // namespace rivetfall::ui::widget
