#pragma once
#include <functional>
#include <string>
#include <vector>

#include "rivetfall/game/fight/FightClocks.hpp"
#include "rivetfall/game/fight/IFightPresenter.hpp"

namespace rivetfall::game::fight {

/// Presents a fight without a screen: each call completes after the duration the screen would
/// take, on the fight's clocks (the screen's own tween list for its tweens and delays, the
/// animation clock for robot animations, the loop clock for the action queue's waits), and is
/// noted in a log. Calls without a duration of their own (the board's drop, a layout's text
/// effect, an attack animation's contact) complete at the next advance. Pending calls are
/// dropped with the presenter.
class HeadlessFightPresenter : public IFightPresenter {
  public:
    static inline const std::string SCREEN_CLOCK = "gameScreen";
    static constexpr double COUNTDOWN_FADE_OUT = 0.25;
    static constexpr double BOARD_FADE_IN = 0.25;
    static constexpr double BOARD_FADE_OUT = 1.0;
    static constexpr double FINISHING_BLOW_HIT = 1.2;
    static constexpr double BOMB_FLIGHT = 0.5;
    static constexpr double BOMB_FUSE = 0.5;
    static constexpr double RETURN_TO_ORIGIN = 0.5;
    static constexpr double MOVES_ELEMENT_FLIGHT = 0.3;
    static constexpr double BONUS_STATS_FADE_IN = 0.1;
    static constexpr double NEXT_OPPONENT_DELAY = 2.0;
    /// The win sequence's two one-second waits of the action queue (the refill and the victory
    /// text take no time of their own).
    static constexpr double WIN_SEQUENCE = 2.0;
    /// The lose sequence waits for the board's fade-out.
    static constexpr double LOSE_SEQUENCE = BOARD_FADE_OUT;
    /// A bonus round's strike lands after the element's flight and a 0.25 s wait.
    static constexpr double BONUS_ROUND_WAIT = 0.25;
    static constexpr double BONUS_ROUND_HIT = MOVES_ELEMENT_FLIGHT + BONUS_ROUND_WAIT;

    /// Answers an extra-moves offer: the moves to accept, 0 to decline.
    using OfferAnswer = std::function<int()>;

    /// `countdownStepTime` is the tweakable "countdownStepTime" (seconds).
    HeadlessFightPresenter(FightClocks& clocks, double countdownStepTime);
    ~HeadlessFightPresenter() override;
    HeadlessFightPresenter(const HeadlessFightPresenter&) = delete;
    HeadlessFightPresenter& operator=(const HeadlessFightPresenter&) = delete;

    void showCountdownStep(int step, bool last, Done done) override;
    void fadeInBoard(Done done) override;
    void fadeOutBoard(Done done) override;
    void populateBoard(Done done) override;
    void playAttack(int senderId, int targetId, const AttackPresentation& attack, Done onHit) override;
    void playSpecialAttack(int senderId, int targetId, const std::string& name, Done onHit) override;
    void playFinishingBlow(int senderId, int targetId, const AttackPresentation& attack, Done onHit) override;
    void throwBomb(int targetId, Done onLanded, Done onExploded) override;
    void returnRobotToOrigin(Done done) override;
    void flyMovesElement(Done done) override;
    void showBonusStats(int score, int coins, Done onShown) override;
    void showTextEffect(const std::string& layout, Done done) override;
    void wait(double seconds, Done done) override;
    void waitForNextOpponent(Done done) override;
    /// Answered at the next advance by the offer answer; without one it is declined.
    void offerExtraMoves(std::function<void(int extraMoves)> accept, Done decline) override;
    void showFightEnd(bool playerWon, bool outOfMoves, Done done) override;
    void showBonusRound(int round, int tiles, Done onHit) override;
    /// Goes on at the next advance, as a player who continues at once.
    void showSummary(int status, const data::MissionCompleteInfo* record, Done continued) override;
    void showLowHealthWarning(bool shown) override;

    void setOfferAnswer(OfferAnswer answer) { _offerAnswer = std::move(answer); }

    /// One line per call, in the order of the calls, with the clock's time in seconds.
    const std::vector<std::string>& log() const { return _log; }

    double countdownStepTime() const { return _countdownStepTime; }

  protected:
    /// Adds a line to the log.
    void note(const std::string& line);

  private:
    void schedule(FightClock& clock, double delay, Done done);

    FightClocks& _clocks;
    double _countdownStepTime;
    OfferAnswer _offerAnswer;
    std::vector<std::pair<FightClock*, FightClock::CallId>> _pending;
    std::vector<std::string> _log;
};

} // namespace rivetfall::game::fight
