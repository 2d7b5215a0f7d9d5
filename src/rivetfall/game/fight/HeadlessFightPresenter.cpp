/*
 * Turns each call of a fight's presentation into a log line and a timed callback, so that a fight
 * can run with no screen. Most calls write the line first through note and then hand their
 * callback to schedule, which puts it on one of the fight's clocks and remembers it in a pending
 * list. Nothing completes inside the call itself: control returns to the caller, and the callback
 * runs when its clock is advanced far enough. Entries leave the list as they fire, and the
 * destructor cancels those that remain.
 */
#include "rivetfall/game/fight/HeadlessFightPresenter.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "rivetfall/data/GameInfo.hpp"

namespace rivetfall::game::fight {

// Keeps a reference to the clocks, which must outlive the presenter. A negative step time counts
// as zero, so a countdown delay never lies in the past.
HeadlessFightPresenter::HeadlessFightPresenter(FightClocks& clocks, double countdownStepTime)
    : _clocks(clocks), _countdownStepTime(std::max(countdownStepTime, 0.0))
{
}

HeadlessFightPresenter::~HeadlessFightPresenter()
{
    // The scheduled calls capture this, so one left on a clock would run on a destroyed presenter.
    for (const auto& [clock, id] : _pending)
        clock->removeCall(id);
}

void HeadlessFightPresenter::note(const std::string& line)
{
    char time[32];
    // The time leads the line with three decimals, so a note at 1.5 s starts with "1.500 ".
    std::snprintf(time, sizeof time, "%.3f ", _clocks.elapsed());
    _log.push_back(time + line);
}

// An empty callback is accepted: the delay still runs and the entry is dropped, but nothing is
// called.
void HeadlessFightPresenter::schedule(FightClock& clock, double delay, Done done)
{
    // The id is known only once the call is scheduled; the call drops itself from the list.
    auto id = std::make_shared<FightClock::CallId>(0);
    FightClock* clockPtr = &clock;
    *id = clock.delayCall(delay, [this, id, clockPtr, done = std::move(done)] {
        // The entry goes before the callback runs, since the callback may schedule more calls or
        // destroy the presenter, and nothing here touches a member after it. Clock and id are
        // compared together, so equal ids on two clocks are not confused.
        std::erase_if(_pending, [&](const auto& entry) { return entry.first == clockPtr && entry.second == *id; });
        if (done)
            done();
    });
    // Added only after delayCall has returned, which relies on the clock never running a call from
    // inside delayCall, even at zero delay. Otherwise the erase would find nothing and a spent
    // entry would stay.
    _pending.emplace_back(clockPtr, *id);
}

void HeadlessFightPresenter::showCountdownStep(int step, bool last, Done done)
{
    note("countdown " + std::to_string(step));
    // With a step time of 0.5 s, a step completes after 0.5 s and the last one after 0.75 s.
    schedule(_clocks.tweens(SCREEN_CLOCK), _countdownStepTime + (last ? COUNTDOWN_FADE_OUT : 0.0), std::move(done));
}

void HeadlessFightPresenter::fadeInBoard(Done done)
{
    note("board fade in");
    schedule(_clocks.tweens(SCREEN_CLOCK), BOARD_FADE_IN, std::move(done));
}

void HeadlessFightPresenter::fadeOutBoard(Done done)
{
    note("board fade out");
    schedule(_clocks.tweens(SCREEN_CLOCK), BOARD_FADE_OUT, std::move(done));
}

void HeadlessFightPresenter::populateBoard(Done done)
{
    note("board populate");
    schedule(_clocks.tweens(SCREEN_CLOCK), 0.0, std::move(done));
}

void HeadlessFightPresenter::playAttack(int senderId, int targetId, const AttackPresentation&, Done onHit)
{
    note("attack " + std::to_string(senderId) + " on " + std::to_string(targetId));
    schedule(_clocks.animation(), 0.0, std::move(onHit));
}

void HeadlessFightPresenter::playSpecialAttack(int senderId, int targetId, const std::string& name, Done onHit)
{
    note("special " + name + " " + std::to_string(senderId) + " on " + std::to_string(targetId));
    schedule(_clocks.animation(), 0.0, std::move(onHit));
}

void HeadlessFightPresenter::playFinishingBlow(int senderId, int targetId, const AttackPresentation&, Done onHit)
{
    note("finishing blow " + std::to_string(senderId) + " on " + std::to_string(targetId));
    schedule(_clocks.tweens(SCREEN_CLOCK), FINISHING_BLOW_HIT, std::move(onHit));
}

void HeadlessFightPresenter::throwBomb(int targetId, Done onLanded, Done onExploded)
{
    note("bomb at " + std::to_string(targetId));
    auto& clock = _clocks.tweens(SCREEN_CLOCK);
    schedule(clock, BOMB_FLIGHT, std::move(onLanded));
    // Both delays count from the throw, so the bomb lands at 0.5 s and explodes at 1.0 s, whatever
    // the landing callback does.
    schedule(clock, BOMB_FLIGHT + BOMB_FUSE, std::move(onExploded));
}

void HeadlessFightPresenter::returnRobotToOrigin(Done done)
{
    note("robot return");
    schedule(_clocks.tweens(SCREEN_CLOCK), RETURN_TO_ORIGIN, std::move(done));
}

void HeadlessFightPresenter::flyMovesElement(Done done)
{
    note("moves element");
    schedule(_clocks.tweens(SCREEN_CLOCK), MOVES_ELEMENT_FLIGHT, std::move(done));
}

void HeadlessFightPresenter::showBonusStats(int score, int coins, Done onShown)
{
    note("bonus stats " + std::to_string(score) + " " + std::to_string(coins));
    schedule(_clocks.tweens(SCREEN_CLOCK), BONUS_STATS_FADE_IN, std::move(onShown));
}

void HeadlessFightPresenter::showTextEffect(const std::string& layout, Done done)
{
    note("text " + layout);
    schedule(_clocks.tweens(SCREEN_CLOCK), 0.0, std::move(done));
}

void HeadlessFightPresenter::wait(double seconds, Done done)
{
    char text[32];
    std::snprintf(text, sizeof text, "wait %.3f", seconds);
    note(text);
    schedule(_clocks.loop(), seconds, std::move(done));
}

void HeadlessFightPresenter::waitForNextOpponent(Done done)
{
    note("next opponent");
    schedule(_clocks.tweens(SCREEN_CLOCK), NEXT_OPPONENT_DELAY, std::move(done));
}

void HeadlessFightPresenter::offerExtraMoves(std::function<void(int)> accept, Done decline)
{
    note("offer extra moves");
    // The answer is asked when the offer is answered, so it sees the fight as it then stands.
    schedule(_clocks.loop(), 0.0, [this, accept = std::move(accept), decline = std::move(decline)] {
        // Without an answer function the count is 0, and zero or a negative count declines, so
        // exactly one of the two callbacks runs.
        const int moves = _offerAnswer ? _offerAnswer() : 0;
        note(moves > 0 ? "offer accepted " + std::to_string(moves) : "offer declined");
        if (moves > 0)
            accept(moves);
        else
            decline();
    });
}

void HeadlessFightPresenter::showFightEnd(bool playerWon, bool outOfMoves, Done done)
{
    // A win takes precedence in the log: outOfMoves is looked at only for a lost fight.
    note(playerWon ? "fight won" : outOfMoves ? "fight lost out of moves" : "fight lost");
    // The win sequence's waits run on the action queue's clock; the lose sequence waits for the
    // board's fade-out on the screen's.
    if (playerWon)
        schedule(_clocks.loop(), WIN_SEQUENCE, std::move(done));
    else
        schedule(_clocks.tweens(SCREEN_CLOCK), LOSE_SEQUENCE, std::move(done));
}

void HeadlessFightPresenter::showBonusRound(int round, int tiles, Done onHit)
{
    note("bonus round " + std::to_string(round) + " of " + std::to_string(tiles));
    // The hit comes 0.3 + 0.25 = 0.55 s after the call.
    schedule(_clocks.loop(), BONUS_ROUND_HIT, std::move(onHit));
}

void HeadlessFightPresenter::showLowHealthWarning(bool shown)
{
    note(shown ? "low health warning" : "low health warning off");
}

void HeadlessFightPresenter::showSummary(int status, const data::MissionCompleteInfo* record, Done continued)
{
    // A null record, or one whose flag is not set, counts as not out of moves.
    const bool outOfMoves = record && record->outOfMoves.value_or(false);
    note("summary " + std::to_string(status) + (outOfMoves ? " out of moves" : ""));
    schedule(_clocks.loop(), 0.0, std::move(continued));
}

} // namespace rivetfall::game::fight
