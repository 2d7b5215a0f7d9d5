// Slice borders, three-slice buttons and progress bars built from layout items and drawn on the
// GPU stage, compared with a golden image.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/NineSliceBorder.hpp"
#include "tindrel/ui/widget/ProgressBar.hpp"
#include "tindrel/ui/widget/ThreeSliceButton.hpp"
#include "tindrel/ui/widget/ThreeSliceProgressBar.hpp"

using namespace platform::display;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::widget::NineSliceBorder;
using tindrel::ui::widget::ProgressBar;
using tindrel::ui::widget::ThreeSliceButton;
using tindrel::ui::widget::ThreeSliceProgressBar;

namespace {

// These names fill the classType fields of the layouts below. The C++ type given to build has to
// fit the one named in the layout.
const std::string NINE = "com.quorvane.tindrel.ui.widget.NineSliceBorder";
const std::string THREE = "com.quorvane.tindrel.ui.widget.ThreeSliceSprite";
const std::string THREE_BUTTON = "com.quorvane.tindrel.ui.widget.ThreeSliceButton";
const std::string BAR = "com.quorvane.tindrel.ui.widget.ProgressBar";
const std::string THREE_BAR = "com.quorvane.tindrel.ui.widget.ThreeSliceProgressBar";
const std::string SPRITE = "com.quorvane.tindrel.ui.SpriteBase";

/// A 24 x 24 frame: red corners of 8 with a white dot each, green edges, a blue centre.
BitmapData frameBitmap()
{
    // The order of the fills matters. The two green strips run the full height and width and cross
    // in the middle, so the centre is painted blue again after them, and the red corners go on
    // last.
    BitmapData b(24, 24, 0xFF2040E0);
    b.fillRect(8, 0, 8, 24, 0xFF30B040);
    b.fillRect(0, 8, 24, 8, 0xFF30B040);
    b.fillRect(8, 8, 8, 8, 0xFF2040E0);
    for (const int x : {0, 16})
        for (const int y : {0, 16}) {
            b.fillRect(x, y, 8, 8, 0xFFD02020);
            // The dot is 2 pixels wide with 3 on either side of it in the 8 pixel corner. A corner
            // that gets stretched when the border is drawn shows up as a dot of the wrong size or
            // place.
            b.fillRect(x + 3, y + 3, 2, 2, 0xFFFFFFFF);
        }
    return b;
}

/// A 24 x 16 pill of one colour with white caps of 6 that carry a dark stripe.
BitmapData pillBitmap(std::uint32_t colour)
{
    BitmapData b(24, 16, colour);
    // The caps cover x 0 to 6 and 18 to 24, which matches the sliceStart of 6 and sliceEnd of 18
    // in the button layouts. Changing one means changing the other.
    b.fillRect(0, 0, 6, 16, 0xFFF0F0F0);
    b.fillRect(18, 0, 6, 16, 0xFFF0F0F0);
    // One stripe sits 2 pixels in from each outer edge, at x 2 and x 21. A cap that is stretched
    // along with the middle would show a wider stripe.
    b.fillRect(2, 0, 1, 16, 0xFF202020);
    b.fillRect(21, 0, 1, 16, 0xFF202020);
    return b;
}

/// An 8 x 8 square of one colour.
BitmapData solid(std::uint32_t colour)
{
    return BitmapData(8, 8, colour);
}

// Holds one GPU stage and a table of small painted textures, from which the test builds its
// widgets by name. The textures are made in the constructor, before a layout can ask for them.
class SliceWidgetsGoldenTest : public testing::Test {
  protected:
    SliceWidgetsGoldenTest()
    {
        framework.stage()->setColor(0x202830);
        framework.nextFrame(0);
        add("frame", frameBitmap());
        // The part after the underscore has to be one of the state names in button(), which puts
        // the asset name together from it.
        add("pill_up", pillBitmap(0xFF3070D0));
        add("pill_hover", pillBitmap(0xFF40B0F0));
        add("pill_down", pillBitmap(0xFF1C3C80));
        add("pill_selected", pillBitmap(0xFFE0B020));
        add("pill_disabled", pillBitmap(0xFF707070));
        add("meter", pillBitmap(0xFF40C060));
        add("cap", solid(0xFFF0F0F0));
        add("fill", solid(0xFFE04040));
        add("edge", solid(0xFF30B040));
        add("corner", solid(0xFFD02020));
        add("centre", solid(0xFF2040E0));
    }

    void add(const std::string& name, const BitmapData& bitmap)
    {
        // Uploading needs the framework's GPU context. The name used here is the one that layouts
        // give as asset or sliceAsset.
        env.assets->textures[name] = GLTexture::fromBitmap(*framework.context(), bitmap);
    }

    template <class T> std::shared_ptr<T> build(const std::string& itemJson)
    {
        // The counter gives each layout its own name, golden1, golden2 and so on, so one layout
        // does not take the place of another in the store.
        const std::string name = "golden" + std::to_string(++_built);
        env.storeRoot(name, itemJson);
        // The layout manager returns a general type, so T has to be the class named in the JSON or
        // a base of it for the cast to find the widget.
        auto made = std::dynamic_pointer_cast<T>(tindrel::core::LayoutManager::instance().createLayout(name));
        framework.stage()->addChild(made);
        return made;
    }

    std::shared_ptr<ThreeSliceButton> button(int x, int y)
    {
        // Joins one slice sprite per state, with a comma before each but the first. The state name
        // appears twice: up gives the id upSlice and the asset pill_up. The pill is drawn at 90 x
        // 22 from a 24 x 16 picture, so its middle has to stretch.
        std::string slices;
        for (const char* state : {"up", "down", "hover", "selected", "disabled"})
            slices += std::string(slices.empty() ? "" : ",") + R"({"classType": ")" + THREE + R"(", "id": ")" +
                      state + R"(Slice", "sliceAsset": "pill_)" + state + R"(", "sliceStart": 6, "sliceEnd": 18,
                      "width": 90, "height": 22})";
        return build<ThreeSliceButton>(R"({"classType": ")" + THREE_BUTTON + R"(", "id": "b", "x": )" +
                                       std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                                       R"(, "textWidth": 90, "textHeight": 22, "fontFamily": "mini", "fontSize": 8,
                                       "fontColor": "#000000", "items": [)" + slices + "]}");
    }

    // Declared before the environment so that it is destroyed after it. The environment holds GPU
    // textures, which are then released while the framework still exists.
    Framework framework{nullptr, nullptr, Rectangle{0, 0, 320, 200}};
    LayoutEnvironment env;

  private:
    int _built = 0;
};

} // namespace

TEST_F(SliceWidgetsGoldenTest, BordersButtonsInEachStateAndBarsAtZeroHalfAndFullMatchTheGoldenImage)
{
    // Left column: a nine-slice image border, and a piece border around a centre image.
    build<NineSliceBorder>(R"({"classType": ")" + NINE + R"(", "id": "n", "x": 10, "y": 10, "sliceAsset": "frame",
                           "slices": {"x": 8, "y": 8, "width": 8, "height": 8}, "width": 120, "height": 60})");
    // Collects the eight border pieces as JSON text, to be pasted into the items list of the
    // border below.
    std::string pieces;
    for (const char* id : {"borderTopLeft", "borderTop", "borderTopRight", "borderLeft", "borderRight",
                           "borderBottomLeft", "borderBottom", "borderBottomRight"}) {
        const std::string name = id;
        // Four ids are corners and take the red square, and the other four take the green one. The
        // pieces get no size in the layout, so the border has to stretch the 8 x 8 edges along its
        // sides itself.
        const bool corner = name == "borderTopLeft" || name == "borderTopRight" || name == "borderBottomLeft" ||
                            name == "borderBottomRight";
        pieces += std::string(pieces.empty() ? "" : ",") + R"({"classType": ")" + SPRITE + R"(", "id": ")" + name +
                  R"(", "asset": ")" + (corner ? "corner" : "edge") + R"("})";
    }
    const auto pieceBorder =
        build<NineSliceBorder>(R"({"classType": ")" + NINE + R"(", "id": "p", "x": 10, "y": 80, "width": 120,
                               "height": 50, "asset": "centre", "overdraw": {"x": -2, "y": -2, "width": 4, "height": 4},
                               "items": [)" + pieces + "]}");
    // The border is 120 wide with an 8 pixel piece on each side, which leaves 104. The overdraw of
    // 2 on each side is not part of this figure, or it would be 108.
    ASSERT_EQ(pieceBorder->innerBounds()->width, 104);

    // Right column: one three-slice button per state.
    const auto up = button(150, 10);
    // Each button's text names its state, so a mismatch in the image can be traced to the right
    // button by eye.
    up->setTextString("UP");
    const auto down = button(150, 36);
    // The looks are set from code, with no touches involved, so all five states can stand side by
    // side in one picture.
    down->setDownState();
    down->setTextString("DOWN");
    const auto hover = button(150, 62);
    hover->setHoverState();
    hover->setTextString("HOVER");
    const auto selected = button(150, 88);
    selected->setSelected(true);
    selected->setTextString("SELECTED");
    const auto disabled = button(150, 114);
    disabled->setEnabled(false);
    disabled->setTextString("DISABLED");
    // Checks the state number before drawing. A button that failed to become disabled is thus
    // reported here and not just as a few wrong pixels.
    ASSERT_EQ(disabled->state(), 4);

    // Bottom rows: clipped bars and three-slice bars at 0, 0.5 and 1.
    int column = 0;
    for (const double progress : {0.0, 0.5, 1.0}) {
        // The column counter goes up after use, so the three bars start at x 10, 110 and 210. At
        // 90 wide they leave a gap of 10.
        const int x = 10 + 100 * column++;
        // The meter picture has a cap at either end, so the image also records what becomes of the
        // caps when the bar is empty or half full.
        const auto clipped = build<ProgressBar>(R"({"classType": ")" + BAR + R"(", "id": "c", "asset": "meter", "x": )" +
                                                std::to_string(x) + R"(, "y": 150, "width": 90, "height": 14})");
        clipped->setProgress(progress);
        // This bar is put together from parts: two caps of 6 and a plain fill. Of the 90 pixels,
        // 78 lie between the caps.
        const auto pieceBar = build<ThreeSliceProgressBar>(
            R"({"classType": ")" + THREE_BAR + R"(", "id": "t", "asset": "fill", "x": )" + std::to_string(x) +
            R"(, "y": 172, "width": 90, "height": 14, "items": [
                {"classType": ")" + SPRITE + R"(", "id": "borderLeft", "asset": "cap", "width": 6, "height": 14},
                {"classType": ")" + SPRITE + R"(", "id": "borderRight", "asset": "cap", "width": 6, "height": 14}]})");
        // Progress is set after the build, so the same layout text serves for each of the three
        // values.
        pieceBar->setProgress(progress);
    }

    // One draw covers the whole stage, so a change in any of these widgets fails the test. The
    // capture has to come after it.
    framework.drawFrame();
    const auto result = GoldenImage::compareWithFile(Screenshot::capture(*framework.context()),
                                                     gltest::fixturePath("golden/ui_slice_widgets.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
}
