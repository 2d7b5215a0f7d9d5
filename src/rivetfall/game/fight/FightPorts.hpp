#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rivetfall::game {
class GameTile;
}

namespace rivetfall::game::fight {

/// The kelvo meter as the fight controller uses it: a scored chain goes in, and the score
/// multiplier in force after it comes out.
class IKelvoMeter {
  public:
    virtual ~IKelvoMeter() = default;
    /// Adds a scored chain of the player, drawn `moveTime` seconds after the last refill landed.
    virtual void addChain(const std::vector<std::shared_ptr<GameTile>>& chain, double moveTime) = 0;
    virtual double currentScoreMultiplier() const = 0;
    /// Full or in use.
    virtual bool active() const = 0;
    /// Empties a meter that is not full, at a countdown step.
    virtual void resetUnlessFull() = 0;
    /// The kelvo strength and coin rates go back to their plain values (kelvo mode cut short).
    virtual void resetRates() = 0;
};

/// The power-up meters as the fight controller uses them: energy chains charge them.
class IPowerUpMeters {
  public:
    virtual ~IPowerUpMeters() = default;
    virtual void addEnergy(int playerId, double strength) = 0;
};

/// What the fight shows, each with a completion callback that the presenter runs when the
/// picture is done (a headless presenter after the durations of the pictures, on the fight's clock).
class IFightPresenter {
  public:
    using Done = std::function<void()>;
    virtual ~IFightPresenter() = default;
    /// One countdown step: 0 "3", 1 "2", 2 "1", 3 "fight".
    virtual void showCountdownStep(int step) = 0;
    /// The extra-moves offer; exactly one of the answers is called.
    virtual void offerExtraMoves(std::function<void(int extraMoves)> accept, Done decline) = 0;
    /// A bomb flies from the thrower's board to its target; `landed` when it explodes.
    virtual void throwBomb(int throwerId, int powerUpType, Done landed) = 0;
    /// The end of a fight: won or lost, and whether the player ran out of moves.
    virtual void showFightEnd(bool playerWon, bool outOfMoves, Done done) = 0;
    /// One bonus round's hit.
    virtual void showBonusRound(int round, int tiles, Done done) = 0;
    /// The mission summary; `status` 1 won, 0 lost, -1 a break point. `continued` goes on.
    virtual void showSummary(int status, Done continued) = 0;
};

/// The mission run as the fight controller reports to it and reads from it.
class IFightRun {
  public:
    virtual ~IFightRun() = default;
    virtual int remainingMoves() const = 0;
    virtual void setRemainingMoves(int moves) = 0;
    /// Adds the chain's score under the multiplier; the whole-number score added.
    virtual int addSelectionScore(const std::vector<std::shared_ptr<GameTile>>& chain, double multiplier) = 0;
    virtual void recordChain(int length) = 0;
    virtual void recordHitStreak(int streak) = 0;
    virtual void addMatchBotBucks(int amount) = 0;
    virtual void addMatchXP(int amount) = 0;
    /// Opens the record of a fight against a new opponent.
    virtual void startMatch() = 0;
    virtual bool matchOpen() const = 0;
    virtual void addMatchMillis(int millis) = 0;
    /// Closes the record of the current fight.
    virtual void finishMatch() = 0;
    virtual void finishMission(bool playerWon) = 0;
    /// What comes after a won fight.
    enum class NextStep { SameStep, NewStep, BreakPoint, MissionOver };
    virtual NextStep advance() = 0;
};

} // namespace rivetfall::game::fight
