/*
 * Wraps another fight presenter and lets the robots on the screen act out the parts they can.
 * Every call arrives here first; most go straight on to the inner presenter. For attacks and
 * specials a ready robot replaces the inner presenter and takes over the hit callback, while in
 * the other robot scenes it only plays along and the inner presenter keeps the timing. Robots are
 * held weakly and looked up on each call, so a missing one just leaves the scene to the inner
 * presenter.
 */
#include "rivetfall/ui/screen/robot/BattleRobotPresenter.hpp"

#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"

namespace rivetfall::ui::screen::robot {

// The inner presenter is not owned and has to outlive this one.
BattleRobotPresenter::BattleRobotPresenter(game::fight::IFightPresenter& inner) : _inner(inner)
{
}

void BattleRobotPresenter::setRobot(int playerId, const std::shared_ptr<BattleRobot>& robot)
{
    // Other ids are ignored, as they would index outside the two slots. A null robot empties its
    // slot.
    if (playerId == 0 || playerId == 1)
        _robots[static_cast<std::size_t>(playerId)] = robot;
}

std::shared_ptr<BattleRobot> BattleRobotPresenter::readyRobot(int playerId) const
{
    if (playerId != 0 && playerId != 1)
        return nullptr;
    auto robot = _robots[static_cast<std::size_t>(playerId)].lock();
    // A robot counts only while it is alive, not disposed and has its puppet, so one that is still
    // loading is treated like none at all.
    return robot && !robot->disposed() && robot->puppet() ? robot : nullptr;
}

void BattleRobotPresenter::playAttackOn(BattleRobot& robot, const game::fight::AttackPresentation& attack, Done onHit)
{
    // The combo is only borrowed from the attack for this call. Without one the names are empty
    // and playAttackAnim() goes by tile type and strength; names a combo lacks become empty
    // strings as well.
    const game::board::TileCombo* combo = attack.combo.get();
    robot.playAttackAnim(
        attack.tileType, combo != nullptr, combo ? combo->activateAnimName().value_or("") : std::string(),
        combo ? combo->activateSoundName().value_or("") : std::string(), attack.strength, std::move(onHit));
}

void BattleRobotPresenter::showCountdownStep(int step, bool last, Done done)
{
    _inner.showCountdownStep(step, last, std::move(done));
}

void BattleRobotPresenter::fadeInBoard(Done done)
{
    _inner.fadeInBoard(std::move(done));
}

void BattleRobotPresenter::fadeOutBoard(Done done)
{
    _inner.fadeOutBoard(std::move(done));
}

void BattleRobotPresenter::populateBoard(Done done)
{
    _inner.populateBoard(std::move(done));
}

void BattleRobotPresenter::playAttack(int senderId, int targetId, const game::fight::AttackPresentation& attack,
                                      Done onHit)
{
    // Exactly one side receives onHit, the robot or the inner presenter, since both together would
    // report the hit twice.
    if (const auto robot = readyRobot(senderId)) {
        playAttackOn(*robot, attack, std::move(onHit));
        return;
    }
    _inner.playAttack(senderId, targetId, attack, std::move(onHit));
}

void BattleRobotPresenter::playSpecialAttack(int senderId, int targetId, const std::string& name, Done onHit)
{
    if (const auto robot = readyRobot(senderId)) {
        robot->playSpecialAttackAnim(std::move(onHit));
        return;
    }
    _inner.playSpecialAttack(senderId, targetId, name, std::move(onHit));
}

void BattleRobotPresenter::playFinishingBlow(int senderId, int targetId, const game::fight::AttackPresentation& attack,
                                             Done onHit)
{
    // The blow's hit keeps its fixed time on the screen's clock; the robot slides to the centre
    // and strikes on the way.
    if (const auto robot = readyRobot(senderId)) {
        const std::weak_ptr<BattleRobot> weak = robot;
        // The attack is copied because the slide ends after this call has returned, when the
        // reference may no longer be valid. The strike gets an empty callback, as onHit goes to
        // the inner presenter below. The robot may be gone by then, hence the weak pointer and the
        // second check.
        robot->playCenteringAnim(CENTRING_TIME, [weak, attack] {
            if (const auto self = weak.lock(); self && !self->disposed())
                playAttackOn(*self, attack, {});
        });
    }
    _inner.playFinishingBlow(senderId, targetId, attack, std::move(onHit));
}

void BattleRobotPresenter::throwBomb(int targetId, Done onLanded, Done onExploded)
{
    _inner.throwBomb(targetId, std::move(onLanded), std::move(onExploded));
}

void BattleRobotPresenter::returnRobotToOrigin(Done done)
{
    // Only player 0 walks back. The slide has no callback, so done depends on the inner presenter
    // alone.
    if (const auto robot = readyRobot(0))
        robot->playReturnToOriginAnim(RETURN_TIME);
    _inner.returnRobotToOrigin(std::move(done));
}

void BattleRobotPresenter::flyMovesElement(Done done)
{
    _inner.flyMovesElement(std::move(done));
}

void BattleRobotPresenter::showBonusStats(int score, int coins, Done onShown)
{
    _inner.showBonusStats(score, coins, std::move(onShown));
}

void BattleRobotPresenter::showTextEffect(const std::string& layout, Done done)
{
    _inner.showTextEffect(layout, std::move(done));
}

void BattleRobotPresenter::wait(double seconds, Done done)
{
    _inner.wait(seconds, std::move(done));
}

void BattleRobotPresenter::waitForNextOpponent(Done done)
{
    _inner.waitForNextOpponent(std::move(done));
}

void BattleRobotPresenter::offerExtraMoves(std::function<void(int)> accept, Done decline)
{
    _inner.offerExtraMoves(std::move(accept), std::move(decline));
}

void BattleRobotPresenter::showFightEnd(bool playerWon, bool outOfMoves, Done done)
{
    // The loser has already fallen in its "die"; the winner cheers.
    if (const auto winner = readyRobot(playerWon ? 0 : 1))
        winner->playWinAnim();
    _inner.showFightEnd(playerWon, outOfMoves, std::move(done));
}

void BattleRobotPresenter::showBonusRound(int round, int tiles, Done onHit)
{
    // The strike's hit is the round's timing; the player's robot swings with it.
    if (const auto robot = readyRobot(0))
        robot->playAttackAnim(0, false, "", "", 0, {});
    _inner.showBonusRound(round, tiles, std::move(onHit));
}

void BattleRobotPresenter::showSummary(int status, const data::MissionCompleteInfo* record, Done continued)
{
    _inner.showSummary(status, record, std::move(continued));
}

void BattleRobotPresenter::showLowHealthWarning(bool shown)
{
    _inner.showLowHealthWarning(shown);
}

} // namespace rivetfall::ui::screen::robot
