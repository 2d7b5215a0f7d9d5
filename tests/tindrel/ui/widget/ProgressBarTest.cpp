/*
 * Checks two kinds of progress bar. The plain one keeps its size and shows part of its texture
 * through a clip rectangle; the three-slice one changes its width, either by moving separate end
 * caps around a centre image or by resizing one sliced image. Tests build bars directly or from
 * layout JSON, write a progress and then read the resulting clip, position, width and visibility.
 * After set-up a bar shows in full until something is written to it.
 */
#include "tindrel/ui/widget/ProgressBar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

#include "platform/display/DisplayObjectContainer.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/ThreeSliceProgressBar.hpp"

using platform::display::DisplayObjectContainer;
using platform::display::Rectangle;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::widget::ProgressBar;
using tindrel::ui::widget::ThreeSliceProgressBar;

namespace {

const std::string BAR = "com.quorvane.tindrel.ui.widget.ProgressBar";
const std::string THREE_BAR = "com.quorvane.tindrel.ui.widget.ThreeSliceProgressBar";
const std::string SPRITE = "com.quorvane.tindrel.ui.SpriteBase";

class ProgressBarTest : public testing::Test {
  protected:
    // Textures are registered up front because the bars take their sizes from them: the expected
    // clips, cap positions and smallest widths all follow from these numbers.
    ProgressBarTest()
    {
        env.assets->add("wide", 200, 20);
        env.assets->add("tall", 20, 200);
        env.assets->add("cap", 10, 20);
        env.assets->add("fill", 8, 20);
        env.assets->add("strip", 60, 20);
    }
    template <class T> std::shared_ptr<T> build(const std::string& itemJson)
    {
        // Each bar gets a layout name of its own, so a test can build several without one
        // replacing another's stored root.
        const std::string name = "bar" + std::to_string(++_built);
        env.storeRoot(name, itemJson);
        return std::dynamic_pointer_cast<T>(tindrel::core::LayoutManager::instance().createLayout(name));
    }
    /// A piece-form bar 200 wide at x 100 with caps of 10 and a centre image.
    std::shared_ptr<ThreeSliceProgressBar> pieceBar(const std::string& direction)
    {
        // The ids borderLeft and borderRight are what the tests look the caps up by, and "asset"
        // supplies the centre image between them. The start at x 100 matters to the bar that grows
        // from its far end, which moves as it shrinks.
        return build<ThreeSliceProgressBar>(R"({"classType": ")" + THREE_BAR +
                                            R"(", "id": "p", "x": 100, "width": 200, "height": 20, "asset": "fill",
            "direction": ")" + direction + R"(", "items": [
            {"classType": ")" + SPRITE + R"(", "id": "borderLeft", "asset": "cap"},
            {"classType": ")" + SPRITE + R"(", "id": "borderRight", "asset": "cap"}]})");
    }

    LayoutEnvironment env;

  private:
    int _built = 0;
};

} // namespace

TEST_F(ProgressBarTest, ProgressIsClampedAndNotANumberCountsAsZero)
{
    ProgressBar bar("wide");
    // NaN compares false with everything, so a clamp made of comparisons alone could let it
    // through; here it has to read back as 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& [written, read] : {std::pair{1.5, 1.0}, std::pair{-0.2, 0.0}, std::pair{0.4, 0.4}, std::pair{nan, 0.0}}) {
        bar.setProgress(written);
        EXPECT_EQ(bar.progress(), read) << written;
    }
    bar.setProgress(nan);
    // Zero progress is an empty clip of full height, not a missing one, since a missing clip shows
    // the whole bar.
    EXPECT_EQ(bar.clipRect(), (Rectangle{0, 0, 0, 20}));
}

TEST_F(ProgressBarTest, TheClipRectangleFollowsTheDirection)
{
    // A quarter of 200 is 50. Growing left or up, the clip starts at 200 - 50 = 150, so the
    // visible part hugs the far edge. An empty or unknown direction acts like right, and letter
    // case does not count.
    const struct {
        const char* texture;
        const char* direction;
        Rectangle clip;
    } cases[] = {
        {"wide", "right", {0, 0, 50, 20}}, {"wide", "left", {150, 0, 50, 20}}, {"wide", "", {0, 0, 50, 20}},
        {"wide", "sideways", {0, 0, 50, 20}}, {"tall", "up", {0, 150, 20, 50}}, {"tall", "down", {0, 0, 20, 50}},
        {"tall", "Up", {0, 150, 20, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.texture) + " " + c.direction);
        ProgressBar bar(c.texture);
        bar.setProgressDirection(c.direction);
        bar.setProgress(0.25);
        EXPECT_EQ(bar.clipRect(), c.clip);
    }
    // The direction reads back in lower case, and an unknown one reads back as empty, not as
    // written.
    ProgressBar bar;
    bar.setProgressDirection("Up");
    EXPECT_EQ(bar.progressDirection(), "up");
    bar.setProgressDirection("sideways");
    EXPECT_EQ(bar.progressDirection(), "");
}

TEST_F(ProgressBarTest, TheInitialProgressIsStoredUnclampedAndShownAtTheNextWrite)
{
    const auto bar = build<ProgressBar>(R"({"classType": ")" + BAR +
                                        R"(", "id": "b", "asset": "wide", "initialProgress": 0.3})");
    EXPECT_FALSE(bar->clipRect().has_value()) << "the bar shows in full after set-up";
    EXPECT_EQ(bar->progress(), 0.3);
    // Setting the direction is also a write, and it brings the stored 0.3 into view: 0.3 * 200 =
    // 60.
    bar->setProgressDirection("right");
    EXPECT_EQ(bar->clipRect(), (Rectangle{0, 0, 60, 20}));

    const auto over = build<ProgressBar>(R"({"classType": ")" + BAR +
                                         R"(", "id": "b", "asset": "wide", "initialProgress": 1.5, "direction": "LEFT"})");
    // The layout's value is stored as given, so progress() can return more than 1 until
    // setProgress() is called. The direction is still put into lower case.
    EXPECT_EQ(over->progress(), 1.5);
    EXPECT_EQ(over->progressDirection(), "left");
    EXPECT_FALSE(over->clipRect().has_value());
}

TEST_F(ProgressBarTest, APieceBarResizesItsMiddleAndHidesAtZero)
{
    const auto bar = pieceBar("right");
    ASSERT_NE(bar, nullptr);
    const auto left = bar->getLayoutItem("borderLeft");
    const auto right = bar->getLayoutItem("borderRight");
    EXPECT_EQ(bar->width(), 200) << "full after set-up";
    // Half of 200 is 100, and the right cap of 10 ends there, so it starts at 90.
    bar->setProgress(0.5);
    EXPECT_EQ(bar->width(), 100);
    EXPECT_EQ(right->x(), 90);
    bar->setProgress(0.1);
    EXPECT_EQ(right->x(), 10) << "20 is not above both caps: the caps meet";
    EXPECT_TRUE(right->visible());
    // The three pieces are hidden one by one, and a later write above zero has to show them again.
    bar->setProgress(0);
    EXPECT_FALSE(left->visible());
    EXPECT_FALSE(right->visible());
    EXPECT_FALSE(bar->image()->visible());
    bar->setProgress(1);
    EXPECT_TRUE(bar->image()->visible());
    EXPECT_EQ(bar->width(), 200);
}

TEST_F(ProgressBarTest, AnEndGrowingBarKeepsItsFarEdge)
{
    // The right edge stays at 100 + 200 = 300: at half width the bar moves to 300 - 100 = 200.
    const auto bar = pieceBar("left");
    bar->setProgress(0.5);
    EXPECT_EQ(bar->x(), 200);
    EXPECT_EQ(bar->width(), 100);
    EXPECT_EQ(bar->x() + bar->width(), 300);
}

TEST_F(ProgressBarTest, APieceBarInAScaledContainerTakesTheAccumulatedScale)
{
    const auto holder = std::make_shared<DisplayObjectContainer>();
    holder->setScaleX(0.5);
    // The bar is built outside the holder, so its set-up width is the full 200. The holder's scale
    // of 0.5 comes in at the first write after it is added: 200 * 0.5 = 100 at full progress.
    const auto bar = pieceBar("right");
    holder->addChild(bar);
    bar->setProgress(1);
    EXPECT_EQ(bar->width(), 100) << "half its set-up width";
}

TEST_F(ProgressBarTest, AnImageBarIsNeverNarrowerThanItsTextureAndHidesOnlyAtZero)
{
    // The strip texture is 60 wide, which is the lower bound. Progress 0.5 gives 150, but 0.1
    // would give 30 and is held at 60.
    const auto bar = build<ThreeSliceProgressBar>(R"({"classType": ")" + THREE_BAR +
                                                  R"(", "id": "i", "sliceAsset": "strip", "sliceStart": 10,
                                                  "sliceEnd": 50, "width": 300})");
    ASSERT_NE(bar, nullptr);
    bar->setProgress(0.5);
    EXPECT_EQ(bar->width(), 150);
    bar->setProgress(0.1);
    EXPECT_EQ(bar->width(), 60);
    EXPECT_TRUE(bar->visible());
    // The width stays at the bound even at zero, so visibility alone tells an empty bar from a
    // nearly empty one.
    bar->setProgress(0);
    EXPECT_EQ(bar->width(), 60);
    EXPECT_FALSE(bar->visible());
}
