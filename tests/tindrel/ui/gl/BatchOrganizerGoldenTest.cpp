// A sprite subtree drawn through a batch organizer on the GPU stage, compared with a golden image.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Framework.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/GoldenImage.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Screenshot.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/gl/GLTestSupport.hpp"
#include "tindrel/ui/BatchOrganizer.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"

using namespace platform::display;
using tindrel::ui::BatchOrganizer;
using tindrel::ui::SpriteBase;

namespace {

/// A square of one colour with a white stripe across its top, so that overlaps show their order.
BitmapData square(std::uint32_t colour)
{
    BitmapData b(40, 40, colour);
    b.fillRect(0, 0, 40, 6, 0xFFFFFFFF);
    return b;
}

TEST(BatchOrganizerGoldenTest, OverlappingImagesKeepTheirOrderAndHiddenOnesAreLeftOut)
{
    tindrel::ui::testing::LayoutEnvironment env;
    Framework framework{nullptr, nullptr, Rectangle{0, 0, 200, 100}};
    framework.stage()->setColor(0x202830);
    framework.nextFrame(0);
    const auto red = GLTexture::fromBitmap(*framework.context(), square(0xFFD02020));
    const auto green = GLTexture::fromBitmap(*framework.context(), square(0xFF30B040));
    const auto blue = GLTexture::fromBitmap(*framework.context(), square(0xFF2040E0));
    const auto image = [](const std::shared_ptr<Texture>& texture, double x, double y) {
        auto made = std::make_shared<Image>(texture);
        made->setX(x);
        made->setY(y);
        return made;
    };

    auto root = std::make_shared<SpriteBase>();
    root->setX(10);
    root->setY(10);
    // A blue square one level down, drawn after every direct child of the root.
    auto inner = std::make_shared<SpriteBase>();
    inner->setX(120);
    inner->setY(20);
    inner->addChild(image(blue, 0, 0));
    root->addChild(inner);
    root->addChild(image(red, 0, 0));
    root->addChild(image(green, 20, 20));  // over the first red
    root->addChild(image(red, 40, 40));    // over the green: cannot go down into the first red's batch
    root->addChild(image(green, 100, 0));  // under the blue one
    auto hidden = image(red, 150, 0);
    hidden->setVisible(false);
    root->addChild(hidden);
    framework.stage()->addChild(root);
    const auto organizer = BatchOrganizer::create(*root);
    EXPECT_EQ(organizer->batches().size(), 4u);

    framework.drawFrame();
    const auto result = GoldenImage::compareWithFile(Screenshot::capture(*framework.context()),
                                                     gltest::fixturePath("golden/ui_batch_organizer.png"),
                                                     gltest::goldenOutputDirectory(), 2, 0);
    EXPECT_TRUE(result.matches) << result.message;
}

} // namespace
