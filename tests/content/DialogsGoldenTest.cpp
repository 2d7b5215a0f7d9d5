// Every dialog variant of the dialog factory built from the game's layouts with the built atlases,
// fonts and strings, drawn by the GL renderer and compared with golden images.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/DrawnContent.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/data/IAttachPointStatuses.hpp"
#include "rivetfall/ui/screen/AnimatedGraphicDialog.hpp"
#include "rivetfall/ui/screen/EquipmentUnlockDialog.hpp"
#include "rivetfall/ui/screen/InternalRatingDialog.hpp"
#include "rivetfall/ui/screen/SimpleGraphicDialog.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"

using namespace platform::display;
using platform::runtime::Value;
using tindrel::core::LayoutManager;
using tindrel::ui::dialog::DialogBase;
namespace screens = rivetfall::ui::screen;

namespace {

// addAtlasSprites files each sprite as the atlas stem, ".atf:" and the sprite name, so this prefix
// plus "dialog_robot" is the whole key of a texture. The ".atf" is only part of the key, as the
// pixels are read from the atlas's PNG.
const std::string DIALOG_ATLAS = "textures/shared/dialog_graphics.atf:";

/// Head and body unlocked; every other point locked.
class HeadAndBody : public rivetfall::data::IAttachPointStatuses {
  public:
    std::int32_t getAttachPointStatus(const std::string& point) const override
    {
        return point == "body" || point == "head" ? UNLOCKED : 1;
    }
};

// Each test builds one dialog by layout name, fills it through setup and compares the whole stage
// with a golden image. The base class has filed the layouts, sprites, fonts and strings before
// this constructor's body runs.
class TheDialogsDrawn : public content::testing::DrawnContent {
  protected:
    TheDialogsDrawn() : DrawnContent(Rectangle{0, 0, 1280, 800}, 0x2B3145)
    {
        // Set before a test calls createLayout, since the layouts name the game's own dialog
        // classes.
        tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
    }

    // A layout that fails to build, or builds another class than T, gives null and a failure
    // naming the layout. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value, so callers assert again before they use the pointer.
    template <class T> std::shared_ptr<T> dialog(const std::string& layout)
    {
        auto built = std::dynamic_pointer_cast<T>(LayoutManager::instance().createLayout(layout));
        EXPECT_NE(built, nullptr) << layout;
        return built;
    }
    // The dialog stays on the stage afterwards, so a test that draws a second one has to remove
    // the first. A failed ASSERT here leaves only this helper, not the test.
    void expectFrameMatches(const std::shared_ptr<DisplayObject>& shown, const std::string& golden)
    {
        ASSERT_NE(shown, nullptr);
        framework.stage()->addChild(shown);
        expectStageMatches(golden);
    }
};

} // namespace

TEST_F(TheDialogsDrawn, TheWaitDialogShowsPleaseWaitWithoutButtons)
{
    const auto shown = dialog<DialogBase>("oneButtonDialog");
    ASSERT_NE(shown, nullptr);
    // An empty title and no button label: only the message key is given.
    shown->setup("", "PLEASE_WAIT", Value::map());
    expectFrameMatches(shown, "dialog_wait.png");
}

TEST_F(TheDialogsDrawn, TheOnePictureDialogShowsItsPictureOverTheMessageAndOneButton)
{
    const auto shown = dialog<screens::SimpleGraphicDialog>("oneButtonGraphicDialog");
    ASSERT_NE(shown, nullptr);
    shown->setup("", "MAP_WORLD_PORTAL_DIALOG_DESC", {}, "MAP_WORLD_PORTAL_DIALOG_BUTTON");
    shown->setGraphic(DIALOG_ATLAS + "dialog_robot");
    expectFrameMatches(shown, "dialog_one_button_graphic.png");
}

TEST_F(TheDialogsDrawn, TheTwoButtonPictureDialogShowsItsTitlePictureMessageAndBothButtons)
{
    const auto shown = dialog<screens::SimpleGraphicDialog>("twoButtonGraphicDialog");
    ASSERT_NE(shown, nullptr);
    // Title, message and both labels are filled, so the golden image covers each text place of the
    // layout together with the picture.
    shown->setup("PLAYER_INTERNAL_RATING_TITLE", "AVAILABLE_UPDATE_MESSAGE", {}, "BUTTON_UPDATE", {},
                 "PLAYER_FEEDBACK_SKIP");
    shown->setGraphic(DIALOG_ATLAS + "dialog_star");
    expectFrameMatches(shown, "dialog_two_button_graphic.png");
}

TEST_F(TheDialogsDrawn, TheAnimatedPictureDialogsShowTheFirstFrameOfTheirAnimationInThePicturesPlace)
{
    const auto one = dialog<screens::AnimatedGraphicDialog>("oneButtonAnimatedGraphicDialog");
    ASSERT_NE(one, nullptr);
    one->setup("UNLOCKED_EQUIPMENT_TITLE", "MAP_WORLD_PORTAL_DIALOG_DESC", {}, "BUTTON_CONTINUE");
    one->setFps(12);
    one->setGraphic(DIALOG_ATLAS + "dialog_coin_spin_0001");
    expectFrameMatches(one, "dialog_one_button_animated_graphic.png");
    // Taken off the stage so that the second frame shows the other dialog alone.
    one->removeFromParent();
    const auto two = dialog<screens::AnimatedGraphicDialog>("twoButtonAnimatedGraphicDialog");
    ASSERT_NE(two, nullptr);
    two->setup("", "AVAILABLE_UPDATE_MESSAGE", {}, "BUTTON_UPDATE", {}, "PLAYER_FEEDBACK_SKIP");
    two->setGraphic(DIALOG_ATLAS + "dialog_coin_spin_0001");
    expectFrameMatches(two, "dialog_two_button_animated_graphic.png");
}

TEST_F(TheDialogsDrawn, TheNewEquipmentDialogShowsTheIconOverItsGlowWithSlotNameAndDescription)
{
    const auto shown = dialog<screens::EquipmentUnlockDialog>("newEquipmentDialog");
    ASSERT_NE(shown, nullptr);
    // The raw string is split to splice in the atlas prefix, which makes storeIcon
    // "textures/shared/dialog_graphics.atf:dialog_robot". The item's only attachment point is
    // "head", which HeadAndBody reports as unlocked.
    const rivetfall::data::BotEquipmentData visor(
        "rustyVisor", Value::parse(R"({"locId": "ITEM_RUSTYVISOR", "descriptionId": "ITEM_RUSTYVISOR_DESC",
            "attachmentPoints": [{"point": "head", "storeIcon": ")" + DIALOG_ATLAS + R"(dialog_robot"}]})"));
    // Handed over by address, so it has to outlive the drawing below.
    HeadAndBody player;
    shown->setupWithEquipment(visor, &player, {}, {});
    // The buttons wait for their delay; drawn once it has passed.
    shown->update(1000);
    expectFrameMatches(shown, "dialog_new_equipment.png");
}

TEST_F(TheDialogsDrawn, TheRatingDialogShowsItsPromptOverFiveStars)
{
    const auto shown = dialog<screens::InternalRatingDialog>("internalRatingDialog");
    ASSERT_NE(shown, nullptr);
    // No setup call comes first: the prompt and stars are drawn as the dialog stands once built
    // from its layout.
    expectFrameMatches(shown, "dialog_internal_rating.png");
}
