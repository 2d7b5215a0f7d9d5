/*
 * Exercises SpriteBase, the sprite that widgets build on, from its setup out of a JSON layout item
 * to its disposal. Setup reads the common keys, makes the image from a named texture, sets size,
 * pivot, flips and alignment, and ends in init. Alignment is a separate step, alignFromLayout(),
 * because it needs the parent or the screen to measure against. The fixture's environment supplies
 * textures, a screen and captured log lines, and small local classes stand in for the layout, the
 * registrar and the batch organizer. The remaining tests cover hit tests, lookup by id, rendering
 * and construction from data.
 */
#include "tindrel/ui/SpriteBase.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/display/NullRenderer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

namespace tindrel::ui {
namespace {

using platform::display::DisplayObject;
using platform::display::Point;
using platform::display::Quad;
using platform::display::Rectangle;
using platform::display::TextureSmoothing;
using platform::runtime::Error;
using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

/// Stands in for the layout builder: records what the sprite asks of it.
class RecordingLayout : public ISpriteLayout {
  public:
    // Keeps plain pointers without owning them, so a sprite must outlive its entry. The same
    // sprite added twice would be aligned twice in a pass.
    void addItemToAlign(SpriteBase& sprite) override { toAlign.push_back(&sprite); }
    void removeItemToAlign(SpriteBase& sprite) override { std::erase(toAlign, &sprite); }
    void alignItems() override
    {
        // The pass walks the list directly, so aligning a sprite must not add or remove entries
        // here; that would invalidate the loop.
        ++alignPasses;
        for (auto* sprite : toAlign)
            sprite->alignFromLayout();
    }
    void resize() override {}
    void dispose() override { ++disposals; }

    std::vector<SpriteBase*> toAlign;
    int alignPasses = 0;
    int disposals = 0;
};

/// A sprite class whose items must carry keys of their own.
class NeedsKeys : public SpriteBase {
  public:
    // Appends to the list it is handed. The setup test supplies friendId but not pageSize and
    // expects the latter to be named in the error.
    void getRequiredProps(std::vector<std::string>& requiredProps) override
    {
        requiredProps.push_back("friendId");
        requiredProps.push_back("pageSize");
    }
};

class SpriteBaseTest : public ::testing::Test {
  protected:
    SpriteBaseTest()
    {
        // The sizes all differ, so an image's width tells which texture it was made from.
        env.assets->add("t64", 64, 32);
        env.assets->add("t200", 200, 100);
        env.assets->add("t10", 10, 10);
    }

    // Parses the item and calls the virtual setupFromLayout, so a subclass passed in runs its own
    // version. Passing a sprite that was set up before applies the new item on top of its present
    // state, which several tests use to see what an absent key leaves alone.
    static std::shared_ptr<SpriteBase> setUp(const char* json, std::shared_ptr<SpriteBase> sprite = nullptr)
    {
        if (!sprite)
            sprite = std::make_shared<SpriteBase>();
        sprite->setupFromLayout(Value::parse(json));
        return sprite;
    }
    // Gives a sprite without an image a known extent, since a container is as large as its
    // children.
    static std::shared_ptr<Quad> addQuad(SpriteBase& parent, double width, double height, double x = 0)
    {
        auto quad = std::make_shared<Quad>(width, height);
        quad->setX(x);
        parent.addChild(quad);
        return quad;
    }

    // Built before the fixture's constructor body runs, which adds textures to it. The numbers in
    // the tests below correspond to a screen of 1280 by 800.
    testing::SpriteEnvironment env;
};

TEST_F(SpriteBaseTest, SnappingRoundsHalvesUpwardWhileLayoutValuesAreFloored)
{
    // Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2. The last value lies
    // just under one half; adding 0.5 to it and taking the floor would give 1, because the sum
    // rounds to 1 in a double, so the rounding must not be done that way.
    const std::pair<double, double> writes[] = {{2.5, 3}, {-2.5, -2}, {-2.6, -3}, {10.7, 11}, {0.49999999999999994, 0}};
    SpriteBase sprite;
    for (const auto& [written, expected] : writes) {
        sprite.setX(written);
        sprite.setY(written);
        EXPECT_EQ(sprite.x(), expected) << written;
        EXPECT_EQ(sprite.y(), expected) << written;
    }

    // A layout's numbers are floored before they reach the setters, so -2.5 becomes -3 here and
    // not the -2 that setY alone would give.
    auto fromLayout = setUp(R"({"id": "a", "x": 10.7, "y": -2.5})");
    EXPECT_EQ(fromLayout->position(), (Point{10, -3}));

    auto unsnapped = setUp(R"({"id": "b", "snapToPixels": false})");
    unsnapped->setX(10.7);
    EXPECT_EQ(unsnapped->x(), 10.7);
    unsnapped->setSnapToPixels(true); // rounds what is there
    EXPECT_EQ(unsnapped->x(), 11);
}

TEST_F(SpriteBaseTest, SetupAppliesTheCommonKeysAndEndsInInit)
{
    auto sprite = setUp(R"({"id": "a", "asset": "t64", "scaleX": 2, "rotation": 90, "alpha": 0.5,
                            "visible": false, "touchable": false, "hAlign": "CENTER", "vAlign": "middle",
                            "cull": true, "color": "#00ff80", "textureSmoothing": "none"})");
    ASSERT_NE(sprite->image(), nullptr);
    EXPECT_EQ(sprite->scaleX(), 2);
    // Layouts give degrees, while the sprite stores radians.
    EXPECT_NEAR(sprite->rotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(sprite->alpha(), 0.5);
    EXPECT_FALSE(sprite->visible());
    EXPECT_FALSE(sprite->touchable());
    // The layout's "CENTER" is accepted in any case and stored in lower case.
    EXPECT_EQ(sprite->hAlignment(), "center");
    EXPECT_EQ(sprite->vAlignment(), ""); // an invalid value clears it
    EXPECT_TRUE(sprite->doCull());
    EXPECT_EQ(sprite->image()->color(), 0x00FF80u);
    EXPECT_EQ(sprite->image()->smoothing(), TextureSmoothing::None);
    EXPECT_TRUE(sprite->initialized());

    // Alpha defaults to 1, not to the current value; the others default to the current ones.
    auto again = setUp(R"({"id": "a"})", sprite);
    EXPECT_EQ(again->alpha(), 1);
    EXPECT_FALSE(again->visible());
    EXPECT_EQ(again->scaleX(), 2);
    EXPECT_NEAR(again->rotation(), std::numbers::pi / 2, 1e-12);
}

TEST_F(SpriteBaseTest, ImageFromTheItemOnlyWhenTheSpriteHasNone)
{
    auto sprite = std::make_shared<SpriteBase>("t64");
    addQuad(*sprite, 5, 5);
    // The item asks for a texture 200 wide, but the constructor has already made an image and
    // setup does not replace it.
    setUp(R"({"id": "a", "asset": "t200"})", sprite);
    EXPECT_EQ(sprite->image()->width(), 64); // keeps the first image
    EXPECT_EQ(sprite->getChildAt(0), sprite->image());

    auto withChildren = std::make_shared<SpriteBase>();
    auto child = addQuad(*withChildren, 5, 5);
    setUp(R"({"id": "b", "asset": "t10"})", withChildren);
    EXPECT_EQ(withChildren->getChildAt(0), withChildren->image()); // the image goes to the bottom
    EXPECT_EQ(withChildren->getChildAt(1), child);

    // An empty asset name means no image and is not reported as a missing texture.
    auto blank = setUp(R"({"id": "c", "asset": ""})");
    EXPECT_EQ(blank->image(), nullptr);
}

TEST_F(SpriteBaseTest, AWidgetDrawingItsOwnImageLeavesTheSharedItemAlone)
{
    // Such a widget hands the base a copy without "asset"; the stored layout item keeps it.
    struct OwnImage : SpriteBase {
        using SpriteBase::withoutBaseImage;
        // Takes the asset key out of a copy before the base sees it, so the base makes no image
        // and the widget is free to draw its own. Removing it from the item itself would leave the
        // next sprite built from the same item without one.
        void setupFromLayout(const Value& item) override { SpriteBase::setupFromLayout(withoutBaseImage(item)); }
    };
    const Value shared = Value::parse(R"({"id": "btn", "asset": "t10", "items": [{"id": "label"}]})");
    auto first = std::make_shared<OwnImage>();
    first->setupFromLayout(shared);
    EXPECT_EQ(first->image(), nullptr);
    EXPECT_EQ(shared.get("asset"), Value("t10"));
    // The copy is one level deep: its "items" is the very same list as the original's, so a change
    // made inside it would reach the shared layout.
    EXPECT_TRUE(OwnImage::withoutBaseImage(shared).get("items").sameRef(shared.get("items")));

    auto plain = std::make_shared<SpriteBase>();
    plain->setupFromLayout(shared);
    EXPECT_NE(plain->image(), nullptr);
}

TEST_F(SpriteBaseTest, SetupFailsWithTheFixedTexts)
{
    EXPECT_THAT([] { setUp(R"({"id": "rewards", "friendId": 1})", std::make_shared<NeedsKeys>()); },
                ThrowsMessage<Error>(StrEq("Sprite rewards is missing required paramater: pageSize")));
    // The memory figures differ from run to run, hence a pattern instead of a fixed text. A
    // missing texture in a layout throws, unlike one passed to setImage.
    EXPECT_THAT([] { setUp(R"({"id": 7, "asset": "nope"})"); },
                ThrowsMessage<Error>(MatchesRegex(R"(SpriteBase :: Texture \[ nope \] is null! \[[0-9.e+-]+MB total )"
                                                  R"(memory used / [0-9.e+-]+MB free memory\])")));
    // Smoothing names must match exactly: "Trilinear" is refused although "trilinear" is valid,
    // while the alignment keys ignore case.
    EXPECT_THAT([] { setUp(R"({"id": "logo", "asset": "t10", "textureSmoothing": "Trilinear"})"); },
                ThrowsMessage<Error>(StrEq("Invalid property value \"textureSmoothing\" found for object logo. Got "
                                           "\"Trilinear\". Expected \"none\", \"bilinear\" or \"trilinear\".")));
}

TEST_F(SpriteBaseTest, SetImageWithAMissingTextureLogsAndLeavesNoImage)
{
    SpriteBase sprite("t10");
    // The old image is removed even though the new texture is missing, so the sprite ends up with
    // no child at all.
    sprite.setImage("gone");
    EXPECT_EQ(sprite.image(), nullptr);
    EXPECT_EQ(sprite.numChildren(), 0);
    EXPECT_THAT(env.lines, ElementsAre("[ERROR][SpriteBase] Missing texture: gone"));
}

TEST_F(SpriteBaseTest, LayoutSizeStretchesOrTilesTheImageAndIgnoresSpritesWithoutOne)
{
    // The width of 100.9 is floored to 100 like other layout values.
    auto stretched = setUp(R"({"id": "a", "asset": "t64", "width": 100.9, "height": 16})");
    EXPECT_EQ(stretched->width(), 100);
    EXPECT_EQ(stretched->height(), 16);
    EXPECT_EQ(stretched->scaleX(), 1); // the image stretches, not the sprite

    // Tiling keeps the texture's scale and repeats it: 128 / 64 and 64 / 32 both give 2, so the
    // far corner's texture coordinates are (2, 2). That only works with a texture set to repeat.
    auto tiled = setUp(R"({"id": "b", "asset": "t64", "tileUVs": true, "width": 128, "height": 64})");
    const auto& image = *tiled->image();
    EXPECT_TRUE(image.texture()->repeat());
    EXPECT_EQ(image.texCoords(3), (Point{2, 2}));
    EXPECT_EQ(image.texCoords(1), (Point{2, 0}));

    auto noImage = std::make_shared<SpriteBase>();
    addQuad(*noImage, 50, 20);
    // With no image, the layout's size and colour are passed over without an error, and the quad
    // keeps its 50 by 20.
    setUp(R"({"id": "c", "width": 10, "height": 10, "color": "#ff0000"})", noImage);
    EXPECT_EQ(noImage->width(), 50);
    EXPECT_EQ(noImage->height(), 20);

    // Without an image the writers scale the sprite.
    noImage->setWidth(100);
    EXPECT_EQ(noImage->scaleX(), 2);
}

TEST_F(SpriteBaseTest, FlipsMirrorTheImageInPlace)
{
    SpriteBase sprite("t64");
    // Mirroring sets the image's scale to -1, which turns it about its left edge into -64 to 0.
    // Moving it right by its width of 64 brings it back to 0 to 64, so the sprite's bounds do not
    // change.
    sprite.setHFlip(true);
    // Setting the same value again must do nothing; a second shift would put the image at 128.
    sprite.setHFlip(true); // moves only once
    EXPECT_EQ(sprite.image()->x(), 64);
    EXPECT_EQ(sprite.image()->scaleX(), -1);
    EXPECT_EQ(sprite.getBounds(&sprite), (Rectangle{0, 0, 64, 32}));
    sprite.setHFlip(false);
    EXPECT_EQ(sprite.image()->x(), 0);
    EXPECT_EQ(sprite.image()->scaleX(), 1);

    auto fromLayout = setUp(R"({"id": "a", "asset": "t64", "hFlip": true, "vFlip": true})");
    EXPECT_EQ(fromLayout->image()->x(), 64);
    EXPECT_EQ(fromLayout->image()->y(), 32);
    EXPECT_EQ(fromLayout->getBounds(fromLayout.get()), (Rectangle{0, 0, 64, 32}));

    // A flag set without an image reaches the next image.
    SpriteBase later;
    later.setVFlip(true);
    later.setImage("t64");
    EXPECT_EQ(later.image()->scaleY(), -1);
    EXPECT_EQ(later.image()->y(), 32);
}

TEST_F(SpriteBaseTest, PivotFractionsAreOfTheUnscaledSize)
{
    // The texture is 200 by 100, so the pivot is 200 * 0.5 = 100 across and 100 * 1 = 100 down.
    // The scale of 2 plays no part, since a pivot lies in the sprite's own space.
    auto sprite = setUp(R"({"id": "a", "asset": "t200", "scaleX": 2, "pivotXPercent": 0.5, "pivotYPercent": 1})");
    EXPECT_EQ(sprite->pivotX(), 100);
    EXPECT_EQ(sprite->pivotY(), 100);

    setUp(R"({"id": "a", "pivotX": 7})", sprite);
    EXPECT_EQ(sprite->pivotX(), 7);
    // NaN marks a fraction that is not set. It has to be tested with isnan, because NaN is not
    // equal even to itself.
    EXPECT_TRUE(std::isnan(sprite->pivotXPercent()));
    EXPECT_TRUE(std::isnan(sprite->pivotYPercent())); // absent from the item: cleared

    // A new image re-applies a stored fraction at the new size.
    sprite->setPivotYPercent(0.5);
    sprite->setImage("t10");
    // The new image is 10 high, so the stored half now gives 5.
    EXPECT_EQ(sprite->pivotY(), 5);
}

TEST_F(SpriteBaseTest, PercentSizesRoundHalfUpAgainstTheParentOrTheScreen)
{
    auto parent = std::make_shared<SpriteBase>();
    // Half of 401 by 90 is 200.5 by 45, and the half pixel goes up to 201. The child is smaller
    // and starts at the same corner, so it adds nothing to the parent's extent.
    addQuad(*parent, 401, 90);
    auto child = std::make_shared<SpriteBase>("t10");
    parent->addChild(child);
    child->setSizeFromLayout(Value::parse(R"({"percentWidth": 50, "percentHeight": 50})"));
    EXPECT_EQ(child->width(), 201); // 200.5
    EXPECT_EQ(child->height(), 45);

    // A quarter of the screen's 1280 is 320. The height has no key in this item and stays at 45.
    child->setSizeFromLayout(Value::parse(R"({"percentWidth": 25, "useScreenSpace": true})"));
    EXPECT_EQ(child->width(), 320);
    EXPECT_EQ(child->height(), 45);

    // "useScreenSpace" must be the boolean true here; anything else measures the parent.
    child->setSizeFromLayout(Value::parse(R"({"percentWidth": 10, "useScreenSpace": "yes"})"));
    // Ten per cent of the parent's 401 is 40.1, rounded to 40; the screen would have given 128.
    EXPECT_EQ(child->width(), 40);

    // No parent and no screen: nothing to measure, the size stays.
    auto orphan = std::make_shared<SpriteBase>("t10");
    orphan->setSizeFromLayout(Value::parse(R"({"percentWidth": 50})"));
    EXPECT_EQ(orphan->width(), 10);
}

TEST_F(SpriteBaseTest, AlignsAmongSiblingsAndAgainstTheScreen)
{
    auto parent = std::make_shared<SpriteBase>();
    // The wider quad sets the extent of the siblings, 301 by 60. Bottom alignment then puts the 20
    // high sprite at 60 - 20 = 40.
    addQuad(*parent, 301, 60);
    auto quadAfter = addQuad(*parent, 1, 1);
    auto sprite = std::make_shared<SpriteBase>();
    addQuad(*sprite, 100, 20);
    // Placed between two siblings so that the index checks below can show that aligning leaves the
    // drawing order alone.
    parent->addChildAt(sprite, 1);

    setUp(R"({"id": "s", "hAlign": "center", "vAlign": "bottom"})", sprite);
    sprite->alignFromLayout();
    EXPECT_EQ(sprite->position(), (Point{100, 40})); // (301 - 100) / 2 floored
    EXPECT_EQ(parent->getChildIndex(sprite.get()), 1);
    EXPECT_EQ(parent->getChildIndex(quadAfter.get()), 2);

    // The sprite's own extent does not count: right-aligning a sprite wider than the others.
    sprite->addChild(std::make_shared<Quad>(400, 1));
    setUp(R"({"id": "s", "hAlign": "right"})", sprite);
    sprite->alignFromLayout();
    // The siblings are 301 wide and the sprite is now 400, which gives 301 - 400 = -99. Were the
    // sprite part of what is measured, the result would depend on where it stood before.
    EXPECT_EQ(sprite->x(), -99);

    auto onScreen = std::make_shared<SpriteBase>();
    addQuad(*onScreen, 100, 100);
    parent->addChild(onScreen);
    setUp(R"({"id": "o", "useScreenSpace": true, "hAlign": "center", "vAlign": "top"})", onScreen);
    // A wrong starting place, so that the 0 expected below proves that "top" was applied. The
    // centre is (1280 - 100) / 2 = 590.
    onScreen->setY(33);
    onScreen->alignFromLayout();
    EXPECT_EQ(onScreen->position(), (Point{590, 0}));

    // Children of a screen layer align against the screen too.
    auto layer = std::make_shared<SpriteBase>();
    // Nothing in the child's item asks for screen space; being a child of one of the screen's
    // layers is enough. The place is 1280 - 100 = 1180 across and (800 - 100) / 2 = 350 down.
    env.screen->layers.push_back(layer.get());
    auto screenChild = std::make_shared<SpriteBase>();
    addQuad(*screenChild, 100, 100);
    layer->addChild(screenChild);
    setUp(R"({"id": "l", "hAlign": "right", "vAlign": "center"})", screenChild);
    screenChild->alignFromLayout();
    EXPECT_EQ(screenChild->position(), (Point{1180, 350}));
}

TEST_F(SpriteBaseTest, AligningMeasuresTheParentWithoutTakingTheSpriteOutOfIt)
{
    auto parent = std::make_shared<SpriteBase>();
    addQuad(*parent, 300, 40);
    auto sprite = std::make_shared<SpriteBase>();
    addQuad(*sprite, 100, 20);
    parent->addChild(sprite);
    setUp(R"({"id": "s", "hAlign": "right"})", sprite);
    std::vector<std::string> heard;
    // Only its address is used, as the owner that the listeners are keyed by.
    int owner = 0;
    for (const auto& type : {platform::display::Event::ADDED, platform::display::Event::REMOVED,
                             platform::display::Event::FLATTEN})
        parent->addEventListener(type, platform::display::EventListener::keyed(
                                           &owner, type, [&](platform::display::Event& e) { heard.push_back(e.type()); }));

    sprite->alignFromLayout();
    EXPECT_EQ(sprite->x(), 200);
    EXPECT_TRUE(heard.empty()); // nothing left the parent, nothing came back

    // As if put back: a flattened parent shows the new place, a culled sprite in a parent that
    // is not takes the parent's state.
    parent->flatten();
    sprite->cull();
    // Drops whatever flatten() and cull() raised, so the single FLATTEN expected below can only
    // come from the alignment.
    heard.clear();
    sprite->setX(0);
    sprite->alignFromLayout();
    EXPECT_EQ(sprite->x(), 200);
    EXPECT_THAT(heard, ElementsAre(platform::display::Event::FLATTEN));
    EXPECT_FALSE(sprite->isCulled());
}

TEST_F(SpriteBaseTest, AlignJoinsOrLeavesTheLayoutsAlignPass)
{
    auto layout = std::make_shared<RecordingLayout>();
    auto parent = std::make_shared<SpriteBase>();
    addQuad(*parent, 200, 200);
    auto sprite = std::make_shared<SpriteBase>();
    addQuad(*sprite, 50, 50);
    parent->addChild(sprite);
    sprite->setTopLayout(layout);

    // With a top layout set, align() enters the sprite in the layout's list and runs a pass at
    // once: 200 - 50 = 150.
    sprite->align("right", "");
    EXPECT_THAT(layout->toAlign, ElementsAre(sprite.get()));
    EXPECT_EQ(layout->alignPasses, 1);
    EXPECT_EQ(sprite->x(), 150);

    // Two empty values take the sprite out of the pass; they do not mean "align to nothing", so
    // neither the stored names nor the position are reset by them.
    sprite->align("", "");
    EXPECT_TRUE(layout->toAlign.empty());
    EXPECT_EQ(sprite->hAlignment(), "right"); // the stored alignments stay
}

TEST_F(SpriteBaseTest, ClipRectangleLimitsHitTestsToItsArea)
{
    auto sprite = setUp(R"({"id": "clip", "clipRect": {"width": 100, "height": 50}})");
    auto content = std::make_shared<Quad>(200, 200);
    sprite->addChild(content);

    // The left and top edges belong to the area, the right and bottom ones do not: 99.5 by 49.5
    // hits, while x = 100 or y = 50 misses although the quad reaches to 200.
    const std::pair<Point, bool> probes[] = {{{0, 0}, true},    {{99.5, 49.5}, true}, {{100, 10}, false},
                                             {{10, 50}, false}, {{-0.5, 10}, false},  {{150, 150}, false}};
    for (const auto& [point, hits] : probes)
        EXPECT_EQ(sprite->hitTest(point, true), hits ? content.get() : nullptr) << point.x << "," << point.y;

    sprite->setTouchable(false);
    EXPECT_EQ(sprite->hitTest({10, 10}, true), nullptr);
    // With false as its second argument the test ignores touchable, so the quad is found again.
    EXPECT_EQ(sprite->hitTest({10, 10}, false), content.get());
}

TEST_F(SpriteBaseTest, GetLayoutItemFollowsIdsThroughDirectChildren)
{
    // An id is looked up as the child name "widget_" plus the id, and each dot goes one level
    // down. Where two children share a name the first one wins. An unknown id, a step into
    // something that cannot be searched, or a child of another type than the one asked for gives
    // null and no error.
    auto root = std::make_shared<SpriteBase>();
    auto a = std::make_shared<SpriteBase>();
    a->setName("widget_a");
    auto b = std::make_shared<Quad>(1, 1);
    b->setName("widget_b");
    auto firstC = std::make_shared<Quad>(1, 1);
    firstC->setName("widget_c");
    auto secondC = std::make_shared<Quad>(1, 1);
    secondC->setName("widget_c");
    auto plain = std::make_shared<platform::display::DisplayObjectContainer>();
    plain->setName("widget_plain");
    plain->addChild(std::make_shared<Quad>(1, 1));
    root->addChild(a);
    root->addChild(plain);
    a->addChild(b);
    a->addChild(firstC);
    a->addChild(secondC);

    EXPECT_EQ(root->getLayoutItem("a"), a);
    EXPECT_EQ(root->getLayoutItem("a.b"), b);
    EXPECT_EQ(root->getLayoutItem<Quad>("a.c"), firstC);
    EXPECT_EQ(root->getLayoutItem("b"), nullptr); // never beyond direct children
    EXPECT_EQ(root->getLayoutItem("x.b"), nullptr);
    EXPECT_EQ(root->getLayoutItem("a.b.c"), nullptr); // a quad holds nothing
    EXPECT_EQ(root->getLayoutItem("plain.anything"), nullptr);
    EXPECT_EQ(root->getLayoutItem<SpriteBase>("a.b"), nullptr);
}

TEST_F(SpriteBaseTest, TooltipModeIsValidatedWithoutCaseButFollowsThePointerOnlyWhenExact)
{
    struct Registration {
        SpriteBase* target;
        std::string text;
        bool followMouse;
        std::string position;
    };
    std::vector<Registration> registrations;
    // The product's registrar is installed once per process; it is put back afterwards.
    const SpriteBase::TooltipRegistrar installed = SpriteBase::tooltipRegistrar();
    // Records registrations in place of the product's registrar. It refers to the local vector, so
    // it must not stay installed after this test.
    SpriteBase::setTooltipRegistrar(
        [&](SpriteBase& target, const std::string& text, bool followMouse, const std::string& position) {
            registrations.push_back({&target, text, followMouse, position});
        });
    auto a = setUp(R"({"id": "a", "tooltip": "TIP_A", "tooltipMode": "Mouse", "tooltipPosition": "Left"})");
    auto b = setUp(R"({"id": "b", "tooltip": "TIP_B", "tooltipMode": "mouse", "tooltipPosition": "sideways"})");
    // An empty tooltip registers nothing, which is why only two registrations are expected for
    // three sprites.
    auto c = setUp(R"({"id": "c", "tooltip": "", "tooltipMode": "mouse"})");
    // Put back before the checks, since a failed ASSERT returns from the test at once and would
    // skip it.
    SpriteBase::setTooltipRegistrar(installed);

    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations[0].target, a.get());
    EXPECT_EQ(registrations[0].text, "TIP_A"); // no string table: the id itself
    EXPECT_FALSE(registrations[0].followMouse);
    EXPECT_EQ(registrations[0].position, "Left");
    EXPECT_TRUE(registrations[1].followMouse);
    // The unknown "sideways" falls back to "up", while a valid "Left" is passed on with its own
    // capital.
    EXPECT_EQ(registrations[1].position, "up");
}

TEST_F(SpriteBaseTest, ColorIndexAndScaleHelpers)
{
    // Makes two inherited helpers public so that the test can call them.
    struct Probe : SpriteBase {
        using SpriteBase::getActualScale;
        using SpriteBase::getAdditiveIndex;
    };
    auto root = std::make_shared<SpriteBase>();
    root->setScaleX(2);
    auto middle = std::make_shared<SpriteBase>();
    middle->setScaleY(3);
    auto probe = std::make_shared<Probe>();
    probe->setScaleX(0.5);
    addQuad(*root, 1, 1);
    root->addChild(middle);
    addQuad(*middle, 1, 1);
    addQuad(*middle, 1, 1);
    middle->addChild(probe);
    EXPECT_EQ(probe->getAdditiveIndex(), 3); // 2 in middle + 1 in root
    // Scales multiply up the parents: 0.5 * 1 * 2 = 1 across and 1 * 3 * 1 = 3 down.
    EXPECT_EQ(probe->getActualScale(), (Point{1, 3}));

    SpriteBase tinted("t10");
    tinted.setColor(0xFF123456);
    // Only the low 24 bits count as colour; the leading FF is dropped.
    EXPECT_EQ(tinted.image()->color(), 0x123456u);
    SpriteBase{}.setColor(0x123456); // harmless without an image
    EXPECT_THAT([] { SpriteBase{}.tileUV(1, 1); }, ThrowsMessage<Error>(::testing::HasSubstr("tileUV")));
}

TEST_F(SpriteBaseTest, RenderDrawsTheDebugOverlayBelowAndHandsOverToABatchOrganizer)
{
    auto root = std::make_shared<SpriteBase>();
    auto sprite = std::make_shared<SpriteBase>("t64");
    sprite->setPosition({10, 20});
    root->addChild(sprite);
    platform::display::NullRenderer renderer;
    const auto frame = [&] {
        renderer.nextFrame();
        renderer.renderObject(*root, 1);
        renderer.present();
    };

    sprite->setShowDebug(true);
    // One frame draws the overlay and the image, each as a draw of its own because the overlay has
    // no texture.
    frame();
    ASSERT_EQ(renderer.draws().size(), 2u);
    EXPECT_EQ(renderer.draws()[0].texture, nullptr); // the red overlay first, under the image
    EXPECT_EQ(renderer.draws()[0].bounds, (Rectangle{10, 20, 64, 32}));
    EXPECT_EQ(sprite->numChildren(), 1); // taken out again after the render

    sprite->cull();
    frame();
    // A culled sprite draws nothing, and its debug overlay is left out with it.
    EXPECT_EQ(renderer.quads(), 0);
    sprite->unCull();

    // Stands in for a real organizer and only notes the alpha it is rendered with.
    struct Organizer : DisplayObject {
        void render(platform::display::RenderSupport&, double parentAlpha) override { alphas.push_back(parentAlpha); }
        std::vector<double> alphas;
    };
    auto organizer = std::make_shared<Organizer>();
    sprite->setBatchOrganizer(organizer);
    root->setAlpha(0.5);
    frame();
    EXPECT_THAT(organizer->alphas, ElementsAre(0.5));
    // Showing debug is still switched on, yet neither overlay nor image is drawn: with an
    // organizer set, the sprite leaves the whole rendering to it.
    EXPECT_EQ(renderer.quads(), 0);
}

TEST_F(SpriteBaseTest, DataBuildsSpritesThroughTheObjectConstructor)
{
    const core::ObjectConstructor constructor;
    // The position object replaces the earlier x: its own x is absent and counts as 0, and its y
    // of 4.4 snaps to 4. Text is normalised and numbers become flags as needed, so "Right" is
    // stored as "right" and tileUVs of 1 as true. The class may be named with a dot or with "::"
    // before its last part.
    const auto sprite = constructor.createAs<SpriteBase>(core::ObjectDescriptor(Value::parse(R"({
        "classType": "com.quorvane.tindrel.ui.SpriteBase", "args": ["t10"],
        "properties": {"x": 2.5, "hAlignment": "Right", "paused": true, "tileUVs": 1,
                       "position": {"y": 4.4}, "cullRect": {"width": 5, "height": 6}}})")));
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->image(), nullptr);
    EXPECT_EQ(sprite->position(), (Point{0, 4}));
    EXPECT_EQ(sprite->hAlignment(), "right");
    EXPECT_TRUE(sprite->paused());
    EXPECT_TRUE(sprite->tileUVs);
    EXPECT_EQ(sprite->cullRect(), (Rectangle{0, 0, 5, 6}));
    EXPECT_EQ(sprite->qualifiedClassName(), "com.quorvane.tindrel.ui::SpriteBase");

    const auto plain = constructor.createFromName("com.quorvane.tindrel.ui::SpriteBase");
    EXPECT_EQ(std::dynamic_pointer_cast<SpriteBase>(plain)->image(), nullptr);
    EXPECT_THAT(
        [&] {
            // The image cannot be set from data; the attempt throws an error that names the
            // property.
            constructor.createFromName("com.quorvane.tindrel.ui.SpriteBase", {}, Value::map({{"image", 1}}));
        },
        ThrowsMessage<Error>(::testing::HasSubstr("[image]")));
}

TEST_F(SpriteBaseTest, DisposeReleasesEverythingAndIsHarmlessWhenRepeated)
{
    auto layout = std::make_shared<RecordingLayout>();
    auto root = setUp(R"({"id": "root", "asset": "t10"})");
    root->setLayout(layout);
    auto child = std::make_shared<SpriteBase>("t10");
    root->addChild(child);
    int calls = 0;
    // Due after 0.1, so the update(1000) at the end would fire it if disposal had left it in
    // place.
    const auto tween = root->delayCall(0.1, platform::runtime::Function::keyed(root.get(), "count", [&] { ++calls; }));
    // A pointer of the test's own, needed to look at the image after the sprite has let go of it.
    auto image = root->image();

    root->dispose();
    EXPECT_EQ(layout->disposals, 1);
    EXPECT_EQ(root->layout(), nullptr);
    EXPECT_EQ(root->image(), nullptr);
    EXPECT_TRUE(image->isDisposed());
    EXPECT_FALSE(root->hasAnimatable(tween.get()));
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_TRUE(child->isDisposed());
    EXPECT_FALSE(root->initialized());

    // The child was already disposed with its parent, and the layout's count stays at 1 after the
    // root is disposed again. Disposal can arrive by more than one path, so it has to bear
    // repetition.
    child->dispose(); // reached again through a layout
    root->dispose();
    EXPECT_EQ(layout->disposals, 1);
    // Updating and searching a disposed sprite must also do nothing, as late calls may still reach
    // it.
    root->update(1000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(root->getLayoutItem("anything"), nullptr);
}

} // namespace
} // namespace tindrel::ui
