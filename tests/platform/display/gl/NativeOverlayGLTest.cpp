// The native overlay drawn above a GPU scene on the software rasteriser, compared with a
// golden image.
#include "platform/display/NativeOverlay.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Framework.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NativeBitmap.hpp"
#include "platform/display/NativeBitmapData.hpp"
#include "platform/display/NativeTextField.hpp"
#include "platform/display/NativeVideo.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

using namespace platform::display;

namespace {

// The shape is drawn from its own origin and placed through x and y, so scaling it later keeps its
// top left corner in place. An ellipse of 0 gives square corners.
std::shared_ptr<NativeSprite> roundRect(double x, double y, double w, double h, double ellipse, std::uint32_t color,
                                        double alpha)
{
    auto sprite = std::make_shared<NativeSprite>();
    sprite->graphics().beginFill(color, alpha);
    sprite->graphics().drawRoundRect(0, 0, w, h, ellipse);
    sprite->setX(x);
    sprite->setY(y);
    return sprite;
}

} // namespace

// Follows one overlay through an unchanged frame, a change and an empty state. The paint count
// shows when the overlay was painted again, and the draw call count shows what it costs the
// renderer.
TEST(NativeOverlayGLTest, TheOverlayIsDrawnAboveTheStageAndPaintedAgainOnlyWhenItChanges)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 200, 120});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    GLContext& context = *framework.context();

    // The GPU scene: stripes and a checker image.
    for (int i = 0; i < 4; ++i) {
        // Four stripes of 30 at y 0, 30, 60 and 90 fill the height of 120, so every overlay item
        // lies over a known colour.
        auto stripe = std::make_shared<Quad>(200, 30, i % 2 ? 0x406080 : 0x80A040);
        stripe->setY(i * 30);
        framework.stage()->addChild(stripe);
    }
    // Used twice: as a child of the stage, and further down as the source drawn into a pixel
    // buffer.
    auto checker = std::make_shared<Image>(GLTexture::fromBitmap(context, gltest::checkerBitmap()));
    checker->setX(170);
    checker->setY(90);
    framework.stage()->addChild(checker);

    NativeOverlay& overlay = framework.nativeOverlay();
    // A translucent dimmed layer, a message box and a rounded progress bar.
    auto dim = std::make_shared<NativeSprite>();
    dim->graphics().beginFill(0x000000, 0.25);
    dim->graphics().drawRect(0, 0, 200, 120);
    overlay.addChild(dim);
    overlay.addChild(roundRect(10, 10, 90, 40, 20, 0xFFFFFF, 0.75));
    auto bar = roundRect(10, 60, 90, 14, 14, 0xFFFFFF, 0.6);
    // The second fill goes into the same graphics as the bar's background, so both parts move and
    // scale as one.
    bar->graphics().beginFill(0x202020, 1);
    bar->graphics().drawRect(3, 3, 50, 8);
    overlay.addChild(bar);

    // A bitmap of its own pixels, scaled by 2 and turned by 90 degrees.
    auto pixels = std::make_shared<NativeBitmapData>(8, 4, true, 0xFFFFD000);
    // The left half becomes purple and the right half stays yellow, which makes the direction of
    // the turn visible. Scaled to 16 x 8 and turned clockwise about (130, 10), the bitmap covers x
    // 122 to 130 and y 10 to 26.
    pixels->fillRect({0, 0, 4, 4}, 0xFFC03090);
    auto bitmap = std::make_shared<NativeBitmap>(pixels);
    bitmap->setScaleX(2);
    bitmap->setScaleY(2);
    bitmap->setRotation(90);
    bitmap->setX(130);
    bitmap->setY(10);
    overlay.addChild(bitmap);

    // A pixel buffer with a filled rectangle and the GPU checker drawn into it at twice its size.
    auto buffer = std::make_shared<NativeBitmapData>(48, 40, true, 0x00000000);
    // Half-transparent cyan, so that the picture also shows how a buffer's partial alpha blends
    // with the scene beneath.
    buffer->fillRect({0, 0, 48, 40}, 0x8000FFFF);
    Matrix m;
    m.scale(2, 2);
    m.translate(8, 4);
    buffer->draw(*checker, framework, m);
    auto shown = std::make_shared<NativeBitmap>(buffer);
    shown->setX(140);
    shown->setY(10);
    overlay.addChild(shown);

    // A video surface showing a 2 x 2 frame stretched over 40 x 20.
    auto video = std::make_shared<NativeVideo>(40, 20);
    // Red and blue on one diagonal, black on the other. Stretched to 40 x 20, each frame pixel
    // covers 20 x 10, so a flipped or mirrored frame would not match.
    BitmapData frame(2, 2, 0xFF000000);
    frame.setPixel(0, 0, 0xFFFF0000);
    frame.setPixel(1, 1, 0xFF0000FF);
    video->showFrame(frame);
    video->setX(110);
    video->setY(80);
    overlay.addChild(video);

    framework.drawFrame();
    const BitmapData picture = Screenshot::capture(context);
    // A channel may differ by 2, and no pixel may differ by more.
    const auto result = GoldenImage::compareWithFile(picture, gltest::fixturePath("golden/gl_native_overlay.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
    EXPECT_EQ(overlay.paintCount(), 1);

    // Nothing has changed since the last frame, so the count stays at 1. Scaling the bar then
    // causes exactly one more painting.
    framework.drawFrame();
    EXPECT_EQ(overlay.paintCount(), 1);
    bar->setScaleX(0.5);
    framework.drawFrame();
    EXPECT_EQ(overlay.paintCount(), 2);

    // An overlay with nothing on it adds no draw call.
    overlay.removeChildren();
    framework.drawFrame();
    const int withoutOverlay = framework.renderer().frameDrawCalls();
    overlay.addChild(roundRect(0, 0, 10, 10, 4, 0xFFFFFF, 1));
    framework.drawFrame();
    EXPECT_EQ(framework.renderer().frameDrawCalls(), withoutOverlay + 1);
}

TEST(NativeOverlayGLTest, TextFieldsAreDrawnAboveTheStageUprightAndTurned)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 200, 120});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    // The stripe covers y 40 to 80 and the message box y 6 to 58, so the translucent box lies
    // partly over the stripe and partly over the background.
    auto stripe = std::make_shared<Quad>(200, 40, 0x80A040);
    stripe->setY(40);
    framework.stage()->addChild(stripe);

    NativeOverlay& overlay = framework.nativeOverlay();
    overlay.addChild(roundRect(6, 6, 150, 52, 10, 0xFFFFFF, 0.75));
    NativeTextFormat format;
    format.size = 14;
    format.bold = true;
    format.align = TextAlign::Center;
    auto message = std::make_shared<NativeTextField>();
    message->setDefaultTextFormat(format);
    message->setMultiline(true);
    message->setWordWrap(true);
    message->setFieldSize(140, 48);
    // The b and br tags act as markup, while the escaped part must appear literally. Unescaped,
    // "<layouts>" would be read as a tag.
    message->setHtmlText("Loading <b>data</b><br>" + NativeTextField::escapeHtml("& <layouts>"));
    message->setX(11);
    message->setY(8);
    overlay.addChild(message);

    // A console line turned by -90 degrees reads from bottom to top along the right edge.
    NativeTextFormat consoleFormat;
    consoleFormat.font = "DejaVu Sans Mono";
    consoleFormat.size = 12;
    consoleFormat.color = 0xBBBBBB;
    auto console = std::make_shared<NativeTextField>();
    // The 110 x 20 field turns about its origin at (176, 115), so on the stage it covers x 176 to
    // 196 and y 5 to 115.
    console->setDefaultTextFormat(consoleFormat);
    console->setFieldSize(110, 20);
    console->setText("### console");
    console->setRotation(-90);
    console->setX(176);
    console->setY(115);
    overlay.addChild(console);

    framework.drawFrame();
    const BitmapData picture = Screenshot::capture(*framework.context());
    const auto result = GoldenImage::compareWithFile(picture, gltest::fixturePath("golden/gl_native_text_field.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
}

namespace {

BitmapData solidFrame(int width, int height, std::uint32_t argb)
{
    return BitmapData(width, height, argb);
}

/// The frame's pixel at a point of the stage, as 0xRRGGBB.
std::uint32_t rgbAt(const BitmapData& picture, int x, int y)
{
    // Drops the alpha byte, so the checks rest on colour alone.
    return picture.getPixel(x, y) & 0xFFFFFF;
}

} // namespace

// Samples points where the layers are known: the box lies below the video and the bar above it.
// The video covers x 50 to 150 and y 35 to 85, the bar x 40 to 160 and y 55 to 65. So (100, 45)
// shows the video, (100, 60) the bar crossing it and (20, 20) the box alone.
TEST(NativeOverlayGLTest, AVideoFrameIsDrawnInItsPlaceWithoutPaintingTheOverlayAgain)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 200, 120});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    NativeOverlay& overlay = framework.nativeOverlay();
    overlay.addChild(roundRect(10, 10, 180, 100, 0, 0x808080, 1)); // below the video
    auto video = std::make_shared<NativeVideo>(100, 50);
    video->setX(50);
    video->setY(35);
    video->showFrame(solidFrame(4, 2, 0xFFFF0000));
    overlay.addChild(video);
    auto bar = roundRect(40, 55, 120, 10, 0, 0x00FF00, 1); // brought to the front, above the video
    overlay.addChild(bar);

    framework.drawFrame();
    BitmapData picture = Screenshot::capture(*framework.context());
    EXPECT_EQ(rgbAt(picture, 100, 45), 0xFF0000u);
    EXPECT_EQ(rgbAt(picture, 100, 60), 0x00FF00u) << "the bar above the video";
    EXPECT_EQ(rgbAt(picture, 20, 20), 0x808080u) << "the box below it";
    // Kept as a starting point, since the claim is that later frames add no painting, whatever the
    // first one took.
    const int painted = overlay.paintCount();

    // The video changes colour each time while the bar must stay above it, although the overlay is
    // not painted again.
    for (const std::uint32_t colour : {0xFF0000FFu, 0xFFFFFF00u}) {
        video->showFrame(solidFrame(4, 2, colour));
        framework.drawFrame();
        picture = Screenshot::capture(*framework.context());
        EXPECT_EQ(rgbAt(picture, 100, 45), colour & 0xFFFFFF);
        EXPECT_EQ(rgbAt(picture, 100, 60), 0x00FF00u) << "the bar stays above the video";
    }
    EXPECT_EQ(overlay.paintCount(), painted) << "new frames paint nothing of the overlay";

    // Taken to the front, the video covers the bar.
    overlay.addChild(video);
    framework.drawFrame();
    picture = Screenshot::capture(*framework.context());
    EXPECT_EQ(rgbAt(picture, 100, 60), 0xFFFF00u);
    EXPECT_EQ(rgbAt(picture, 45, 60), 0x00FF00u) << "the bar beside the video";
}

// Makes several changes, lets the overlay paint only part of itself, then forces a whole painting
// and demands the same pixels. A stale or missed area would show up as a difference.
TEST(NativeOverlayGLTest, AChangePaintsOnlyTheAreaItTouchesAndLeavesWhatAWholePaintingShows)
{
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 200, 120});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);
    NativeOverlay& overlay = framework.nativeOverlay();
    auto box = roundRect(10, 10, 40, 30, 12, 0xFFFFFF, 0.75);
    auto bar = roundRect(20, 90, 160, 10, 10, 0x3080F0, 1);
    auto gone = roundRect(150, 10, 30, 30, 0, 0xF03030, 0.5);
    overlay.addChild(box);
    overlay.addChild(gone);
    auto video = std::make_shared<NativeVideo>(60, 40);
    video->setX(70);
    video->setY(20);
    video->showFrame(solidFrame(2, 2, 0xFF102030));
    overlay.addChild(video);
    overlay.addChild(bar);
    framework.drawFrame();

    // The changes of a loading bar's tick: one scaled, one moved, one faded, one taken off,
    // one added above the video and one below it.
    bar->setScaleX(0.5);
    box->setX(14);
    box->setAlpha(0.5);
    gone->removeFromParent();
    overlay.addChild(roundRect(80, 30, 20, 10, 0, 0x40F040, 1));
    // Index 0 puts this one below all other children, whereas the shape added before it lies on
    // top of the video.
    overlay.addChildAt(roundRect(60, 70, 10, 10, 0, 0xF0F040, 1), 0);
    const int painted = overlay.paintCount();
    framework.drawFrame();
    // Six changes made between two frames are gathered into one painting.
    EXPECT_EQ(overlay.paintCount(), painted + 1);
    const Rectangle area = overlay.lastPaintedArea();
    // A rectangle around all the changes, old and new places included, runs from (10, 10) to (180,
    // 100). That is 170 * 90 = 15300, below the limit of 21600.
    EXPECT_LT(area.width * area.height, 200 * 120 * 0.9) << "not the whole picture";
    const BitmapData partly = Screenshot::capture(*framework.context());

    // A lost context has everything painted again.
    framework.context()->simulateContextLoss();
    framework.drawFrame();
    EXPECT_EQ(overlay.lastPaintedArea(), (Rectangle{0, 0, 200, 120}));
    EXPECT_EQ(Screenshot::capture(*framework.context()), partly);

    // A single small change paints a small area.
    box->setY(12);
    framework.drawFrame();
    // The box moves from y 10 to 12. Its old and new places together span 40 x 32, or 1280, below
    // the limit of 2000.
    EXPECT_LT(overlay.lastPaintedArea().width * overlay.lastPaintedArea().height, 50 * 40);
}
