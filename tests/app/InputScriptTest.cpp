// Reading input scripts: the actions a script file gives, in tick order, and the line that
// makes a bad one fail.
#include <gtest/gtest.h>

#include <string>

#include "app/InputScript.hpp"
#include "platform/runtime/Error.hpp"
#include "support/TempFolder.hpp"

namespace {

using app::InputScript;

// Also covers what the reader passes over: a comment line, an empty line and spaces before the
// tick.
TEST(InputScriptTest, ReadsTapsMovesAndDragsAtStagePointsAndWidgetPathsInTickOrder)
{
    // The drag stands first among the actions but has the latest tick, so it must come out last.
    const InputScript script = InputScript::parse("# the first robot\n"
                                                  "\n"
                                                  "  90 drag 10,20 gameScreen.board.tile_0_1 30.5,-4 every 5\n"
                                                  "40 tap botSelectionScreen.selectBtn\n"
                                                  "40 move 0,0\n",
                                                  "demo.txt");
    const auto& a = script.actions();
    ASSERT_EQ(a.size(), 3u);
    // Stable by tick: the two actions of tick 40 keep their order.
    EXPECT_EQ(a[0].kind, InputScript::Kind::Tap);
    EXPECT_EQ(a[0].tick, 40);
    EXPECT_EQ(a[0].line, 4);
    ASSERT_EQ(a[0].targets.size(), 1u);
    EXPECT_EQ(a[0].targets[0].path, "botSelectionScreen.selectBtn");
    EXPECT_EQ(a[1].kind, InputScript::Kind::Move);
    // A target is either a widget path or a stage point; for a point the path stays unset.
    EXPECT_FALSE(a[1].targets[0].path);
    EXPECT_EQ(a[2].kind, InputScript::Kind::Drag);
    // The closing "every 5" sets the spacing and is not taken as targets, so three remain.
    EXPECT_EQ(a[2].ticksBetweenTargets, 5);
    ASSERT_EQ(a[2].targets.size(), 3u);
    // describe gives a target back as it was written in the script, for points and for paths.
    EXPECT_EQ(a[2].targets[0].describe(), "10,20");
    EXPECT_EQ(a[2].targets[1].describe(), "gameScreen.board.tile_0_1");
    // Stage points may have fractions and may lie outside the stage on the negative side.
    EXPECT_EQ(a[2].targets[2].x, 30.5);
    EXPECT_EQ(a[2].targets[2].y, -4);
    // Without "every" the targets of a drag are 2 ticks apart.
    EXPECT_EQ(InputScript::parse("5 drag a b\n", "s").actions()[0].ticksBetweenTargets, 2);
}

// These actions keep their numbers in fields of their own and have no targets. They are written
// out of order here too, so the checks follow the ticks 10, 20 and 30.
TEST(InputScriptTest, ReadsWhatTheWindowGoesThrough)
{
    const InputScript script = InputScript::parse("30 away 1800000\n10 resize 1024 640\n20 context-lost\n", "w");
    const auto& a = script.actions();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].kind, InputScript::Kind::Resize);
    EXPECT_EQ(a[0].width, 1024);
    EXPECT_EQ(a[0].height, 640);
    EXPECT_EQ(a[1].kind, InputScript::Kind::ContextLost);
    EXPECT_EQ(a[2].kind, InputScript::Kind::Away);
    // Milliseconds: 1800000 is half an hour.
    EXPECT_EQ(a[2].millis, 1800000);
    EXPECT_TRUE(a[2].targets.empty());
}

// The message starts with the name passed to parse, here "s", followed by the line, so a user can
// find the spot in the script.
TEST(InputScriptTest, ABadLineIsRefusedWithItsNumberAndWhy)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"tap 1,2", "s line 1: an action starts with its tick, a whole number, not \"tap\""},
        {"-3 tap 1,2", "s line 1: an action starts with its tick, a whole number, not \"-3\""},
        {"\n12", "s line 2: the tick is not followed by an action"},
        {"12 click 1,2",
         "s line 1: \"click\" is not an action; the actions are tap, move, drag, resize, away and context-lost"},
        {"12 resize 800", "s line 1: resize takes 2 numbers after it"},
        {"12 resize 0 600", "s line 1: a window side is a whole number of pixels from 1 to 16384, not \"0\""},
        {"12 away -5", "s line 1: away needs a whole number of milliseconds, not \"-5\""},
        {"12 context-lost now", "s line 1: context-lost takes nothing after it"},
        {"12 tap", "s line 1: tap takes one target, not 0"},
        {"12 move 1,2 3,4", "s line 1: move takes one target, not 2"},
        {"12 drag 1,2", "s line 1: drag takes two targets or more, not 1"},
        {"12 drag 1,2 3,4 every 0", "s line 1: every needs a whole number of ticks from 1 to 1000, not \"0\""},
        {"12 tap 1,y", "s line 1: \"1,y\" is not a stage point X,Y"},
        {"12 tap 5", "s line 1: \"5\" is neither a stage point X,Y nor a path of widget ids joined by dots"},
        {"12 tap a..b", "s line 1: \"a..b\" is neither a stage point X,Y nor a path of widget ids joined by dots"},
        {"12 tap a.", "s line 1: \"a.\" is neither a stage point X,Y nor a path of widget ids joined by dots"},
        {"12 tap 1,inf", "s line 1: \"1,inf\" is not a stage point X,Y"},
    };
    for (const auto& c : cases) {
        // Caught by hand so that the whole message can be compared and a text that is wrongly
        // accepted can be named. ADD_FAILURE does not leave the loop, so the remaining cases still
        // run.
        try {
            InputScript::parse(c.text, "s");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const platform::runtime::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(InputScriptTest, AFileThatCannotBeReadIsNamed)
{
    testing_support::TempFolder folder;
    try {
        // A folder exists under that path, so the error has to give the reason and not just say
        // that reading failed.
        InputScript::read(folder.path().string());
        ADD_FAILURE() << "a folder was read";
    } catch (const platform::runtime::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read " + folder.path().string() + ": it is a folder");
    }
}

} // namespace
