/*
 * Checks the settings that turn a screen size into a viewport, a scale factor and an asset folder,
 * and the record that describes the platform. Each test of the settings makes its own native stage
 * as the screen; adding a content scale or setting the stage size recomputes the results, which
 * are then read back. A content scale has to be listed before the stage size is set.
 */
#include "tindrel/TindrelProperties.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/PlatformProperties.hpp"

using platform::display::Rectangle;
using platform::runtime::Error;
using platform::runtime::NativeStage;
using tindrel::PlatformProperties;
using tindrel::TindrelProperties;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

/// The game's design stage and single content scale over a screen of the given size.
TindrelProperties gameSettings(NativeStage& stage, bool noBorder)
{
    // The scale must be listed before the size is set. Between the two size setters the stage is
    // 1280 by the default 480, so the viewport counts only after the second.
    TindrelProperties p(true, &stage);
    p.addContentScale(1, 800, "shared");
    p.setStretchToFit(noBorder);
    p.setStageWidth(1280);
    p.setStageHeight(800);
    return p;
}

} // namespace

TEST(TindrelPropertiesTest, DefaultsAfterConstruction)
{
    NativeStage stage(100, 100);
    TindrelProperties p(true, &stage);
    EXPECT_EQ(p.stageWidth(), 320);
    EXPECT_EQ(p.stageHeight(), 480);
    EXPECT_TRUE(p.stretchToFit());
    // Until a content scale is added there is no viewport, and the scale factor is NaN rather than
    // a usable number.
    EXPECT_FALSE(p.viewPort().has_value());
    EXPECT_TRUE(std::isnan(p.scaleFactor()));
    EXPECT_EQ(p.assetPlatformPath, "shared");
    EXPECT_EQ(p.frameRate, 30);
    EXPECT_TRUE(p.multitouchEnabled);
    EXPECT_FALSE(p.useCustomContextMenu);
    EXPECT_TRUE(p.assetCacheInStorage);
    EXPECT_TRUE(p.handleLostContext);
    EXPECT_EQ(p.bgColor, 0xFFFFFFu);
    EXPECT_EQ(p.modalDefaultAlpha, 0.5);
    EXPECT_EQ(p.objectConstructorClass, "ObjectConstructor");
    EXPECT_THAT(p.screenLayers, ElementsAre("SCREEN_LAYER_GAME", "SCREEN_LAYER_HUD", "SCREEN_LAYER_MENU",
                                            "SCREEN_LAYER_DIALOG", "SCREEN_LAYER_TUTORIAL", "SCREEN_LAYER_BLOCKER",
                                            "SCREEN_LAYER_SYSTEM"));
    EXPECT_THAT(p.soundGroups, ElementsAre("GROUP_SFX", "GROUP_MUSIC"));
    EXPECT_TRUE(p.launchParameters().isMap());

    // The first argument says whether the device is mobile, and these three defaults turn round
    // with it.
    TindrelProperties desktop(false, &stage);
    EXPECT_FALSE(desktop.multitouchEnabled);
    EXPECT_TRUE(desktop.useCustomContextMenu);
    EXPECT_FALSE(desktop.assetCacheInStorage);
}

TEST(TindrelPropertiesTest, ConstructionNeedsANativeStageAndRecomputingNeedsAContentScale)
{
    EXPECT_THROW(TindrelProperties(true, nullptr), Error);
    NativeStage stage(800, 480);
    TindrelProperties p(true, &stage);
    // The first setter already throws, as it recomputes at once and finds no scale.
    EXPECT_THAT([&] { p.setStageWidth(1280); },
                ThrowsMessage<Error>(StrEq("There is no content scale listed!  Please call addContentScale before "
                                           "setting the stage width and height")));
}

TEST(TindrelPropertiesTest, ViewportTableInBothModes)
{
    struct Case {
        int w, h;
        Rectangle showAll, noBorder;
    };
    // At 1920x1080 the 1280x800 stage could grow by 1.5 across or 1.35 down. Showing all takes the
    // smaller: 1728x1080, with (1920 - 1728) / 2 = 96 left at each side. Without borders it takes
    // the larger: 1920x1200, with 60 cut off above and below, hence the negative y.
    const Case cases[] = {
        {1920, 1080, {96, 0, 1728, 1080}, {0, -60, 1920, 1200}},
        {1024, 768, {0, 64, 1024, 640}, {-102.4, 0, 1228.8, 768}},
        {800, 480, {16, 0, 768, 480}, {0, -10, 800, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        for (bool noBorder : {false, true}) {
            NativeStage stage(c.w, c.h);
            const auto p = gameSettings(stage, noBorder);
            const Rectangle want = noBorder ? c.noBorder : c.showAll;
            const Rectangle got = *p.viewPort();
            // Values such as -102.4 have no exact binary form, so the comparison allows a tiny
            // difference.
            EXPECT_NEAR(got.x, want.x, 1e-9);
            EXPECT_NEAR(got.y, want.y, 1e-9);
            EXPECT_NEAR(got.width, want.width, 1e-9);
            EXPECT_NEAR(got.height, want.height, 1e-9);
            EXPECT_EQ(p.scaleFactor(), 1);
            EXPECT_EQ(p.assetPlatformPath, "shared");
        }
    }
}

TEST(TindrelPropertiesTest, ContentScaleChoice)
{
    // A (maxSize 960) and B (maxSize 640), added smallest first: the list re-sorts at once.
    struct Case {
        int side;
        const char* folder;
    };
    // 640 still fits B, so the limit is inclusive; 900 is past it and takes A. 990 is larger than
    // both limits and falls back to the largest, A.
    for (const Case c : {Case{900, "A"}, Case{600, "B"}, Case{640, "B"}, Case{990, "A"}}) {
        SCOPED_TRACE(c.side);
        // Twice as wide as high, so the height is the smaller side.
        NativeStage stage(c.side * 2, c.side);
        TindrelProperties p(true, &stage);
        p.fluidCanvas = true; // the viewport is the screen, so its smaller side is c.side
        p.addContentScale(0.5, 640, "B");
        // With B alone in the list it is taken for every side, even 900 and 990.
        EXPECT_EQ(*p.assetPlatformPath, "B");
        p.addContentScale(1, 960, "A");
        EXPECT_EQ(p.contentScales().front().path, "A");
        EXPECT_EQ(*p.assetPlatformPath, c.folder);
        EXPECT_EQ(p.scaleFactor(), std::string(c.folder) == "A" ? 1 : 0.5);
    }
}

TEST(TindrelPropertiesTest, MobileMeasuresTheFullScreenAndFluidCanvasTakesItWhole)
{
    NativeStage stage(640, 400);
    stage.setFullScreenSize(1920, 1080);
    TindrelProperties mobile(true, &stage);
    mobile.addContentScale(1, 800, "shared");
    mobile.setStretchToFit(false);
    mobile.setStageWidth(1280);
    mobile.setStageHeight(800);
    // The same width as in the 1920x1080 row of the viewport table; measured on the 640x400 stage
    // it would be 640.
    EXPECT_EQ(mobile.viewPort()->width, 1728);

    TindrelProperties desktop(false, &stage);
    desktop.addContentScale(1, 800, "shared");
    EXPECT_EQ(desktop.viewPort()->width, 640); // 320 wide at the larger factor, 2

    desktop.fluidCanvas = true;
    // fluidCanvas is a plain field, so changing it recomputes nothing until this call.
    desktop.updateDisplayProperties();
    EXPECT_EQ(*desktop.viewPort(), (Rectangle{0, 0, 640, 400}));
}

TEST(PlatformPropertiesTest, ConstructorFieldsAndProtocolTests)
{
    PlatformProperties p("android", "id-1", "x", "model", "9", "1.0.392", 0.3, "http://app");
    EXPECT_EQ(p.socialPlatformUserName, "x");
    EXPECT_EQ(p.platformName, "android");
    EXPECT_EQ(p.platformUserId, "id-1");
    EXPECT_EQ(p.clientVersion, "1.0.392");
    EXPECT_EQ(p.platformCut, 0.3);
    EXPECT_EQ(p.platformAppUrl, "http://app");

    struct Case {
        const char* protocal;
        bool https, http;
    };
    // Upper and lower case count as equal, and another protocol or an empty one is neither of the
    // two.
    for (const Case c : {Case{"https:", true, false}, Case{"HTTPS:", true, false}, Case{"Http:", false, true},
                         Case{"ftp:", false, false}, Case{"", false, false}}) {
        // One record serves all the rows, so both answers must follow the field's current value.
        p.protocal = c.protocal;
        EXPECT_EQ(p.isProtocalHttps(), c.https) << c.protocal;
        EXPECT_EQ(p.isProtocalHttp(), c.http) << c.protocal;
    }
}
