/*
 * Builds a dialog from a stored layout, pushes it on the dialog layer and checks its texts, its
 * delayed buttons and its callbacks. The fixture prepares the dictionary, textures and layout
 * first, because creating the dialog draws on them. Each test then pushes the dialog, calls setup
 * with text ids and button options, and moves on by ticking the screen manager or by sending
 * touches through the stage. Manager ticks are in milliseconds, while the button delay is in
 * seconds.
 */
#include "tindrel/ui/dialog/DialogBase.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/utils/Localization.hpp"

using platform::runtime::Value;
using testing::ElementsAre;
using tindrel::ui::dialog::DialogBase;
using tindrel::ui::testing::ScreenWorld;
using tindrel::ui::widget::TextButtonBase;

namespace {

const std::string DIALOG_LAYER = "SCREEN_LAYER_DIALOG";

/// A dialog layout with a title, a content text in a border of 300 x 200 (inner rectangle
/// inset by 10 and 12), and yes and no text buttons of 100 x 40 at (20, 150) and (180, 150).
class DialogBaseTest : public ScreenWorld, public testing::Test {
  protected:
    DialogBaseTest()
    {
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase", Value::parse(R"({"dictionary": {"TITLE": "Quit?", "BODY": "Leave {name}?",
                "YES": "Yes", "NO": "No"}})")));
        assets->add("btn", 100, 40);
        // This texture's 10 x 12 size sets the border's inset, which the expected content
        // rectangle depends on.
        assets->add("corner", 10, 12);
        assets->add("edge", 10, 12);
        // Joins the eight border pieces into one JSON list, with a comma before each piece except
        // the first.
        std::string pieces;
        for (const char* id : {"borderTopLeft", "borderTop", "borderTopRight", "borderLeft", "borderRight",
                               "borderBottomLeft", "borderBottom", "borderBottomRight"})
            pieces += std::string(pieces.empty() ? "" : ",") + R"({"classType": "com.quorvane.tindrel.ui.SpriteBase",
                "id": ")" + id + R"(", "asset": "corner"})";
        storeRoot("dialog", R"({"classType": "com.quorvane.tindrel.ui.dialog.DialogBase", "id": "dialog", "items": [
            {"classType": "com.quorvane.tindrel.ui.widget.NineSliceBorder", "id": "border", "width": 300,
             "height": 200, "items": [)" + pieces + R"(]},
            {"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "title", "width": 300, "height": 30},
            {"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "content", "width": 50, "height": 50},
            {"classType": "com.quorvane.tindrel.ui.widget.TextButtonBase", "id": "btnYes", "x": 20, "y": 150,
             "upAsset": "btn"},
            {"classType": "com.quorvane.tindrel.ui.widget.TextButtonBase", "id": "btnNo", "x": 180, "y": 150,
             "upAsset": "btn"}]})");
    }
    // The dictionary is static, so it is dropped here to keep it from leaking into other tests.
    ~DialogBaseTest() override { tindrel::utils::Localization::dispose(); }

    std::shared_ptr<DialogBase> pushDialog()
    {
        auto dialog = std::dynamic_pointer_cast<DialogBase>(tindrel::core::LayoutManager::instance().createLayout("dialog"));
        manager().pushScreen(DIALOG_LAYER, dialog);
        return dialog;
    }
    // Sends the press and the release of one touch at the same point. Both are queued at time 0,
    // then the processor is stepped in frames of 1/60 s until its queue is empty, so handlers have
    // run when this returns.
    void tap(double x, double y)
    {
        platform::display::ScriptedTouchSource script({{0, 0, "began", x, y}, {0, 0, "ended", x, y}});
        script.advanceTime(0, touches);
        while (touches.queuedChanges() > 0)
            touches.advanceTime(1.0 / 60);
    }

    platform::display::TouchProcessor touches{stage};
};

} // namespace

TEST_F(DialogBaseTest, AYesIdAloneShowsTheYesButtonWithItsLabelAndHidesTheNoButton)
{
    const auto dialog = pushDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal);
    dialog->setup("TITLE", "BODY", Value::map({{"name", "the lab"}}), "YES");
    EXPECT_EQ(dialog->title()->text(), "Quit?");
    EXPECT_EQ(dialog->content()->text(), "Leave the lab?");
    // Setup fits the content into the border and overrides the layout's 50 x 50: it starts at the
    // inset (10, 12) and measures 300 - 2 * 10 = 280 by 200 - 2 * 12 = 176.
    EXPECT_EQ(dialog->content()->x(), 10);
    EXPECT_EQ(dialog->content()->y(), 12);
    EXPECT_EQ(dialog->content()->width(), 280);
    EXPECT_EQ(dialog->content()->height(), 176);
    EXPECT_TRUE(dialog->btnYes()->visible());
    EXPECT_EQ(dynamic_cast<TextButtonBase*>(dialog->btnYes())->getText(), "Yes");
    EXPECT_FALSE(dialog->btnNo()->visible());
}

TEST_F(DialogBaseTest, WithADelayTheShownButtonsStayHiddenForTheDelayAndAreOpaqueAFifthOfASecondLater)
{
    const auto dialog = pushDialog();
    // The no id is nullopt, so the no button is hidden by setup while the yes button waits out the
    // 1.5 s.
    dialog->setup("TITLE", "BODY", {}, "YES", {}, std::nullopt, {}, 1.5);
    const auto yes = dialog->btnYes();
    const auto no = dialog->btnNo();
    EXPECT_FALSE(yes->visible());
    EXPECT_EQ(yes->alpha(), 0);
    manager().update(1400);
    EXPECT_FALSE(yes->visible());
    // 1600 ms in total: 1500 for the delay and 100 of the 200 ms fade, hence an alpha of 0.5. The
    // next 100 ms complete it.
    manager().update(200);
    EXPECT_TRUE(yes->visible());
    EXPECT_NEAR(yes->alpha(), 0.5, 1e-9);
    manager().update(100);
    EXPECT_EQ(yes->alpha(), 1);
    EXPECT_FALSE(no->visible()) << "a button that setup hid does not fade in";
    // The hidden button's alpha is left at 1, which shows that the fade setup skipped it.
    EXPECT_EQ(no->alpha(), 1);
}

TEST_F(DialogBaseTest, AClickOnYesRunsTheYesCallbackAndThenPopsTheDialog)
{
    const auto dialog = pushDialog();
    std::vector<std::string> calls;
    dialog->setup("TITLE", "BODY", {}, "YES", [&] {
        // The callback looks at the current screen so that the recorded text reveals whether it
        // ran before or after the pop.
        calls.push_back(manager().getCurrentScreen(DIALOG_LAYER) == dialog ? "yes while shown" : "yes after pop");
    }, "NO", [&] { calls.push_back("no"); });
    // A second setup replaces the callbacks; a click still calls once.
    dialog->setup("TITLE", "BODY", {}, "YES", [&] {
        calls.push_back(manager().getCurrentScreen(DIALOG_LAYER) == dialog ? "yes while shown" : "yes after pop");
    }, "NO", [&] { calls.push_back("no"); });
    // A tap outside both buttons must neither call back nor close the dialog.
    tap(600, 600);
    EXPECT_THAT(calls, ElementsAre());
    // Falls inside the yes button, which spans x 20 to 120 and y 150 to 190. A callback left over
    // from the first setup would show up as a second entry.
    tap(30, 160);
    EXPECT_THAT(calls, ElementsAre("yes while shown"));
    EXPECT_EQ(manager().getCurrentScreen(DIALOG_LAYER), nullptr);
}

TEST_F(DialogBaseTest, ACoveredDialogHoldsItsButtonsBackUntilItIsCurrentAgain)
{
    const auto dialog = pushDialog();
    dialog->setup("TITLE", "BODY", {}, "YES", {}, "NO", {}, 0.1);
    const auto cover = screen("cover");
    manager().pushScreen(DIALOG_LAYER, cover);
    // 500 ms would be enough for the 0.1 s delay and the 0.2 s fade, so the button stays hidden
    // because the dialog is covered, not because time is short.
    manager().update(500);
    EXPECT_FALSE(dialog->btnYes()->visible());
    manager().popScreen(DIALOG_LAYER, cover);
    ASSERT_EQ(manager().getCurrentScreen(DIALOG_LAYER), dialog);
    // Once the dialog is current again, 400 ms is more than the 300 ms that delay and fade need
    // together, so both buttons end fully opaque.
    manager().update(400);
    EXPECT_TRUE(dialog->btnYes()->visible());
    EXPECT_TRUE(dialog->btnNo()->visible());
    EXPECT_EQ(dialog->btnNo()->alpha(), 1);
}
