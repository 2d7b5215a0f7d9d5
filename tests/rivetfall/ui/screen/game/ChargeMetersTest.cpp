// The kelvo and power-up meters over the charges the battle owns: what they draw of a charge and
// what a real touch on them does, as the fight's bot would act on the same charges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/meters/FrenzyMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpMeterModel.hpp"
#include "rivetfall/game/meters/PowerUpTypes.hpp"
#include "rivetfall/ui/screen/game/FrenzyMeter.hpp"
#include "rivetfall/ui/screen/game/HudTestSupport.hpp"
#include "rivetfall/ui/screen/game/PowerUpMeter.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using hudtest::Value;
using rivetfall::game::fight::FightContext;
using rivetfall::game::meters::FrenzyMeterModel;
using rivetfall::game::meters::PowerUpMeterModel;
using rivetfall::game::meters::PowerUpTypes;
using rivetfall::ui::screen::game::FrenzyMeter;
using rivetfall::ui::screen::game::PowerUpMeter;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The touches in these tests rely on this geometry: the frame asset is 600 by 60 and the meter
// stands at 100, 500, so it covers x 100 to 700 and y 500 to 560. The four fill images name no
// asset here, because the picture of each depends on the charge. The literal is broken off at
// multiplierText to splice in the shared text field properties.
const std::string KELVO_METER = R"({"id": "k", "classType": "com.quorvane.rivetfall.ui.screen.game.FrenzyMeter",
    "x": 100, "y": 500, "items": [
    {"id": "bonusOn", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "glow"},
    {"id": "frame", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "frame"},
    {"id": "fillImage_0", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
    {"id": "fillImage_1", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
    {"id": "fillImage_2", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
    {"id": "fillImage_3", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
    {"id": "overlay", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "caption"},
    {"id": "multiplierText", )" +
                                hudtest::TEXT + R"(},
    {"id": "activateImage", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "tap"}]})";

// Builds the layout of one meter with its slot index and x position, so that two can stand side by
// side. With the 80 by 100 frame a meter at x 100 covers 100 to 180 and one at 300 covers 300 to
// 380, both from y 100 to 200.
std::string powerUpMeter(int index, int x)
{
    return R"({"id": "p", "classType": "com.quorvane.rivetfall.ui.screen.game.PowerUpMeter", "powerUpMeterIndex": )" +
           std::to_string(index) + R"(, "x": )" + std::to_string(x) + R"(, "y": 100, "items": [
        {"id": "itemGlow", "classType": "com.quorvane.rivetfall.ui.widget.GlowSpinner"},
        {"id": "frame", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "pframe"},
        {"id": "previewImage", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "fill"},
        {"id": "fillImage", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "fill"},
        {"id": "iconOverlay", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
        {"id": "buttonImage", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
        {"id": "amountText", )" +
           hudtest::TEXT + R"(}]})";
}

/// The player's power-ups in plain counts.
struct Stock : rivetfall::game::meters::IPowerUpStock {
    int getNumPowerUps(int type) const override
    {
        // A type missing from the map counts as none owned; the lookup uses find because a const
        // method can't insert an entry.
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    // There is no floor at 0, and a missing type would be inserted and become -1, so a caller has
    // to check the count before it spends a use.
    void usePowerUp(int type) override { --counts[type]; }
    std::map<int, int> counts;
};

class ChargeMetersTest : public hudtest::HudTest {
  protected:
    // The assets must exist before a test builds its layout, and their sizes fix the numbers
    // expected later: the 60 by 80 fill gives the clip rectangles, the two frames give the touch
    // areas.
    ChargeMetersTest()
    {
        assets->add("frame", 600, 60);
        assets->add("pframe", 80, 100);
        assets->add("fill", 60, 80);
        for (const char* name : {"glow", "caption", "tap"})
            assets->add(name, 40, 20);
        // Frame numbers start at 1 and are padded to four digits, 0001 to 0016, so the padding
        // shrinks from three zeros to two at 10.
        for (int frame = 1; frame <= 16; ++frame)
            assets->add(FrenzyMeter::SEGMENT_FRAME + (frame < 10 ? "000" : "00") + std::to_string(frame), 100, 20);
        for (const char* name : {"ACTIVATE_FRENZY", "DEACTIVATE_FRENZY", "ACTIVATE_POWERUP"})
            tindrel::events::GlobalEventBus::addEventListener(name, hearer());
    }
    ~ChargeMetersTest() override
    {
        // The global bus outlives the fixture and the listener's lambda holds this, so a listener
        // left behind would write into a destroyed test.
        for (const char* name : {"ACTIVATE_FRENZY", "DEACTIVATE_FRENZY", "ACTIVATE_POWERUP"})
            tindrel::events::GlobalEventBus::removeEventListener(name, hearer());
    }
    // Each call makes a new listener, but under the same owner and key, which is what lets the
    // destructor remove the one that the constructor added.
    platform::display::EventListener hearer()
    {
        // An event becomes one line of its type and those of the four keys it carries, in this
        // fixed order, such as "ACTIVATE_FRENZY playerId=0 numTurns=3". Data under other keys is
        // left out of the line.
        return platform::display::EventListener::keyed(this, "heard", [this](platform::display::Event& e) {
            std::string line = e.type();
            for (const char* key : {"playerId", "numTurns", "powerUpType", "powerUpStrength"})
                if (e.data().has(key))
                    line += std::string(" ") + key + "=" + e.data().get(key).toString();
            heard.push_back(line);
        });
    }
    // A chain for FrenzyMeterModel::add made of tiles without a board. With the test tuning its
    // length sets the charge gained: 7 tiles at 4 each give 28.
    static std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> physicalChain(int length)
    {
        std::vector<std::shared_ptr<rivetfall::game::board::GameTile>> chain;
        for (int i = 0; i < length; ++i)
            chain.push_back(FightContext::makeDataTile(0));
        return chain;
    }

    // The lines in the order heard. It is not cleared within a test, so later checks count earlier
    // events too.
    std::vector<std::string> heard;
};

} // namespace

TEST_F(ChargeMetersTest, ATouchOnTheFullKelvoMeterStartsKelvoModeAndOtherTouchesDoNothing)
{
    // The settings come from the tweakables record, which the base fixture has stored by now; read
    // any earlier, they would lack the test's values.
    FrenzyMeterModel model(FrenzyMeterModel::Settings::read(), fight->events());
    model.setupForPlayer(0, true);
    const auto meter = build<FrenzyMeter>(KELVO_METER);
    meter->bind(model);
    tap(300, 530);
    EXPECT_THAT(heard, IsEmpty()) << "a meter that is not full";

    // A script fills the meter through the global bus.
    tindrel::events::GlobalEventBus::dispatchEventWith("FILL_FRENZY_METER");
    EXPECT_TRUE(model.active());
    // The model is full at once, but the meter takes its look from the model in its update, so one
    // frame has to pass before the images are checked.
    frames(*meter, 1);
    EXPECT_TRUE(meter->activateImage()->visible());
    EXPECT_TRUE(meter->pulsing());
    EXPECT_FALSE(meter->multiplierText()->visible());
    EXPECT_EQ(meter->overlayImage(), FrenzyMeter::OVERLAY_KELVO);
    // A touch that ends off the meter starts nothing.
    touch("began", 300, 530);
    // y 300 lies well above the meter's top edge at 500, so the touch has left the meter before it
    // ends.
    touch("moved", 300, 300);
    touch("ended", 300, 300);
    EXPECT_THAT(heard, IsEmpty());

    tap(300, 530);
    // The 3 turns are activatedNumTurns of the test tuning.
    EXPECT_THAT(heard, ElementsAre("ACTIVATE_FRENZY playerId=0 numTurns=3"));
    EXPECT_TRUE(model.frenzyAttackEngaged());
    EXPECT_FALSE(meter->activateImage()->visible());
    EXPECT_FALSE(meter->pulsing());
    EXPECT_TRUE(meter->multiplierText()->visible());
    tap(300, 530);
    // The size is still 1 because the first activation remains in the list; a second one would
    // make it 2.
    EXPECT_EQ(heard.size(), 1u) << "kelvo mode runs already";

    // The rules count kelvo mode down on the player's turns; the meter empties with them.
    for (int turn = 0; turn < 3; ++turn)
        model.onTurnComplete(0);
    frames(*meter, 1);
    EXPECT_THAT(heard, ElementsAre("ACTIVATE_FRENZY playerId=0 numTurns=3", "DEACTIVATE_FRENZY playerId=0"));
    EXPECT_EQ(meter->overlayImage(), FrenzyMeter::OVERLAY_BONUS);
    EXPECT_EQ(meter->glow()->alpha(), 0);
}

TEST_F(ChargeMetersTest, TheKelvoBarShowsTheChargeWithinItsSegmentInTheSegmentsColour)
{
    // Each quarter covers 0.25 of the bar and has 16 frames, rounded up so that the smallest
    // charge already shows. Quarter 2 at 0.6 holds 0.1 of its 0.25, which is 0.4 of 16 or 6.4, so
    // frame 7. Frame 0 stands for an empty quarter, as quarter 1 is at exactly 0.25.
    struct Case {
        int quarter;
        double fraction;
        int frame;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 0.01, 1}, Case{0, 0.25, 16}, Case{1, 0.25, 0}, Case{2, 0.6, 7}, Case{3, 1.0, 16}})
        EXPECT_EQ(FrenzyMeter::quarterFrame(c.quarter, c.fraction), c.frame) << c.quarter << " at " << c.fraction;

    FrenzyMeterModel model(FrenzyMeterModel::Settings::read(), fight->events());
    model.setupForPlayer(0, true);
    const auto meter = build<FrenzyMeter>(KELVO_METER);
    meter->bind(model);
    model.add(physicalChain(7)); // 28 of 100: segment 1, 0.4 of it
    // Two seconds of frames, after which the meter must show the model's charge exactly.
    frames(*meter, 60);
    EXPECT_DOUBLE_EQ(meter->representativeValue(), 28);
    // The four quarters divide the current segment, not the whole charge. At 0.4 of the segment
    // the first quarter is full, and the second holds 0.15 of its 0.25, which is 0.6 of 16 or 9.6,
    // so frame 10.
    EXPECT_EQ(meter->quarterFrames(), (std::array<int, 4>{16, 10, 0, 0}));
    // Segment 1 takes the second entry of scoreMultipliers, which is 2.
    EXPECT_EQ(meter->multiplierText()->text(), "x2");
    EXPECT_EQ(meter->overlay()->image()->color(), 0xF0B256u);

    // Kelvo mode still locked: the meter is hidden until the player's record unlocks it.
    model.setupForPlayer(0, false);
    frames(*meter, 1);
    EXPECT_FALSE(meter->visible());
    // No frame runs between the event and the check, so the unlock has to show the meter straight
    // away and not at the next update.
    tindrel::events::GlobalEventBus::dispatchEventWith("FRENZY_UNLOCKED");
    EXPECT_TRUE(meter->visible());
}

TEST_F(ChargeMetersTest, ATouchOnAReadyPowerUpMeterSpendsOneUseAsTheBotWould)
{
    Stock stock;
    stock.counts = {{PowerUpTypes::HEALTH, 2}, {PowerUpTypes::BOMB, 1}};
    PowerUpMeterModel health(0, fight->events(), stock);
    PowerUpMeterModel bomb(1, fight->events(), stock);
    health.setupForPlayer(0, true, PowerUpTypes::HEALTH);
    // The second argument says whether the player owns the slot. The bomb slot is set up as not
    // owned although the stock holds a bomb, which shows that ownership alone hides the meter.
    bomb.setupForPlayer(0, false, PowerUpTypes::BOMB);
    const auto healthMeter = build<PowerUpMeter>(powerUpMeter(0, 100));
    const auto bombMeter = build<PowerUpMeter>(powerUpMeter(1, 300));
    healthMeter->setupForPlayer(0, true, 1);
    bombMeter->setupForPlayer(0, false, 1);
    healthMeter->bind(health);
    bombMeter->bind(bomb);

    healthMeter->add(25); // two uses of 10 ready, 5 over
    frames(*healthMeter, 1);
    EXPECT_EQ(healthMeter->amountText()->text(), "2/2");
    EXPECT_TRUE(healthMeter->buttonImage()->visible());
    tap(130, 140);
    EXPECT_THAT(heard, IsEmpty()) << "no fight is on yet";

    // What the battle does at the fight's start and on the player's turn.
    health.onMatchStart();
    health.setTurnPlayerId(0);
    bomb.onMatchStart();
    bomb.setTurnPlayerId(0);
    // The same tap as before the match now counts, since the match has started and the turn
    // belongs to player 0. The strength of 20 is powerupHealthAmount.
    tap(130, 140);
    EXPECT_THAT(heard, ElementsAre("ACTIVATE_POWERUP playerId=0 powerUpType=1 powerUpStrength=20"));
    EXPECT_EQ(stock.counts[PowerUpTypes::HEALTH], 1);
    // One use takes 10 from the charge of 25 and one from the stock of 2. The 15 left make one
    // ready use and the stock holds one, so both numbers drop to 1.
    EXPECT_EQ(healthMeter->amountText()->text(), "1/1");
    EXPECT_FALSE(bombMeter->visible()) << "a slot the player does not own";
    // This point lies within the hidden bomb meter's frame, so a meter that still took touches
    // while hidden would add a second event.
    tap(330, 140);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ChargeMetersTest, TheFillAndPreviewBandGrowFromTheBottomAndAMeterWithoutMaximumStandsEmpty)
{
    Stock stock;
    stock.counts = {{PowerUpTypes::BOMB, 1}};
    PowerUpMeterModel bomb(0, fight->events(), stock);
    bomb.setupForPlayer(0, true, PowerUpTypes::BOMB); // a use every 20
    const auto meter = build<PowerUpMeter>(powerUpMeter(0, 100));
    meter->setupForPlayer(0, true, 1);
    meter->bind(bomb);
    bomb.add(5);
    // The board's preview of an energy chain, as the fight relays it.
    const auto energyPreview = [this](double delta) {
        // The preview goes through the fight's dispatcher and reaches the meter over the relay to
        // the global bus, the way a board selection would.
        send("SELECTION_PREVIEW_CHANGED",
             Value::map({{"targetPlayerId", 0}, {"type", 3}, {"delta", delta}, {"shieldDelta", 0}, {"show", true}}));
    };
    energyPreview(8);
    frames(*meter, 1);
    // A charge of 5 out of 20 fills a quarter of the 80 high image, so the clip is 20 high and
    // starts at 60.
    EXPECT_EQ(meter->fillImage()->clipRect(), (platform::display::Rectangle{0, 60, 60, 20}));
    // The band stands on top of the fill: 8 out of 20 is 32 high and ends where the fill starts,
    // so it begins at 60 - 32 = 28.
    EXPECT_EQ(meter->previewImage()->clipRect(), (platform::display::Rectangle{0, 28, 60, 32}));
    EXPECT_TRUE(meter->previewImage()->visible());
    energyPreview(90);
    frames(*meter, 1);
    // A gain of 90 would be 360 high, but only the 60 above the fill are left.
    EXPECT_EQ(meter->previewImage()->clipRect(), (platform::display::Rectangle{0, 0, 60, 60})) << "cut at the top";
    send("SELECTION_PREVIEW_CHANGED", Value::map({{"targetPlayerId", 0}, {"show", false}}));
    EXPECT_FALSE(meter->previewImage()->visible()) << "a preview without a type hides the band";
    // A script readies the use that is still missing.
    tindrel::events::GlobalEventBus::dispatchEventWith("FILL_POWERUP_METER", false, Value::map({{"playerId", 0}}));
    EXPECT_EQ(bomb.activeCount(), 1);
    EXPECT_EQ(meter->amountText()->text(), "1/1");

    // A power-up the player has none of shows the empty text; a meter that takes no type (no
    // maximum) stands empty.
    Stock none;
    PowerUpMeterModel untyped(1, fight->events(), none);
    untyped.setupForPlayer(1, true, -1);
    const auto empty = build<PowerUpMeter>(powerUpMeter(1, 300));
    empty->setupForPlayer(0, true, 1);
    empty->bind(untyped);
    frames(*empty, 1);
    // With no maximum there is nothing to divide the charge by, so the clip must come out with no
    // height at the bottom edge, 80.
    EXPECT_EQ(empty->fillImage()->clipRect(), (platform::display::Rectangle{0, 80, 60, 0}));
    EXPECT_EQ(empty->amountText()->text(), "Empty");
    EXPECT_FALSE(empty->buttonImage()->visible());
}
