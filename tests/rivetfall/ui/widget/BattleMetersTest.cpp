// The health and shield bars: their text and bars, the robot's change events they follow as the
// fight relays them, the loss flash and gain effect, and the forecasts of the chain being drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/game/robot/GameRobot.hpp"
#include "rivetfall/ui/screen/game/HudTestSupport.hpp"
#include "rivetfall/ui/widget/HealthMeter.hpp"
#include "rivetfall/ui/widget/ShieldMeter.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/ProgressBar.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using hudtest::Value;
using rivetfall::ui::widget::BattleMeter;
using rivetfall::ui::widget::HealthMeter;
using rivetfall::ui::widget::ShieldMeter;

namespace {

// Both meter classes read one layout shape: two progress bars under the fixed ids "preview" and
// "meter", a text and an animated gain sprite. The ids of the last two differ by class
// ("healthText" and "healEffect" against "valueText" and "addEffect"), so they are passed in and
// must match what the class looks up. The flash is as large as the 100 by 10 bar asset.
std::string meterLayout(const std::string& kind, const std::string& text, const std::string& gain)
{
    const std::string bar = R"("classType": "com.quorvane.tindrel.ui.widget.ProgressBar", "asset": "bar")";
    return R"({"id": "m", "classType": "com.quorvane.rivetfall.ui.widget.)" + kind +
           R"(", "flashPosition": {"x": 4, "y": 2}, "flashSize": {"x": 100, "y": 10}, "items": [
        {"id": "preview", )" +
           bar + R"(}, {"id": "meter", )" + bar + R"(},
        {"id": ")" +
           text + R"(", )" + hudtest::TEXT + R"(},
        {"id": ")" +
           gain + R"(", "classType": "com.quorvane.tindrel.ui.widget.AnimatedSprite"}]})";
}

class BattleMetersTest : public hudtest::HudTest {
  protected:
    BattleMetersTest()
    {
        // Both layouts name this asset for their bars, so it is registered before either is built.
        assets->add("bar", 100, 10);
        health = build<HealthMeter>(meterLayout("HealthMeter", "healthText", "healEffect"));
        shield = build<ShieldMeter>(meterLayout("ShieldMeter", "valueText", "addEffect"));
    }

    // Counts the direct children that are QuadSprites. The layout declares no item of that class,
    // so a change in the count comes from loss flashes that the meter adds itself.
    static int flashes(const BattleMeter& meter)
    {
        int count = 0;
        for (int i = 0; i < meter.numChildren(); ++i)
            if (std::dynamic_pointer_cast<tindrel::ui::widget::QuadSprite>(meter.getChildAt(i)))
                ++count;
        return count;
    }
    // Payload of SELECTION_PREVIEW_CHANGED. Damage is a negative delta, and shieldDelta is the
    // part an attack takes from the shield. The cases below use type 0 for an attack, 2 for a
    // shield chain and 3 for an energy chain.
    static Value preview(int target, int type, double delta, double shieldDelta, bool show)
    {
        return Value::map({{"targetPlayerId", target},
                           {"type", type},
                           {"delta", delta},
                           {"shieldDelta", shieldDelta},
                           {"show", show}});
    }

    std::shared_ptr<HealthMeter> health;
    std::shared_ptr<ShieldMeter> shield;
};

} // namespace

TEST_F(BattleMetersTest, TheTextIsTheWholePartsAndALivingRobotNeverShowsZero)
{
    struct Case {
        double value, max;
        const char* text;
        double bar;
    };
    // The text drops the fraction while the bar keeps it: 37.8 reads 37 but fills 37.8 / 120. A
    // value of 0.4 is raised to 1 in the text and the bars alike. With a maximum of 0 the bars
    // stay at 0 instead of dividing by it, even when the value is 3.
    for (const Case& c : {Case{37.8, 120, "37 / 120", 37.8 / 120}, Case{0.4, 120, "1 / 120", 1.0 / 120},
                          Case{0, 120, "0 / 120", 0}, Case{0, 0, "0 / 0", 0}, Case{3, 0, "3 / 0", 0}}) {
        health->setupForPlayer(1, "left", c.value, c.max);
        EXPECT_EQ(health->valueText()->text(), c.text) << c.value << " of " << c.max;
        EXPECT_DOUBLE_EQ(health->meterBar()->progress(), c.bar) << c.value << " of " << c.max;
        EXPECT_DOUBLE_EQ(health->previewBar()->progress(), c.bar) << c.value << " of " << c.max;
    }
    EXPECT_EQ(health->meterBar()->progressDirection(), "left");
}

TEST_F(BattleMetersTest, TheBarsFollowTheirPlayersChangesClampedWithAFlashOnALossOnly)
{
    const auto enemy = robot(1);
    health->setupForPlayer(1, "left", enemy->health(), enemy->maxHealth());
    ASSERT_EQ(health->valueText()->text(), "120 / 120");
    // A hit of the rules' robot reaches the bar through the relayed event.
    enemy->takeDamage(0, nullptr, 20.5, -1, false);
    // 120 - 20.5 leaves 99.5, of which the text shows the whole part.
    EXPECT_EQ(health->valueText()->text(), "99 / 120");
    EXPECT_EQ(flashes(*health), 1);

    struct Case {
        int playerId;
        double delta;
        const char* text;
        bool gain;
    };
    // The rows build on each other's result: 99.5 - 500 stops at 0, a delta of 0 stays there but
    // still counts as a gain, 0 + 900 stops at 120, and the last row belongs to player 0, so this
    // bar ignores it.
    for (const Case& c : {Case{1, -500, "0 / 120", false}, Case{1, 0, "0 / 120", true}, Case{1, 900, "120 / 120", true},
                          Case{0, -50, "120 / 120", false}}) {
        // Hidden first, so that a visible effect afterwards can only come from this row's event.
        health->gainEffect()->setVisible(false);
        // No frames run between the rows, so earlier flashes are still there and only the
        // difference counts.
        const int before = flashes(*health);
        send("HEALTH_CHANGED", Value::map({{"playerId", c.playerId}, {"delta", c.delta}}));
        EXPECT_EQ(health->valueText()->text(), c.text) << c.delta;
        EXPECT_EQ(health->gainEffect()->visible(), c.gain) << c.delta;
        EXPECT_EQ(flashes(*health), before + (c.gain || c.playerId != 1 ? 0 : 1)) << c.delta;
    }
    // The flashes fade and go; the gain effect is hidden again after 0.8 s.
    frames(*health, 30);
    EXPECT_EQ(flashes(*health), 0);
    EXPECT_FALSE(health->gainEffect()->visible());
}

TEST_F(BattleMetersTest, ForecastsOfTheChainBeingDrawnFollowEachBarsRule)
{
    health->setupForPlayer(1, "left", 40, 120);
    shield->setupForPlayer(1, "left", 2, 10);
    struct Case {
        const char* what;
        Value preview;
        double healthMeter, healthPreview, shieldMeter, shieldPreview;
    };
    // The order matters, since a row starts from the bars the previous one left. An attack lowers
    // the main bar (40 - 12 = 28) and the preview bar keeps the old value; a shield gain raises
    // the preview bar instead, 2 + 3.6 = 5.6 showing as 5 and 2 + 30 stopping at 10. The forecast
    // for player 0 and the energy chain change nothing, which is why they repeat the row before
    // them.
    const Case cases[] = {
        {"an attack's damage", preview(1, 0, -12, -1.5, true), 28, 40, 0, 2},
        {"an attack on the other player", preview(0, 0, -12, -1.5, true), 28, 40, 0, 2},
        {"show false puts the bars back", preview(1, 0, -12, -1.5, false), 40, 40, 2, 2},
        {"a shield chain of 3.6 on 2 of 10", preview(1, 2, 3.6, 0, true), 40, 40, 2, 5},
        {"a shield chain past the maximum", preview(1, 2, 30, 0, true), 40, 40, 2, 10},
        {"an energy chain shows no damage", preview(1, 3, -12, 0, true), 40, 40, 2, 10},
    };
    for (const Case& c : cases) {
        // One event reaches both meters, so each row also checks that a forecast meant for one
        // leaves the other as expected.
        send("SELECTION_PREVIEW_CHANGED", c.preview);
        EXPECT_DOUBLE_EQ(health->meterBar()->progress(), c.healthMeter / 120) << c.what;
        EXPECT_DOUBLE_EQ(health->previewBar()->progress(), c.healthPreview / 120) << c.what;
        EXPECT_DOUBLE_EQ(shield->meterBar()->progress(), c.shieldMeter / 10) << c.what;
        EXPECT_DOUBLE_EQ(shield->previewBar()->progress(), c.shieldPreview / 10) << c.what;
    }
    // A robot without a shield: a forecast leaves its bars empty, not undefined.
    shield->setupForPlayer(1, "left", 0, 0);
    // 0 + 5 against a maximum of 0 must give a progress of 0, not the result of a division by
    // zero.
    send("SELECTION_PREVIEW_CHANGED", preview(1, 2, 5, 0, true));
    EXPECT_DOUBLE_EQ(shield->previewBar()->progress(), 0);
    EXPECT_EQ(shield->valueText()->text(), "0 / 0");
}
