// The map's node buttons, key picture and fading decoration on small layouts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/ui/widget/GlowSpinner.hpp"
#include "rivetfall/ui/widget/world/FadingMapElement.hpp"
#include "rivetfall/ui/widget/world/MapTestSupport.hpp"
#include "rivetfall/ui/widget/world/MissionKey.hpp"
#include "rivetfall/ui/widget/world/MissionNodeButton.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/widget/TextField.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui::widget::world {
namespace {

using platform::runtime::Value;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Builds a two-node region from JSON layouts and checks which pictures its mission buttons show
// before and after a win, then a single key's attain animation and a decoration that must refuse
// to load. keyItem assembles the layout text of one key, and the fixture nests three of them in
// the button layout. The fixture files layouts, mission records, player and region in that order,
// so that each step finds what it refers to. The tests read a button's look after setRegion has
// given the widget its region record.
std::string keyItem(int k)
{
    // The text stops inside the open id string, so the next statement closes it with dark or
    // light. For k = 2 the result is an item key_2 with two children, reached as key_2.dark and
    // key_2.light.
    const std::string part = R"({"classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "icon", "id": ")";
    return R"({"id": "key_)" + std::to_string(k) +
           R"(", "classType": "com.quorvane.tindrel.ui.SpriteBase", "items": [)" + part + R"(dark"},)" + part +
           R"(light"}]})";
}

class MapWidgetsTest : public testing::MapWorld, public ::testing::Test {
  protected:
    MapWidgetsTest()
    {
        // The entry is the bare placeholder, so the price label comes out as the number alone: m2
        // costs 4 keys and its text reads 4.
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase", Value::parse(R"({"dictionary": {"UNLOCK_REQUIRED_KEYS": "{requiredKeys}"}})")));
        storeRoot("missionNode",
                  R"({"id": "missionNode", "classType": "com.quorvane.rivetfall.ui.widget.world.MissionNodeButton",
            "upAsset": "node", "disabledAsset": "node", "items": [
            {"id": "highlight", "classType": "com.quorvane.rivetfall.ui.widget.GlowSpinner"},
            {"id": "earnedKeys", "classType": "com.quorvane.tindrel.ui.SpriteBase", "items": [)" +
                      keyItem(1) + "," + keyItem(2) + "," + keyItem(3) + R"(]},
            {"id": "keyDisplay", "classType": "com.quorvane.tindrel.ui.SpriteBase", "items": [
                {"id": "requiredKeysTxt", "classType": "com.quorvane.tindrel.ui.widget.TextField", "width": 40, "height": 20}]}]})");
        // A character's index is its column: the pieces fill columns 0 to 2, and A and B sit in
        // columns 0 and 2. Both letters name the missionNode layout stored above.
        storeRegion("pair", {">-<"}, {"A B"}, R"({"-": "h", ">": "r", "<": "l"})",
                    R"({"A": {"layout": "missionNode", "name": "A"}, "B": {"layout": "missionNode", "name": "B"}})");
        rivetfall::testing::addRecord<data::MissionData>("m1", R"({"steps": [{"numBots": 1}]})");
        rivetfall::testing::addRecord<data::MissionData>("m2", R"({"keysToUnlock": 4, "steps": [{"numBots": 1}]})");
        _player = std::make_unique<data::player::PlayerInfo>();
        // The player is registered by raw pointer and stays owned by the fixture.
        data::player::PlayerInfo::setCurrent(_player.get());
        _data = std::make_shared<data::RegionData>("region", Value::parse(R"({"nodes": {
            "A": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m1"]},
            "B": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m2"]}}})"));
        _region = std::make_unique<data::player::RegionInfo>(_data);
    }
    std::shared_ptr<MissionNodeButton> buttonOf(const RegionWidget& widget, const std::string& node)
    {
        // The cast gives null when the button is not a MissionNodeButton.
        return std::dynamic_pointer_cast<MissionNodeButton>(widget.nodeButtonNamed(node));
    }
    // Needs both halves, the light picture shown and the dark one hidden. A false result alone
    // does not prove that the dark picture is visible, so the test checks that separately for key
    // 3.
    static bool lit(const MissionNodeButton& button, int k)
    {
        const auto key = "earnedKeys.key_" + std::to_string(k);
        return button.getLayoutItem(key + ".light")->visible() && !button.getLayoutItem(key + ".dark")->visible();
    }

    std::unique_ptr<data::player::PlayerInfo> _player;
    std::shared_ptr<data::RegionData> _data;
    std::unique_ptr<data::player::RegionInfo> _region;
};

TEST_F(MapWidgetsTest, AnOpenMissionNeverBeatenSpinsItsGlowAndOnceBeatenShowsItsKeysLit)
{
    auto widget = build("pair");
    widget->setRegion(_region.get());
    auto open = buttonOf(*widget, "A");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->enabled());
    EXPECT_TRUE(open->getLayoutItem("highlight")->visible());
    EXPECT_EQ(open->getChildIndex(open->getLayoutItem("highlight").get()), 0) << "the glow lies under the picture";
    EXPECT_FALSE(open->getLayoutItem("earnedKeys")->visible());
    EXPECT_FALSE(open->getLayoutItem("keyDisplay")->visible());

    // A mission that costs keys shows its price.
    const auto priced = buttonOf(*widget, "B");
    EXPECT_TRUE(priced->getLayoutItem("keyDisplay")->visible());
    EXPECT_EQ(priced->getLayoutItem<tindrel::ui::widget::TextField>("keyDisplay.requiredKeysTxt")->text(), "4");

    // On a later visit, beaten with two keys.
    auto* info = _player->getMissionsByKey("m1");
    // The record belongs to the player and not to the widget, so the change survives the rebuild
    // below.
    info->numTimesBeat = 1;
    info->keysAttained = 2;
    widget->dispose();
    widget = build("pair");
    widget->setRegion(_region.get());
    // The variable still holds the button of the disposed widget, so it has to be fetched again.
    open = buttonOf(*widget, "A");
    EXPECT_FALSE(open->getLayoutItem("highlight")->visible());
    EXPECT_TRUE(open->getLayoutItem("earnedKeys")->visible());
    EXPECT_TRUE(lit(*open, 1));
    EXPECT_TRUE(lit(*open, 2));
    EXPECT_FALSE(lit(*open, 3));
    EXPECT_TRUE(open->getLayoutItem("earnedKeys.key_3.dark")->visible());
    widget->dispose();
}

TEST_F(MapWidgetsTest, AKeyShowsTheFilledPictureWhenAttainedAndGrowsItFromNothingWhenAsked)
{
    storeRoot("key",
              R"({"id": "key", "classType": "com.quorvane.rivetfall.ui.widget.world.MissionKey", "attained": true,
        "items": [{"id": "keyBg", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "icon"},
                  {"id": "key", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "icon"}]})");
    const auto key =
        std::dynamic_pointer_cast<MissionKey>(tindrel::core::LayoutManager::instance().createLayout("key"));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->attained());
    EXPECT_FALSE(key->getLayoutItem("keyBg")->visible());
    key->setAttained(false);
    EXPECT_FALSE(key->attained());
    EXPECT_TRUE(key->getLayoutItem("keyBg")->visible());
    const auto filled = key->getLayoutItem("key");
    // The key is unattained here, yet making the animation already shows the filled picture,
    // shrunk to nothing, before any time passes.
    const auto tween = key->createAttainAnimation();
    EXPECT_TRUE(filled->visible());
    EXPECT_EQ(filled->scaleX(), 0);
    // Pivot and position are both 10, so at full scale the left edge lies at 10 - 10 * 1 = 0,
    // while at scale 0 the picture collapses onto x = 10.
    EXPECT_EQ(filled->pivotX(), 10) << "it grows from its middle";
    EXPECT_EQ(filled->x(), 10);
    // The tween is stepped by hand, and 0.5 must be enough to finish it.
    tween->advanceTime(0.5);
    EXPECT_EQ(filled->scaleX(), 1);
}

TEST_F(MapWidgetsTest, AFadingDecorationWithoutItsFadingPictureIsRefused)
{
    storeRoot(
        "lamp",
        R"({"id": "lamp", "classType": "com.quorvane.rivetfall.ui.widget.world.FadingMapElement", "asset": "icon"})");
    // StrEq compares the whole message, so a change to the wording of the error or to the sprite's
    // id breaks this check.
    EXPECT_THAT(
        [] { tindrel::core::LayoutManager::instance().createLayout("lamp"); },
        ThrowsMessage<platform::runtime::Error>(StrEq("Sprite lamp is missing required paramater: fadingAsset")));
}

} // namespace
} // namespace rivetfall::ui::widget::world
