// The robot slots: the view of the rules' robot, the bars and power-up meters they bind, the
// enemy's name plate and armour, the title, and the speech bubbles' tutorial scope keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/ui/screen/game/HudTestSupport.hpp"
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"
#include "rivetfall/ui/screen/game/RobotDisplay.hpp"
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"
#include "rivetfall/ui/widget/HealthMeter.hpp"
#include "rivetfall/ui/widget/ShieldMeter.hpp"
#include "tindrel/ui/widget/ProgressBar.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using hudtest::Value;
using rivetfall::tutorial::TutorialManager;
using rivetfall::ui::screen::game::PowerUpMeter;
using rivetfall::ui::screen::game::RobotDisplay;
using rivetfall::ui::widget::HealthMeter;
using rivetfall::ui::widget::ShieldMeter;
using testing::ElementsAre;

namespace {

// The slot reaches its parts by these ids, the nested ones by dotted paths such as
// nameplate.nameText. The robot's view is added to robotContainer, which starts empty.
const std::string SLOT = R"({"id": "slot", "classType": "com.quorvane.rivetfall.ui.screen.game.RobotDisplay",
    "koOrigin": {"x": 5, "y": -170}, "items": [
    {"id": "robotContainer", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
    {"id": "nameplate", "classType": "com.quorvane.tindrel.ui.SpriteBase", "items": [
        {"id": "nameText", )" +
                         hudtest::TEXT + R"(}, {"id": "titleText", )" + hudtest::TEXT + R"(}]},
    {"id": "armourRating", "classType": "com.quorvane.tindrel.ui.SpriteBase", "items": [
        {"id": "text", )" +
                         hudtest::TEXT + R"(}]},
    {"id": "speechBubble", "classType": "com.quorvane.tindrel.ui.SpriteBase"}]})";

// Builds a health or shield bar from one pattern. Both kinds have a preview and a meter bar and
// differ in the class name and in the ids of the text and of the gain effect, so the three
// arguments must belong to the same kind.
std::string bar(const std::string& kind, const std::string& text, const std::string& gain)
{
    const std::string progress = R"("classType": "com.quorvane.tindrel.ui.widget.ProgressBar")";
    return R"({"id": "b", "classType": "com.quorvane.rivetfall.ui.widget.)" + kind + R"(", "items": [
        {"id": "preview", )" +
           progress + R"(}, {"id": "meter", )" + progress + R"(},
        {"id": ")" +
           text + R"(", )" + hudtest::TEXT + R"(},
        {"id": ")" +
           gain + R"(", "classType": "com.quorvane.tindrel.ui.widget.AnimatedSprite"}]})";
}

// A bare power-up meter without assets, position or slot index. It is enough for checks of setup
// state, but it offers no area to touch.
const std::string POWERUP_METER = R"({"id": "p", "classType": "com.quorvane.rivetfall.ui.screen.game.PowerUpMeter",
    "items": [{"id": "previewImage", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "fillImage", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "iconOverlay", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "buttonImage", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "itemGlow", "classType": "com.quorvane.rivetfall.ui.widget.GlowSpinner"},
              {"id": "amountText", )" +
                                  hudtest::TEXT + R"(}]})";

class RobotDisplayTest : public hudtest::HudTest {
  protected:
    // Holds one slot with the bars and meters handed to it, so that a test can read each of them
    // after the setup.
    struct Slot {
        std::shared_ptr<RobotDisplay> display;
        std::shared_ptr<HealthMeter> health;
        std::shared_ptr<ShieldMeter> shield;
        std::vector<std::shared_ptr<PowerUpMeter>> meters;
    };
    /// A slot set up for the player with the robot, three power-up meters and `owned` slots.
    Slot setUp(int playerId, const std::shared_ptr<rivetfall::game::robot::GameRobot>& shown, int owned = 0)
    {
        Slot slot{build<RobotDisplay>(SLOT),
                  build<HealthMeter>(bar("HealthMeter", "healthText", "healEffect")),
                  build<ShieldMeter>(bar("ShieldMeter", "valueText", "addEffect")),
                  {}};
        for (int i = 0; i < 3; ++i)
            slot.meters.push_back(build<PowerUpMeter>(POWERUP_METER));
        // The record passed is that of the robot made last, so robot() must be called for the
        // shown robot just before setUp. Making another robot in between would put the wrong name
        // on the plate.
        slot.display->setupPlayer(playerId, shown, infos.back(), slot.health, slot.shield, slot.meters, owned,
                                  [this](int id) { ready.push_back(id); });
        return slot;
    }

    std::vector<int> ready;
};

} // namespace

TEST_F(RobotDisplayTest, ThePlayersSlotShowsTheRulesRobotWithoutNameplateAndOwnsTheFirstMeterSlots)
{
    const auto player = robot(0);
    const Slot slot = setUp(0, player, 2);
    ASSERT_NE(slot.display->battleRobot(), nullptr);
    // The parent is compared as a raw pointer, which shows that the view hangs in the slot's
    // container and not beside it.
    EXPECT_EQ(slot.display->battleRobot()->parent(), slot.display->robotContainer().get());
    EXPECT_EQ(slot.display->battleRobot()->playerId(), 0);
    // The container takes no touches, so the robot's view in it can't catch one either.
    EXPECT_FALSE(slot.display->robotContainer()->touchable());
    EXPECT_FALSE(slot.display->nameplate()->visible());
    std::vector<bool> active;
    for (const auto& meter : slot.meters)
        active.push_back(meter->active());
    // With two owned slots the first two meters are active and the third is not; ownership is
    // filled from the front of the list.
    EXPECT_THAT(active, ElementsAre(true, true, false));
    EXPECT_EQ(slot.meters[0]->element(), player->element());
    EXPECT_EQ(slot.health->valueText()->text(), "120 / 120");
    // The player's bar runs to the right and the enemy's to the left, as the enemy test checks.
    EXPECT_EQ(slot.health->meterBar()->progressDirection(), "right");
    EXPECT_EQ(slot.shield->valueText()->text(), "0 / 0");

    // The bars follow the rules' robot; updateDisplay brings them back in line with it.
    player->takeDamage(0, nullptr, 30, -1, false);
    EXPECT_EQ(slot.health->valueText()->text(), "90 / 120");
    // Puts the bar out of step on purpose. The robot still has 90, so updateDisplay must read the
    // robot and not keep what the bar shows.
    slot.health->setTo(5, 120);
    slot.display->updateDisplay();
    EXPECT_EQ(slot.health->valueText()->text(), "90 / 120");
}

TEST_F(RobotDisplayTest, AnEnemysNameplateShowsItsNameTitleAndAnArmourRatingOnlyAboveZero)
{
    // Each armour value gets a new enemy and a new slot, so the visibility seen with 0 can't carry
    // over to 3.
    for (const int armour : {0, 3}) {
        const auto enemy = robot(1, armour, "Rustbucket");
        const Slot slot = setUp(1, enemy);
        const auto name = slot.display->getLayoutItem<tindrel::ui::widget::TextField>("nameplate.nameText");
        const auto title = slot.display->getLayoutItem<tindrel::ui::widget::TextField>("nameplate.titleText");
        EXPECT_TRUE(slot.display->nameplate()->visible());
        EXPECT_EQ(name->text(), "Rustbucket");
        // The title stays hidden on the enemy's plate from the start, while the plate and the name
        // are shown.
        EXPECT_FALSE(title->visible());
        EXPECT_EQ(slot.display->armourRating()->visible(), armour > 0) << armour;
        if (armour > 0) {
            EXPECT_EQ(slot.display->getLayoutItem<tindrel::ui::widget::TextField>("armourRating.text")->text(),
                      "Armour 3");
        }
        EXPECT_EQ(slot.health->meterBar()->progressDirection(), "left");
        // The level comes from the argument and not from the robot, which is at level 3. The class
        // text is looked up through the robot type's CLASS_TITAN key and put into the title
        // pattern.
        slot.display->updateNameDisplayWithLevel(7);
        EXPECT_EQ(title->text(), "Level 7 Titan");
        EXPECT_FALSE(title->visible()) << "a title does not change what the name plate shows";
    }
}

TEST_F(RobotDisplayTest, EachSlotRegistersItsSpeechBubbleAndDisposingRemovesTheKeys)
{
    auto& tutorials = TutorialManager::instance();
    const Slot player = setUp(0, robot(0));
    const Slot enemy = setUp(1, robot(1));
    // The key counts players from 1 while the player ids count from 0, so player 0 gets p1 and the
    // enemy, player 1, gets p2.
    EXPECT_EQ(player.display->scopeKey(), "robotSpeechBubble_p1");
    EXPECT_EQ(tutorials.getObjectInScope("robotSpeechBubble_p1").asObjectRef(), player.display->speechBubble());
    EXPECT_EQ(tutorials.getObjectInScope("robotSpeechBubble_p2").asObjectRef(), enemy.display->speechBubble());

    // The next opponent in the same slot: the key points at the slot's bubble again.
    enemy.display->clear();
    EXPECT_EQ(enemy.display->battleRobot(), nullptr);
    EXPECT_EQ(enemy.display->robotContainer()->numChildren(), 0);
    // A slot can be set up again after clear with the same bars. The empty meter list and the
    // empty callback show that it works without power-up meters.
    enemy.display->setupPlayer(1, robot(1), infos.back(), enemy.health, enemy.shield, {}, 0, {});
    EXPECT_EQ(tutorials.getObjectInScope("robotSpeechBubble_p2").asObjectRef(), enemy.display->speechBubble());

    // The keys live in the shared tutorial manager, so each slot has to take back its own when it
    // goes. The fixture's destructor disposes these widgets once more, so dispose must bear a
    // second call.
    player.display->dispose();
    enemy.display->dispose();
    EXPECT_TRUE(tutorials.getObjectInScope("robotSpeechBubble_p1").isNull());
    EXPECT_TRUE(tutorials.getObjectInScope("robotSpeechBubble_p2").isNull());
}
