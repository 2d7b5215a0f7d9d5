/*
 * Checks the loading screen's static rules, which need no screen object: the mapping of a stage
 * and its fraction onto the bar, the error texts, the first menu screen and the ordered file and
 * preload lists. The lists are compared by index, so a file added to or moved within them shifts
 * the positions expected here. Only the last test makes a screen, and it gives it no layout.
 */
#include "rivetfall/ui/screen/LoadingScreen.hpp"

#include <gtest/gtest.h>

namespace rivetfall::ui::screen {
namespace {

TEST(LoadingScreenTest, EachStageMapsItsFractionOntoItsShareOfTheBar)
{
    // Stage 1 covers 0 to 0.2 and stage 2 starts there, so half of stage 2 reads 0.3. Fractions
    // outside 0 to 1 are cut to the stage's own ends: 3 in stage 5 gives 1 and -1 in stage 1 gives
    // 0. A stage past the fifth reads as a full bar whatever its fraction.
    const struct {
        int stage;
        double fraction;
        double bar;
    } cases[] = {{1, 0, 0},      {1, 1, 0.2},     {2, 0, 0.2},  {2, 0.5, 0.3},   {3, 0.5, 0.535},
                 {4, 1, 0.95},   {5, 0.5, 0.975}, {5, 1, 1},    {6, 0, 1},       {6, 0.3, 1},
                 {5, 3, 1},      {1, -1, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(LoadingScreen::barValue(c.stage, c.fraction), c.bar, 1e-12) << c.stage << " " << c.fraction;
}

TEST(LoadingScreenTest, LoadErrorsNameTheFailedItems)
{
    EXPECT_EQ(LoadingScreen::ASSET_LOAD_ERROR, "Error loading asset data");
    EXPECT_EQ(LoadingScreen::layoutLoadError({"layouts/screen/gameScreen.json", "textures/shared/a.atf"}),
              "Error loading screen layout data: [layouts/screen/gameScreen.json, textures/shared/a.atf]");
    EXPECT_EQ(LoadingScreen::layoutLoadError({}), "Error loading screen layout data: []");
}

TEST(LoadingScreenTest, APlayerWithoutARobotGetsTheFirstRobotScreenAndOneWithARobotTheHomeScreen)
{
    EXPECT_EQ(LoadingScreen::firstMenuScreen(false), "botSelectionScreen");
    EXPECT_EQ(LoadingScreen::firstMenuScreen(true), "homeScreen");
}

TEST(LoadingScreenTest, TheLayoutFilesComeInTheirOrderWithTheWorldLayoutsBeforeTheAtlas)
{
    const auto files = LoadingScreen::layoutFiles({"layouts/worlds/world_01.json"});
    // 17 files come first, then the base world nodes, the one world layout passed in and the two
    // atlas files: 17 + 1 + 1 + 2 = 21.
    ASSERT_EQ(files.size(), 21u);
    EXPECT_EQ(files.front(), "layouts/screen/gameScreen.json");
    EXPECT_EQ(files[5], "layouts/screen/pauseScreen.json");
    EXPECT_EQ(files[10], "layouts/screen/botSelectionScreen.json");
    EXPECT_EQ(files[12], "layouts/screen/battleEffects.json");
    EXPECT_EQ(files[14], "layouts/screen/botLabStoreInfoScreen.json");
    EXPECT_EQ(files[17], "layouts/worlds/base_world_nodes.json");
    EXPECT_EQ(files[18], "layouts/worlds/world_01.json");
    EXPECT_EQ(files[19], "textures/shared/info_graphics_sheet.atf");
    EXPECT_EQ(files[20], "textures/shared/info_graphics_sheet.xml");
    EXPECT_EQ(LoadingScreen::preloadedLayouts().size(), 9u);
    EXPECT_EQ(LoadingScreen::preloadedLayouts()[3], "botSelectionScreen");
}

TEST(LoadingScreenTest, WithATutorialActiveItsScreenFilesComeBeforeTheAtlasAndItsStartScreenIsPreloadedLast)
{
    const struct {
        bool active;
        const char* startScreen;
        std::vector<std::string> beforeAtlas;
    } cases[] = {{false, "", {"layouts/worlds/base_world_nodes.json"}},
                 {true, "", {"layouts/worlds/base_world_nodes.json", "layouts/screen/tutorialScreen.json"}},
                 {true, "worldMapScreen",
                  {"layouts/worlds/base_world_nodes.json", "layouts/screen/worldMapScreen.json",
                   "layouts/screen/tutorialScreen.json"}}};
    for (const auto& c : cases) {
        const auto files = LoadingScreen::layoutFiles({}, c.active, c.startScreen);
        // The 17 leading files and the two atlas files frame the part that varies, so the size is
        // 19 plus the names in beforeAtlas, for example 21 with only the tutorial screen added.
        ASSERT_EQ(files.size(), 18u + c.beforeAtlas.size() + 1) << c.active << c.startScreen;
        EXPECT_EQ(std::vector<std::string>(files.begin() + 17, files.end() - 2), c.beforeAtlas);
        EXPECT_EQ(files[files.size() - 2], "textures/shared/info_graphics_sheet.atf");
    }
    const auto preloaded = LoadingScreen::preloadedLayouts("worldMapScreen");
    ASSERT_EQ(preloaded.size(), 10u);
    EXPECT_EQ(preloaded[8], "dialogBackground");
    EXPECT_EQ(preloaded[9], "worldMapScreen");
}

TEST(LoadingScreenTest, AScreenWithoutAProgressBarTakesProgressWithoutOne)
{
    LoadingScreen screen;
    screen.init();
    EXPECT_EQ(screen.progressBar(), nullptr);
    // Without a bar the progress call must still return normally and leave the screen in its first
    // chunk.
    screen.onLoadProgress(0.5);
    EXPECT_EQ(screen.currentLoadingChunk(), 1);
    screen.dispose();
}

} // namespace
} // namespace rivetfall::ui::screen
