/*
 * Checks a sprite that fills an area with copies of another stored layout. Repeat counts, overlap
 * and fill size are tied together: a fill size is worked out from the counts unless one is given,
 * the number of copies follows from the fill, and a clip rectangle cuts what sticks out. Copies
 * are kept by row, and a later change adds or disposes only the rows and columns that differ.
 */
#include "tindrel/ui/widget/TiledLayoutSprite.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"

using platform::display::DisplayObject;
using platform::runtime::Error;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::LayoutManager;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::widget::TiledLayoutSprite;

namespace {

class TiledLayoutSpriteTest : public testing::Test {
  protected:
    TiledLayoutSpriteTest()
    {
        // The expected numbers below all rest on this copy size of 100 by 50.
        env.storeRoot("tile", R"({"classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "id": "tile",
                                  "width": 100, "height": 50})");
    }
    /// A grid of the "tile" layout, under a layout name of its own (the store finds the first of a name).
    std::shared_ptr<TiledLayoutSprite> grid(const std::string& keys)
    {
        const std::string name = "grid" + std::to_string(++_grids);
        // The extra keys are appended behind "tiledLayout", so they must be empty or start with a
        // comma.
        env.storeRoot(name, R"({"classType": "com.quorvane.tindrel.ui.widget.TiledLayoutSprite", "id": "grid",
                                  "tiledLayout": "tile")" +
                                keys + "}");
        return std::dynamic_pointer_cast<TiledLayoutSprite>(LayoutManager::instance().createLayout(name));
    }
    /// The x of each copy in a row.
    static std::vector<double> columns(const std::vector<std::shared_ptr<DisplayObject>>& row)
    {
        std::vector<double> xs;
        for (const auto& copy : row)
            xs.push_back(copy->x());
        return xs;
    }

    LayoutEnvironment env;

  private:
    int _grids = 0;
};

} // namespace

TEST_F(TiledLayoutSpriteTest, RepeatCountsLayTheCopiesOutAndClipTheGrid)
{
    const auto sprite = grid(R"(, "repeatX": 3, "repeatY": 2)");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->layoutWidth(), 100);
    EXPECT_EQ(sprite->layoutHeight(), 50);
    // Three copies of 100 across and two of 50 down.
    EXPECT_EQ(sprite->fillWidth(), 300);
    EXPECT_EQ(sprite->fillHeight(), 100);
    ASSERT_EQ(sprite->layouts().size(), 2U);
    EXPECT_THAT(columns(sprite->layouts()[0]), ElementsAre(0, 100, 200));
    EXPECT_EQ(sprite->layouts()[1][0]->y(), 50);
    EXPECT_EQ(sprite->numChildren(), 6);
    EXPECT_EQ(sprite->clipRect(), (platform::display::Rectangle{0, 0, 300, 100}));
}

TEST_F(TiledLayoutSpriteTest, OverlapAndFillDecideHowManyCopiesFit)
{
    const auto overlapped = grid(R"(, "repeatX": 3, "overlapX": 10)");
    // Three copies less two overlaps: 300 - 20 = 280. Copies then stand 90 apart, and 280 / 90
    // rounds up to 4, so the count reads back as 4 although 3 was asked for.
    EXPECT_EQ(overlapped->fillWidth(), 280);
    EXPECT_EQ(overlapped->repeatX(), 4);
    EXPECT_THAT(columns(overlapped->layouts()[0]), ElementsAre(0, 90, 180, 270));

    // A given fill width overrides the count: 250 / 100 rounds up to 3, and the clip cuts the
    // third copy in half.
    const auto filled = grid(R"(, "fillWidth": 250, "repeatX": 7)");
    EXPECT_EQ(filled->repeatX(), 3);
    EXPECT_EQ(filled->clipRect()->width, 250);
}

TEST_F(TiledLayoutSpriteTest, ChangesBuildOrDisposeOnlyTheDifference)
{
    const auto sprite = grid(R"(, "repeatX": 3, "repeatY": 3)");
    // The shared pointers keep these copies reachable after the grid has let go of them, so their
    // disposal can be checked.
    const auto kept = sprite->layouts()[0][0];
    const auto third = sprite->layouts()[1][2];
    const auto lastRow = sprite->layouts()[2][0];

    // 150 / 100 rounds up to 2, so the third column goes from every row.
    sprite->setFillWidth(150);
    EXPECT_EQ(sprite->repeatX(), 2);
    EXPECT_EQ(sprite->layouts()[1].size(), 2U);
    EXPECT_TRUE(third->isDisposed());
    EXPECT_EQ(sprite->layouts()[0][0], kept);

    sprite->setRepeatY(1);
    EXPECT_EQ(sprite->layouts().size(), 1U);
    EXPECT_TRUE(lastRow->isDisposed());
    // One row of the two remaining columns.
    EXPECT_EQ(sprite->numChildren(), 2);
    EXPECT_FALSE(kept->isDisposed());
}

TEST_F(TiledLayoutSpriteTest, AnOverlapAsLargeAsACopyIsRefused)
{
    // An overlap of 100 would leave a step of 0 between copies 100 wide, and no number of them
    // could fill a width.
    EXPECT_THAT([&] { grid(R"(, "overlapX": 100)"); },
                ThrowsMessage<Error>(StrEq(
                    "TiledLayoutSprite :: Overlap [100, 0] must be smaller than a copy of layout [tile] (100 x 50)")));
    env.storeRoot("lost", R"({"classType": "com.quorvane.tindrel.ui.widget.TiledLayoutSprite", "id": "lost",
                              "tiledLayout": "nowhere"})");
    EXPECT_THROW(LayoutManager::instance().createLayout("lost"), Error);
}
