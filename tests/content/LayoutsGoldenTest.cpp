// The two update dialogs and the home screen built from the game's layout files with the built
// atlases and fonts, drawn by the GL renderer and compared with golden images.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/BuiltLayouts.hpp"
#include "platform/display/BitmapFont.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/PngCodec.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using namespace platform::display;
using tindrel::core::LayoutManager;
using tindrel::ui::dialog::DialogBase;

namespace {

const char* const FONTS[] = {"dejavu_sans_32", "dejavu_sans_bold_48", "liberation_sans_bold_24"};

class TheGameLayoutsDrawn : public testing::Test {
  protected:
    TheGameLayoutsDrawn()
    {
        tindrel::utils::Debugger::enabled = false;
        framework.stage()->setColor(0x000000);
        framework.nextFrame(0);
        content::testing::fileLayouts();
        auto& context = *framework.context();
        content::testing::addAtlasSprites(
            [&](const std::string& png) { return GLTexture::fromBitmap(context, PngCodec::readFile(png)); },
            [&](const std::string& name, std::shared_ptr<Texture> texture) {
                env.assets->textures[name] = std::move(texture);
            });
        for (const char* stem : FONTS) {
            const std::string base = content::testing::builtContent(std::string("fonts/") + stem);
            const auto font = std::make_shared<BitmapFont>(
                GLTexture::fromBitmap(context, PngCodec::readFile(base + ".png")),
                content::testing::readFile(base + ".fnt"));
            faces.push_back(tindrel::ui::widget::TextField::registerBitmapFont(font));
            // Button labels are text fields of the display framework, which keeps its own table.
            TextField::registerBitmapFont(font);
        }
        content::testing::useTheGameStrings();
    }
    ~TheGameLayoutsDrawn() override
    {
        for (const auto& face : faces) {
            TextField::unregisterBitmapFont(face, false);
            tindrel::ui::widget::TextField::unregisterBitmapFont(face);
        }
        tindrel::utils::Localization::dispose();
    }

    void expectFrameMatches(const std::shared_ptr<DisplayObject>& shown, const std::string& golden)
    {
        ASSERT_NE(shown, nullptr);
        framework.stage()->addChild(shown);
        framework.drawFrame();
        const auto result = GoldenImage::compareWithFile(Screenshot::capture(*framework.context()),
                                                         gltest::fixturePath("golden/" + golden),
                                                         gltest::goldenOutputDirectory(), 3, 0);
        EXPECT_TRUE(result.matches) << result.message;
    }

    std::shared_ptr<DialogBase> dialog(const std::string& layout)
    {
        return std::dynamic_pointer_cast<DialogBase>(LayoutManager::instance().createLayout(layout));
    }

    Framework framework{nullptr, nullptr, Rectangle{0, 0, 1280, 800}};
    tindrel::ui::testing::LayoutEnvironment env;
    std::vector<std::string> faces;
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
    env.storeRoot("homeScreenAsPlainScreen",
                  R"({"layout": "homeScreen", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"})");
    expectFrameMatches(LayoutManager::instance().createLayout("homeScreenAsPlainScreen"), "layout_home_screen.png");
}
