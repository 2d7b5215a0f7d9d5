// The native overlay without a GPU: its tree, clicks, the switch that keeps new touches from
// the stage, its painted picture, pixel buffers and the video surface.
#include "platform/display/NativeOverlay.hpp"

#include <SDL2/SDL_events.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Framework.hpp"
#include "platform/display/NativeBitmap.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/NativeVideo.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/TouchProcessor.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// The rectangle starts at the sprite's own origin and the place comes from x and y alone. That
// matters where a node is drawn into a pixel buffer, which ignores x and y.
std::shared_ptr<NativeSprite> box(double x, double y, double w, double h, std::uint32_t color = 0xFFFFFF)
{
    auto sprite = std::make_shared<NativeSprite>();
    sprite->graphics().beginFill(color, 1);
    sprite->graphics().drawRect(0, 0, w, h);
    sprite->setX(x);
    sprite->setY(y);
    return sprite;
}

/// Records the clicks that reach a node, by the listener's name and the event's target.
struct ClickLog {
    // Each entry reads "listener<target", in the order the listeners ran.
    std::vector<std::string> entries;
    // The listener keeps a pointer to this log and a copy of the name, so the log must stay in
    // place and outlive the last click sent to the node.
    void listen(NativeDisplayObject& node, const std::string& name)
    {
        // While a click bubbles, the target stays the node that was hit. So "panel<button" means
        // that the panel heard a click made on the button, and "panel<panel" a click on the panel
        // itself.
        node.addEventListener(NativeDisplayObject::CLICK, EventListener::keyed(this, name, [this, name](Event& e) {
            const auto* target = dynamic_cast<NativeDisplayObject*>(e.target());
            entries.push_back(name + "<" + (target ? target->name() : "?"));
        }));
    }
};

// Value initialisation leaves the fields not set here at zero. The coordinates are window pixels,
// which the framework turns into stage points before the overlay sees them.
SDL_Event mouseButton(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

} // namespace

// On the stage the panel covers x 10 to 110 and y 10 to 70, and the button x 30 to 60 and y 30 to
// 50. The points below are chosen from these ranges.
TEST(NativeOverlayTest, AClickGoesToTheTopmostSpriteUnderAPressAndReleaseAndBubbles)
{
    NativeOverlay overlay;
    overlay.setName("overlay");
    auto panel = box(10, 10, 100, 60);
    panel->setName("panel");
    auto button = box(20, 20, 30, 20); // at (30, 30) on the stage
    button->setName("button");
    auto picture = std::make_shared<NativeBitmap>(std::make_shared<NativeBitmapData>(20, 20));
    picture->setName("picture");
    // With the panel's offset the picture covers x 70 to 90 and y 10 to 30 on the stage, so the
    // press at (75, 15) lands on it.
    picture->setX(60);
    panel->addChild(button);
    panel->addChild(picture);
    overlay.addChild(panel);
    ClickLog log;
    log.listen(*button, "button");
    log.listen(*panel, "panel");
    log.listen(overlay, "overlay");

    // The release is one point away from the press. A click needs the same sprite under both, not
    // the same point.
    EXPECT_TRUE(overlay.mouseDown(35, 35));
    EXPECT_TRUE(overlay.mouseUp(36, 36));
    // A bitmap takes no clicks: they go to its sprite.
    overlay.mouseDown(75, 15);
    overlay.mouseUp(75, 15);
    // Pressed on the button, released on the panel: no click.
    overlay.mouseDown(35, 35);
    // (100, 60) is outside the button but still inside the panel. The panel gets no click either,
    // although it is the button's parent, because the press did not choose it as the target.
    overlay.mouseUp(100, 60);
    // Nothing of the overlay under the point.
    EXPECT_FALSE(overlay.mouseDown(150, 150));
    EXPECT_FALSE(overlay.mouseUp(150, 150));
    // The first click gives three entries, from the target upwards, and the click on the picture
    // gives two. The drag and the press on empty ground add nothing.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"button<button", "panel<button", "overlay<button", "panel<panel",
                                                     "overlay<panel"}));

    // Invisible nodes are not hit; a sprite that is not mouse-enabled passes clicks to its parent.
    log.entries.clear();
    // The same point now picks the panel as the target, so the button is missing from the log both
    // as listener and as target.
    button->setMouseEnabled(false);
    overlay.mouseDown(35, 35);
    overlay.mouseUp(35, 35);
    // Hiding the panel takes its whole subtree out of the hit test, so nothing is left under the
    // point.
    panel->setVisible(false);
    EXPECT_FALSE(overlay.mouseDown(35, 35));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"panel<panel", "overlay<panel"}));
}

TEST(NativeOverlayTest, RoundedCornersAreNotHitAndTurnedSpritesAreHitWhereTheyAre)
{
    NativeOverlay overlay;
    auto round = std::make_shared<NativeSprite>();
    round->graphics().beginFill(0xFF0000, 0.5);
    // The corner sizes 40 and 20 are the full axes of the ellipse, so its radii are 20 and 10. For
    // (2, 2) the sum is (18/20)² + (8/10)² = 0.81 + 0.64 = 1.45, above 1 and so outside the shape.
    round->graphics().drawRoundRect(0, 0, 100, 50, 40, 20);
    overlay.addChild(round);
    EXPECT_FALSE(overlay.mouseDown(2, 2));  // outside the corner's ellipse
    EXPECT_TRUE(overlay.mouseDown(20, 10)); // the ellipse's centre
    EXPECT_TRUE(overlay.mouseDown(50, 1));  // the straight top edge

    auto turned = box(200, 0, 40, 10);
    turned->setRotation(90); // now covers x 190..200, y 0..40
    overlay.addChild(turned);
    EXPECT_TRUE(overlay.mouseDown(195, 30));
    // Before the turn this point lay inside the box, at x 200 to 240 and y 0 to 10. A hit here
    // would mean that the rotation was ignored.
    EXPECT_FALSE(overlay.mouseDown(230, 5));
    // Width and height are the extent in the parent after the turn, so 40 by 10 reads as 10 by 40.
    EXPECT_EQ(turned->width(), 10);
    EXPECT_EQ(turned->height(), 40);
}

TEST(NativeOverlayTest, SpritesRefuseCyclesAndBadIndexes)
{
    auto parent = std::make_shared<NativeSprite>();
    auto child = std::make_shared<NativeSprite>();
    parent->addChild(child);
    // The child already sits below the parent, so this would close a loop, and a walk up or down
    // the tree would never end.
    EXPECT_THAT([&] { child->addChild(parent); },
                ThrowsMessage<Error>(StrEq("A node cannot be added to itself or to one of its own children")));
    EXPECT_THAT([&] { parent->addChild(parent); },
                ThrowsMessage<Error>(StrEq("A node cannot be added to itself or to one of its own children")));
    // The parent holds one child, so index 0 is the last that can be read.
    EXPECT_THAT([&] { parent->getChildAt(1); }, ThrowsMessage<Error>(StrEq("Invalid child index [1]")));
    EXPECT_THAT([&] { parent->addChildAt(std::make_shared<NativeSprite>(), 3); },
                ThrowsMessage<Error>(StrEq("Invalid child index [3]")));
    // Moving a child to another parent takes it out of the first.
    auto other = std::make_shared<NativeSprite>();
    other->addChild(child);
    EXPECT_EQ(parent->numChildren(), 0);
    // The link is kept on both sides: the child knows its parent and the parent lists the child.
    // Each move or removal has to update both, which is why both are checked.
    EXPECT_EQ(child->parent(), other.get());
    child->removeFromParent();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(other->numChildren(), 0);
}

TEST(NativeOverlayTest, WhileTheOverlayBlocksTouchesTheStageTakesNoNewTouchButEndsOneAlreadyDown)
{
    Framework framework(nullptr, 200, 100);
    framework.nextFrame(0);
    framework.start();
    // The quad is as large as the stage, so it is under each touch point used below.
    auto target = std::make_shared<Quad>(200, 100);
    framework.stage()->addChild(target);
    std::vector<std::string> phases;
    // Only the address of this variable matters, as the key of the listener.
    int owner = 0;
    target->addEventListener(TouchEvent::TOUCH, EventListener::keyed(&owner, "log", [&](Event& e) {
        for (const auto& t : dynamic_cast<TouchEvent&>(e).touches())
            phases.push_back(t->phase());
    }));
    TouchProcessor& touches = framework.touchProcessor();

    touches.enqueue(0, "began", 10, 10);
    framework.nextFrame(0.01);
    // The switch is set while touch 0 is down. Its target must still hear "ended", or it would go
    // on believing that the touch is held.
    framework.nativeOverlay().setBlocksTouches(true);
    EXPECT_TRUE(touches.blocked());
    touches.enqueue(0, "moved", 12, 10);
    touches.enqueue(0, "ended", 12, 10);
    // Two frames run for the two queued phases of the same touch, and three further down for the
    // three phases queued there.
    framework.nextFrame(0.01);
    framework.nextFrame(0.01);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "ended"}));

    phases.clear();
    touches.enqueue(0, "hover", 50, 50);
    touches.enqueue(0, "began", 50, 50);
    touches.enqueue(0, "ended", 50, 50);
    for (int i = 0; i < 3; ++i)
        framework.nextFrame(0.01);
    EXPECT_TRUE(phases.empty());

    framework.nativeOverlay().setBlocksTouches(false);
    touches.enqueue(0, "began", 50, 50);
    framework.nextFrame(0.01);
    // The list holds just the new touch, so phases queued during the block do not turn up once it
    // is lifted.
    EXPECT_EQ(phases, (std::vector<std::string>{"began"}));
}

TEST(NativeOverlayTest, TheFrameworkHandsMouseButtonsToTheOverlayInStageCoordinates)
{
    Framework framework(nullptr, 200, 100);
    // A 400 by 200 view port shows a 200 by 100 stage, so window coordinates are halved.
    framework.setViewPort({0, 0, 400, 200}); // two window pixels per stage point
    framework.nextFrame(0);
    auto button = box(50, 20, 20, 20);
    button->setName("button");
    framework.nativeOverlay().addChild(button);
    ClickLog log;
    log.listen(*button, "button");

    // (120, 50) becomes (60, 25) and (130, 60) becomes (65, 30), both inside the button at x 50 to
    // 70 and y 20 to 40. Unconverted, they would miss it.
    framework.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 120, 50));
    framework.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, 130, 60));
    framework.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 60, 50)); // stage (30, 25): beside it
    framework.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, 60, 50));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"button<button"}));
}

TEST(NativeOverlayTest, WithTheNullRendererTheOverlayDrawsNothingButKeepsItsTree)
{
    auto renderer = std::make_unique<NullRenderer>();
    // The reference is taken before the pointer is moved away. It stays valid because the move
    // hands over ownership without moving the renderer, and it may be used only while the
    // framework lives.
    NullRenderer& counts = *renderer;
    Framework framework(nullptr, 200, 100, std::move(renderer));
    framework.stage()->addChild(std::make_shared<Quad>(10, 10));
    framework.nativeOverlay().addChild(box(0, 0, 50, 50));
    framework.nextFrame(0);
    // The one batch and its one quad come from the stage. The overlay's box would show up here if
    // it were sent to the renderer as well.
    EXPECT_EQ(counts.batches(), 1);
    EXPECT_EQ(counts.quads(), 1);
    EXPECT_EQ(framework.nativeOverlay().numChildren(), 1);
    // The overlay has something to show, as the last line confirms, yet it was not painted.
    EXPECT_EQ(framework.nativeOverlay().paintCount(), 0);
    EXPECT_TRUE(framework.nativeOverlay().hasVisibleContent());
}

TEST(NativeOverlayTest, ThePaintedPictureShowsShapesInTheirFillsWithRoundedCornersLeftClear)
{
    NativeOverlay overlay;
    auto shapes = std::make_shared<NativeSprite>();
    shapes->graphics().beginFill(0xFF0000, 1);
    // With one corner size given, the same 16 serves for both axes of the ellipse.
    shapes->graphics().drawRoundRect(0, 0, 40, 20, 16);
    shapes->graphics().beginFill(0x0000FF, 0.5);
    shapes->graphics().drawRect(50, 0, 10, 10);
    shapes->graphics().endFill();
    shapes->graphics().drawRect(70, 0, 10, 10); // no fill: draws nothing
    overlay.addChild(shapes);

    // A picture of twice the stage's resolution.
    const BitmapData picture = overlay.paint(200, 40, 100, 20);
    // The picture has two pixels per stage point, so pixel (40, 20) is stage (20, 10), (110, 10)
    // is (55, 5) and (150, 10) is (75, 5), inside the rectangle without a fill.
    EXPECT_EQ(picture.getPixel(0, 0), 0u);                        // the rounded corner
    EXPECT_EQ(picture.getPixel(40, 20), 0xFFFF0000u);             // the middle
    // Half of 255 is 127.5, which is rounded up to 128. The colour below it stays at full blue, so
    // it is not multiplied by the alpha.
    EXPECT_EQ(picture.getPixel(110, 10) >> 24, 128u);             // half alpha
    EXPECT_EQ(picture.getPixel(110, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(picture.getPixel(150, 10), 0u);
    // The bounds end at the blue rectangle's right edge, 50 + 10. The unfilled one, which would
    // reach 80, does not count.
    EXPECT_EQ(shapes->width(), 60);

    shapes->graphics().clear();
    // With its shapes cleared the overlay paints the same picture as a new, fully clear bitmap.
    EXPECT_EQ(overlay.paint(200, 40, 100, 20), BitmapData(200, 40));
}

TEST(NativeOverlayTest, APixelBufferFillsRectanglesAndDrawsOverlayNodesThroughAMatrix)
{
    NativeBitmapData buffer(20, 10, true, 0);
    // The rectangle covers pixels 2 to 5 in both directions, so (6, 6) is just outside. Its colour
    // is stored with its own alpha, 0x80.
    buffer.fillRect({2, 2, 4, 4}, 0x80FF8000);
    EXPECT_EQ(buffer.getPixel32(3, 3), 0x80FF8000u);
    EXPECT_EQ(buffer.getPixel32(6, 6), 0u);
    // From -5 to 95 only columns 0 to 19 remain, and the height of 1.4 becomes one row, so row 1
    // stays clear.
    buffer.fillRect({-5, 0, 100, 1.4}, 0xFF00FF00); // cut to the buffer, rounded to whole pixels
    EXPECT_EQ(buffer.getPixel32(19, 0), 0xFF00FF00u);
    EXPECT_EQ(buffer.getPixel32(0, 1), 0u);

    auto square = box(500, 500, 5, 5, 0x0000FF); // its own place does not count
    Matrix m;
    // The scale comes before the shift, so x becomes 2x + 10 and the 5 by 5 square fills x 10 to
    // 20 and y 0 to 10. In the other order the shift would be doubled to 20, past the buffer's
    // right edge.
    m.scale(2, 2);
    m.translate(10, 0);
    buffer.draw(*square, m);
    EXPECT_EQ(buffer.getPixel32(10, 1), 0xFF0000FFu);
    EXPECT_EQ(buffer.getPixel32(19, 9), 0xFF0000FFu);
    EXPECT_EQ(buffer.getPixel32(9, 5), 0u);

    // An opaque buffer stays opaque.
    NativeBitmapData opaque(4, 4, false, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
    opaque.setPixel32(1, 1, 0x00FFFFFF);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFFFFFFFu);

    buffer.dispose();
    EXPECT_TRUE(buffer.disposed());
    // This pixel was blue before. After disposal reads give 0 and fills do nothing, and neither
    // throws.
    EXPECT_EQ(buffer.getPixel32(10, 1), 0u);
    buffer.fillRect({0, 0, 5, 5}, 0xFFFFFFFF); // ignored

    EXPECT_THAT([] { NativeBitmapData(0, 10); }, ThrowsMessage<Error>(StrEq("Invalid bitmap size [0 x 10]")));
    EXPECT_THAT([] { NativeBitmapData(10, 9000); }, ThrowsMessage<Error>(StrEq("Invalid bitmap size [10 x 9000]")));
}

TEST(NativeOverlayTest, TheVideoSurfaceShowsTheLastFrameScaledToItsSize)
{
    NativeOverlay overlay;
    auto video = std::make_shared<NativeVideo>(40, 20);
    overlay.addChild(video);
    EXPECT_EQ(overlay.paint(40, 20, 40, 20), BitmapData(40, 20)); // no frame yet

    // Two pixels are stretched over 40 columns, 20 for each. The samples at 5 and 35 lie far from
    // the border at 20.
    BitmapData frame(2, 1);
    frame.setPixel(0, 0, 0xFFFF0000);
    frame.setPixel(1, 0, 0xFF00FF00);
    video->showFrame(frame);
    // The video size is that of the frame, while the width stays that of the surface, 40.
    EXPECT_EQ(video->videoWidth(), 2);
    const BitmapData picture = overlay.paint(40, 20, 40, 20);
    EXPECT_EQ(picture.getPixel(5, 10), 0xFFFF0000u);
    EXPECT_EQ(picture.getPixel(35, 10), 0xFF00FF00u);
    EXPECT_EQ(video->width(), 40);

    video->clear();
    EXPECT_FALSE(video->hasFrame());
    // Clearing leads back to the state before the first frame, with nothing painted.
    EXPECT_EQ(overlay.paint(40, 20, 40, 20), BitmapData(40, 20));

    const std::uint8_t bytes[8] = {};
    // Two pixels of four bytes each take 8 bytes, and the 4 passed here is too little.
    EXPECT_THAT([&] { video->showFrame(2, 1, bytes, 4); }, ThrowsMessage<Error>(StrEq("Invalid video frame [2 x 1]")));
    EXPECT_THAT([&] { video->showFrame(BitmapData()); }, ThrowsMessage<Error>(StrEq("Invalid video frame [0 x 0]")));
    EXPECT_THAT([] { NativeVideo(-1, 5); }, ThrowsMessage<Error>(StrEq("Invalid video size [-1 x 5]")));
}
