// The fight's robot calls on the screen: a ready robot times an attack's hit by its own animation,
// anything else keeps the wrapped presenter's timing, so the fight goes on either way.
#include "rivetfall/ui/screen/robot/BattleRobotPresenter.hpp"

#include "rivetfall/game/board/TileCombo.hpp"
#include "rivetfall/game/fight/FightClocks.hpp"
#include "rivetfall/game/fight/HeadlessFightPresenter.hpp"
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"
#include "rivetfall/ui/screen/robot/RobotTestSupport.hpp"

using rivetfall::game::board::TileCombo;
using rivetfall::game::fight::AttackPresentation;
using rivetfall::game::fight::FightClocks;
using rivetfall::game::fight::HeadlessFightPresenter;
using rivetfall::ui::screen::robot::BattleRobot;
using rivetfall::ui::screen::robot::BattleRobotPresenter;

namespace {

// The strength passed to every robot's setSuperThreshold; a plain attack must exceed it to become
// a big one.
constexpr double SUPER = 30;

class BattleRobotPresenterTest : public robottest::RobotTest {
  protected:
    // Loading has to be started before becomeReady, which pumps until the puppet exists. The
    // caller disposes the robot.
    std::shared_ptr<BattleRobot> readyRobot(int playerId)
    {
        auto robot = std::make_shared<BattleRobot>(playerId, record(), nullptr);
        robot->setSuperThreshold(SUPER);
        robot->startLoading();
        becomeReady(*robot);
        return robot;
    }
    std::string current(const BattleRobot& robot) { return robot.puppet()->currentAnimation().value_or(""); }

    // The order of these three matters: members are built as declared, and each one is handed to
    // the next.
    FightClocks clocks;
    HeadlessFightPresenter headless{clocks, 0.5};
    BattleRobotPresenter presenter{headless};
    int landed = 0;
};

} // namespace

TEST_F(BattleRobotPresenterTest, AReadyRobotsAttackLandsOnceAtItsContactWhateverTheWrappedClockDoes)
{
    auto player = readyRobot(0);
    presenter.setRobot(0, player);
    // Tile type 0 at strength 3 is below SUPER, so the little physical attack is chosen.
    presenter.playAttack(0, 1, AttackPresentation{0, 3, nullptr}, [this] { ++landed; });
    EXPECT_EQ(current(*player), "physical_little");
    clocks.advance(1.0); // the headless timing would have landed it by now
    // The contact markers sit at frames 3 and 8. Two frames stop short of the first; twelve more
    // pass both, yet the hit may land only once.
    advance(*player, 2);
    EXPECT_EQ(landed, 0);
    advance(*player, 12); // two "contact" markers pass
    EXPECT_EQ(landed, 1);
    // An empty log shows the wrapped presenter was never asked to time this attack. The message is
    // evaluated only on failure, when front() has an entry to return.
    EXPECT_TRUE(headless.log().empty()) << headless.log().front();
    player->dispose();
}

TEST_F(BattleRobotPresenterTest, AComboAttackPlaysTheCombosAnimation)
{
    auto enemy = readyRobot(1);
    presenter.setRobot(1, enemy);
    const auto combo = std::make_shared<TileCombo>(platform::runtime::Value::parse(R"(["physical", "physical"])"),
                                                   platform::runtime::Value("attack"));
    // Strength 39 with tile type 0 would pick "physical_big" for a plain attack, so seeing
    // "attack" proves that the combo takes precedence over strength.
    presenter.playAttack(1, 0, AttackPresentation{0, SUPER + 9, combo}, [this] { ++landed; });
    EXPECT_EQ(current(*enemy), "attack");
    advance(*enemy, 4);
    EXPECT_EQ(landed, 1);
    enemy->dispose();
}

TEST_F(BattleRobotPresenterTest, WithoutAReadyRobotTheWrappedPresenterTimesTheHit)
{
    // None at all, one still loading, and one that has gone away.
    auto gone = readyRobot(0);
    gone->dispose();
    // Needed before the next robot starts: with the files still in memory its puppet would be made
    // at once, and it would not count as loading.
    unloadPuppets();
    auto loading = std::make_shared<BattleRobot>(1, record(), nullptr);
    loading->startLoading();
    presenter.setRobot(0, gone);
    presenter.setRobot(1, loading);
    presenter.playAttack(0, 1, AttackPresentation{1, 5, nullptr}, [this] { ++landed; });
    presenter.playSpecialAttack(1, 0, "freeze", [this] { ++landed; });
    presenter.playFinishingBlow(0, 1, AttackPresentation{0, 50, nullptr}, [this] { ++landed; });
    // A tenth of a second is enough for the plain and the special attack, while the finishing blow
    // waits for its own longer time.
    clocks.advance(0.1);
    EXPECT_EQ(landed, 2);
    clocks.advance(HeadlessFightPresenter::FINISHING_BLOW_HIT);
    EXPECT_EQ(landed, 3);
    ASSERT_EQ(headless.log().size(), 3u);
    // Entries follow the order of the calls, so index 1 is the special attack by player 1 on
    // player 0.
    EXPECT_NE(headless.log()[1].find("special freeze 1 on 0"), std::string::npos) << headless.log()[1];
    loading->dispose();
}

TEST_F(BattleRobotPresenterTest, TheFinishingBlowKeepsItsFixedHitWhileTheRobotSlidesAndStrikes)
{
    auto player = readyRobot(0);
    presenter.setRobot(0, player);
    presenter.playFinishingBlow(0, 1, AttackPresentation{0, 3, nullptr}, [this] { ++landed; });
    // CENTRING_TIME is in seconds and update takes milliseconds; the extra millisecond carries the
    // robot just past the end of the slide.
    player->update(BattleRobotPresenter::CENTRING_TIME * 1000 + 1);
    EXPECT_EQ(current(*player), "physical_little") << "the strike starts when the slide ends";
    advance(*player, 14);
    EXPECT_EQ(landed, 0) << "the strike's contact is not the blow's hit";
    // Only the fight's clock can land the blow. It has stood still until now, since update and
    // advance move the robot and its puppet alone.
    clocks.advance(HeadlessFightPresenter::FINISHING_BLOW_HIT + 0.05);
    EXPECT_EQ(landed, 1);
    player->dispose();
}
