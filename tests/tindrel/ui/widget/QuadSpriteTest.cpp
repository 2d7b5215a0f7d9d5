/*
 * Checks a sprite that draws a plain coloured rectangle through a quad it holds as its first
 * child. A size given by layout or setter goes into that quad while the sprite's own scale stays
 * one, so sizes read back exactly and rows of such sprites line up. Operations that need an image
 * are refused with an error, as are layout sizes that are not numbers or are too large.
 */
#include "tindrel/ui/widget/QuadSprite.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"
#include "tindrel/ui/layout/Layout.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::data::LayoutData;
using tindrel::ui::SpriteBase;
using tindrel::ui::layout::Layout;
using tindrel::ui::testing::LayoutEnvironment;
using tindrel::ui::testing::SpriteEnvironment;
using tindrel::ui::widget::QuadSprite;

TEST(QuadSpriteTest, LayoutKeysSizeAndColourTheQuad)
{
    // Declared ahead of the sprites, so the environment exists before them and is destroyed after
    // them.
    SpriteEnvironment env;
    const auto plain = std::make_shared<QuadSprite>();
    // With an id alone the quad is white and 100 by 100.
    plain->setupFromLayout(Value::map({{"id", "plain"}}));
    EXPECT_EQ(plain->width(), 100);
    EXPECT_EQ(plain->height(), 100);
    EXPECT_EQ(plain->color(), 0xFFFFFFU);

    const auto red = std::make_shared<QuadSprite>();
    // The fraction of a layout size is dropped, not rounded: 200.7 becomes 200. The setters keep
    // fractions, as the 0.5 in the next test shows.
    red->setupFromLayout(Value::parse(R"({"id": "red", "width": 200.7, "height": 50, "color": "#FF0000"})"));
    EXPECT_EQ(red->width(), 200);
    EXPECT_EQ(red->height(), 50);
    EXPECT_EQ(red->color(), 0xFF0000U);
    // The quad took the size; the sprite was not stretched.
    EXPECT_EQ(red->quad()->width(), 200);
    EXPECT_EQ(red->scaleX(), 1);
    EXPECT_EQ(red->getChildAt(0), red->quad());
    EXPECT_EQ(red->quad()->qualifiedClassName(), "platform::display::Quad");
}

TEST(QuadSpriteTest, EverySizeIsTakenExactlyAndTheScaleStaysOne)
{
    SpriteEnvironment env;
    // Scaling the 100 by 100 quad to 7, 14, 28, 55, 56, ... measures a hair above or below.
    const double sizes[] = {7, 14, 28, 29, 55, 56, 57, 109, 116, 201, 255, 1, 0.5, 100, 1280, 3};
    // A fresh sprite always starts from 100 by 100, whereas this one goes through every size in
    // turn, so an error that builds up from one resize to the next would show here.
    QuadSprite resized; // each size from the one before
    for (const double size : sizes) {
        QuadSprite fresh;
        for (QuadSprite* sprite : {&fresh, &resized}) {
            sprite->setWidth(size);
            sprite->setHeight(size);
            // Read after both setters, so a height change that disturbed the width would be
            // caught. The comparisons are exact on purpose: a tolerance would hide the tiny
            // differences this test is about.
            EXPECT_EQ(sprite->width(), size);
            EXPECT_EQ(sprite->height(), size);
            EXPECT_EQ(sprite->quad()->width(), size);
            EXPECT_EQ(sprite->quad()->height(), size);
            EXPECT_EQ(sprite->scaleX(), 1) << size;
            EXPECT_EQ(sprite->scaleY(), 1) << size;
        }
    }
}

TEST(QuadSpriteTest, ARowOfSevenPixelQuadsPlacesEachOneSevenFurtherOn)
{
    LayoutEnvironment env;
    // Returns one complete item object; the commas between the items are added where the row is
    // put together.
    const auto box = [](const std::string& id) {
        return R"({"classType": ")" + tindrel::ui::testing::QUAD_SPRITE + R"(", "id": ")" + id +
               R"(", "width": 7, "height": 7})";
    };
    env.storeRoot("row", R"({"classType": ")" + tindrel::ui::testing::SPRITE +
                             R"(", "id": "root", "style": "linearHorizontal", "items": [)" + box("a") + "," + box("b") +
                             "," + box("c") + "]}");
    const auto layout = std::make_shared<Layout>(LayoutData::getLayoutData("row"));
    const auto root = std::dynamic_pointer_cast<SpriteBase>(layout->create());
    ASSERT_NE(root, nullptr);
    // Each quad starts where the one before it ends, at 0, 7 and 14, and the row ends at 21. A
    // size measured slightly off would carry over into every later position.
    EXPECT_EQ(root->getLayoutItem("b")->x(), 7);
    EXPECT_EQ(root->getLayoutItem("c")->x(), 14);
    EXPECT_EQ(root->width(), 21);
}

TEST(QuadSpriteTest, ImageAndFlipOperationsAreRefused)
{
    SpriteEnvironment env;
    QuadSprite sprite;
    // Each call is paired with the name its error must carry. Reading a property is refused just
    // like writing it, so code handling sprites in general cannot ask a QuadSprite for its flips
    // or its image.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"set hFlip", [&] { sprite.setHFlip(true); }},
        {"get hFlip", [&] { static_cast<void>(sprite.hFlip()); }},
        {"set vFlip", [&] { sprite.setVFlip(true); }},
        {"get vFlip", [&] { static_cast<void>(sprite.vFlip()); }},
        {"get image", [&] { static_cast<void>(sprite.image()); }},
        {"setImage", [&] { sprite.setImage("a.png"); }},
        {"setTextureCoords",
         [&] {
             sprite.setTextureCoords({0, 0, 1, 1});
         }},
        {"setTextureRepeat", [&] { sprite.setTextureRepeat(true); }},
        {"tileUV", [&] { sprite.tileUV(2, 2); }},
    };
    for (const auto& [name, call] : cases)
        EXPECT_THAT(
            call, ThrowsMessage<Error>(StrEq(std::string("Function [") + name + "] is invalid for use on QuadSprite")))
            << name;
}

TEST(QuadSpriteTest, ASizeThatIsNoNumberOrBeyondAnyScreenIsRefusedWhereItIsRead)
{
    SpriteEnvironment env;
    // 1e308 is still a finite double, so a check for infinity would not stop it; the size is
    // refused for its magnitude, in either sign. Text that is no number is reported as NaN, not as
    // the text itself.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"id": "q", "width": 1e308})", "Item: q has an invalid width [1e+308]"},
        {R"({"id": "q", "height": -1e308})", "Item: q has an invalid height [-1e+308]"},
        {R"({"id": "q", "width": 1000001})", "Item: q has an invalid width [1000001]"},
        {R"({"id": "q", "width": "wide"})", "Item: q has an invalid width [NaN]"},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { std::make_shared<QuadSprite>()->setupFromLayout(Value::parse(c.first)); },
                    ThrowsMessage<Error>(StrEq(c.second)))
            << c.first;

    // A sprite with an image reads its size the same way.
    env.assets->add("any", 32, 16);
    // The asset exists, so the width is the only thing wrong with this item, and the message has
    // the same form as for a QuadSprite.
    const auto sprite = std::make_shared<SpriteBase>();
    EXPECT_THAT([&] { sprite->setupFromLayout(Value::parse(R"({"id": "s", "asset": "any", "width": 1e308})")); },
                ThrowsMessage<Error>(StrEq("Item: s has an invalid width [1e+308]")));
}
