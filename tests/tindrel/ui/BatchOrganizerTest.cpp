/*
 * Checks how BatchOrganizer gathers the quads under a sprite into batches by texture, so that
 * neighbours are drawn in one call without changing what covers what. create() walks the sprite,
 * copies the quads' vertices into batches in the sprite's own space and attaches itself to the
 * sprite, whose rendering then goes through the batches. Later changes to the objects count only
 * after refresh(). NullRenderer records the draws, which lets the tests compare calls, bounds and
 * tint without a graphics device.
 */
#include "tindrel/ui/BatchOrganizer.hpp"

#include <gtest/gtest.h>

#include "platform/display/Image.hpp"
#include "platform/display/NullRenderer.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Quad.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui {
namespace {

using platform::display::DisplayObject;
using platform::display::Image;
using platform::display::NullRenderer;
using platform::display::NullTexture;
using platform::display::Rectangle;

// Neither a quad nor a container, so it offers the organizer nothing to batch.
struct Plain : DisplayObject {};

class BatchOrganizerTest : public ::testing::Test {
protected:
    std::shared_ptr<Image> image(const std::shared_ptr<NullTexture>& texture, double x, double y)
    {
        auto result = std::make_shared<Image>(texture);
        result->setX(x);
        result->setY(y);
        return result;
    }

    /// The batches' quad counts, in drawing order.
    static std::vector<int> quadCounts(const BatchOrganizer& organizer)
    {
        std::vector<int> counts;
        for (const auto& batch : organizer.batches())
            counts.push_back(batch->numQuads());
        return counts;
    }

    // Two textures of the same size, so that only their identity can keep quads in separate
    // batches.
    std::shared_ptr<NullTexture> texture1 = std::make_shared<NullTexture>(50, 50);
    std::shared_ptr<NullTexture> texture2 = std::make_shared<NullTexture>(50, 50);
    std::shared_ptr<SpriteBase> root = std::make_shared<SpriteBase>();
};

TEST_F(BatchOrganizerTest, ThreeImagesOfOneTextureSideBySideDrawInOneCall)
{
    for (int i = 0; i < 3; ++i)
        root->addChild(image(texture1, i * 60, 0));
    const auto organizer = BatchOrganizer::create(*root);
    // create() has also attached the organizer to the sprite; the rendering below depends on that.
    EXPECT_EQ(root->batchOrganizer(), organizer);
    EXPECT_EQ(quadCounts(*organizer), (std::vector<int>{3}));

    NullRenderer renderer;
    renderer.nextFrame();
    renderer.renderObject(*root, 1);
    renderer.present();
    EXPECT_EQ(renderer.drawCount(), 1);
    ASSERT_EQ(renderer.draws().size(), 1u);
    // The images are 50 wide and start at 0, 60 and 120, so the single draw reaches from 0 to 120
    // + 50 = 170, gaps included.
    EXPECT_EQ(renderer.draws()[0].bounds, (Rectangle{0, 0, 170, 50}));
}

TEST_F(BatchOrganizerTest, AQuadDoesNotJoinAnEarlierBatchWhenALaterBatchOverlapsIt)
{
    struct Case {
        double cX;
        std::vector<int> counts;
    };
    // A and B overlap; C over B cannot go down into A's batch, C clear of B can.
    for (const auto& [cX, counts] : {Case{60, {1, 1, 1}}, Case{-100, {2, 1}}}) {
        SCOPED_TRACE(cX);
        // A fresh root for each case, since the children of the case before would otherwise be
        // batched too.
        root = std::make_shared<SpriteBase>();
        root->addChild(image(texture1, 0, 0));
        root->addChild(image(texture2, 30, 0));
        // B covers 30 to 80. With C at 60 the two overlap, and C in A's batch would be drawn under
        // B, so there are three batches. With C at -100 it ends at -50, clear of B, and joins A.
        root->addChild(image(texture1, cX, 0));
        const auto organizer = BatchOrganizer::create(*root);
        EXPECT_EQ(quadCounts(*organizer), counts);
        // A stays at the front of its batch when C joins, so quads within a batch keep their
        // drawing order.
        EXPECT_EQ(organizer->batches()[0]->batchedList().front(), root->getChildAt(0));
    }
}

TEST_F(BatchOrganizerTest, QuadsOfAChildContainerComeAfterEveryQuadOfTheRoot)
{
    auto inner = std::make_shared<SpriteBase>();
    // Added to the image's own 5, this gives the 105 expected for the batch's bounds.
    inner->setPosition({100, 100});
    const auto deep = image(texture1, 5, 5);
    inner->addChild(deep);
    root->addChild(inner);
    const auto shallow = image(texture2, 400, 0);
    root->addChild(shallow);
    const auto organizer = BatchOrganizer::create(*root);
    ASSERT_EQ(organizer->batches().size(), 2u);
    // The inner sprite was added first, yet the root's own quad leads: a container's quads are
    // batched before its child containers are entered.
    EXPECT_EQ(organizer->batches()[0]->batchedList().front(), shallow);
    EXPECT_EQ(organizer->batches()[1]->batchedList().front(), deep);
    // The batches' vertices are in the root's space.
    EXPECT_EQ(organizer->batches()[1]->getBounds(organizer->batches()[1].get()), (Rectangle{105, 105, 50, 50}));
}

TEST_F(BatchOrganizerTest, ChangesShowOnlyAfterRefresh)
{
    const auto a = image(texture1, 0, 0);
    root->addChild(a);
    const auto organizer = BatchOrganizer::create(*root);
    // Moves the image but not its vertices, which were copied into the batch by create().
    a->setX(200);
    EXPECT_EQ(organizer->batches()[0]->getBounds(organizer->batches()[0].get()), (Rectangle{0, 0, 50, 50}));
    organizer->refresh();
    EXPECT_EQ(organizer->batches()[0]->getBounds(organizer->batches()[0].get()), (Rectangle{200, 0, 50, 50}));
}

TEST_F(BatchOrganizerTest, HiddenObjectsAndObjectsThatAreNotQuadsAreNotDrawn)
{
    root->addChild(image(texture1, 0, 0));
    auto invisible = image(texture1, 60, 0);
    invisible->setVisible(false);
    root->addChild(invisible);
    auto transparent = image(texture1, 120, 0);
    transparent->setAlpha(0);
    root->addChild(transparent);
    auto hiddenContainer = std::make_shared<SpriteBase>();
    hiddenContainer->setVisible(false);
    // The image itself is visible and opaque; only the container's flag keeps it out.
    hiddenContainer->addChild(image(texture1, 180, 0));
    root->addChild(hiddenContainer);
    root->addChild(std::make_shared<Plain>());
    const auto organizer = BatchOrganizer::create(*root);
    EXPECT_EQ(quadCounts(*organizer), (std::vector<int>{1}));
}

TEST_F(BatchOrganizerTest, RenderDrawsEachBatchWithTheSpritesAlpha)
{
    root->addChild(image(texture1, 0, 0));
    root->addChild(image(texture2, 10, 0));
    root->setAlpha(0.5);
    root->setPosition({10, 20});
    // The result is dropped on purpose of the check: the sprite alone keeps the organizer alive
    // until the render.
    BatchOrganizer::create(*root);
    NullRenderer renderer;
    renderer.nextFrame();
    // The 0.5 passed in is the parent's alpha and is multiplied by the sprite's own 0.5.
    renderer.renderObject(*root, 0.5);
    renderer.present();
    ASSERT_EQ(renderer.draws().size(), 2u);
    EXPECT_EQ(renderer.draws()[0].texture, texture1.get());
    EXPECT_EQ(renderer.draws()[0].bounds, (Rectangle{10, 20, 50, 50}));
    EXPECT_TRUE(renderer.draws()[1].tinted); // alpha 0.25 takes the colour path
}

} // namespace
} // namespace tindrel::ui
