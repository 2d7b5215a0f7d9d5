// Scrolling grids, paged tile groups and grid layout sprites.
#include "tindrel/ui/widget/ScrollingGridContainer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/widget/ButtonTestSupport.hpp"
#include "tindrel/ui/widget/GridLayoutSprite.hpp"
#include "tindrel/ui/widget/PaginatedTileGroup.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"

using platform::display::DisplayObject;
using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::testing::TouchWorld;
using tindrel::ui::widget::GridLayoutSprite;
using tindrel::ui::widget::PaginatedTileGroup;
using tindrel::ui::widget::QuadSprite;
using tindrel::ui::widget::ScrollingGridContainer;

namespace {

const std::string GRID = "com.quorvane.tindrel.ui.widget.ScrollingGridContainer";
const std::string PAGES = "com.quorvane.tindrel.ui.widget.PaginatedTileGroup";
const std::string GRID_SPRITE = "com.quorvane.tindrel.ui.widget.GridLayoutSprite";
const std::string QUAD = "com.quorvane.tindrel.ui.widget.QuadSprite";

// Builds grids from layout JSON and gives the tests flat lists of positions to compare. TouchWorld
// is the first base, so the stage, the touch processing and the audio manager exist before the
// members below and go away after them.
class GridTest : public TouchWorld, public testing::Test {
  protected:
    // Returns only the "items" member, without outer braces, for splicing into a larger JSON
    // object; the caller supplies the comma before it. The ids run from q0 to q(count - 1), and
    // content() looks the quads up by these same names, so the two must change together.
    static std::string quads(int count, int width, int height)
    {
        std::string items;
        for (int i = 0; i < count; ++i)
            items += std::string(items.empty() ? "" : ",") + R"({"classType": ")" + QUAD + R"(", "id": "q)" +
                     std::to_string(i) + R"(", "width": )" + std::to_string(width) + R"(, "height": )" +
                     std::to_string(height) + "}";
        return R"("items": [)" + items + "]";
    }
    // Positions are read at the time of the call, so a list taken before a new layout pass does
    // not follow later moves.
    static std::vector<std::pair<double, double>> places(const std::vector<std::shared_ptr<DisplayObject>>& objects)
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& o : objects)
            out.emplace_back(o->x(), o->y());
        return out;
    }
    // Asks for the quads by id instead of walking the children, which keeps the touch catcher at
    // child 0 of the panel out of the list and gives the items in layout order.
    std::vector<std::shared_ptr<DisplayObject>> content(const ScrollingGridContainer& grid, int count)
    {
        std::vector<std::shared_ptr<DisplayObject>> out;
        for (int i = 0; i < count; ++i)
            out.push_back(grid.getLayoutItem("q" + std::to_string(i)));
        return out;
    }
    /// A group of 3 x 3 per page with padding 10 whose generator makes 80 x 30 quads.
    std::shared_ptr<PaginatedTileGroup> pages(const std::string& keys = "")
    {
        // The extra keys land directly behind the padding value, so a non-empty argument has to
        // begin with a comma, as in the call that passes itemWidth.
        auto group = build<PaginatedTileGroup>(R"({"classType": ")" + PAGES +
                                               R"(", "id": "p", "rows": 3, "columns": 3, "itemPadding": 10)" + keys +
                                               "}");
        // The generator has to be set before any items are, since setItems() throws without one.
        // It captures the fixture and records each item it is called for, so groups built in the
        // same test add to the same list.
        group->setItemGenerator([this](const Value& item) {
            generated.push_back(item.toNumber());
            auto quad = std::make_shared<QuadSprite>();
            quad->setWidth(80);
            quad->setHeight(30);
            return quad;
        });
        // Registered before the group has items, so the change reported by the first setItems() is
        // counted too. Tests interested only in later changes reset the counter first.
        group->addEventListener(PaginatedTileGroup::PAGE_CHANGED,
                                EventListener::keyed(this, "page", [this](Event&) { ++pageChanges; }));
        return group;
    }
    // Gives consecutive numbers: numbers(100, 4) is 100, 101, 102 and 103. The generator reads
    // them back with toNumber(), and the filter test matches them against the items by value.
    static std::vector<Value> numbers(int from, int count)
    {
        std::vector<Value> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(from + i);
        return out;
    }

    // The item numbers handed to the generator in call order, across pages and groups.
    std::vector<double> generated;
    int pageChanges = 0;
};

} // namespace

TEST_F(GridTest, AGridOf350WithColumnsOf100HasThreeColumnsAndSevenItemsFillRowsOfThreeThreeAndOne)
{
    // 350 / 100 leaves room for three whole columns, and the remaining 50 px stay unused. Rows
    // step by height plus spacing, 50 + 10 = 60, so the seventh item stands alone at y 120.
    const auto grid = build<ScrollingGridContainer>(R"({"classType": ")" + GRID + R"(", "id": "g", "width": 350,
        "height": 100, "columnWidth": 100, "rowHeight": 50, "rowSpacing": 10, )" + quads(7, 60, 40) + "}");
    ASSERT_NE(grid, nullptr);
    // Set up inside the base step, the grid was arranged for the screen's width; the view's
    // own width counts from the next pass on.
    grid->invalidate();
    EXPECT_FALSE(grid->scrollX());
    EXPECT_THAT(places(content(*grid, 7)),
                ElementsAre(std::pair{0.0, 0.0}, std::pair{100.0, 0.0}, std::pair{200.0, 0.0}, std::pair{0.0, 60.0},
                            std::pair{100.0, 60.0}, std::pair{200.0, 60.0}, std::pair{0.0, 120.0}));
    // The content touch catcher spans the three columns and the rows up to the last.
    const auto catcher = grid->panel()->getChildAt(0);
    // Three columns of 100 give 300, not the view's 350. The height is the last row's start plus
    // one row, 120 + 50 = 170, with no spacing after it. That exceeds the view's 100, so the grid
    // scrolls vertically.
    EXPECT_EQ(catcher->width(), 300);
    EXPECT_EQ(catcher->height(), 170);
    EXPECT_TRUE(grid->canScrollVertically());
}

TEST_F(GridTest, AutomaticRowsAreAsTallAsTheirTallestItemAndItemsAlignInTheirCells)
{
    // No rowHeight is given, which makes each row take its height from its items. The first row
    // holds q0 to q2 with heights 40, 60 and 50 and so becomes 60; q3 wraps into the second row.
    const auto grid = build<ScrollingGridContainer>(R"({"classType": ")" + GRID + R"(", "id": "g", "width": 300,
        "height": 100, "columnWidth": 100, "items": [
        {"classType": ")" + QUAD + R"(", "id": "q0", "width": 40, "height": 40},
        {"classType": ")" + QUAD + R"(", "id": "q1", "width": 40, "height": 60},
        {"classType": ")" + QUAD + R"(", "id": "q2", "width": 40, "height": 50},
        {"classType": ")" + QUAD + R"(", "id": "q3", "width": 40, "height": 10}]})");
    const auto first = grid->getLayoutItem<QuadSprite>("q0");
    // The item is 40 tall in a row of 60, leaving 20 px: bottom puts all of it above the item,
    // center half, and top none. An empty alignment acts like top. Across, right alignment gives
    // 100 - 40 = 60.
    for (const auto& [align, y] : {std::pair{"bottom", 20.0}, std::pair{"center", 10.0}, std::pair{"top", 0.0},
                                   std::pair{"", 0.0}}) {
        first->setVAlignment(align);
        first->setHAlignment("right");
        // The alignment shows in the item's position after a new pass, so each round arranges the
        // grid again before reading it.
        grid->invalidate();
        EXPECT_EQ(first->y(), y) << align;
        EXPECT_EQ(first->x(), 60);
    }
    EXPECT_EQ(grid->getLayoutItem("q3")->y(), 60) << "the second row starts below the 60 px row";
}

TEST_F(GridTest, AViewNarrowerThanOneColumnStillHasOne)
{
    // 50 / 100 would come to no whole column; the count is held at one, and the three items stack
    // in steps of the 20 px row height.
    const auto grid = build<ScrollingGridContainer>(R"({"classType": ")" + GRID + R"(", "id": "g", "width": 50,
        "height": 100, "columnWidth": 100, "rowHeight": 20, )" + quads(3, 30, 20) + "}");
    // As in the first test, the view's own width of 50 only counts from this pass on.
    grid->invalidate();
    EXPECT_THAT(places(content(*grid, 3)),
                ElementsAre(std::pair{0.0, 0.0}, std::pair{0.0, 20.0}, std::pair{0.0, 40.0}));
}

TEST_F(GridTest, TwentyThreeItemsAtThreeByThreeGiveThreePagesAndThePageButtonsWrap)
{
    // The texture gives both buttons a touch area of 40 x 40, which the taps further down have to
    // hit.
    assets->add("arrow", 40, 40);
    const auto group = pages();
    const auto previous = build<tindrel::ui::widget::ButtonBase>(
        R"({"classType": "com.quorvane.tindrel.ui.widget.ButtonBase", "id": "prev", "x": 300, "y": 0, "upAsset": "arrow"})");
    const auto next = build<tindrel::ui::widget::ButtonBase>(
        R"({"classType": "com.quorvane.tindrel.ui.widget.ButtonBase", "id": "next", "x": 350, "y": 0, "upAsset": "arrow"})");
    // The taps go through the stage, so the buttons have to be on it to receive them. The group
    // itself is never added: its pages are checked through its own accessors.
    stage->addChild(previous);
    stage->addChild(next);
    group->setPreviousButton(previous);
    group->setNextButton(next);

    // Nine cells per page split 23 items into 9, 9 and 5. Pages count from 1.
    group->setItems(numbers(0, 23));
    EXPECT_EQ(group->totalPages(), 3);
    EXPECT_EQ(group->currentPage(), 1);
    EXPECT_EQ(group->visibleItems().size(), 9u);
    // A cell is 80 + 2 * 10 = 100 wide and 30 + 2 * 10 = 50 high, so the third column of the third
    // row starts at (200, 100).
    EXPECT_THAT(places(group->visibleItems()),
                testing::Contains(std::pair{200.0, 100.0})) << "cells of item size plus twice the padding";
    group->gotoPage(3);
    // Page 3 holds the items 18 to 22, so the last number the generator saw is 22.
    EXPECT_EQ(group->visibleItems().size(), 5u);
    EXPECT_EQ(generated.back(), 22);
    // x 360 lies on the next button, which covers 350 to 390, and going on from the last page
    // leads to the first. The tap at 310 hits the previous button and wraps the other way, from
    // page 1 to page 3.
    tap(360, 10);
    EXPECT_EQ(group->currentPage(), 1);
    tap(310, 10);
    EXPECT_EQ(group->currentPage(), 3);
    // A page beyond the last is ignored, neither clamped nor wrapped, and reports no change.
    group->gotoPage(4);
    EXPECT_EQ(group->currentPage(), 3);
    // One change each for setItems(), gotoPage(3) and the two taps.
    EXPECT_EQ(pageChanges, 4);
}

TEST_F(GridTest, FixedCellWidthsStepByTheCellAndThePaddingOnce)
{
    // Without itemWidth the cell is measured from the item and padded on both sides: 80 + 2 * 10 =
    // 100 per step. With itemWidth 80 the padding is added once, giving steps of 90. Layouts that
    // name the width therefore sit closer together even when the items are the same size.
    const auto automatic = pages();
    automatic->setItems(numbers(0, 3));
    EXPECT_THAT(places(automatic->visibleItems()),
                ElementsAre(std::pair{0.0, 0.0}, std::pair{100.0, 0.0}, std::pair{200.0, 0.0}));
    const auto fixed = pages(R"(, "itemWidth": 80)");
    fixed->setItems(numbers(0, 3));
    EXPECT_THAT(places(fixed->visibleItems()),
                ElementsAre(std::pair{0.0, 0.0}, std::pair{90.0, 0.0}, std::pair{180.0, 0.0}));
}

TEST_F(GridTest, AFilterNarrowsTheItemsAndCountsThePagesByItsLength)
{
    const auto group = pages();
    group->setItems(numbers(0, 23));
    pageChanges = 0;
    // None of 100 to 103 is among the items 0 to 22, so the page is empty, yet the change is still
    // reported once.
    group->filterItems(numbers(100, 4));
    EXPECT_TRUE(group->visibleItems().empty());
    EXPECT_EQ(pageChanges, 1);
    // The page count comes from the filter's own length, not from the matches: ten entries at nine
    // per page make two pages, although no item matches.
    group->filterItems(numbers(100, 10));
    EXPECT_EQ(group->totalPages(), 2);
    group->filterItems(std::vector<Value>{Value(4), Value(7)});
    EXPECT_EQ(group->visibleItems().size(), 2u);
    // No filter at all differs from one that matches nothing: it brings back all 23 items and
    // their three pages.
    group->filterItems(std::nullopt);
    EXPECT_EQ(group->visibleItems().size(), 9u);
    EXPECT_EQ(group->totalPages(), 3);
}

TEST_F(GridTest, ItemsBeforeAGeneratorAreRefusedAndChangeNothing)
{
    // Built directly, because pages() would already have set a generator.
    const auto group = build<PaginatedTileGroup>(R"({"classType": ")" + PAGES +
                                                 R"(", "id": "p", "rows": 3, "columns": 3, "itemPadding": 10})");
    EXPECT_THAT([&] { group->setItems(numbers(0, 3)); },
                ThrowsMessage<Error>(StrEq("You must set itemGenerator before setting items.")));
    // The refused call leaves the group as it was, and a group without items still counts one
    // page.
    EXPECT_TRUE(group->items().empty());
    EXPECT_EQ(group->totalPages(), 1);
    // A missing key is refused while the layout is being built, and the message names the item by
    // its id.
    EXPECT_THAT([&] { build<PaginatedTileGroup>(R"({"classType": ")" + PAGES + R"(", "id": "p", "rows": 3})"); },
                ThrowsMessage<Error>(StrEq("Sprite p is missing required paramater: columns")));
}

TEST_F(GridTest, AGridLayoutSpriteFillsRowsByItsCountOrTheOverrideAndCarriesOn)
{
    // The expected y of each of the five children, in child order.
    struct Case {
        const char* keys;
        std::vector<double> rows;
    };
    // Two per row would need three rows for five items, but "rows": 2 lets the last row take the
    // remainder, so three share y 100. An override is keyed by the number of items: "5": 3 puts
    // three in the first row. With maxItemsPerRow 0 everything stays in one row, even with an
    // override present.
    const Case cases[] = {
        {R"("maxItemsPerRow": 2, "rows": 2)", {0, 0, 100, 100, 100}},
        {R"("maxItemsPerRow": 2, "rows": 2, "maxItemsPerRowOverrides": {"5": 3})", {0, 0, 0, 100, 100}},
        {R"("maxItemsPerRow": 0, "rows": 2, "maxItemsPerRowOverrides": {"5": 3})", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto grid = build<GridLayoutSprite>(R"({"classType": ")" + GRID_SPRITE + R"(", "id": "l", )" + c.keys +
                                                  ", " + quads(5, 10, 10) + "}");
        // Exactly one pass, since a second would go on from where this one ended and shift the
        // positions.
        grid->invalidate();
        std::vector<double> ys;
        for (int i = 0; i < grid->numChildren(); ++i)
            ys.push_back(grid->getChildAt(i)->y());
        EXPECT_EQ(ys, c.rows);
    }

    // With a step of 30, the first pass places the two quads at 0 and 30, and the second goes on
    // at 60.
    const auto grid = build<GridLayoutSprite>(R"({"classType": ")" + GRID_SPRITE + R"(", "id": "l", "rowWidth": 30, )" +
                                              quads(2, 10, 10) + "}");
    grid->invalidate();
    grid->invalidate();
    EXPECT_EQ(grid->getChildAt(0)->x(), 60) << "the second pass carries on after the first";
    // Clearing removes the children and also takes the placing position back to the start, so the
    // next child added lands at x 0.
    grid->clear();
    EXPECT_EQ(grid->numChildren(), 0);
    grid->addChild(std::make_shared<QuadSprite>());
    grid->invalidate();
    EXPECT_EQ(grid->getChildAt(0)->x(), 0);
}
