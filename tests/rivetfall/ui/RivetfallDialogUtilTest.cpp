// The dialog factory and the picture dialogs on small layouts of the game's dialog classes,
// driven by touches on the stage.
#include "rivetfall/ui/RivetfallDialogUtil.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/ScriptedTouchSource.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/IAttachPointStatuses.hpp"
#include "rivetfall/ui/screen/AnimatedGraphicDialog.hpp"
#include "rivetfall/ui/screen/EquipmentUnlockDialog.hpp"
#include "rivetfall/ui/screen/InternalRatingDialog.hpp"
#include "tindrel/core/ILayoutAssetLoader.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"
#include "tindrel/ui/widget/AnimatedSprite.hpp"
#include "tindrel/ui/widget/TextButtonBase.hpp"
#include "tindrel/utils/Localization.hpp"

namespace rivetfall::ui {
namespace {

using platform::runtime::Value;
using tindrel::ui::dialog::DialogBase;

const std::string DIALOG = "SCREEN_LAYER_DIALOG";

// Completes inside load itself, whatever names are asked for, so a test never has to wait for
// files.
class InstantLoader : public tindrel::core::ILayoutAssetLoader {
  public:
    void load(const std::vector<std::string>&, Completion onComplete) override { onComplete(); }
    void unloadAssets(const std::vector<std::string>&, bool) override {}
};

/// The first point locked, the rest unlocked.
class FirstPointLocked : public data::IAttachPointStatuses {
  public:
    // The status goes by the point's name, not its position: "head" counts as first because the
    // equipment record in the test lists it first.
    std::int32_t getAttachPointStatus(const std::string& point) const override
    {
        return point == "head" ? 1 : UNLOCKED;
    }
};

// Gives the layout text of one button. All sit at y 300 and use the 100 by 40 "btn" picture, so a
// button at x 100 covers 100 to 200 across and 300 to 340 down, with its middle at (150, 320). The
// id is pasted in unescaped and must be plain text.
std::string button(const std::string& id, int x)
{
    return R"({"classType": "com.quorvane.tindrel.ui.widget.TextButtonBase", "id": ")" + id + R"(", "x": )" +
           std::to_string(x) + R"(, "y": 300, "upAsset": "btn"})";
}

class RivetfallDialogUtilTest : public tindrel::ui::testing::ScreenWorld, public ::testing::Test {
  protected:
    RivetfallDialogUtilTest()
    {
        // The layouts below name the game's own dialog classes, so the constructor that knows them
        // is set before any layout is built.
        tindrel::Engine::setObjectConstructor(std::make_shared<core::CustomObjectConstructorCore>());
        tindrel::core::LayoutManager::setAssetLoader(std::make_shared<InstantLoader>());
        tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
            "localizationDatabase", Value::parse(R"({"dictionary": {"PLEASE_WAIT": "Please wait...", "OK": "OK",
                "BOT_LAB_ITEM_SLOT_ARM_RIGHT": "Right Arm", "ITEM_CLAW": "Claw", "TO_BOT_LAB": "To Bot Lab",
                "BUTTON_CONTINUE": "Continue"}})")));
        assets->add("btn", 100, 40);
        // The pictures differ in width, 60 against 80, so a test can tell from the width alone
        // which one a dialog shows.
        assets->add("picture", 60, 40);
        assets->add("icon_claw_arm", 80, 80);
        // Two numbered frames of one sequence. An animation started from the name "spin_0001" is
        // expected to find both.
        assets->add("spin_0001", 50, 50);
        assets->add("spin_0002", 50, 50);
        const std::string text = R"({"classType": "com.quorvane.tindrel.ui.widget.TextField", "id": "%", "width": 200, "height": 40})";
        // Works on a fresh copy of the template each time, as the replacement uses up its one %
        // mark.
        const auto field = [&](const std::string& id) {
            auto s = text;
            s.replace(s.find('%'), 1, id);
            return s;
        };
        const std::string base = field("title") + "," + field("content") + "," + button("btnYes", 100) + "," +
                                 button("btnNo", 300);
        // An animation put in place of this sprite must take over its position, which the test
        // checks as (200, 150).
        const std::string graphic = R"({"classType": "com.quorvane.tindrel.ui.SpriteBase", "id": "graphic", "x": 200, "y": 150})";
        storeRoot("oneButtonDialog", R"({"classType": "com.quorvane.tindrel.ui.dialog.DialogBase", "id": "d", "items": [)" + base + "]}");
        storeRoot("oneButtonAnimatedGraphicDialog", R"({"classType": "com.quorvane.rivetfall.ui.screen.AnimatedGraphicDialog", "id": "a", "items": [)" + base + "," + graphic + "]}");
        storeRoot("newEquipmentDialog", R"({"classType": "com.quorvane.rivetfall.ui.screen.EquipmentUnlockDialog", "id": "e", "items": [)" + base + "," + graphic + "," + field("slotDescription") + "," + field("itemName") + "]}");
        std::string stars;
        // Star i starts at 100 * i and is 100 wide, so the five touch without overlapping: the
        // third covers 300 to 400. The comma goes before each star but the first, which keeps the
        // list valid.
        for (int i = 1; i <= 5; ++i)
            stars += (i > 1 ? "," : "") + button("starButton" + std::to_string(i), 100 * i);
        storeRoot("internalRatingDialog", R"({"classType": "com.quorvane.rivetfall.ui.screen.InternalRatingDialog", "id": "r", "items": [)" + field("title") + "," + field("content") + "," + stars + "]}");
        // Layouts have to be stored before this call. Afterwards the tests can create dialogs from
        // them by name at once.
        tindrel::core::LayoutManager::instance().preload(platform::runtime::Function::keyed(this, "preloaded", [] {}), {}, {"oneButtonDialog", "oneButtonAnimatedGraphicDialog", "newEquipmentDialog", "internalRatingDialog"});
    }
    // The dictionary and the loader are set for the whole program, so they are taken back here to
    // keep one test's setup out of the next.
    ~RivetfallDialogUtilTest() override
    {
        tindrel::utils::Localization::dispose();
        tindrel::core::LayoutManager::setAssetLoader(nullptr);
    }
    // Presses and lifts at one point. The script hands both phases to the processor's queue at
    // time 0, and the processor then steps in sixtieths of a second until the queue is empty,
    // because one step need not take both.
    void tap(double x, double y)
    {
        platform::display::ScriptedTouchSource script({{0, 0, "began", x, y}, {0, 0, "ended", x, y}});
        script.advanceTime(0, touches);
        while (touches.queuedChanges() > 0)
            touches.advanceTime(1.0 / 60);
    }
    // Gives null both when the layer is empty and when its current screen is of another class, so
    // a check against null accepts either.
    template <class T> std::shared_ptr<T> top() { return std::dynamic_pointer_cast<T>(manager().getCurrentScreen(DIALOG)); }

    platform::display::TouchProcessor touches{stage};
};

TEST_F(RivetfallDialogUtilTest, TheWaitDialogShowsPleaseWaitWithNeitherButtonAndStaysUntilItsCallerPopsIt)
{
    const auto wait = RivetfallDialogUtil::waitDialog();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(top<DialogBase>(), wait);
    EXPECT_EQ(wait->content()->text(), "Please wait...");
    EXPECT_EQ(wait->title()->text(), "");
    EXPECT_FALSE(wait->btnYes()->visible());
    EXPECT_FALSE(wait->btnNo()->visible());
    // Neither a minute of updates nor a tap on the spot of the hidden yes button may close the
    // dialog. Its caller holds the pointer and pops it.
    manager().update(60000);
    tap(150, 320);
    EXPECT_EQ(top<DialogBase>(), wait);
    manager().popScreen(DIALOG, wait);
    // Gives the removal a second to finish before the layer is looked at.
    manager().update(1000);
    EXPECT_EQ(top<DialogBase>(), nullptr);
}

TEST_F(RivetfallDialogUtilTest, AButtonDelayOfOneAndAHalfSecondsHidesTheButtonThenFadesItInOverAFifthOfASecond)
{
    RivetfallDialogUtil::oneButtonDialog("PLEASE_WAIT", {}, "OK", {}, 1.5);
    const auto shown = top<DialogBase>();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->btnYes()->visible());
    // Updates are in milliseconds and the delay of 1.5 is in seconds, so the button is due at
    // 1500. At 1490 it is still hidden. Another 110 makes 1600, which is 100 into the 200 long
    // fade and so alpha 0.5. The last 100 reaches 1700 and full alpha.
    manager().update(1490);
    EXPECT_FALSE(shown->btnYes()->visible());
    manager().update(110);
    EXPECT_TRUE(shown->btnYes()->visible());
    EXPECT_NEAR(shown->btnYes()->alpha(), 0.5, 1e-6);
    manager().update(100);
    EXPECT_EQ(shown->btnYes()->alpha(), 1);
    EXPECT_FALSE(shown->btnNo()->visible());

    RivetfallDialogUtil::oneButtonDialog("PLEASE_WAIT", {}, "OK");
    EXPECT_TRUE(top<DialogBase>()->btnYes()->visible()) << "without a delay the button shows at once";
}

TEST_F(RivetfallDialogUtilTest, AYesCallbackThatOpensADialogLeavesTheNewOneOnTopAndThePressedOneGone)
{
    // The callback opens a second dialog while the first is being closed. The close has to remove
    // the dialog that was pressed, not whichever is on top by then.
    RivetfallDialogUtil::oneButtonDialog("PLEASE_WAIT", {}, "OK", [] { RivetfallDialogUtil::oneButtonDialog("PLEASE_WAIT", {}, "OK"); });
    // Holding the pointer keeps the first dialog's memory in use, so the second cannot get the
    // same address and the comparison below means something.
    const auto first = top<DialogBase>();
    tap(150, 320);
    manager().update(1000);
    const auto second = top<DialogBase>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(layer(DIALOG)->getAllScreensWithClass<DialogBase>().size(), 1u);
}

TEST_F(RivetfallDialogUtilTest, AnAnimatedPictureTakesThePicturesPlaceAndAnEmptyNameRebuildsItFromThePreviousName)
{
    RivetfallDialogUtil::oneButtonAnimatedGraphicDialog("", "PLEASE_WAIT", {}, "spin_0001", 12, "OK");
    const auto shown = top<screen::AnimatedGraphicDialog>();
    ASSERT_NE(shown, nullptr);
    // The layout made a plain sprite here, so the cast succeeds only if the animation has replaced
    // it.
    auto* first = dynamic_cast<tindrel::ui::widget::AnimatedSprite*>(shown->graphic());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->totalFrames(), 2);
    EXPECT_EQ(first->fps(), 12);
    EXPECT_EQ(first->x(), 200);
    EXPECT_EQ(first->y(), 150);
    // An empty name means the one already stored, here "spin_0001". The old animation may be freed
    // by this call, so its pointer is not used again below.
    shown->setGraphic("");
    auto* rebuilt = dynamic_cast<tindrel::ui::widget::AnimatedSprite*>(shown->graphic());
    ASSERT_NE(rebuilt, nullptr);
    // Counts animations among the children, since a leftover one would not show through graphic(),
    // which gives just the current one.
    int animations = 0;
    for (int i = 0; i < shown->numChildren(); ++i)
        animations += dynamic_cast<tindrel::ui::widget::AnimatedSprite*>(shown->getChildAt(i).get()) ? 1 : 0;
    EXPECT_EQ(animations, 1) << "the previous animation is taken out";
    EXPECT_EQ(rebuilt->totalFrames(), 2);
    EXPECT_EQ(shown->graphicName(), "spin_0001");
    EXPECT_EQ(rebuilt->x(), 200);
}

TEST_F(RivetfallDialogUtilTest, EquipmentWhoseFirstPointIsLockedShowsTheSecondPointsIconAndSlot)
{
    // Built directly and never pushed on a layer, as the test reads just what the setup fills in.
    const auto built = std::dynamic_pointer_cast<screen::EquipmentUnlockDialog>(
        tindrel::core::LayoutManager::instance().createLayout("newEquipmentDialog"));
    ASSERT_NE(built, nullptr);
    auto& dialog = *built;
    // With "head" locked the setup moves on to "armRight". The 80 wide icon then shows which entry
    // was used, where "picture" would give 60.
    const data::BotEquipmentData claw("claw", Value::parse(R"({"locId": "ITEM_CLAW", "descriptionId": "ITEM_CLAW",
        "attachmentPoints": [{"point": "head", "storeIcon": "picture"}, {"point": "armRight", "storeIcon": "icon_claw_arm"}]})"));
    const FirstPointLocked player;
    dialog.setupWithEquipment(claw, &player, {}, {});
    EXPECT_EQ(dialog.shownAttachPoint(), "armRight");
    EXPECT_EQ(dialog.graphic()->width(), 80);
    // The slot text keeps its case and gains quotation marks, while the item name is put in
    // capitals: "Claw" becomes "CLAW".
    EXPECT_EQ(dialog.slotDescription()->text(), "\"Right Arm\"");
    EXPECT_EQ(dialog.itemName()->text(), "CLAW");
    EXPECT_EQ(dynamic_cast<tindrel::ui::widget::TextButtonBase*>(dialog.btnYes())->getText(), "To Bot Lab");
}

TEST_F(RivetfallDialogUtilTest, PressingTheThirdStarPassesThreeAndClosesTheRatingDialog)
{
    // The second round sets no callback, and the press must still close the dialog without trying
    // to call one.
    for (const bool withCallback : {true, false}) {
        auto rating = std::dynamic_pointer_cast<screen::InternalRatingDialog>(
            tindrel::core::LayoutManager::instance().createScreen("internalRatingDialog"));
        ASSERT_NE(rating, nullptr);
        std::vector<int> ratings;
        if (withCallback)
            rating->setCallback([&ratings](int stars) { ratings.push_back(stars); });
        manager().pushScreen(DIALOG, rating);
        manager().update(1000);
        // x 350 is the middle of the third star, which spans 300 to 400.
        tap(350, 320);
        manager().update(1000);
        EXPECT_EQ(ratings, withCallback ? std::vector<int>{3} : std::vector<int>{});
        EXPECT_EQ(top<screen::InternalRatingDialog>(), nullptr);
    }
}

} // namespace
} // namespace rivetfall::ui
