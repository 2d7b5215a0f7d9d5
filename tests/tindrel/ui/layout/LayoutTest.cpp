/*
 * Builds display trees from small JSON layout records and checks the positions, sizes, names, log
 * lines and error texts that come out. A test files its records in the environment's store, calls
 * the fixture's build, and reads children back by dotted id paths such as "inner.i1". Records
 * refer to each other by name, so those a build needs must be filed before it runs. The Layout
 * behind the latest build stays in the fixture, which lets a test count its objects, resize it or
 * let go of it.
 */
#include "tindrel/ui/layout/Layout.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/display/Quad.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/widget/QuadSprite.hpp"

using platform::display::DisplayObject;
using platform::runtime::Error;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::LayoutData;
using tindrel::ui::SpriteBase;
using tindrel::ui::layout::Layout;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::testing::QUAD_SPRITE;
using tindrel::ui::testing::SPRITE;

namespace {

/// A quad sprite item of that size, without a position of its own.
std::string box(const std::string& id, int width, int height, const std::string& extra = "")
{
    // The extra text is pasted in as raw JSON after the height, so it has to bring its own leading
    // comma: passing `, "x": 0` gives an item that ends in `"height": 10, "x": 0}`.
    return R"({"classType": ")" + QUAD_SPRITE + R"(", "id": ")" + id + R"(", "width": )" + std::to_string(width) +
           R"(, "height": )" + std::to_string(height) + extra + "}";
}

class LayoutTest : public testing::Test {
  protected:
    /// Builds the stored layout of that name.
    std::shared_ptr<DisplayObject> build(const std::string& name)
    {
        // A second build replaces the held layout, so checks on the member see the latest one. It
        // is assigned before create runs and therefore stays set even when create throws.
        layout = std::make_shared<Layout>(LayoutData::getLayoutData(name));
        return layout->create();
    }
    // Gives the position relative to the item's own parent, not to the root. A missing path
    // records a failure and yields (-1, -1), a pair no test expects, instead of reading through
    // null. The root itself must not be null.
    static std::pair<double, double> at(const std::shared_ptr<SpriteBase>& root, const std::string& path)
    {
        const auto object = root->getLayoutItem(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? std::pair{object->x(), object->y()} : std::pair{-1.0, -1.0};
    }

    // Declared before the layout so that it is destroyed after it: the store and the object
    // constructor are still in place when the fixture lets go of its layout.
    LayoutEnvironment env;
    std::shared_ptr<Layout> layout;
};

} // namespace

TEST_F(LayoutTest, ARowPlacesEachChildAtTheCaretAndWrapsPastTheRootWidth)
{
    // The widths 100, 150 and 100 put the caret at 100, 250 and 350 in turn. The heights differ so
    // that the drop to the next row shows which item it was taken from.
    const std::string items =
        "[" + box("a", 100, 40) + "," + box("b", 150, 60) + "," + box("c", 100, 30) + "," + box("d", 10, 10) + "]";
    env.storeRoot("wrapped", R"({"classType": ")" + SPRITE +
                                 R"(", "id": "root", "width": 300, "style": "linearHorizontal", "items": )" + items +
                                 "}");
    // The same items under a root without a width: there is no edge to pass, so d stays in the
    // first row at y 0.
    env.storeRoot("unbounded", R"({"classType": ")" + SPRITE +
                                   R"(", "id": "root", "style": "linearHorizontal", "items": )" + items + "}");

    const auto wrapped = std::dynamic_pointer_cast<SpriteBase>(build("wrapped"));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(at(wrapped, "a"), std::pair(0.0, 0.0));
    EXPECT_EQ(at(wrapped, "b"), std::pair(100.0, 0.0));
    // The wrap depends on where an item starts, not on where it ends: c starts at 250, within 300,
    // and keeps its place although it reaches 350. The row below then begins at 60, the height of
    // b, the tallest of the three.
    EXPECT_EQ(at(wrapped, "c"), std::pair(250.0, 0.0));
    // After c the caret is at x 350, beyond 300: one row lower, and still at x 350.
    EXPECT_EQ(at(wrapped, "d"), std::pair(350.0, 60.0));

    const auto unbounded = std::dynamic_pointer_cast<SpriteBase>(build("unbounded"));
    EXPECT_EQ(at(unbounded, "d"), std::pair(350.0, 0.0));
}

TEST_F(LayoutTest, AColumnMovesDownAndWrapsPastTheRootHeight)
{
    // The row rule with the axes swapped. The caret is at 60 for b, within 100, so b stays in the
    // column although it ends at 110. For c the caret is at 110, past the limit, so c moves right
    // by 70, the width of b, and keeps y 110.
    env.storeRoot("column", R"({"classType": ")" + SPRITE + R"(", "id": "root", "height": 100,
        "style": "linearVertical", "items": [)" +
                                box("a", 40, 60) + "," + box("b", 70, 50) + "," + box("c", 10, 10) + "]}");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("column"));
    EXPECT_EQ(at(root, "a"), std::pair(0.0, 0.0));
    EXPECT_EQ(at(root, "b"), std::pair(0.0, 60.0));
    EXPECT_EQ(at(root, "c"), std::pair(70.0, 110.0));
}

TEST_F(LayoutTest, OwnPositionsWinAndOtherStylesLeaveChildrenAtTheOrigin)
{
    // An x of 0 written on the item counts as a position. Were it taken for a missing one, "zero"
    // would land at the caret, at x 100 behind a.
    env.storeRoot("row", R"({"classType": ")" + SPRITE + R"(", "id": "root", "style": "linearHorizontal", "items": [)" +
                             box("a", 100, 10) + "," + box("zero", 50, 10, R"(, "x": 0)") + "," +
                             box("five", 50, 10, R"(, "properties": {"x": 5})") + "]}");
    const auto row = std::dynamic_pointer_cast<SpriteBase>(build("row"));
    EXPECT_EQ(at(row, "zero"), std::pair(0.0, 0.0));
    // Its caret came after "zero" ended at 50; the constructor's x stays.
    EXPECT_EQ(at(row, "five"), std::pair(5.0, 0.0));

    // In a row b would stand at x 100, behind a. Finding it at 0 shows that these styles, the
    // unknown word "diagonal" among them, place nothing.
    for (const std::string style : {"relative", "none", "", "diagonal"}) {
        env.storeRoot("styled_" + style, R"({"classType": ")" + SPRITE + R"(", "id": "root", "style": ")" + style +
                                             R"(", "items": [)" + box("a", 100, 10) + "," + box("b", 50, 10) + "]}");
        const auto root = std::dynamic_pointer_cast<SpriteBase>(build("styled_" + style));
        EXPECT_EQ(at(root, "b"), std::pair(0.0, 0.0)) << style;
    }
}

TEST_F(LayoutTest, NestedContainersStartAtTheirOwnOriginAndTheOuterRowGoesOn)
{
    // The inner column has a caret of its own that starts at 0, so i1 and i2 stand at y 0 and 20
    // inside it. The outer row then moves on by the inner container's width of 20, which comes
    // from its children: 30 + 20 puts "last" at 50.
    env.storeRoot("nested", R"({"classType": ")" + SPRITE +
                                R"(", "id": "root", "style": "linearHorizontal", "items": [)" + box("first", 30, 10) +
                                R"(, {"classType": ")" + SPRITE +
                                R"(", "id": "inner", "style": "linearVertical", "items": [)" + box("i1", 20, 20) + "," +
                                box("i2", 20, 20) + "]}," + box("last", 10, 10) + "]}");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("nested"));
    EXPECT_EQ(at(root, "inner"), std::pair(30.0, 0.0));
    EXPECT_EQ(at(root, "inner.i1"), std::pair(0.0, 0.0));
    EXPECT_EQ(at(root, "inner.i2"), std::pair(0.0, 20.0));
    EXPECT_EQ(at(root, "last"), std::pair(50.0, 0.0));
}

TEST_F(LayoutTest, ReferencesMergeEachNamedLayoutUnderTheItem)
{
    // The nearer record wins member by member. The item gives the id and y 10, A gives x 7 over
    // B's 1 and adds height 40, and B is left to supply the class and width 30. The lookup by "x"
    // below works because the item's id replaces "fromB".
    env.storeRoot("B", R"({"classType": ")" + QUAD_SPRITE + R"(", "id": "fromB", "x": 1, "y": 2, "width": 30})");
    env.storeRoot("A", R"({"layout": "B", "x": 7, "height": 40})");
    env.storeRoot("screen", R"({"classType": ")" + SPRITE +
                                R"(", "id": "root", "items": [{"layout": "A", "id": "x", "y": 10}]})");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("screen"));
    const auto merged = root->getLayoutItem<tindrel::ui::widget::QuadSprite>("x");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->x(), 7);
    EXPECT_EQ(merged->y(), 10);
    EXPECT_EQ(merged->width(), 30);
    EXPECT_EQ(merged->height(), 40);
    // The stored records stay as they were.
    EXPECT_FALSE(LayoutData::getLayoutData("B")->rawData().has("height"));
}

TEST_F(LayoutTest, ACycleOfReferencesFailsNamingTheChain)
{
    env.storeRoot("A", R"({"layout": "B"})");
    env.storeRoot("B", R"({"layout": "A", "classType": "com.quorvane.tindrel.ui.SpriteBase"})");
    env.storeRoot("screen",
                  R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [{"layout": "A", "id": "x"}]})");
    // The chain starts at the layout that comes round again, so "screen" is absent from the
    // brackets and appears as the layout being built. The build sits in a lambda so that the
    // matcher can run it and compare the whole text.
    EXPECT_THAT([&] { build("screen"); },
                ThrowsMessage<Error>(StrEq("Cycle of layout references [A -> B -> A] found in layout: screen")));
}

TEST_F(LayoutTest, ACycleThroughChildItemsFailsNamingTheChain)
{
    // A container item of the given id holding the given items.
    const auto holder = [](const std::string& id, const std::string& items) {
        // The items text goes between the brackets as it is, so calls can be nested to put a
        // reference several containers deep.
        return R"({"classType": ")" + SPRITE + R"(", "id": ")" + id + R"(", "items": [)" + items + "]}";
    };
    const auto use = [](const std::string& layout, const std::string& id) {
        return R"({"layout": ")" + layout + R"(", "id": ")" + id + R"("})";
    };
    // One set of records with the exact error expected from building the first of them.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> layouts; // the first one is built
        std::string message;
    };
    // The chains list layout names and leave out the ids of the containers passed on the way. They
    // run from the first use of the repeated layout to its return, so deepTop and baseTop, which
    // merely lead into a cycle, show up after "found in layout".
    const Case cases[] = {
        {"a child naming its own layout",
         {{"self", holder("root", use("self", "again"))}},
         "Cycle of layout references [self -> self] found in layout: self"},
        {"two layouts naming each other",
         {{"ping", holder("root", use("pong", "p"))}, {"pong", holder("root", use("ping", "q"))}},
         "Cycle of layout references [ping -> pong -> ping] found in layout: ping"},
        {"a cycle reached several items deep",
         {{"deepTop", holder("root", holder("one", holder("two", use("panel", "p"))))},
          {"panel", holder("root", holder("three", use("row", "r")))},
          {"row", holder("root", holder("four", holder("five", use("panel", "again"))))}},
         "Cycle of layout references [panel -> row -> panel] found in layout: deepTop"},
        {"a cycle through the base of a referenced layout",
         {{"baseTop", holder("root", use("card", "c"))},
          {"card", R"({"layout": "cardBase"})"},
          {"cardBase", holder("root", use("card", "inner"))}},
         "Cycle of layout references [card -> cardBase -> card] found in layout: baseTop"},
    };
    // The store is not emptied between cases, so the cases use layout names that do not overlap.
    for (const auto& c : cases) {
        for (const auto& [name, root] : c.layouts)
            env.storeRoot(name, root);
        EXPECT_THAT([&] { build(c.layouts.front().first); }, ThrowsMessage<Error>(StrEq(c.message))) << c.name;
    }
}

TEST_F(LayoutTest, TheSameSubLayoutSideBySideIsNoCycle)
{
    // A cycle is a layout met again inside itself. Here "cell" is used twice and "dot" four times,
    // but side by side, so no chain from the root holds a name twice.
    env.storeRoot("dot", box("dot", 10, 10));
    env.storeRoot("cell", R"({"classType": ")" + SPRITE + R"(", "id": "cell", "style": "linearHorizontal",
        "items": [{"layout": "dot", "id": "a"}, {"layout": "dot", "id": "b"}]})");
    env.storeRoot("grid", R"({"classType": ")" + SPRITE + R"(", "id": "root", "style": "linearVertical",
        "items": [{"layout": "cell", "id": "top"}, {"layout": "cell", "id": "bottom"}]})");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("grid"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(at(root, "top.a"), std::pair(0.0, 0.0));
    EXPECT_EQ(at(root, "top.b"), std::pair(10.0, 0.0));
    // The column moves down by 10, the height the first cell has from its dots.
    EXPECT_EQ(at(root, "bottom"), std::pair(0.0, 10.0));
    EXPECT_EQ(at(root, "bottom.b"), std::pair(10.0, 0.0));
    // One grid, two cells and four dots. A layout used twice is built twice and counted twice.
    EXPECT_EQ(layout->numCreated(), 7U);
}

TEST_F(LayoutTest, ATreeDeeperThanTheLimitFailsNamingTheLayoutEvenWhenEachRecordIsShallow)
{
    // Layouts of 100 nested items each, every one ending in a reference to the next: no record
    // is deep, the tree they make is.
    const auto chainLink = [](const std::string& chain, int link, int count) {
        // Only the last link ends in a plain box; the others end in a reference by number, so the
        // links can be filed in any order.
        std::string item = link + 1 < count ? R"({"layout": ")" + chain + std::to_string(link + 1) + R"(", "id": "next"})"
                                            : box("end", 1, 1);
        // Wraps from the inside out: l0 ends up innermost and l99 becomes the root item of the
        // record.
        for (int level = 0; level < 100; ++level)
            item = R"({"classType": ")" + SPRITE + R"(", "id": "l)" + std::to_string(level) + R"(", "items": [)" + item + "]}";
        return item;
    };
    // Three links make 3 x 100 containers plus the end box, 301 levels, which passes the limit of
    // 256 although each record has about a hundred.
    for (int link = 0; link < 3; ++link)
        env.storeRoot("link" + std::to_string(link), chainLink("link", link, 3));
    EXPECT_THAT([&] { build("link0"); },
                ThrowsMessage<Error>(StrEq("Layout [link0] nests its items deeper than 256 levels")));

    // Two links (201 levels) are within the limit and build.
    env.storeRoot("short0", chainLink("short", 0, 2));
    env.storeRoot("short1", chainLink("short", 1, 2));
    EXPECT_NE(build("short0"), nullptr);
}

TEST_F(LayoutTest, ABuildThatWouldMakeMoreObjectsThanTheLimitFails)
{
    // 22 levels of two references each to the next level: four million objects from a few
    // hundred bytes.
    env.storeRoot("level22", box("leaf", 1, 1));
    // Each level doubles the one above, so level22 would be reached 2^22 = 4,194,304 times. The
    // tree is just 23 levels deep and has no cycle, so neither of those checks stops it and the
    // object count has to.
    for (int level = 21; level >= 0; --level) {
        const std::string next = "level" + std::to_string(level + 1);
        env.storeRoot("level" + std::to_string(level),
                      R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [{"layout": ")" + next +
                          R"(", "id": "a"}, {"layout": ")" + next + R"(", "id": "b"}]})");
    }
    EXPECT_THAT([&] { build("level0"); },
                ThrowsMessage<Error>(StrEq("Layout [level0] builds more than 100000 objects")));
}

TEST_F(LayoutTest, BuildErrorsCarryTheirFixedTexts)
{
    // The child has a class but no id. The error names the class, as there is no id to point to.
    env.storeRoot("noId", R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [{"classType": ")" +
                              QUAD_SPRITE + R"("}]})");
    EXPECT_THAT([&] { build("noId"); },
                ThrowsMessage<Error>(StrEq("Missing \"id\" attribute on " + QUAD_SPRITE + " found in layout: noId")));

    // A plain quad cannot hold children, as a sprite that forbids them cannot.
    env.storeRoot("quadParent", R"({"classType": "platform.display.Quad", "args": [10, 10], "id": "q", "items": []})");
    EXPECT_THAT([&] { build("quadParent"); }, ThrowsMessage<Error>(StrEq("Item: q does not allow children (items).")));

    env.storeRoot("unknownLayout",
                  R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [{"layout": "nowhere"}]})");
    // Just the error type is checked for an unknown layout name, not its text.
    EXPECT_THROW(build("unknownLayout"), Error);
}

TEST_F(LayoutTest, AnItemWithoutClassTypeIsSkippedWithAWarning)
{
    // The skipped item must not move the caret either. If the ghost's width of 500 counted, b
    // would stand at 600 instead of 100.
    env.storeRoot("gap", R"({"classType": ")" + SPRITE + R"(", "id": "root", "style": "linearHorizontal", "items": [)" +
                             box("a", 100, 10) + R"(, {"id": "ghost", "width": 500}, )" + box("b", 10, 10) + "]}");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("gap"));
    EXPECT_TRUE(env.logged("[WARNING][Layout] Missing layout or classType on item: ghost"));
    EXPECT_EQ(root->numChildren(), 2);
    EXPECT_EQ(at(root, "b"), std::pair(100.0, 0.0));

    // The same gap at the root leaves nothing to return, so the build logs an error and answers
    // null where a child would just be skipped with a warning.
    env.storeRoot("empty", R"({"id": "nothing"})");
    EXPECT_EQ(build("empty"), nullptr);
    EXPECT_TRUE(env.logged("[ERROR][Layout] Unable to create root node for layout: empty"));
}

TEST_F(LayoutTest, TheBuildLogsItsStepsAndNamesEveryObject)
{
    env.storeRoot("logged", R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [)" + box("a", 1, 1) + "]}");
    // Drops what was logged before the build, because the match below wants exactly these three
    // lines in this order.
    env.lines.clear();
    const auto root = build("logged");
    // The object's name is the item's id behind the prefix "widget_", while paths and log lines
    // use the bare id.
    EXPECT_EQ(root->name(), "widget_root");
    EXPECT_THAT(env.lines, ElementsAre("[INFO][Layout] Creating layout [logged]...",
                                       "[INFO][Layout] Adding \"a\" [" + QUAD_SPRITE + "] to \"root\"",
                                       "[INFO][Layout] ...done."));
    // Only the root sprite owns the layout; every built sprite knows it.
    const auto sprite = std::dynamic_pointer_cast<SpriteBase>(root);
    EXPECT_EQ(sprite->layout(), layout);
    EXPECT_EQ(sprite->getLayoutItem<SpriteBase>("a")->topLayout(), layout);
    EXPECT_EQ(sprite->getLayoutItem<SpriteBase>("a")->layout(), nullptr);
    EXPECT_EQ(layout->numCreated(), 2U);
}

TEST_F(LayoutTest, ChildrenAreSizedBeforeTheirParents)
{
    // If parents were sized first, outer would shrink from 400 to 200 and the child, at 50
    // percent, would come out at 100. A child width of 200 therefore proves the order.
    env.storeRoot("sized", R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [)" +
                               box("outer", 400, 10,
                                   R"(, "percentWidth": 50, "items": [)" +
                                       box("child", 10, 10, R"(, "percentWidth": 50)") + "]") +
                               "]}");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("sized"));
    // The child measured its parent at 400 before the parent became 200.
    EXPECT_EQ(root->getLayoutItem("outer.child")->width(), 200);
    // The root has no width in its record; it measures 400 from outer itself, and half of that is
    // 200.
    EXPECT_EQ(root->getLayoutItem("outer")->width(), 200);
}

TEST_F(LayoutTest, ResizeRunsTheSizeAndAlignPassesAgain)
{
    env.storeRoot("screen", R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [)" +
                                box("bar", 10, 20, R"(, "percentWidth": 50, "useScreenSpace": true)") + "," +
                                box("badge", 100, 20, R"(, "hAlign": "right", "useScreenSpace": true)") + "]}");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("screen"));
    const auto bar = root->getLayoutItem("bar");
    const auto badge = root->getLayoutItem("badge");
    // The screen starts 1280 wide: half of it is 640, and the 100 wide badge ends at the right
    // edge when it starts at 1180.
    EXPECT_EQ(bar->width(), 640);
    EXPECT_EQ(badge->x(), 1180);

    // Changing the screen alone does nothing to a built tree; sizes and positions follow once
    // resize is called. At 800 wide the bar becomes 400 and the badge moves to 700.
    env.screen->rect = {0, 0, 800, 480};
    EXPECT_EQ(bar->width(), 640);
    layout->resize();
    EXPECT_EQ(bar->width(), 400);
    EXPECT_EQ(badge->x(), 700);
}

TEST_F(LayoutTest, DisposingTheRootTearsDownWhatTheLayoutBuilt)
{
    env.storeRoot("tree", R"({"classType": ")" + SPRITE + R"(", "id": "root", "items": [{"classType": ")" + SPRITE +
                              R"(", "id": "inner", "items": [)" + box("leaf", 1, 1) + "]}]}");
    const auto root = std::dynamic_pointer_cast<SpriteBase>(build("tree"));
    // These pointers keep the objects alive past the teardown, so that their disposed state can
    // still be asked.
    const auto inner = root->getLayoutItem("inner");
    const auto leaf = root->getLayoutItem("inner.leaf");
    const std::weak_ptr<Layout> weakLayout = layout;
    // With the fixture's own reference gone, whatever keeps the layout alive must be the tree.
    // Without this step the layout could not expire below, however thorough the disposal.
    layout.reset();
    ASSERT_FALSE(weakLayout.expired()) << "the root keeps its layout";

    root->dispose();
    EXPECT_TRUE(weakLayout.expired());
    EXPECT_TRUE(inner->isDisposed());
    EXPECT_TRUE(leaf->isDisposed());
    EXPECT_EQ(inner->parent(), nullptr);
    EXPECT_TRUE(root->isDisposed());
}

TEST_F(LayoutTest, ARootThatIsNoSpriteIsBuiltWithoutALayout)
{
    // The args go to the constructor in order, here width, height and colour. A quad has no place
    // to keep a layout, yet it is still created and named like any other root.
    env.storeRoot("plain", R"({"classType": "platform.display.Quad", "args": [30, 20, 255], "id": "q"})");
    const auto quad = std::dynamic_pointer_cast<platform::display::Quad>(build("plain"));
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->name(), "widget_q");
    EXPECT_EQ(quad->width(), 30);
    EXPECT_EQ(quad->color(), 255U);
}
