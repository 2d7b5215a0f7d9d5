#pragma once
#include <array>
#include <memory>
#include <string>

#include "rivetfall/game/fight/IFightPresenter.hpp"

namespace rivetfall::ui::screen::robot {

class BattleRobot;

/// Presents a fight's robots on the screen: the rules' attacks, specials, finishing blows, return
/// moves, bonus strikes and fight ends play on the two battle robots, and every call goes on to the
/// presenter it wraps (the board's, the texts', the waits') unless a robot times it. An attack lands
/// at its animation's "contact" when the sender's robot is ready, else on the wrapped presenter's
/// timing, so a fight goes on the same way whatever is on the screen: the rules decide, this only
/// says when.
///
/// Ownership: the wrapped presenter must outlive this one; the robots are watched, not kept (a robot
/// that has gone away leaves its calls to the wrapped presenter).
class BattleRobotPresenter : public rivetfall::game::fight::IFightPresenter {
  public:
    /// The centring slide of the finishing blow and the return after it (seconds).
    static constexpr double CENTRING_TIME = 0.5;
    static constexpr double RETURN_TIME = 0.5;

    explicit BattleRobotPresenter(rivetfall::game::fight::IFightPresenter& inner);

    /// The battle robot of player id 0 or 1 (null: none).
    void setRobot(int playerId, const std::shared_ptr<BattleRobot>& robot);
    /// The ready battle robot of that player id, or null.
    std::shared_ptr<BattleRobot> readyRobot(int playerId) const;

    void showCountdownStep(int step, bool last, Done done) override;
    void fadeInBoard(Done done) override;
    void fadeOutBoard(Done done) override;
    void populateBoard(Done done) override;
    void playAttack(int senderId, int targetId, const rivetfall::game::fight::AttackPresentation& attack, Done onHit) override;
    void playSpecialAttack(int senderId, int targetId, const std::string& name, Done onHit) override;
    void playFinishingBlow(int senderId, int targetId, const rivetfall::game::fight::AttackPresentation& attack,
                           Done onHit) override;
    void throwBomb(int targetId, Done onLanded, Done onExploded) override;
    void returnRobotToOrigin(Done done) override;
    void flyMovesElement(Done done) override;
    void showBonusStats(int score, int coins, Done onShown) override;
    void showTextEffect(const std::string& layout, Done done) override;
    void wait(double seconds, Done done) override;
    void waitForNextOpponent(Done done) override;
    void offerExtraMoves(std::function<void(int extraMoves)> accept, Done decline) override;
    void showFightEnd(bool playerWon, bool outOfMoves, Done done) override;
    void showBonusRound(int round, int tiles, Done onHit) override;
    void showSummary(int status, const data::MissionCompleteInfo* record, Done continued) override;
    void showLowHealthWarning(bool shown) override;

  private:
    static void playAttackOn(BattleRobot& robot, const rivetfall::game::fight::AttackPresentation& attack, Done onHit);

    rivetfall::game::fight::IFightPresenter& _inner;
    std::array<std::weak_ptr<BattleRobot>, 2> _robots;
};

} // namespace rivetfall::ui::screen::robot
