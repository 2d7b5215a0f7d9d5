// The engine's native-overlay widgets drawn over a GPU stage on the software rasteriser and
// compared with golden images: a dimmed message box above a progress bar, and the error console.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Framework.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/NativeOverlay.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/ui/native/BasicDialog.hpp"
#include "tindrel/ui/native/NativeChoiceDialog.hpp"
#include "tindrel/ui/native/NativeConsole.hpp"
#include "tindrel/ui/native/NativeProgressBar.hpp"

using namespace platform::display;
using tindrel::Engine;

namespace {

// The members, framework included, are built before the constructor body runs. The body gives
// Engine the properties before a test creates a widget, and the destructor takes the pointer back
// before they are destroyed.
class NativeOverlayWidgetsGoldenTest : public testing::Test {
protected:
    NativeOverlayWidgetsGoldenTest()
    {
        properties.addContentScale(1, 800, "shared");
        properties.setStageWidth(1280);
        properties.setStageHeight(800);
        Engine::setProperties(&properties);
        framework.stage()->setColor(0x203040);
        framework.nextFrame(0);
        // Something on the GPU stage for the overlay to cover.
        for (int i = 0; i < 4; ++i) {
            // Four stripes of 200 fill the height of 800. Stripes 0 and 2 get 0x80A040 and the
            // others 0x406080, so translucent overlay parts have a varied background.
            auto stripe = std::make_shared<Quad>(1280, 200, i % 2 ? 0x406080 : 0x80A040);
            stripe->setY(i * 200);
            framework.stage()->addChild(stripe);
        }
    }
    ~NativeOverlayWidgetsGoldenTest() override { Engine::setProperties(nullptr); }

    // Draws a frame, reads it back from the framework's context and compares it with the stored
    // image. Without the draw, the capture would miss the widgets just added. A mismatch is a
    // non-fatal failure, so the calling test still goes on to close its dialog.
    void expectGolden(const std::string& name)
    {
        framework.drawFrame();
        const BitmapData picture = Screenshot::capture(*framework.context());
        const auto result = GoldenImage::compareWithFile(picture, gltest::fixturePath("golden/" + name),
                                                         gltest::goldenOutputDirectory(), 2, 0);
        EXPECT_TRUE(result.matches) << result.message;
    }

    platform::runtime::NativeStage nativeStage{1280, 800};
    tindrel::TindrelProperties properties{true, &nativeStage};
    Framework framework{nullptr, nullptr, Rectangle{0, 0, 1280, 800}};
};

TEST_F(NativeOverlayWidgetsGoldenTest, ADimmedMessageBoxAboveAProgressBarMatchesItsGoldenImage)
{
    // An x of 490 centres the bar: (1280 - 300) / 2. The padding leaves an inner bar 292 wide,
    // which a progress of 0.6 scales to about 175.
    auto bar = std::make_shared<tindrel::ui::native::NativeProgressBar>(&framework.nativeOverlay());
    bar->setupFromLayout(platform::runtime::Value::parse(
        R"({"id": "progressBar", "x": 490, "y": 600, "width": 300, "height": 24, "padding": 4, "cornerRadius": 24,
            "backgroundColor": "#FFFFFF", "barColor": "#FFCC00"})"));
    bar->setProgress(0.6);
    auto dialog = std::make_shared<tindrel::ui::native::BasicDialog>(
        "Connection lost. Rivets will keep falling once the <b>server</b> answers again.", true, false,
        &framework.nativeOverlay());
    // Added after the bar's shapes, so the dialog and its dimming are drawn over them.
    framework.nativeOverlay().addChild(dialog);
    expectGolden("native_dialog_and_progress_bar.png");
    // The count of open dimmed dialogs belongs to the BasicDialog class, so the dialog is closed
    // explicitly instead of being left to its destruction.
    dialog->close();
    bar->dispose();
}

// The callbacks are empty because nothing is tapped here.
TEST_F(NativeOverlayWidgetsGoldenTest, AChoiceDialogWithTwoButtonsMatchesItsGoldenImage)
{
    auto dialog = std::make_shared<tindrel::ui::native::NativeChoiceDialog>(
        "Rivetfall could not load", "Error loading asset data\ndata/robots.json",
        std::vector<tindrel::ui::native::NativeChoiceDialog::Choice>{{"Retry", {}}, {"Exit", {}}},
        &framework.nativeOverlay());
    framework.nativeOverlay().addChild(dialog);
    expectGolden("native_choice_dialog.png");
    dialog->close();
}

TEST_F(NativeOverlayWidgetsGoldenTest, TheErrorConsoleMatchesItsGoldenImage)
{
    // The console takes no overlay, so the test adds it to one itself.
    auto console = std::make_shared<tindrel::ui::native::NativeConsole>();
    console->layout(1280, 800);
    console->addOutput("std::runtime_error :: runtime_error :: boom <b>3</b>");
    console->addOutput("std::logic_error :: logic_error :: again");
    framework.nativeOverlay().addChild(console);
    expectGolden("native_console.png");
}

} // namespace
