// The battle robot's presentation: the attack chosen for a chain, the landing that runs once,
// the flying numbers, which sounds the enemy leaves to the player, and kelvo mode's input block.
#include "rivetfall/ui/screen/robot/BattleRobot.hpp"

#include <algorithm>

#include "rivetfall/ui/FeedbackManager.hpp"
#include "rivetfall/ui/screen/robot/RobotTestSupport.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using rivetfall::ui::screen::robot::AttackAnimation;
using rivetfall::ui::screen::robot::BattleRobot;
using BattleRobotTest = robottest::RobotTest;

namespace {

// The limit itself still counts as little: strength 30 gives "physical_little" and 31 gives
// "physical_big".
constexpr double SUPER = 30;

/// A battle robot that notes the sounds it plays instead of playing them.
class ListeningRobot : public BattleRobot {
  public:
    using BattleRobot::BattleRobot;
    // Overrides the robot's own playback, so the paths it would play are kept in call order for
    // the tests to search.
    void playSound(const std::string& path) override { sounds.push_back(path); }
    std::vector<std::string> sounds;
};

// Returns a robot that is still loading. The test calls becomeReady before using its puppet, and
// disposes it at the end.
std::shared_ptr<ListeningRobot> listening(int playerId)
{
    auto robot = std::make_shared<ListeningRobot>(playerId, robottest::RobotTest::record(), nullptr);
    robot->setSuperThreshold(SUPER);
    robot->startLoading();
    return robot;
}

} // namespace

TEST(BattleRobotAttack, ThePlainAttackIsChosenByTileTypeStrengthKelvoModeAndElement)
{
    struct Case {
        int tileType;
        double strength;
        bool kelvo;
        int element;
        AttackAnimation expected;
    };
    // Tile type 0 ignores the element, as the row with element 3 shows. Tile type 1 takes its
    // prefix from it: 2 gives water, 1 fire and 0 neutral. Kelvo mode makes even strength 1 or 2
    // big, and only the physical voice changes with size.
    const Case cases[] = {
        {0, SUPER, false, 0, {"physical_little", "windup_small_attack", "sfx_botfight_attack_punchbig"}},
        {0, SUPER + 1, false, 0, {"physical_big", "windup_big_attack", "sfx_botfight_attack_punchbig"}},
        {0, 1, true, 3, {"physical_big", "windup_big_attack", "sfx_botfight_attack_punchbig"}},
        {1, 2, false, 2, {"water_little", "windup_elemental_attack", "sfx_botfight_attack_elemental"}},
        {1, SUPER + 5, false, 2, {"water_big", "windup_elemental_attack", "sfx_botfight_attack_elemental"}},
        {1, 2, true, 1, {"fire_big", "windup_elemental_attack", "sfx_botfight_attack_elemental"}},
        {1, 2, false, 0, {"neutral_little", "windup_elemental_attack", "sfx_botfight_attack_elemental"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BattleRobot::attackAnimationFor(c.tileType, "", "", false, c.strength, c.kelvo, c.element, SUPER),
                  c.expected)
            << c.tileType << " " << c.strength << " " << c.kelvo << " " << c.element;
    // A combo brings its own animation and sound and no voice, whatever the strength.
    EXPECT_EQ(BattleRobot::attackAnimationFor(0, "combo_double_punch", "sounds/Combo_stinger_02.mp3", true, 99, true, 0,
                                              SUPER),
              (AttackAnimation{"combo_double_punch", "sounds/Combo_stinger_02.mp3", ""}));
}

TEST(BattleRobotHitText, TheFlyingNumberIsTheWholeNumberTowardsZero)
{
    // Rounding would turn -7.9 into "-8"; cutting off the fraction gives "-7". The sign is chosen
    // after the cut, so -0.4 becomes a plain "0" with neither plus nor minus.
    const std::pair<double, const char*> cases[] = {
        {-7.9, "-7"}, {-12.6, "-12"}, {12.6, "+12"}, {-0.4, "0"}, {5, "+5"}};
    for (const auto& [delta, text] : cases)
        EXPECT_EQ(BattleRobot::hitText(delta), text) << delta;
}

TEST(BattleRobotShield, EachTypeAndElementShowsItsFrames)
{
    // Type 0 ignores the element and has no reflect frames, which is reported as an empty name.
    // Type 2 with element 0 falls back to the basic frames for "open" and "hit" but keeps its own
    // for "reflect". The prefix also differs by phase: "elementalShield" for "loop",
    // "elementShield" for "hit" and "reflect".
    EXPECT_EQ(BattleRobot::shieldFrames("open", 0, 2), "basicShield_open_0001");
    EXPECT_EQ(BattleRobot::shieldFrames("reflect", 0, 2), "");
    EXPECT_EQ(BattleRobot::shieldFrames("reflect", 1, 0), "physicalShield_reflect_0001");
    EXPECT_EQ(BattleRobot::shieldFrames("loop", 2, 1), "elementalShield_loop_0001");
    EXPECT_EQ(BattleRobot::shieldFrames("hit", 2, 3), "elementShield_hit_0001");
    EXPECT_EQ(BattleRobot::shieldFrames("open", 2, 0), "basicShield_open_0001");
    EXPECT_EQ(BattleRobot::shieldFrames("hit", 2, 0), "basicShield_hit_0001");
    EXPECT_EQ(BattleRobot::shieldFrames("reflect", 2, 0), "elementShield_reflect_0001");
}

TEST_F(BattleRobotTest, AnAttackLandsOnceAtContactOrWhenAnotherAnimationInterruptsIt)
{
    auto robot = listening(0);
    becomeReady(*robot);
    int landed = 0;
    robot->playAttackAnim(0, false, "", "", 3, [&landed] { ++landed; });
    // Fourteen frames outlast the twelve-frame animation, so both markers, at frames 3 and 8, have
    // gone by.
    advance(*robot, 14); // "physical_little" holds two contact markers
    EXPECT_EQ(landed, 1);

    robot->playAttackAnim(0, false, "", "", 3, [&landed] { ++landed; });
    advance(*robot, 1);
    // Only one frame has passed, short of the marker at frame 3, so this landing can come only
    // from the interruption. Without it, an attack cut short would never deliver its hit.
    robot->playAnimation("hit_little", false); // hit before contact: the attack lands now
    EXPECT_EQ(landed, 2);
    // Runs past where the markers would have been, to show that the interrupted attack's callback
    // is spent and cannot land again.
    advance(*robot, 14);
    EXPECT_EQ(landed, 2);
    robot->dispose();
}

TEST_F(BattleRobotTest, TheEnemyNeverPlaysThePlayerOnlySounds)
{
    const std::vector<std::string> playerOnly = {
        "sounds/sfx_botfight_attack_windup.mp3", "sounds/sfx_botfight_attack_punchbig.mp3",
        "sounds/sfx_botfight_attack_elemental.mp3", "sounds/sfx_botfight_fistpump.mp3"};
    std::vector<std::vector<std::string>> heard;
    // Player 0 is the player and 1 the enemy, so heard[0] and heard[1] below follow this order.
    for (int playerId : {0, 1}) {
        auto robot = listening(playerId);
        becomeReady(*robot);
        robot->playWindUpAnim();
        // Strength 31 on tile type 0 brings the "windup_big_attack" voice, and tile type 1 the
        // elemental one. No frames are advanced between these calls, so each expected sound has to
        // be played during the calls themselves.
        robot->playAttackAnim(0, false, "", "", SUPER + 1, {});
        robot->playAttackAnim(1, false, "", "", 1, {});
        robot->showHit(-4, 1, nullptr, 2, false);
        robot->playWinAnim();
        heard.push_back(robot->sounds);
        robot->dispose();
    }
    for (const auto& sound : playerOnly) {
        // Checking that the player does play each sound keeps the enemy's check meaningful: a
        // mistyped path would be missing from both lists.
        EXPECT_NE(std::ranges::find(heard[0], sound), heard[0].end()) << sound;
        EXPECT_EQ(std::ranges::find(heard[1], sound), heard[1].end()) << sound;
    }
    // Both play the attack wind-ups and the hit.
    for (const auto& sounds : heard)
        for (const std::string sound : {"sounds/windup_big_attack.mp3", "sounds/windup_elemental_attack.mp3",
                                        "sounds/element_water_hit_small.mp3"})
            EXPECT_NE(std::ranges::find(sounds, sound), sounds.end()) << sound;
}

TEST_F(BattleRobotTest, ARobotThatGoesAwayDuringItsKelvoStartFreesTheBoardsInput)
{
    auto robot = listening(0);
    becomeReady(*robot);
    std::vector<std::pair<bool, bool>> blocks;
    robot->setInputBlock([&blocks](bool block, bool dim) { blocks.emplace_back(block, dim); });
    robot->startKelvoMode(1.2);
    EXPECT_TRUE(robot->kelvoMode());
    // A tenth of a second leaves the start unfinished, so the release that follows comes from
    // dispose. Exactly one block and one release are expected; without the release the board would
    // stay blocked.
    robot->update(100);
    robot->dispose();
    EXPECT_EQ(blocks, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
}

TEST_F(BattleRobotTest, AKelvoStartCentresGrowsAndAfterShieldReturnsFreesInputAndSaysSo)
{
    auto robot = listening(0);
    becomeReady(*robot);
    // Seconds of simulated time, captured by reference so that each callback stamps its entry with
    // the frame in which it ran.
    double now = 0;
    std::vector<std::pair<std::string, double>> seen;
    robot->setInputBlock([&](bool block, bool) { seen.emplace_back(block ? "blocked" : "freed", now); });
    robot->setOnKelvoShown([&] { seen.emplace_back("effects swapped", now); });
    struct Hearer {
        std::vector<std::pair<std::string, double>>* seen;
        double* now;
        void hear(platform::display::Event&) { seen->emplace_back("FRENZY_ACTIVATED", *now); }
    } hearer{&seen, &now};
    const auto listener = platform::display::EventListener::member(&hearer, &Hearer::hear);
    tindrel::events::GlobalEventBus::addEventListener("FRENZY_ACTIVATED", listener);
    robot->startKelvoMode(1.2);
    // The time is moved on after each update, so stamps fall on whole frames counted from zero.
    for (; now < 5; now += robottest::FRAME / 1000)
        robot->update(robottest::FRAME);
    // The bus is global, while the listener points to a local object that holds pointers to other
    // locals. It has to be removed before they go out of scope.
    tindrel::events::GlobalEventBus::removeEventListener("FRENZY_ACTIVATED", listener);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "blocked");
    EXPECT_EQ(seen[1].first, "effects swapped");
    EXPECT_EQ(seen[2].first, "freed");
    EXPECT_EQ(seen[3].first, "FRENZY_ACTIVATED");
    // "shield" waits for the pass of "idle" in progress, then the return takes 0.25 s + 0.5 s.
    EXPECT_GT(seen[1].second, 0.5);
    // Two frames, about 0.083 s, are allowed because both stamps can only fall on frame steps of
    // 1/24 s.
    EXPECT_NEAR(seen[2].second - seen[1].second, 0.75, 2 * robottest::FRAME / 1000);
    EXPECT_DOUBLE_EQ(robot->scaleX(), 1.2);
    EXPECT_DOUBLE_EQ(robot->x(), 0.0) << "back at its home point";
    EXPECT_TRUE(robot->kelvoMode());
    robot->endKelvoMode();
    // Ending the mode does not snap the size back; 800 ms gives the return to scale 1.0 time to
    // finish.
    robot->update(800);
    EXPECT_DOUBLE_EQ(robot->scaleX(), 1.0);
    robot->dispose();
}

TEST_F(BattleRobotTest, AFlyingNumberAndKelvoModeHoldTheirFeedbackUntilTheyEndOrTheRobotGoesAway)
{
    // The function passed in runs whatever it is given at once, so nothing is put off to a later
    // turn. Declared before the robot, the manager also outlives the robot that holds a pointer to
    // it.
    rivetfall::ui::FeedbackManager feedback([](std::function<void()> f) { f(); });
    auto robot = listening(1);
    becomeReady(*robot);
    robot->setFeedback(&feedback);
    robot->showHit(-7.9, 0, nullptr, 0, false);
    EXPECT_TRUE(feedback.isActive(rivetfall::ui::FeedbackManager::DAMAGE));
    // Across for 0.75 s, then 0.4 s on and a 0.5 s fade.
    const auto run = [&](double ms) {
        for (double t = 0; t < ms; t += 50)
            robot->update(50);
    };
    // The number lasts 0.75 + 0.4 + 0.5 = 1.65 s. At 1.55 s it is still fading, and the next 200
    // ms reach 1.75 s, past its end.
    run(1550);
    EXPECT_TRUE(feedback.isActive(rivetfall::ui::FeedbackManager::DAMAGE)) << "still fading";
    run(200);
    EXPECT_FALSE(feedback.isActive(rivetfall::ui::FeedbackManager::DAMAGE));

    robot->startKelvoMode(1.2);
    EXPECT_TRUE(feedback.isActive(rivetfall::ui::FeedbackManager::FRENZY));
    robot->endKelvoMode();
    // The feedback ends with the call itself, without waiting for updates that shrink the robot.
    EXPECT_FALSE(feedback.isActive(rivetfall::ui::FeedbackManager::FRENZY));

    robot->startKelvoMode(1.2);
    // Leaves two feedbacks running at once, the number's and the mode's, so dispose has to end
    // both.
    robot->showHit(-3, 1, nullptr, 2, true);
    robot->dispose();
    EXPECT_FALSE(feedback.active()) << "a robot that goes away leaves no feedback running";
}
