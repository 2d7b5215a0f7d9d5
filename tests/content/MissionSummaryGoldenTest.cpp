// The mission summary drawn in a window as a player sees it once its sequence has run: a won
// mission with keys, experience and prizes, a lost fight, and the level-up dialog over it. Frames
// from the middle of the won sequence (keys flying, the bar filling) are written beside the run's
// other frames for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/GoldenFrames.hpp"
#include "content/ShownSummary.hpp"
#include "platform/display/Screenshot.hpp"
#include "tindrel/ui/dialog/DialogBase.hpp"

namespace {

using namespace content::testing;

/// Pixels a frame may differ in: the spinner behind a prize turns with the clock.
constexpr int DIFFERING_PIXELS = 3000;

class MissionSummaryGolden : public ::testing::Test, public ShownSummary {
  protected:
    MissionSummaryGolden() : ShownSummary(false) {}

    void expectFrame(const std::string& golden)
    {
        const auto result = drawnFrameAgainstGolden(game, golden, DIFFERING_PIXELS);
        EXPECT_TRUE(result.matches) << result.message;
    }
    void writeFrame(const std::string& name)
    {
        std::filesystem::create_directories(RIVETFALL_FRAME_OUTPUT_DIR);
        game.framework().drawFrame();
        platform::display::Screenshot::writePng(*game.framework().context(),
                                                std::string(RIVETFALL_FRAME_OUTPUT_DIR) + "/" + name);
    }
};

TEST_F(MissionSummaryGolden, AWonMissionShowsItsKeysExperienceAndPrizes)
{
    auto mission = makeMission({R"("rewards": [)" + xp(5) + "," + botBucks(20) + "]"});
    mission->advance();
    mission->keysAttained = 3;
    mission->bestScore = 900;
    keyOrientations = {{{720, 16}, {44, 44}}, {{770, 16}, {44, 44}}, {{820, 16}, {44, 44}}};
    MissionCompleteInfo info;
    info.keysUnlocked = 2;
    info.startLevel = 3;
    info.startXP = 2;
    info.endLevel = 3;
    info.endXP = 14;
    info.totalXPEarned = 12;
    bool keyFlying = false;
    bool barFilling = false;
    ASSERT_TRUE(play(*mission, 0, true, info, [&] {
        const auto key = item<platform::display::DisplayObject>("keysWonDisplay.allKeys.key2");
        if (!keyFlying && key->visible() && key->scaleX() < 0.9) {
            keyFlying = true;
            writeFrame("summary_keys_flying.png");
        }
        if (!barFilling && text("xpBarGroup.xpStats") == "8 / 15") {
            barFilling = true;
            writeFrame("summary_xp_filling.png");
        }
        return summary->continueButtonIn();
    }));
    EXPECT_TRUE(keyFlying && barFilling);
    expectFrame("mission_summary_won.png");
}

TEST_F(MissionSummaryGolden, ALostFightShowsOnlyItsContinue)
{
    auto mission = makeMission({R"("rewards": [)" + botBucks(20) + "]"});
    MissionCompleteInfo info;
    info.startLevel = info.endLevel = 2;
    info.startXP = info.endXP = 6;
    ASSERT_TRUE(play(*mission, 0, false, info, [&] { return summary->continueButtonIn(); }));
    expectFrame("mission_summary_lost.png");
}

TEST_F(MissionSummaryGolden, ALevelUpOpensItsDialogOverTheSummary)
{
    auto mission = makeMission({R"("rewards": [])"});
    mission->advance();
    mission->keysAttained = 1;
    unspentPoints = 1;
    MissionCompleteInfo info;
    info.startLevel = 1;
    info.startXP = 3;
    info.endLevel = 2;
    info.endXP = 1;
    info.totalXPEarned = 3;
    int settled = 0;
    ASSERT_TRUE(play(*mission, 0, true, info, [&] {
        const auto dialog = std::dynamic_pointer_cast<tindrel::ui::dialog::DialogBase>(
            ScreenManager::instance().getCurrentScreen(ScreenManager::SCREEN_LAYER_DIALOG));
        // The dialog's fade-in, and the Continue behind it, have settled.
        return dialog && dialog->btnYes() && dialog->btnYes()->touchable() && summary->continueButtonIn() &&
               ++settled > 20;
    }));
    expectFrame("mission_summary_level_up.png");
}

} // namespace
