// What the mission summary's experience bar plays for a run, level by level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rivetfall/ui/screen/menu/MissionSummaryScreen.hpp"

namespace rivetfall::ui::screen::menu {
namespace {

// A fill is made for each level touched, even one with no points to add, so the last fill always
// exists and is the only one without levelUp.
TEST(MissionSummaryScreenTest, TheBarFillsTheRestOfEachLevelGainedThenThePointsOfTheLastAtATenthOfASecondAPoint)
{
    using Fill = MissionSummaryScreen::XPFill;
    struct Case {
        std::string name;
        int startLevel, startXP, endLevel, endXP;
        std::vector<Fill> fills;
    };
    // In the first case 7 of level 2's 10 points remain (0.7 s), level 3 takes all 15 (1.5 s) and
    // level 4 stops at 6 (0.6 s). Ending exactly on a new level still gives a closing fill from 0
    // to 0.
    const std::vector<Case> cases{
        {"two levels gained", 2, 3, 4, 6, {{2, 3, 10, 0.7, true}, {3, 0, 15, 1.5, true}, {4, 0, 6, 0.6, false}}},
        {"within one level", 3, 4, 3, 9, {{3, 4, 9, 0.5, false}}},
        {"nothing gained: a fill of no time", 5, 7, 5, 7, {{5, 7, 7, 0.0, false}}},
        {"from level 50 every level needs 250", 50, 0, 51, 0, {{50, 0, 250, 25.0, true}, {51, 0, 0, 0.0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fills = MissionSummaryScreen::xpFills(c.startLevel, c.startXP, c.endLevel, c.endXP);
        // Stops here on a wrong count, because the loop indexes both lists together.
        ASSERT_EQ(fills.size(), c.fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) {
            EXPECT_EQ(fills[i].level, c.fills[i].level);
            EXPECT_EQ(fills[i].from, c.fills[i].from);
            EXPECT_EQ(fills[i].to, c.fills[i].to);
            EXPECT_NEAR(fills[i].seconds, c.fills[i].seconds, 1e-9);
            EXPECT_EQ(fills[i].levelUp, c.fills[i].levelUp);
        }
    }
}

} // namespace
} // namespace rivetfall::ui::screen::menu
