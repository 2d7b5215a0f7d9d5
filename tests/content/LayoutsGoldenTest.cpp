// The two update dialogs and the home screen built from the game's layout files with the built
// atlases and fonts, drawn by the GL renderer and compared with golden images.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/DrawnContent.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using namespace platform::display;
using tindrel::core::LayoutManager;
using tindrel::ui::dialog::DialogBase;

namespace {

// Draws layouts on a black 1280 by 800 stage and compares each result with a golden image. A test
// builds its layout through the shared LayoutManager, fills in texts where it has a dialog, and
// hands the object to expectFrameMatches, which puts it on the stage and compares the frame. The
// texts must be set before that call, since nothing is drawn again afterwards.
class TheGameLayoutsDrawn : public content::testing::DrawnContent {
  protected:
    TheGameLayoutsDrawn() : DrawnContent(Rectangle{0, 0, 1280, 800}, 0x000000) {}

    // The null check ends only this helper, not the calling test, so a caller that uses the object
    // itself has to check it first.
    void expectFrameMatches(const std::shared_ptr<DisplayObject>& shown, const std::string& golden)
    {
        ASSERT_NE(shown, nullptr);
        framework.stage()->addChild(shown);
        expectStageMatches(golden);
    }

    // Gives null both when no layout was built and when its root is not a DialogBase.
    std::shared_ptr<DialogBase> dialog(const std::string& layout)
    {
        return std::dynamic_pointer_cast<DialogBase>(LayoutManager::instance().createLayout(layout));
    }
};

} // namespace

TEST_F(TheGameLayoutsDrawn, TheForcedUpdateDialogShowsItsMessageAndOneButtonOverTheDimmedScreen)
{
    const auto shown = dialog("oneButtonDialog");
    ASSERT_NE(shown, nullptr);
    shown->setup("", "FORCE_UPDATE_MESSAGE", {}, "BUTTON_UPDATE");
    expectFrameMatches(shown, "layout_one_button_dialog.png");
}

TEST_F(TheGameLayoutsDrawn, TheOptionalUpdateDialogShowsItsMessageWithUpdateAndSkip)
{
    const auto shown = dialog("twoButtonDialog");
    ASSERT_NE(shown, nullptr);
    shown->setup("", "AVAILABLE_UPDATE_MESSAGE", {}, "BUTTON_UPDATE", {}, "PLAYER_FEEDBACK_SKIP");
    expectFrameMatches(shown, "layout_two_button_dialog.png");
}

TEST_F(TheGameLayoutsDrawn, TheHomeScreenShowsTheCurrenciesTheRobotPanelAndTheMapButton)
{
    // The currency HUD is the game's own widget; without a player it shows no balances.
    tindrel::Engine::setObjectConstructor(std::make_shared<rivetfall::core::CustomObjectConstructorCore>());
    // The stored record takes its items from homeScreen but names ScreenBase as the root class, so
    // the screen is drawn without the code of its own class, while the widgets inside keep theirs.
    env.storeRoot("homeScreenAsPlainScreen",
                  R"({"layout": "homeScreen", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"})");
    expectFrameMatches(LayoutManager::instance().createLayout("homeScreenAsPlainScreen"), "layout_home_screen.png");
}
