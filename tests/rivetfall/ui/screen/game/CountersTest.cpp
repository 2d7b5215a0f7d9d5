// The key meter, the moves counter and the enemy's wait counter, following the events of a fight
// as the game relays them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/player/MissionInfo.hpp"
#include "rivetfall/game/agent/Agent.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"
#include "rivetfall/ui/screen/game/HudTestSupport.hpp"
#include "rivetfall/ui/screen/game/KeyMeter.hpp"
#include "rivetfall/ui/screen/game/MoveCounter.hpp"
#include "rivetfall/ui/screen/game/TotalMovesCounter.hpp"
#include "tindrel/ui/widget/TextField.hpp"

using hudtest::Value;
using rivetfall::ui::screen::game::KeyMeter;
using rivetfall::ui::screen::game::MoveCounter;
using rivetfall::ui::screen::game::TotalMovesCounter;
using testing::ElementsAre;

namespace {

// The meter finds its images by the ids key_0 to key_2. None has a position of its own, so the
// first key's global position equals the meter's.
const std::string KEY_METER = R"({"id": "keys", "classType": "com.quorvane.rivetfall.ui.screen.game.KeyMeter",
    "items": [{"id": "key_0", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "key"},
              {"id": "key_1", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "key"},
              {"id": "key_2", "classType": "com.quorvane.tindrel.ui.SpriteBase", "asset": "key"}]})";

// Two texts with a backing each: movesText for the mission's moves and kelvoMovesText for the
// kelvo turns, which are shown only while that mode runs.
const std::string MOVES = R"({"id": "moves", "classType": "com.quorvane.rivetfall.ui.screen.game.TotalMovesCounter",
    "items": [{"id": "countdownBorder", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "movesText", )" +
                          hudtest::TEXT + R"(},
              {"id": "kelvoMovesCounterBG", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "kelvoMovesText", )" +
                          hudtest::TEXT + R"(}]})";

// titleText takes its wording from the kind of wait, turns or time.
const std::string WAIT = R"({"id": "wait", "classType": "com.quorvane.rivetfall.ui.screen.game.MoveCounter",
    "items": [{"id": "countdownBg", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "countdownText", )" +
                         hudtest::TEXT + R"(},
              {"id": "titleBg", "classType": "com.quorvane.tindrel.ui.SpriteBase"},
              {"id": "titleText", )" +
                         hudtest::TEXT + R"(}]})";

using CountersTest = hudtest::HudTest;

} // namespace

TEST_F(CountersTest, EachKeyFillsFromTheBottomBetweenItsLevelsAndOnlyThreeAreShown)
{
    assets->add("key", 40, 40);
    const auto keys = build<KeyMeter>(KEY_METER);
    struct Case {
        std::vector<double> levels;
        int score;
        std::vector<double> shown; // the height of each key shown, 0 for a hidden key
    };
    // A key fills from the level before it, or from 0, up to its own. A score of 175 lies halfway
    // between 100 and 250, so the second key is 20 of 40 high. Two equal levels leave no span to
    // fill, and the second of those keys stays hidden even at that score. A fourth level has no
    // key, and a key without a level stays hidden.
    const Case cases[] = {
        {{100, 250, 500}, 175, {40, 20, 0}},        {{100, 250, 500}, 0, {0, 0, 0}},
        {{100, 250, 500}, 250, {40, 40, 0}},        {{100, 100, 500}, 100, {40, 0, 0}},
        {{100, 200, 300, 400}, 1000, {40, 40, 40}}, {{100}, 50, {20, 0, 0}},
    };
    for (const Case& c : cases) {
        // All cases share one widget, so setup has to replace the levels and looks of the case
        // before, including a change in the number of levels.
        keys->setup(c.levels);
        send("SCORE_CHANGED", Value::map({{"score", c.score}}));
        EXPECT_EQ(keys->score(), c.score);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& key = keys->keyImages()[i];
            EXPECT_EQ(key->visible(), c.shown[i] > 0) << c.score << " key " << i;
            // A hidden key's clip is left open; only a key on show must have its rectangle,
            // measured up from the bottom edge at 40.
            if (c.shown[i] > 0) {
                EXPECT_EQ(key->clipRect(), (platform::display::Rectangle{0, 40 - c.shown[i], 40, c.shown[i]}))
                    << c.score << " key " << i;
            }
        }
    }
    keys->setX(100);
    keys->setY(20);
    // The last case shows a single half-filled key, yet all three orientations come back and the
    // first has the full 40 by 40 size. The result describes the places of the keys and not what
    // is filled of them.
    const auto orientations = keys->globalKeyOrientations();
    ASSERT_EQ(orientations.size(), 3u);
    EXPECT_EQ(orientations[0].position, (platform::display::Point{100, 20}));
    EXPECT_EQ(orientations[0].size, (platform::display::Point{40, 40}));
}

TEST_F(CountersTest, TheMovesCounterShowsTheMissionsMovesAndTheKelvoTurnsWhileKelvoModeRuns)
{
    rivetfall::data::player::MissionInfo mission(
        std::make_shared<rivetfall::data::MissionData>("mission", Value::parse(R"({"totalMoves": 20})")));
    const auto moves = build<TotalMovesCounter>(MOVES);
    moves->setup(mission);
    EXPECT_EQ(moves->movesText()->text(), "20");
    EXPECT_FALSE(moves->frenzyBackground()->visible());
    // A second of frames brings the border to its resting alpha of 1, the baseline against which
    // the pulse is judged below.
    frames(*moves, 30);
    EXPECT_EQ(moves->border()->alpha(), 1);

    // The enemy's turn changes no moves: no pulse.
    send("TURN_COMPLETE", Value::map({{"playerId", 1}}));
    frames(*moves, 1);
    EXPECT_EQ(moves->border()->alpha(), 1);

    send("ACTIVATE_FRENZY", Value::map({{"playerId", 0}, {"numTurns", 3}}));
    EXPECT_TRUE(moves->frenzyBackground()->visible());
    EXPECT_EQ(moves->frenzyMovesText()->text(), "3");
    // The mission gets its new count before the event, so that the counter finds 19 when it
    // refreshes. The kelvo count has no such source here and drops from 3 to 2 on the player's
    // turn event alone.
    mission.setRemainingMoves(19);
    send("TURN_COMPLETE", Value::map({{"playerId", 0}}));
    frames(*moves, 1);
    EXPECT_EQ(moves->movesText()->text(), "19");
    EXPECT_EQ(moves->frenzyMovesText()->text(), "2");
    EXPECT_LT(moves->border()->alpha(), 1) << "the border pulses";
    send("DEACTIVATE_FRENZY", Value::map({{"playerId", 0}}));
    EXPECT_FALSE(moves->frenzyMovesText()->visible());

    // Taking 50 from 19 stops at 0, in the text and in the mission's own count alike.
    moves->decreaseMoves(50);
    EXPECT_EQ(moves->movesText()->text(), "0");
    EXPECT_EQ(mission.remainingMoves(), 0);
}

TEST_F(CountersTest, TheWaitCounterBindsItselfToTheEnemysWaitAndCountsItDown)
{
    const auto counter = build<MoveCounter>(WAIT);
    EXPECT_FALSE(counter->visible());
    const auto player = robot(0);
    const auto enemy = robot(1);
    // One way of waiting, with the texts expected at the start and after each step. seconds has
    // one entry fewer than texts, because the first text is read before time advances.
    struct Case {
        std::string args;
        std::vector<double> seconds; // the fight's time advanced before each later reading; none: turns
        std::vector<std::string> texts;
        std::string title;
    };
    const Case cases[] = {
        {"[3]", {}, {"3", "2", "1", "0"}, "Moves"},
        {R"([3, "timer"])", {0.4, 0.6, 1.0}, {"3", "3", "2", "1"}, "Time"},
    };
    for (const Case& c : cases) {
        enemy->setAgent(rivetfall::testing::agentData(R"([{"actions": [)" +
                                                      rivetfall::testing::action("WaitAgentAction", c.args) + "]}]"),
                        player);
        // The agent has to be in place before this event, since the counter looks for the enemy's
        // wait when the match starts.
        send("MATCH_START");
        EXPECT_TRUE(counter->visible()) << c.args;
        EXPECT_EQ(counter->titleText()->text(), c.title);
        EXPECT_FALSE(counter->titleText()->visible());
        std::vector<std::string> texts{counter->countdownText()->text()};
        for (std::size_t i = 1; i < c.texts.size(); ++i) {
            if (c.seconds.empty())
                send("TURN_COMPLETE", Value::map({{"playerId", 0}}));
            else
                fight->clocks().advance(c.seconds[i - 1]);
            texts.push_back(counter->countdownText()->text());
        }
        EXPECT_EQ(texts, c.texts) << c.args;
        // The finished wait is disposed before the next case gives the same enemy a new agent, so
        // only one wait runs at a time.
        enemy->agent()->dispose();
    }
    // The timer case ended at 1, so the counter has to be fully visible here; the fade comes only
    // from the count of 0 that follows.
    frames(*counter, 10);
    EXPECT_EQ(counter->alpha(), 1) << "counting above 0";
    counter->updateCount(0);
    frames(*counter, 10);
    EXPECT_EQ(counter->alpha(), 0) << "a count of 0 fades the counter out";

    // A timer's milliseconds read as the whole seconds left, rounded up; turns as whole turns.
    const std::pair<double, const char*> timer[] = {{2600, "3"}, {2000, "2"}, {0.5, "1"}, {0, "0"}, {-40, "0"}};
    for (const auto& [millis, text] : timer)
        EXPECT_EQ(MoveCounter::countText(millis, true), text) << millis;
    // Turns are cut down and not rounded up, so 2.7 shows 2.
    EXPECT_EQ(MoveCounter::countText(2.7, false), "2");
    EXPECT_EQ(MoveCounter::countText(-1, false), "0");
}
