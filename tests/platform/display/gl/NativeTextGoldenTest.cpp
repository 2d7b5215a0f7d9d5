// Native text drawn into bitmaps, made into textures and shown on the GPU stage: one box per
// alignment, each wrapping the same paragraph, compared with a golden image.
#include "platform/display/NativeText.hpp"

#include <gtest/gtest.h>
#include <memory>

#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"

using namespace platform::display;

// Exercises the whole path from text to screen: each text is drawn into a bitmap, uploaded as a
// texture and shown by an image on the stage.
TEST(NativeTextGoldenTest, WrappedTextInEachAlignmentMatchesItsGoldenImage)
{
    constexpr int kBoxWidth = 150, kBoxHeight = 110, kGap = 6;
    // Three boxes with a gap around and between them: 3 * 150 + 4 * 6 = 474 wide and 110 + 2 * 6 =
    // 122 high.
    Framework framework(nullptr, nullptr, Rectangle{0, 0, 3 * kBoxWidth + 4 * kGap, kBoxHeight + 2 * kGap});
    framework.stage()->setColor(0x203040);
    framework.nextFrame(0);

    struct Box {
        TextAlign align;
        bool bold, italic, underline;
        std::uint32_t color;
    };
    // Each alignment also carries its own style and colour, so one golden image covers plain,
    // bold, and italic with underline.
    const Box boxes[] = {{TextAlign::Left, false, false, false, 0xFFFFFF},
                         {TextAlign::Center, true, false, false, 0xFFE070},
                         {TextAlign::Right, false, true, true, 0x80FF80}};
    for (int i = 0; i < 3; ++i) {
        NativeTextFormat format;
        format.font = "Arial";
        format.size = 14;
        format.color = boxes[i].color;
        format.align = boxes[i].align;
        format.bold = boxes[i].bold;
        format.italic = boxes[i].italic;
        format.underline = boxes[i].underline;
        format.kerning = true;
        format.leading = 1;
        NativeText text;
        text.setFormat(format);
        text.setWordWrap(true);
        text.setWidth(kBoxWidth);
        text.setHeight(kBoxHeight);
        // The first sentences are too long for a line of 150 and must wrap. The forced break and
        // the letter outside ASCII test the rest.
        text.setText("Rivets fall where the chain breaks. Match three to strike, four to shield.\nNew line: "
                     "Überraschung!");
        // The bitmap has exactly the size of the text box, so the text is shown unscaled.
        BitmapData bitmap(kBoxWidth, kBoxHeight);
        text.draw(bitmap);

        // The boxes start at x 6, 162 and 318; the last ends at 468, leaving the final gap of 6.
        const double x = kGap + i * (kBoxWidth + kGap);
        auto panel = std::make_shared<Quad>(kBoxWidth, kBoxHeight, 0x405060);
        panel->setX(x);
        panel->setY(kGap);
        // The panel goes onto the stage before the image, so the text lies above it.
        framework.stage()->addChild(panel);
        auto image = std::make_shared<Image>(GLTexture::fromBitmap(*framework.context(), bitmap));
        image->setX(x);
        image->setY(kGap);
        framework.stage()->addChild(image);
    }
    framework.drawFrame();
    const BitmapData frame = Screenshot::capture(*framework.context());
    // Channels may differ by 2 but no pixel by more, so a change in font or rasteriser can call
    // for a new golden image.
    const auto result = GoldenImage::compareWithFile(frame, gltest::fixturePath("golden/gl_native_text.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
}
