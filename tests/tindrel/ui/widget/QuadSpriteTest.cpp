#include "tindrel/ui/widget/QuadSprite.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::ui::testing::SpriteEnvironment;
using tindrel::ui::widget::QuadSprite;

TEST(QuadSpriteTest, LayoutKeysSizeAndColourTheQuad)
{
    SpriteEnvironment env;
    const auto plain = std::make_shared<QuadSprite>();
    plain->setupFromLayout(Value::map({{"id", "plain"}}));
    EXPECT_EQ(plain->width(), 100);
    EXPECT_EQ(plain->height(), 100);
    EXPECT_EQ(plain->color(), 0xFFFFFFU);

    const auto red = std::make_shared<QuadSprite>();
    red->setupFromLayout(Value::parse(R"({"id": "red", "width": 200.7, "height": 50, "color": "#FF0000"})"));
    EXPECT_EQ(red->width(), 200);
    EXPECT_EQ(red->height(), 50);
    EXPECT_EQ(red->color(), 0xFF0000U);
    // The quad took the size; the sprite was not stretched.
    EXPECT_EQ(red->quad()->width(), 200);
    EXPECT_EQ(red->scaleX(), 1);
    EXPECT_EQ(red->getChildAt(0), red->quad());
}

TEST(QuadSpriteTest, ImageAndFlipOperationsAreRefused)
{
    SpriteEnvironment env;
    QuadSprite sprite;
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
