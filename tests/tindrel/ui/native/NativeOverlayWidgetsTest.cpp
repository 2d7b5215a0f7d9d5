/*
 * Checks the message dialog, choice dialog, console and progress bar by reading the shapes, text
 * and overlay children they produce, without rendering. The fixture hands Engine the properties of
 * a 1280 by 800 stage before a test builds a widget. Tests add dialogs to the overlay themselves,
 * while a progress bar puts its two shapes there during setupFromLayout. Touches are a mouseDown
 * and mouseUp pair sent to the overlay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/display/Framework.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/ui/native/BasicDialog.hpp"
#include "tindrel/ui/native/NativeChoiceDialog.hpp"
#include "tindrel/ui/native/NativeConsole.hpp"
#include "tindrel/ui/native/NativeProgressBar.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"

using platform::display::NativeOverlay;
using platform::display::Rectangle;
using tindrel::Engine;
using tindrel::ui::native::BasicDialog;
using tindrel::ui::native::NativeConsole;

namespace {

class NativeOverlayWidgetsTest : public testing::Test {
protected:
    NativeOverlayWidgetsTest()
    {
        properties.addContentScale(1, 800, "shared");
        properties.setStageWidth(1280);
        properties.setStageHeight(800);
        Engine::setProperties(&properties);
    }
    // Engine was given a raw pointer to properties, so it is reset here, before the members are
    // destroyed, and cannot be left pointing at a dead object between tests.
    ~NativeOverlayWidgetsTest() override { Engine::setProperties(nullptr); }

    platform::runtime::NativeStage nativeStage{1280, 800};
    tindrel::TindrelProperties properties{true, &nativeStage};
    std::shared_ptr<NativeOverlay> overlay = std::make_shared<NativeOverlay>();
};

TEST_F(NativeOverlayWidgetsTest, ADimmedOneLineMessageCentresItsBoxOnThe1280By800StageAndBlocksTouches)
{
    // The first flag dims the stage and the second lets a tap close the dialog.
    auto dialog = std::make_shared<BasicDialog>("Connection lost", true, false, overlay.get());
    overlay->addChild(dialog);

    const auto& shapes = dialog->graphics().shapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].rect, (Rectangle{0, 0, 1280, 800}));
    EXPECT_EQ(shapes[0].color, 0x000000u);
    EXPECT_DOUBLE_EQ(shapes[0].alpha, 0.25);

    auto& field = const_cast<platform::display::NativeTextField&>(dialog->textField());
    const double lineHeight = field.textHeight();
    EXPECT_EQ(field.numLines(), 1);
    // The box is 320 wide, so it starts at (1280 - 320) / 2 = 480. Its height is the measured line
    // plus 10 above and below, and the top is floored: a line of 17 would give a height of 37 and
    // a top of floor(381.5) = 381.
    const Rectangle box{480, std::floor(400 - (lineHeight + 20) / 2), 320, lineHeight + 20};
    EXPECT_EQ(shapes[1].rect, box);
    EXPECT_EQ(shapes[1].color, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(shapes[1].alpha, 0.75);
    EXPECT_EQ(field.x(), box.x + 10);
    EXPECT_EQ(field.y(), box.y + 10);
    EXPECT_TRUE(overlay->blocksTouches());

    // Not closable: a tap on the box leaves it open.
    overlay->mouseDown(500, box.y + 5);
    overlay->mouseUp(500, box.y + 5);
    EXPECT_EQ(dialog->parent(), overlay.get());
    dialog->close();
    EXPECT_EQ(dialog->parent(), nullptr);
    EXPECT_FALSE(overlay->blocksTouches());
}

// Blocking follows a count shared by all dialogs, not a flag that any close would clear. The count
// goes from 2 to 1 with first, stays at 1 when the undimmed dialog closes and reaches 0 with
// second.
TEST_F(NativeOverlayWidgetsTest, ClosingOneDimmedDialogKeepsTouchesBlockedWhileAnotherIsOpen)
{
    auto first = std::make_shared<BasicDialog>("one", true, false, overlay.get());
    auto second = std::make_shared<BasicDialog>("two", true, false, overlay.get());
    auto plain = std::make_shared<BasicDialog>("three", false, true, overlay.get());
    overlay->addChild(first);
    overlay->addChild(second);
    overlay->addChild(plain);

    first->close();
    plain->close();
    EXPECT_TRUE(overlay->blocksTouches());
    second->close();
    EXPECT_FALSE(overlay->blocksTouches());
    // A repeated close must not count twice, or the shared count would drop to -1 and the next
    // dimmed dialog would bring it only to 0.
    second->close();
    EXPECT_EQ(BasicDialog::openDimmedDialogs(), 0);
}

// Without dimming there is no stage-sized rectangle, so the box is shape 0 here, not shape 1.
TEST_F(NativeOverlayWidgetsTest, AnUndimmedMessageSitsAtTheOriginAndATapClosesIt)
{
    auto dialog = std::make_shared<BasicDialog>("Saved", false, true, overlay.get());
    overlay->addChild(dialog);
    ASSERT_EQ(dialog->graphics().shapes().size(), 1u);
    EXPECT_EQ(dialog->graphics().shapes()[0].rect.x, 0);
    EXPECT_FALSE(overlay->blocksTouches());

    overlay->mouseDown(100, 5);
    overlay->mouseUp(100, 5);
    EXPECT_EQ(dialog->parent(), nullptr);
}

// Were the message parsed as markup, the tags would be missing from text().
TEST_F(NativeOverlayWidgetsTest, MarkupInAMessageIsShownAsItsCharacters)
{
    BasicDialog dialog("<b>bad</b> & worse", false, true, overlay.get());
    EXPECT_EQ(dialog.textField().text(), "<b>bad</b> & worse");
}

// The header ends in two newlines and each addOutput puts one more in front of its text. That
// makes three newlines before the first output but one between outputs, and clear goes back to the
// header rather than to an empty field.
TEST_F(NativeOverlayWidgetsTest, TheConsoleShowsItsHeaderThenEachOutputOnALineOfItsOwnAsPlainText)
{
    NativeConsole console;
    const std::string rule(82, '#');
    EXPECT_EQ(console.textField().text(), "\n" + rule + "\n\n");

    console.addOutput("Error: <b>boom</b>");
    console.addOutput("second");
    EXPECT_EQ(console.textField().text(), "\n" + rule + "\n\n\nError: <b>boom</b>\nsecond");
    console.clear();
    EXPECT_EQ(console.textField().text(), "\n" + rule + "\n\n");
}

// A margin of 50 on every side leaves 1280 - 100 = 1180 by 800 - 100 = 700 for the text, while the
// fill covers the whole stage.
TEST_F(NativeOverlayWidgetsTest, OnA1280By800StageTheConsoleTextAreaIs1180By700At50And50)
{
    NativeConsole console;
    console.layout(1280, 800);
    const auto& field = console.textField();
    EXPECT_EQ(field.x(), 50);
    EXPECT_EQ(field.y(), 50);
    EXPECT_EQ(field.fieldWidth(), 1180);
    EXPECT_EQ(field.fieldHeight(), 700);
    const auto& fill = console.graphics().shapes().at(0);
    EXPECT_EQ(fill.rect, (Rectangle{0, 0, 1280, 800}));
    EXPECT_DOUBLE_EQ(fill.alpha, 0.8);
    EXPECT_EQ(field.defaultTextFormat().size, 14);
    EXPECT_EQ(field.defaultTextFormat().color, 0xBBBBBBu);
}

} // namespace

namespace {

using tindrel::ui::native::NativeProgressBar;

// The inner bar is inset by the padding on each side: it measures 130 - 8 = 122 by 20 - 8 = 12 and
// starts at 575 + 4 = 579 and 600 + 4 = 604.
const char* const BAR_ITEM = R"({"id": "progressBar", "x": 575, "y": 600, "width": 130, "height": 20, "padding": 4,
                                 "cornerRadius": 10, "backgroundColor": "#336699", "barColor": "#FFCC00"})";

TEST_F(NativeOverlayWidgetsTest, AProgressBarAt575PutsItsBackgroundThereAndItsBarInsideThePadding)
{
    auto bar = std::make_shared<NativeProgressBar>(overlay.get());
    bar->setupFromLayout(platform::runtime::Value::parse(BAR_ITEM));
    ASSERT_EQ(overlay->numChildren(), 2);
    // Later children are drawn on top, so the background needs the lower index or it would cover
    // the bar.
    EXPECT_EQ(overlay->getChildAt(0), bar->background());
    EXPECT_EQ(overlay->getChildAt(1), bar->bar());
    EXPECT_EQ(bar->background()->x(), 575);
    EXPECT_EQ(bar->background()->y(), 600);
    EXPECT_EQ(bar->bar()->x(), 579);
    EXPECT_EQ(bar->bar()->y(), 604);
    const auto& back = bar->background()->graphics().shapes().at(0);
    EXPECT_EQ(back.rect, (Rectangle{0, 0, 130, 20}));
    EXPECT_EQ(back.ellipseWidth, 10);
    EXPECT_EQ(back.color, 0x336699u);
    EXPECT_DOUBLE_EQ(back.alpha, 0.6);
    EXPECT_EQ(bar->bar()->graphics().shapes().at(0).rect, (Rectangle{0, 0, 122, 12}));
    EXPECT_EQ(bar->progress(), 0);

    // Both shapes are children of the overlay, not of the widget, so setX has to move each of them
    // and keep the padding: 100 + 4 = 104.
    bar->setX(100);
    EXPECT_EQ(bar->background()->x(), 100);
    EXPECT_EQ(bar->bar()->x(), 104);
    bar->dispose();
    EXPECT_EQ(overlay->numChildren(), 0);
}

// Progress is shown by scaling the bar shape, so each value is checked both as stored and as
// scaleX: 1.5 becomes 1, -0.2 becomes 0 and 0.25 stays. The first pair names its type because the
// braced ones after it give the compiler none to deduce.
TEST_F(NativeOverlayWidgetsTest, ProgressIsClampedToZeroToOne)
{
    auto bar = std::make_shared<NativeProgressBar>(overlay.get());
    bar->setupFromLayout(platform::runtime::Value::parse(BAR_ITEM));
    // Not-a-number reads as 0, as on the other progress bars; it comes after a value that is not 0.
    for (const auto& [given, shown] :
         {std::pair{1.5, 1.0}, {-0.2, 0.0}, {0.25, 0.25}, {std::numeric_limits<double>::quiet_NaN(), 0.0}}) {
        bar->setProgress(given);
        EXPECT_EQ(bar->progress(), shown) << given;
        EXPECT_EQ(bar->bar()->scaleX(), shown) << given;
    }
    EXPECT_EQ(bar->progressDirection(), "");
    bar->dispose();
}

TEST_F(NativeOverlayWidgetsTest, HidingAProgressBarHidesItsBackgroundAndItsBar)
{
    const auto shapesShown = [](const NativeProgressBar& bar) {
        return std::pair{bar.background()->visible(), bar.bar()->visible()};
    };
    auto item = platform::runtime::Value::parse(BAR_ITEM);
    item.set("visible", false);
    auto hidden = std::make_shared<NativeProgressBar>(overlay.get());
    hidden->setupFromLayout(item);
    EXPECT_FALSE(hidden->visible());
    EXPECT_EQ(shapesShown(*hidden), std::pair(false, false)) << "hidden by its layout";
    hidden->setVisible(true);
    EXPECT_EQ(shapesShown(*hidden), std::pair(true, true));

    auto shown = std::make_shared<NativeProgressBar>(overlay.get());
    shown->setupFromLayout(platform::runtime::Value::parse(BAR_ITEM));
    // Calling through the base class shows that setVisible is a virtual override; a method that
    // merely hid the base one would leave both shapes visible here.
    std::shared_ptr<platform::display::DisplayObject> asDisplayObject = shown;
    asDisplayObject->setVisible(false);
    EXPECT_EQ(shapesShown(*shown), std::pair(false, false)) << "hidden through the display object";
    hidden->dispose();
    shown->dispose();
}

// The clip lands at index 2, above both shapes. Bringing the bar to the front must keep its
// background directly below it, giving clip, background, bar.
TEST_F(NativeOverlayWidgetsTest, APictureAddedAfterTheBarCoversItUntilTheBarIsBroughtToTheFront)
{
    auto bar = std::make_shared<NativeProgressBar>(overlay.get());
    bar->setupFromLayout(platform::runtime::Value::parse(BAR_ITEM));
    auto clip = std::make_shared<platform::display::NativeSprite>();
    overlay->addChild(clip);
    ASSERT_EQ(overlay->getChildIndex(clip.get()), 2);

    bar->bringToFront();
    EXPECT_EQ(overlay->numChildren(), 3);
    EXPECT_EQ(overlay->getChildAt(0), clip);
    EXPECT_EQ(overlay->getChildAt(1), bar->background());
    EXPECT_EQ(overlay->getChildAt(2), bar->bar());
    bar->dispose();
    // After dispose this call must not put the shapes back, so only the clip remains.
    bar->bringToFront();
    EXPECT_EQ(overlay->numChildren(), 1);
}

// The six keys are width, height, padding, cornerRadius, backgroundColor and barColor. The item
// lacks x and y as well, yet the error names cornerRadius.
TEST_F(NativeOverlayWidgetsTest, AProgressBarItemWithoutOneOfItsSixKeysIsRefusedAndDrawsNothing)
{
    const auto item = platform::runtime::Value::parse(R"({"id": "progressBar", "width": 130, "height": 20, "padding": 4,
                                                         "backgroundColor": "#336699", "barColor": "#FFCC00"})");
    auto bar = std::make_shared<NativeProgressBar>(overlay.get());
    try {
        bar->setupFromLayout(item);
        FAIL() << "no error";
    } catch (const platform::runtime::Error& e) {
        EXPECT_STREQ(e.what(), "Sprite progressBar is missing required paramater: cornerRadius");
    }
    EXPECT_EQ(overlay->numChildren(), 0);
}

} // namespace

namespace {

// A bar created by class name is given no overlay, so its shapes go to the overlay of the running
// Framework and not to the fixture's. The framework is therefore built first. Both :: and a dot
// are accepted before the class name.
TEST_F(NativeOverlayWidgetsTest, DataBuildsAProgressBarOnTheRunningFrameworksOverlayAndHidesItsShapes)
{
    platform::display::Framework framework(nullptr, 1280, 800);
    const tindrel::core::ObjectConstructor constructor;
    const auto item = platform::runtime::Value::parse(BAR_ITEM);
    const auto bar = std::dynamic_pointer_cast<NativeProgressBar>(
        constructor.createFromName("com.quorvane.tindrel.ui.nativeoverlay::NativeProgressBar"));
    ASSERT_NE(bar, nullptr);
    bar->setupFromLayout(item);
    ASSERT_EQ(framework.nativeOverlay().numChildren(), 2);
    EXPECT_EQ(framework.nativeOverlay().getChildAt(1), bar->bar());

    // Setters found by property name must behave like the direct calls: 2 is clamped to a scaleX
    // of 1, and visible reaches both shapes.
    const auto& type = *constructor.findClassType("com.quorvane.tindrel.ui.nativeoverlay.NativeProgressBar");
    (*type.findProperty("progress"))(*bar, platform::runtime::Value(2));
    EXPECT_EQ(bar->bar()->scaleX(), 1);
    (*type.findProperty("visible"))(*bar, platform::runtime::Value(false));
    EXPECT_FALSE(bar->visible());
    EXPECT_FALSE(bar->background()->visible());
    EXPECT_FALSE(bar->bar()->visible());
    bar->dispose();
    EXPECT_EQ(framework.nativeOverlay().numChildren(), 0);
}

} // namespace

namespace {

using tindrel::ui::native::NativeChoiceDialog;

// Presses and releases at the centre of r, which must be in overlay coordinates.
void tap(NativeOverlay& overlay, const Rectangle& r)
{
    overlay.mouseDown(r.x + r.width / 2, r.y + r.height / 2);
    overlay.mouseUp(r.x + r.width / 2, r.y + r.height / 2);
}

// The box is 560 wide, so it starts at (1280 - 560) / 2 = 360. Vertical positions are checked
// relative to the box or with a tolerance of 1, not as fixed numbers.
TEST_F(NativeOverlayWidgetsTest, AChoiceDialogCentresItsBoxWithItsButtonsInsideAndBlocksTouchesWhileOpen)
{
    auto dialog = std::make_shared<NativeChoiceDialog>(
        "Rivetfall could not load", "Error loading asset data\ndata/robots.json",
        std::vector<NativeChoiceDialog::Choice>{{"Retry", {}}, {"Exit", {}}}, overlay.get());
    overlay->addChild(dialog);
    EXPECT_TRUE(overlay->blocksTouches());
    EXPECT_EQ(dialog->message(), "Error loading asset data\ndata/robots.json");

    const auto& shapes = dialog->graphics().shapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].rect, (Rectangle{0, 0, 1280, 800})) << "the stage is dimmed";
    const Rectangle box = shapes[2].rect;
    EXPECT_EQ(box.x, 360);
    EXPECT_EQ(box.width, 560);
    EXPECT_NEAR(box.y + box.height / 2, 400, 1);
    ASSERT_EQ(dialog->numChoices(), 2u);
    const auto retry = dialog->buttonBounds(0);
    const auto exit = dialog->buttonBounds(1);
    EXPECT_EQ(retry.y, exit.y);
    EXPECT_NEAR((retry.x + exit.x + exit.width) / 2, 640, 1) << "the row is centred";
    EXPECT_GT(retry.y, box.y + 100) << "under the title and the message";
    EXPECT_LE(exit.x + exit.width, box.x + box.width);
    EXPECT_LE(retry.y + retry.height, box.y + box.height);

    dialog->close();
    EXPECT_FALSE(overlay->blocksTouches());
    EXPECT_EQ(dialog->parent(), nullptr);
}

TEST_F(NativeOverlayWidgetsTest, ATapOnAChoiceClosesTheDialogAndRunsOnlyThatChoiceOnce)
{
    for (const std::size_t pick : {0u, 1u}) {
        // The callbacks capture this by reference, so it is declared before the dialog and
        // outlives it.
        std::vector<int> runs(2, 0);
        auto dialog = std::make_shared<NativeChoiceDialog>(
            "Title", "Message",
            std::vector<NativeChoiceDialog::Choice>{{"Retry", [&runs] { ++runs[0]; }}, {"Exit", [&runs] { ++runs[1]; }}},
            overlay.get());
        overlay->addChild(dialog);
        // A tap on the box beside the buttons does nothing.
        overlay->mouseDown(640, dialog->buttonBounds(0).y - 40);
        overlay->mouseUp(640, dialog->buttonBounds(0).y - 40);
        EXPECT_EQ(dialog->parent(), overlay.get());

        // The bounds are kept so that the same spot can be tapped again after the dialog has
        // closed.
        const auto bounds = dialog->buttonBounds(pick);
        tap(*overlay, bounds);
        EXPECT_EQ(runs[pick], 1) << pick;
        EXPECT_EQ(runs[1 - pick], 0) << pick;
        EXPECT_EQ(dialog->parent(), nullptr);
        EXPECT_FALSE(overlay->blocksTouches());
        tap(*overlay, bounds);
        EXPECT_EQ(runs[pick], 1) << "closed: " << pick;
    }
}

} // namespace
