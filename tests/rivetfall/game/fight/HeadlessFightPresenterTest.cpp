/*
 * Checks when the headless presenter reports its calls as done, and what it writes to its own log,
 * by stepping the fight's clocks by hand. Most tests start several calls at time zero through
 * Timeline, whose callbacks note the step they arrive in, then advance the clocks and compare the
 * arrivals. Completions on the screen's tween clock and on the loop clock can thus be told apart
 * by order, by a pause and by what remains pending.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rivetfall/game/fight/FightClocks.hpp"
#include "rivetfall/game/fight/HeadlessFightPresenter.hpp"

using rivetfall::game::fight::FightClocks;
using rivetfall::game::fight::HeadlessFightPresenter;
using testing::ElementsAre;

namespace {

// Steps the clocks by 1/32 s, a step that sums without rounding, and notes in which step each
// completion came.
struct Timeline {
    // Keeps a reference to the clocks, and the callbacks from note point back to this object, so
    // both must outlive every call still pending.
    explicit Timeline(FightClocks& clocks) : clocks(clocks) {}
    HeadlessFightPresenter::Done note(const std::string& what)
    {
        return [this, what] {
            // Turns the elapsed seconds back into a step number: 0.5 s gives "16".
            heard.push_back(what + " " + std::to_string(static_cast<int>(clocks.elapsed() * 32 + 0.5)));
        };
    }
    void run(double seconds)
    {
        // The count is rounded before the loop, so 2.5 s makes exactly 80 steps.
        for (int step = 0; step < static_cast<int>(seconds * 32 + 0.5); ++step)
            clocks.advance(1.0 / 32);
    }
    FightClocks& clocks;
    std::vector<std::string> heard;
};

} // namespace

// Times below are in steps of 1/32 s; a duration that is no whole number of steps ends in the step after.
TEST(HeadlessFightPresenterTest, EachCallCompletesAfterTheScreensDuration)
{
    // The step time of 0.5 s is 16 steps, and the last countdown step takes 0.25 s more, so it
    // ends at 24. Calls that end at 1 wait for the first advance instead of completing inside the
    // call. The text comes before the attack there, although it was started after it, because the
    // two run on different clocks.
    FightClocks clocks;
    HeadlessFightPresenter presenter(clocks, 0.5);
    Timeline t(clocks);
    presenter.showCountdownStep(3, false, t.note("step"));
    presenter.showCountdownStep(0, true, t.note("last step"));
    presenter.fadeInBoard(t.note("fade in"));
    presenter.fadeOutBoard(t.note("fade out"));
    presenter.throwBomb(1, t.note("bomb landed"), t.note("bomb exploded"));
    presenter.playFinishingBlow(0, 1, {}, t.note("finishing hit"));
    presenter.returnRobotToOrigin(t.note("returned"));
    presenter.flyMovesElement(t.note("element"));
    presenter.showBonusStats(120, 4, t.note("bonus shown"));
    presenter.waitForNextOpponent(t.note("next opponent"));
    presenter.wait(0.25, t.note("queue wait"));
    presenter.populateBoard(t.note("populated"));
    presenter.playAttack(0, 1, {}, t.note("attack hit"));
    presenter.showTextEffect("textEffect_victory", t.note("text"));
    t.run(2.5);
    EXPECT_THAT(t.heard,
                ElementsAre("populated 1", "text 1", "attack hit 1", "bonus shown 4", "fade in 8", "queue wait 8",
                            "element 10", "step 16", "bomb landed 16", "returned 16", "last step 24", "fade out 32",
                            "bomb exploded 32", "finishing hit 39", "next opponent 64"))
        << "within one step the screen's tweens run before the animation and loop clocks";
}

TEST(HeadlessFightPresenterTest, TheScreensTweensStopDuringAPauseWhileQueueWaitsGoOn)
{
    FightClocks clocks;
    HeadlessFightPresenter presenter(clocks, 0.5);
    Timeline t(clocks);
    presenter.fadeOutBoard(t.note("fade out"));
    presenter.wait(1.0, t.note("queue wait"));
    // Both calls last one second. The wait ends at step 32 during the pause, while the fade gets
    // its 32 steps only after the pause and ends at 64.
    clocks.setTweensPaused(true);
    t.run(1.0);
    clocks.setTweensPaused(false);
    t.run(1.0);
    EXPECT_THAT(t.heard, ElementsAre("queue wait 32", "fade out 64"));
    EXPECT_THAT(presenter.log(), ElementsAre("0.000 board fade out", "0.000 wait 1.000"));
}

TEST(HeadlessFightPresenterTest, CallsStillPendingAreDroppedWithThePresenter)
{
    FightClocks clocks;
    // Declared before the presenter, whose pending callbacks refer to it.
    Timeline t(clocks);
    auto presenter = std::make_unique<HeadlessFightPresenter>(clocks, 0.5);
    presenter->fadeOutBoard(t.note("fade out"));
    presenter->wait(1.0, t.note("queue wait"));
    presenter->throwBomb(1, t.note("landed"), t.note("exploded"));
    t.run(0.5);
    // Half a second in, the bomb has landed but not exploded, and the fade and the wait are
    // halfway. The run that follows is long enough for all three to be heard if they had survived,
    // and the two counts of zero show that the clocks no longer hold them.
    presenter.reset();
    t.run(2.0);
    EXPECT_THAT(t.heard, ElementsAre("landed 16"));
    EXPECT_EQ(clocks.loop().pendingCalls(), 0u);
    EXPECT_EQ(clocks.tweens(HeadlessFightPresenter::SCREEN_CLOCK).pendingCalls(), 0u);
}

TEST(HeadlessFightPresenterTest, AFullCountdownOfStepTimeTEndsFourStepsAndAQuarterSecondAfterItsStart)
{
    FightClocks clocks;
    HeadlessFightPresenter presenter(clocks, 0.75);
    Timeline t(clocks);
    // A std::function, so that the lambda can call itself by name. The callback copies shown,
    // because that parameter is gone by the time the clock runs it; the rest is captured by
    // reference and lives until the test ends.
    std::function<void(int)> step = [&](int shown) {
        const bool last = shown == 0;
        presenter.showCountdownStep(
            shown, last, last ? t.note("match start") : [&, shown] { step(shown - 1); });
    };
    step(3);
    t.run(4.0);
    EXPECT_THAT(t.heard, ElementsAre("match start 104")) << "(4 x 0.75 + 0.25) x 32";
    EXPECT_THAT(presenter.log(),
                ElementsAre("0.000 countdown 3", "0.750 countdown 2", "1.500 countdown 1", "2.250 countdown 0"));
}

TEST(HeadlessFightPresenterTest, TheEndOfAFightTheBonusRoundsAndTheSummaryTakeTheirSequencesTimes)
{
    FightClocks clocks;
    HeadlessFightPresenter presenter(clocks, 0.5);
    Timeline t(clocks);
    // All four start together, so they are heard by length, not by order of call: a won fight
    // takes 64 steps, two seconds, and a lost one 32. The presenter's log keeps the order of the
    // calls.
    presenter.showFightEnd(true, false, t.note("won"));
    presenter.showFightEnd(false, true, t.note("lost"));
    presenter.showBonusRound(1, 2, t.note("bonus hit"));
    presenter.showSummary(-1, nullptr, t.note("continued"));
    t.run(2.5);
    EXPECT_THAT(t.heard, ElementsAre("continued 1", "bonus hit 18", "lost 32", "won 64"));
    EXPECT_THAT(presenter.log(), ElementsAre("0.000 fight won", "0.000 fight lost out of moves",
                                             "0.000 bonus round 1 of 2", "0.000 summary -1"));
}

TEST(HeadlessFightPresenterTest, TheOfferIsAnsweredAtTheNextAdvanceByItsAnswerAndDeclinedWithoutOne)
{
    FightClocks clocks;
    HeadlessFightPresenter presenter(clocks, 0.5);
    // Timeline's callbacks take no argument, so this test collects the answers itself to see the
    // number of moves accepted.
    std::vector<std::string> heard;
    auto offer = [&] {
        presenter.offerExtraMoves([&](int moves) { heard.push_back("accepted " + std::to_string(moves)); },
                                  [&] { heard.push_back("declined"); });
    };
    offer();
    // The answer must not arrive inside the call, even with no answer function set.
    EXPECT_TRUE(heard.empty());
    clocks.advance(1.0 / 32);
    int answer = 0;
    // Captures the variable by reference, so the later change to 5 is seen; a value taken when the
    // offer opened would have been 0.
    presenter.setOfferAnswer([&answer] { return answer; });
    offer();
    answer = 5; // read when the offer is answered, not when it opens
    clocks.advance(1.0 / 32);
    EXPECT_THAT(heard, ElementsAre("declined", "accepted 5"));
    EXPECT_THAT(presenter.log(), ElementsAre("0.000 offer extra moves", "0.031 offer declined",
                                             "0.031 offer extra moves", "0.062 offer accepted 5"));
}
