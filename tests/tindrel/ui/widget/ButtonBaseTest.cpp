/*
 * Sends simulated touches to buttons on a stage and checks their state, visible image, sounds and
 * trigger count, then does the same for the label of text buttons. Each button is built from
 * layout JSON, put on the stage and touched in stage coordinates through began, moved, ended and
 * hover phases. The state numbers are 0 for up, 1 for hover, 2 for down, 3 for selected and 4 for
 * disabled. A trigger normally needs a press and then a release over the button, and most tests
 * change one condition of that path, such as the phase, the position, the scale or the enabled
 * flag.
 */
#include "tindrel/ui/widget/ButtonBase.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::ThrowsMessage;
using tindrel::ui::testing::BUTTON;
using tindrel::ui::testing::TEXT_BUTTON;
using tindrel::ui::testing::TouchWorld;
using tindrel::ui::widget::ButtonBase;
using tindrel::ui::widget::TextButtonBase;

namespace {

/// Up, down, hover, selected and disabled textures of distinct sizes, so that the image tells
/// which state shows.
class ButtonBaseTest : public TouchWorld, public testing::Test {
  protected:
    ButtonBaseTest()
    {
        // The width identifies the texture but does not follow the state numbers: down is 101 wide
        // and state 2, hover is 102 wide and state 1.
        assets->add("btn_up", 100, 40);
        assets->add("btn_down", 101, 40);
        assets->add("btn_hover", 102, 40);
        assets->add("btn_selected", 103, 40);
        assets->add("btn_disabled", 104, 40);
    }

    /// A button at (50, 50) on the stage with every state texture and the given extra keys.
    std::shared_ptr<ButtonBase> button(const std::string& keys = "")
    {
        // With the up texture of 100 by 40 the button covers x 50 to 150 and y 50 to 90, which
        // places the touches in the tests inside or outside it. Extra keys follow a finished
        // entry, so they have to begin with a comma.
        auto made = build<ButtonBase>(R"({"classType": ")" + BUTTON + R"(", "id": "b", "x": 50, "y": 50,
            "upAsset": "btn_up", "downAsset": "btn_down", "hoverAsset": "btn_hover",
            "selectedAsset": "btn_selected", "disabledAsset": "btn_disabled",
            "pressSoundFile": "sfx/press.mp3", "releaseSoundFile": "sfx/release.mp3")" +
                                      keys + "}");
        stage->addChild(made);
        return made;
    }
    // Without an image the result is -1, which no texture width can equal, so a missing image
    // fails the comparison instead of crashing the test.
    static double shownWidth(const ButtonBase& b) { return b.image() ? b.image()->texture()->width() : -1; }
};

} // namespace

TEST_F(ButtonBaseTest, APressShowsDownAndAReleaseOverTheButtonTriggersWithTheReleaseSound)
{
    const auto b = button();
    const auto triggers = countTriggers(*b);
    EXPECT_EQ(b->state(), 0);
    EXPECT_EQ(shownWidth(*b), 100);

    touch("began", 60, 60);
    EXPECT_EQ(b->state(), 2);
    EXPECT_EQ(shownWidth(*b), 101);
    EXPECT_TRUE(b->isMouseDown());
    EXPECT_EQ(*triggers, 0);

    touch("ended", 70, 60);
    EXPECT_EQ(b->state(), 0);
    EXPECT_EQ(shownWidth(*b), 100);
    EXPECT_FALSE(b->isMouseDown());
    EXPECT_EQ(*triggers, 1);
    // The press sound is absent although the layout names one: with the default phase, only the
    // moment that triggers is heard.
    EXPECT_THAT(played(), ElementsAre("sfx/release.mp3"));
}

TEST_F(ButtonBaseTest, AButtonWithAnUpTextureAloneKeepsItsLookAndStateWhilePressed)
{
    const auto b = build<ButtonBase>(R"({"classType": ")" + BUTTON + R"(", "id": "b", "upAsset": "btn_up"})");
    stage->addChild(b);
    const auto triggers = countTriggers(*b);
    // Kept to compare by pointer, which shows that the press leaves the very same image in place
    // and does not build an equal one.
    const auto upImage = b->image();
    touch("began", 10, 10);
    EXPECT_EQ(b->state(), 0);
    EXPECT_EQ(b->image(), upImage);
    // The state stayed 0, yet the press was remembered, so triggering cannot depend on the down
    // state being shown.
    touch("ended", 10, 10);
    EXPECT_EQ(*triggers, 1);
}

TEST_F(ButtonBaseTest, AReleaseOutsideTriggersOnlyWithIgnoreReleasePos)
{
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        const auto b = button(ignore ? R"(, "ignoreReleasePos": true)" : "");
        const auto triggers = countTriggers(*b);
        // Pressed inside the button and released at (300, 250), well outside it; the key decides
        // whether that place matters.
        touch("began", 60, 60);
        touch("moved", 300, 250);
        touch("ended", 300, 250);
        EXPECT_EQ(*triggers, ignore ? 1 : 0);
        EXPECT_EQ(b->state(), 0);
        // Takes the button off the stage and disposes of it, so the next round's button at the
        // same place meets the touches alone.
        b->removeFromParent(true);
    }
}

TEST_F(ButtonBaseTest, AButtonMovedTwentyPointsDuringThePressDoesNotTrigger)
{
    // The button sits in a panel that moves under the finger, as a scrolling container's
    // content does; the finger itself stays on the button.
    struct Case {
        // Points the panel moves up during the press; a negative value moves it down.
        double scroll;
        bool scrollingBehaviour;
        int triggers;
    };
    // The limit is reached at exactly 20 points in either direction, while 19 still triggers. The
    // last case moves 20 as well but triggers, because the check applies only with the scrolling
    // key on.
    for (const Case c : {Case{20, true, 0}, Case{19, true, 1}, Case{-20, true, 0}, Case{20, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.scroll << (c.scrollingBehaviour ? "" : " without scrolling behaviour"));
        const auto panel = std::make_shared<DisplayObjectContainer>();
        stage->addChild(panel);
        const auto b = build<ButtonBase>(R"({"classType": ")" + BUTTON +
                                         R"(", "id": "b", "x": 50, "y": 100, "upAsset": "btn_up",
                                         "useScrollingBehaviour": )" +
                                         (c.scrollingBehaviour ? "true" : "false") + "}");
        panel->addChild(b);
        const auto triggers = countTriggers(*b);
        touch("began", 60, 120);
        // Panel and finger move by the same amount. With 20, the button goes from y 100 to 80 and
        // the finger from 120 to 100, so the finger stays 20 below the button's top and the
        // release position cannot be what stops the trigger.
        panel->setY(-c.scroll);
        touch("moved", 60, 120 - c.scroll);
        touch("ended", 60, 120 - c.scroll);
        EXPECT_EQ(*triggers, c.triggers);
        panel->removeFromParent(true);
    }
}

TEST_F(ButtonBaseTest, AFingerSlidingAcrossAStillButtonKeepsItsTrigger)
{
    const auto b = button();
    const auto triggers = countTriggers(*b);
    touch("began", 55, 55);
    // The finger travels 90 points across but ends at (145, 85), still inside the button, so the
    // release counts.
    touch("moved", 145, 85);
    touch("ended", 145, 85);
    EXPECT_EQ(*triggers, 1);
}

TEST_F(ButtonBaseTest, TriggerPhaseBeganTriggersWithThePressSoundAtTheStartAndNothingAtRelease)
{
    const auto b = button(R"(, "triggerPhase": "began")");
    const auto triggers = countTriggers(*b);
    touch("began", 60, 60);
    EXPECT_EQ(*triggers, 1);
    EXPECT_THAT(played(), ElementsAre("sfx/press.mp3"));
    // The release has to stay silent too; a second trigger or the release sound would mean that
    // both ends of the touch act.
    touch("ended", 60, 60);
    EXPECT_EQ(*triggers, 1);
    EXPECT_THAT(played(), ElementsAre("sfx/press.mp3"));
}

TEST_F(ButtonBaseTest, TheTriggerPhaseTakesOnlyTheThreePhases)
{
    // Matching is case-sensitive: the unknown "Began" is dropped without an error, and the phase
    // stays empty.
    const auto b = button(R"(, "triggerPhase": "Began")");
    EXPECT_EQ(b->triggerPhase(), "");
    const auto triggers = countTriggers(*b);
    tap(60, 60);
    EXPECT_EQ(*triggers, 0) << "a button whose phase was never set never triggers";
    b->setTriggerPhase("hover");
    // "release" is not one of the phases, so the call changes nothing and the earlier "hover"
    // stays.
    b->setTriggerPhase("release");
    EXPECT_EQ(b->triggerPhase(), "hover");
}

TEST_F(ButtonBaseTest, TriggeredDoesNotBubbleAndStopTouchPropogationStopsTheTouch)
{
    const auto holder = std::make_shared<DisplayObjectContainer>();
    stage->addChild(holder);
    const auto b = build<ButtonBase>(R"({"classType": ")" + BUTTON +
                                     R"(", "id": "b", "upAsset": "btn_up", "stopTouchPropogation": true})");
    holder->addChild(b);
    int heardTriggered = 0;
    int heardTouches = 0;
    // Both listeners sit on the parent, so they hear only what bubbles up from the button. The
    // trigger counter listens on the button itself, which is why it still reaches 1.
    holder->addEventListener(ButtonBase::TRIGGERED,
                             EventListener::keyed(this, "t", [&](Event&) { ++heardTriggered; }));
    holder->addEventListener("touch", EventListener::keyed(this, "u", [&](Event&) { ++heardTouches; }));
    const auto triggers = countTriggers(*b);
    tap(10, 10);
    EXPECT_EQ(*triggers, 1);
    EXPECT_EQ(heardTriggered, 0);
    EXPECT_EQ(heardTouches, 1) << "the began reaches the holder, the triggering end does not";
}

TEST_F(ButtonBaseTest, HoverShowsOnlyOffMobileAndLeavingReturnsToUp)
{
    const auto b = button();
    touch("hover", 60, 60);
    EXPECT_EQ(b->state(), 1);
    EXPECT_EQ(shownWidth(*b), 102);
    // Hover ends through a touch event here, as the pointer moves to a place outside the button.
    touch("hover", 300, 250);
    EXPECT_EQ(b->state(), 0);

    // The button moves away under a still pointer: the next update walk returns it to up.
    touch("hover", 60, 60);
    ASSERT_EQ(b->state(), 1);
    // The button now starts at x 250 while the pointer stays at (60, 60). No touch event reports
    // this, so the update has to compare the positions itself.
    b->setX(250);
    b->update(16);
    EXPECT_EQ(b->state(), 0);

    // A static setting, so it also applies to the button that was built before the call.
    ButtonBase::setIsMobile(true);
    b->setX(50);
    // Leaving first makes the following hover a fresh entry, the case that changed the state
    // before the mobile flag was set.
    touch("hover", 300, 250);
    touch("hover", 60, 60);
    EXPECT_EQ(b->state(), 0);
}

TEST_F(ButtonBaseTest, ASelectedButtonIgnoresEveryTouchAndShowsUpWhenDeselected)
{
    const auto b = button();
    const auto triggers = countTriggers(*b);
    b->setSelected(true);
    EXPECT_EQ(b->state(), 3);
    // Hover and tap each cover a path that would change an ordinary button's state; both have to
    // leave it at 3.
    touch("hover", 60, 60);
    tap(60, 60);
    EXPECT_EQ(b->state(), 3);
    EXPECT_EQ(*triggers, 0);
    b->setSelected(false);
    EXPECT_EQ(b->state(), 0);
}

TEST_F(ButtonBaseTest, ADisabledButtonShowsItsTextureAndNeverTriggers)
{
    const auto b = button();
    const auto triggers = countTriggers(*b);
    b->setEnabled(false);
    EXPECT_EQ(shownWidth(*b), 104);
    // The hand cursor follows the enabled flag, so a disabled button does not look clickable;
    // enabling brings it back.
    EXPECT_FALSE(b->useHandCursor());
    tap(60, 60);
    EXPECT_EQ(*triggers, 0);
    EXPECT_EQ(b->state(), 4);
    b->setEnabled(true);
    EXPECT_EQ(b->state(), 0);
    EXPECT_TRUE(b->useHandCursor());
    tap(60, 60);
    EXPECT_EQ(*triggers, 1);
}

TEST_F(ButtonBaseTest, DisablingReleasesAPressSoItsReleaseAfterEnablingAgainDoesNotTrigger)
{
    const auto b = button();
    const auto triggers = countTriggers(*b);
    touch("began", 60, 60);
    ASSERT_TRUE(b->isMouseDown());
    // Disabling has to clear the pressed flag. If it survived, the release after enabling would
    // complete a press that was broken off and trigger the button.
    b->setEnabled(false);
    EXPECT_FALSE(b->isMouseDown());
    b->setEnabled(true);
    touch("ended", 60, 60);
    EXPECT_EQ(*triggers, 0);
    EXPECT_EQ(b->state(), 0);
    tap(60, 60);
    EXPECT_EQ(*triggers, 1) << "the next press triggers as usual";
}

TEST_F(ButtonBaseTest, WithScaleXTwoAReleaseCountsOnlyWhereTheLocalXIsWithinHalfTheWidth)
{
    const auto b = build<ButtonBase>(R"({"classType": ")" + BUTTON +
                                     R"(", "id": "b", "upAsset": "btn_up", "scaleX": 2})");
    stage->addChild(b);
    const auto triggers = countTriggers(*b);
    // Stage x 100 is local x 50 (half of 100); stage x 102 is local 51.
    for (const auto& [releaseX, expected] : {std::pair{100.0, 1}, std::pair{102.0, 0}, std::pair{20.0, 1}}) {
        // Going back to x 20, which is local 10, in the third round shows that a refused release
        // leaves the button ready for the next press.
        SCOPED_TRACE(releaseX);
        *triggers = 0;
        touch("began", 10, 10);
        touch("moved", releaseX, 10);
        touch("ended", releaseX, 10);
        EXPECT_EQ(*triggers, expected);
    }
}

TEST_F(ButtonBaseTest, TheStateSizeKeysSizeTheImagesAndAFlippedButtonShowsThemMirroredInPlace)
{
    const auto b = button(R"(, "downAssetWidth": 150, "downAssetHeight": 60, "hFlip": true)");
    ASSERT_NE(b->image(), nullptr);
    // A scale of -1 draws the image leftwards from its own x, so it is shifted right by its width
    // of 100 and still fills 0 to 100.
    EXPECT_EQ(b->image()->scaleX(), -1);
    EXPECT_EQ(b->image()->x(), 100);
    touch("began", 60, 60);
    EXPECT_EQ(b->image()->width(), 150);
    EXPECT_EQ(b->image()->height(), 60);
    EXPECT_EQ(b->image()->x(), 150);
    // Only the sign is checked, because the size key also stretches the image: 150 over a texture
    // width of 101 gives no round scale.
    EXPECT_LT(b->image()->scaleX(), 0);
}

TEST_F(ButtonBaseTest, AMissingStateTextureThrowsAndLeavesTheButtonShowingWhatItShowed)
{
    const auto b = button();
    const auto upImage = b->image();
    // Setting an unknown name is accepted, since the texture is not looked up until the state has
    // to be shown. The error therefore comes from the press.
    EXPECT_THAT([&] { b->setDownAsset("nowhere"); }, testing::Not(testing::Throws<Error>()));
    // The memory figures differ from run to run, so the message is matched by a pattern and not
    // word for word.
    EXPECT_THAT([&] { touch("began", 60, 60); },
                ThrowsMessage<Error>(MatchesRegex(R"(ButtonBase :: Texture \[ nowhere \] is null! \[[0-9.]+MB total )"
                                                  R"(memory used / [0-9.]+MB free memory\])")));
    // The lookup has to fail before the old image is removed or the state changes; in any other
    // order the button would be left blank or stuck in state 2.
    EXPECT_EQ(b->image(), upImage);
    EXPECT_EQ(b->state(), 0);
    EXPECT_EQ(upImage->parent(), b.get());
}

namespace {

// Derives from the plain button fixture, so the state textures such as btn_up are registered here
// too.
class TextButtonBaseTest : public ButtonBaseTest {
  protected:
    TextButtonBaseTest()
    {
        // The dictionary is shared static state and has to be in place before a button with a
        // locId is built, as its text is looked up from there.
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase",
            Value::parse(R"({"dictionary": {"PLAY": "Play", "WINS": "{name} won {count} fights"}})")));
    }
    // Drops the shared dictionary, so its entries do not carry over into the tests that follow.
    ~TextButtonBaseTest() override { tindrel::utils::Localization::dispose(); }

    std::shared_ptr<TextButtonBase> textButton(const std::string& keys)
    {
        // Has no textures of its own, so a test decides through the keys whether the button has an
        // up image. The keys are either empty or begin with a comma.
        auto made = build<TextButtonBase>(R"({"classType": ")" + TEXT_BUTTON + R"(", "id": "t", "x": 50, "y": 50)" +
                                          keys + "}");
        stage->addChild(made);
        return made;
    }
};

} // namespace

TEST_F(TextButtonBaseTest, TheLabelTakesItsKeysAndDefaults)
{
    const auto b = textButton(R"(, "upAsset": "btn_up", "locId": "PLAY", "textXOffset": 4, "textYOffset": 6)");
    const auto& label = b->textField();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(b->getText(), "Play");
    EXPECT_EQ(label->boxWidth(), 100);
    // The box is 100 high although the up texture is only 40, so its height is a default and is
    // not taken from the image.
    EXPECT_EQ(label->boxHeight(), 100);
    EXPECT_EQ(label->fontName(), "Arial");
    EXPECT_EQ(label->fontSize(), 14);
    EXPECT_EQ(label->color(), 0x000000u);
    EXPECT_EQ(label->hAlign(), "center");
    EXPECT_EQ(label->vAlign(), "center");
    EXPECT_EQ(label->x(), 4);
    EXPECT_EQ(label->y(), 6);
    EXPECT_FALSE(label->touchable()) << "a button with an up texture is hit through its image";
    // Last in the child list means drawn on top; otherwise the image would cover the text.
    EXPECT_EQ(b->getChildIndex(label.get()), b->numChildren() - 1);

    const auto bare = textButton(R"(, "locId": "")");
    // An empty id gives an empty text; it is not reported as a missing translation.
    EXPECT_EQ(bare->getText(), "");
    EXPECT_TRUE(bare->textField()->touchable()) << "without an up texture the label takes the touches";
}

TEST_F(TextButtonBaseTest, AHoverColourWithoutAHoverTextureTintsTheLabelWhileTheStateStaysUp)
{
    const auto b = textButton(R"(, "upAsset": "btn_up", "fontColor": "#112233", "fontHoverColor": "#ff8000")");
    EXPECT_EQ(b->textField()->color(), 0x112233u);
    touch("hover", 60, 60);
    // The tint cannot be tied to state 1: without a hover texture the state stays 0, so the label
    // has to react to the hover itself.
    EXPECT_EQ(b->textField()->color(), 0xFF8000u);
    EXPECT_EQ(b->state(), 0);
}

TEST_F(TextButtonBaseTest, SetTextIdTranslatesAndReplacesInserts)
{
    const auto b = textButton("");
    // Each name in braces is replaced by the entry of the same key, and the number 3 is written as
    // plain "3".
    b->setTextId("WINS", Value::map({{"name", "Rivet"}, {"count", 3}}));
    EXPECT_EQ(b->getText(), "Rivet won 3 fights");
    b->setTextId("PLAY");
    EXPECT_EQ(b->getText(), "Play");
    // The text is taken literally: "PLAY" is also a dictionary key, but no lookup turns it into
    // "Play".
    b->setTextString("PLAY");
    EXPECT_EQ(b->getText(), "PLAY");
}
