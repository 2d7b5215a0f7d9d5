/*
 * Runs two robots against each other through a shared FightContext and checks health, shields,
 * reflection, defeat and equipment combos. An attack goes first to the shield, what is left over
 * goes to health, and a completion callback fires once the hit has played out. Time moves only
 * when a test advances the fight's clocks, so delayed steps can be checked just before and just
 * after they are due. Two text logs record the outcome: `log` holds the fight events and
 * `enemyView` the animations, sounds and projectiles asked of the enemy's view. The robots keep
 * their numbers in FakeRecord objects, which tests also write directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/data/BotEquipmentData.hpp"
#include "rivetfall/game/fight/FightTestSupport.hpp"

using platform::runtime::Value;
using rivetfall::game::fight::FightContext;
using rivetfall::game::robot::GameRobot;
using rivetfall::game::robot::IRobotView;
using rivetfall::testing::FakeRecord;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class GameRobotTest : public testing::Test, rivetfall::testing::FightDataInstalled {
  protected:
    void SetUp() override
    {
        // The maximum has to be set before create(), because a new robot takes its starting health
        // from it.
        playerRecord->maxHealthValue = 100;
        enemyRecord->maxHealthValue = 100;
        player = GameRobot::create(0, playerRecord, fight);
        enemy = GameRobot::create(1, enemyRecord, fight);
        enemy->setView(&enemyView);
        // Recording starts after both robots exist, so the log holds nothing from their creation.
        rivetfall::testing::recordEvents(fight, log);
    }
    void TearDown() override
    {
        player->dispose();
        enemy->dispose();
        rivetfall::testing::tearDownEngineState();
    }

    /// Raises a shield on the enemy and lets its image open, then forgets the events.
    void shieldEnemy(double amount, int type)
    {
        // Advancing by 0 runs what is already due without moving time, which opens the shield
        // image. Both logs are then cleared, so a test sees just the hit that follows.
        enemy->activateShield(amount, type);
        fight.clocks().advance(0);
        log.clear();
        enemyView.log.clear();
    }

    FightContext fight{{.logic = 3, .cosmetic = 4}};
    std::shared_ptr<FakeRecord> playerRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<FakeRecord> enemyRecord = std::make_shared<FakeRecord>();
    std::shared_ptr<GameRobot> player;
    std::shared_ptr<GameRobot> enemy;
    rivetfall::testing::RecordingView enemyView;
    std::vector<std::string> log;
};

} // namespace

TEST_F(GameRobotTest, ARobotStartsAtFullHealthWithoutShieldAndGivesTilesOnePlusHalfAPointPerStat)
{
    // The stored health of 12 and shield of 7 are there to be overwritten: creation sets health to
    // the maximum of 80 and the shield to 0.
    auto record = std::make_shared<FakeRecord>();
    record->healthValue = 12;
    record->shieldValue = 7;
    record->maxHealthValue = 80;
    record->physical = 4;
    record->energy = 2;
    const auto robot = GameRobot::create(0, record, fight);
    EXPECT_EQ(robot->health(), 80);
    EXPECT_EQ(robot->shield(), 0);
    EXPECT_EQ(robot->healthPercent(), 1.0);
    EXPECT_FALSE(robot->shieldActive());
    // Strength is 1 + stat / 2: physical 4 gives 3.0 and energy 2 gives 2.0. Stats left at 0 and
    // types without a stat, such as -1 and 8, give 1.0.
    const std::vector<std::pair<int, double>> strengths{{0, 3.0}, {1, 1.0},  {2, 1.0}, {3, 2.0},
                                                        {4, 1.0}, {-1, 1.0}, {8, 1.0}};
    for (const auto& [type, strength] : strengths)
        EXPECT_EQ(robot->getStrengthForTileType(type), strength) << "tile type " << type;
    robot->dispose();
}

TEST_F(GameRobotTest, HealthAndShieldPercentAreZeroWhenTheMaximumIsZero)
{
    auto record = std::make_shared<FakeRecord>();
    record->maxHealthValue = 0;
    record->baseShield = 0;
    const auto robot = GameRobot::create(1, record, fight);
    // Written after create(), which would have reset both values. With a maximum of 0 the ratios
    // must come out as 0 instead of dividing by zero; with a maximum of 20, 5 gives 0.25.
    record->healthValue = 5;
    record->shieldValue = 3;
    EXPECT_EQ(robot->healthPercent(), 0.0);
    EXPECT_EQ(robot->shieldPercent(), 0.0);
    record->maxHealthValue = 20;
    EXPECT_EQ(robot->healthPercent(), 0.25);
    robot->dispose();
}

TEST_F(GameRobotTest, ShieldHitsWithoutReflectionFollowTheWorkedExamples)
{
    // A shield of 10 hit by 25 absorbs 10 and passes 15 to health; hit by 4 it keeps 6 and its
    // type. The elemental case reflects nothing because the attack exceeds the shield and leaves
    // no remainder to send back.
    struct Case {
        int type;
        double attack;
        std::vector<std::string> events;
        double shieldAfter;
        int typeAfterHit;
    };
    const std::vector<Case> cases{
        {0,
         25,
         {"SHIELD_CHANGED playerId=1 delta=-10 shieldType=0 typeChanged=true", "HEALTH_CHANGED playerId=1 delta=-15"},
         0,
         -1},
        {0, 4, {"SHIELD_CHANGED playerId=1 delta=-4 shieldType=0 typeChanged=true"}, 6, 0},
        {2,
         25,
         {"SHIELD_CHANGED playerId=1 delta=-10 shieldType=2 typeChanged=true", "HEALTH_CHANGED playerId=1 delta=-15"},
         0,
         -1},
    };
    for (const auto& c : cases) {
        // The cases share one enemy, so damage and shield from the previous round are wiped before
        // the next shield goes up.
        enemyRecord->healthValue = 100;
        enemyRecord->shieldValue = 0;
        enemyRecord->shieldTypeValue = -1;
        shieldEnemy(10, c.type);
        int completions = 0;
        enemy->handleAttack(player, 0, nullptr, c.attack, [&] { ++completions; });
        EXPECT_EQ(log, c.events) << "shield type " << c.type << " attack " << c.attack;
        // The amount drops at once, while the type is checked only after the hit frames.
        EXPECT_EQ(enemy->shield(), c.shieldAfter);
        EXPECT_EQ(completions, 0) << "the hit frames play first";
        fight.clocks().advance(enemy->timings().shieldHitFrames);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(enemy->shieldType(), c.typeAfterHit);
        // More time must not fire the callback a second time.
        fight.clocks().advance(1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(log.size(), c.events.size()) << "nothing is reflected";
    }
}

TEST_F(GameRobotTest, APhysicalShieldOfTenHitByFourReflectsSixToTheAttackerAfterTheFlightAndThenCompletes)
{
    shieldEnemy(10, GameRobot::SHIELD_TYPE_PHYSICAL);
    std::vector<std::string> order;
    // The callback notes the attacker's health as it runs, which shows whether the reflected
    // damage landed before or after completion.
    enemy->handleAttack(player, 0, nullptr, 4, [&] {
        order.push_back("callback at health " + std::to_string(static_cast<int>(player->health())));
    });
    // The whole shield of 10 is used up although the attack was 4; the unused 6 becomes the
    // reflected damage.
    EXPECT_THAT(log, ElementsAre("SHIELD_CHANGED playerId=1 delta=-10 shieldType=1 typeChanged=true"));
    fight.clocks().advance(enemy->timings().shieldHitFrames);
    EXPECT_EQ(enemy->shieldType(), -1) << "the shield goes as the projectile sets off";
    EXPECT_THAT(enemyView.log, testing::Contains("reflect 6 type 0 for 0.250000"));
    // The flight takes 0.25, so at 0.24 nothing has landed. The last 0.01 delivers the 6 damage
    // and then completes the attack at health 94.
    fight.clocks().advance(0.24);
    EXPECT_THAT(order, IsEmpty());
    fight.clocks().advance(0.01);
    EXPECT_THAT(log, ElementsAre("SHIELD_CHANGED playerId=1 delta=-10 shieldType=1 typeChanged=true",
                                 "HEALTH_CHANGED playerId=0 delta=-6"));
    EXPECT_THAT(order, ElementsAre("callback at health 94"));
}

TEST_F(GameRobotTest, ReflectedDamageIsNotSentByARobotThatDiedWhileTheProjectileFlew)
{
    shieldEnemy(10, GameRobot::SHIELD_TYPE_ELEMENTAL);
    int completions = 0;
    enemy->handleAttack(player, 1, nullptr, 4, [&] { ++completions; });
    fight.clocks().advance(enemy->timings().shieldHitFrames);
    // The enemy dies after its projectile has left. The reflected 6 is dropped, yet the attacker's
    // callback must still fire once so that the turn can go on.
    enemy->takeDamage(0, nullptr, 500, 0, false);
    fight.clocks().advance(enemy->timings().elementalReflectFlight);
    EXPECT_EQ(player->health(), 100);
    EXPECT_EQ(completions, 1);
}

TEST_F(GameRobotTest, RaisingAShieldFollowsTheReplacementTableAndKeepsTheAmountHeld)
{
    // A physical shield keeps its type when a normal one is raised over it, while raising a
    // physical one replaces normal and elemental. Strength is added to the amount held up to the
    // maximum: 45 + 20 stops at 50 and reports a delta of 5. When the amount does not change, no
    // event is sent, even if the type does, as in the row going from 0 to 2 at 50.
    struct Case {
        int current;
        double held;
        int raised;
        double strength;
        int resulting;
        double amount;
        std::string event;
    };
    // The maximum shield is 50.
    const std::vector<Case> cases{
        {-1, 0, 1, 10, 1, 10, "SHIELD_CHANGED playerId=1 delta=10 shieldType=1 typeChanged=true"},
        {1, 3, 0, 5, 1, 8, "SHIELD_CHANGED playerId=1 delta=5 shieldType=1 typeChanged=false"},
        {0, 6, 1, 4, 1, 10, "SHIELD_CHANGED playerId=1 delta=4 shieldType=1 typeChanged=true"},
        {2, 6, 1, 4, 1, 10, "SHIELD_CHANGED playerId=1 delta=4 shieldType=1 typeChanged=true"},
        {2, 6, 2, 4, 2, 10, "SHIELD_CHANGED playerId=1 delta=4 shieldType=2 typeChanged=false"},
        {0, 45, 0, 20, 0, 50, "SHIELD_CHANGED playerId=1 delta=5 shieldType=0 typeChanged=false"},
        {0, 50, 2, 20, 2, 50, ""},
        {1, 10, 0, 0, 1, 10, ""},
    };
    for (const auto& c : cases) {
        // The starting shield is written straight into the record, so no event or animation comes
        // from preparing the case.
        enemyRecord->shieldTypeValue = c.current;
        enemyRecord->shieldValue = c.held;
        log.clear();
        enemyView.log.clear();
        enemy->activateShield(c.strength, c.raised);
        EXPECT_EQ(enemy->shieldType(), c.resulting) << c.current << " raised by " << c.raised;
        EXPECT_EQ(enemy->shield(), c.amount) << c.current << " raised by " << c.raised;
        EXPECT_EQ(log, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        EXPECT_THAT(enemyView.log, testing::Contains("play shield"))
            << "the animation plays also when nothing was added";
    }
}

TEST_F(GameRobotTest, AShieldOfNoKnownTypeIsNotRaisedSoAHitPassesWholeAndCompletesAtOnce)
{
    // Neither -1 nor 7 names a shield type, so both calls leave the amount at 0. The attack then
    // has no hit frames to wait for and completes inside handleAttack.
    enemy->activateShield(10, GameRobot::SHIELD_TYPE_INVALID);
    enemy->activateShield(10, 7);
    fight.clocks().advance(0);
    EXPECT_EQ(enemy->shield(), 0);
    EXPECT_THAT(log, IsEmpty());
    int completions = 0;
    enemy->handleAttack(player, 0, nullptr, 10, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(log, ElementsAre("HEALTH_CHANGED playerId=1 delta=-10"));
}

TEST_F(GameRobotTest, AnAmountLeftWithoutATypeAfterAFightStillAbsorbsAndCompletesAtOnce)
{
    shieldEnemy(10, GameRobot::SHIELD_TYPE_NORMAL);
    // Deactivating clears the type and the image but keeps the amount of 10. The later hit of 4 is
    // still absorbed, leaving 6, and completes without waiting because there is no typed shield to
    // animate.
    enemy->deactivateShield();
    EXPECT_EQ(enemy->shieldImage(), IRobotView::ShieldImage::None);
    int completions = 0;
    enemy->handleAttack(player, 0, nullptr, 4, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(enemy->shield(), 6);
    EXPECT_EQ(enemy->shieldType(), -1);
    EXPECT_THAT(log, ElementsAre("SHIELD_CHANGED playerId=1 delta=-4 shieldType=-1 typeChanged=true"));
}

TEST_F(GameRobotTest, AnAttackEqualToTheHealthIsLethalUnlessAShieldTakesPartOfIt)
{
    enemyRecord->healthValue = 30;
    EXPECT_TRUE(enemy->attackCausesDeath(player.get(), 0, nullptr, 30));
    EXPECT_FALSE(enemy->attackCausesDeath(player.get(), 0, nullptr, 29));
    // A shield of 5 raises the lethal attack from 30 to 35.
    shieldEnemy(5, GameRobot::SHIELD_TYPE_NORMAL);
    EXPECT_FALSE(enemy->attackCausesDeath(player.get(), 0, nullptr, 30));
    EXPECT_TRUE(enemy->attackCausesDeath(player.get(), 0, nullptr, 35));
    // Of the 40, 5 goes to the shield and 35 is left for 30 health. The reported delta stops at
    // -30, so health never passes below 0.
    enemy->handleAttack(player, 0, nullptr, 40, {});
    EXPECT_THAT(log, ElementsAre("SHIELD_CHANGED playerId=1 delta=-5 shieldType=0 typeChanged=true",
                                 "HEALTH_CHANGED playerId=1 delta=-30", "ROBOT_DEFEATED playerId=1"));
    EXPECT_TRUE(enemy->isDead());
    EXPECT_THAT(enemyView.log, testing::Contains("play die"));
    // The dead take nothing more, and their own attacks complete without effect.
    enemy->takeDamage(0, nullptr, 10, 0, false);
    int completions = 0;
    player->handleAttack(enemy, 0, nullptr, 10, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(player->health(), 100);
    // Still the three events of the lethal hit, so neither later call sent anything.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(GameRobotTest, HitsAboveTheBigThresholdFallAndSmallerOnesFlinchWhileAWhollyAbsorbedHitShowsNothing)
{
    // The threshold is 20 and is exclusive: 21 makes the robot fall, exactly 20 only makes it
    // flinch.
    enemy->takeDamage(0, nullptr, 21, 1, false);
    enemy->takeDamage(0, nullptr, 20, 1, false);
    EXPECT_THAT(enemyView.log, ElementsAre("play hit_fall", "queue idle", "play hit_little", "queue idle"));
    int armed = 0;
    enemy->armAnimationCallback([&] { ++armed; });
    // Zero damage plays no animation and sends no health event, yet it must fire the armed
    // callback, or whatever waits on it would hang.
    enemy->takeDamage(0, nullptr, 0, 1, false);
    EXPECT_EQ(armed, 1) << "a hit always fires the armed marker callback";
    EXPECT_THAT(log, ElementsAre("HEALTH_CHANGED playerId=1 delta=-21", "HEALTH_CHANGED playerId=1 delta=-20"));
}

TEST_F(GameRobotTest, ARepairRaisesHealthUpToTheMaximumAndAlwaysPlaysTheHealthSound)
{
    enemyRecord->healthValue = 90;
    // From 90 the first repair adds 10 of its 25. The second finds full health, so it sends no
    // event but still plays the sound.
    enemy->handleRepair(1, 25);
    enemy->handleRepair(1, 25);
    EXPECT_EQ(enemy->health(), 100);
    EXPECT_THAT(log, ElementsAre("HEALTH_CHANGED playerId=1 delta=10"));
    EXPECT_THAT(enemyView.log, ElementsAre("sound sounds/health_charge.mp3", "sound sounds/health_charge.mp3"));
}

TEST_F(GameRobotTest, PowerUpDamageIsAnAttackOfNoTileTypeThatShieldsStillAbsorb)
{
    shieldEnemy(10, GameRobot::SHIELD_TYPE_NORMAL);
    int completions = 0;
    // A strength of 15 meets a shield of 10, so 5 reaches health. Completion waits for the
    // shield's hit frames as with a tile attack.
    enemy->handlePowerUpDamage(2, 15, player, [&] { ++completions; });
    fight.clocks().advance(enemy->timings().shieldHitFrames);
    EXPECT_THAT(log, ElementsAre("SHIELD_CHANGED playerId=1 delta=-10 shieldType=0 typeChanged=true",
                                 "HEALTH_CHANGED playerId=1 delta=-5"));
    EXPECT_EQ(completions, 1);
}

TEST_F(GameRobotTest, EquipmentGivesCombosWhoseBonusesNeedDurabilityAndTheChainFindsTheFirstMatch)
{
    // Builds the item's JSON by hand. An empty trigger leaves out triggerAction, and a durability
    // of -99 leaves out the durability key, which stands for an item that does not wear.
    const auto item = [](const std::string& key, const std::string& point, const std::string& trigger, int durability) {
        std::string json = R"({"attachmentPoints": [{"point": ")" + point + "\"" +
                           (trigger.empty() ? "" : R"(, "triggerAction": )" + trigger) + "}]" +
                           (durability == -99 ? "" : R"(, "durability": )" + std::to_string(durability)) + "}";
        return std::make_shared<rivetfall::data::BotEquipmentData>(key, Value::parse(json));
    };
    const std::string pe =
        R"({"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical", "elemental"]]})";
    const std::string ped =
        R"({"classType": "com.quorvane.rivetfall.game.TileCombo", "args": [["physical", "elemental", "defense"]]})";
    auto record = std::make_shared<FakeRecord>();
    // The last number is the durability left. At 0 of 10 the combo exists but its bonuses are off,
    // at 3 of 10 they are on, and an item without durability keeps them on even at 0.
    record->items = {{"head", item("helmet", "head", "", -99), 0},
                     {"armRight", item("worn", "armRight", pe, 10), 0},
                     {"fistRight", item("fresh", "fistRight", ped, 10), 3},
                     {"weaponLeft", item("forever", "weaponLeft", pe, -99), 0}};
    const auto robot = GameRobot::create(0, record, fight);
    // The helmet has no trigger action and yields no combo; the others follow in the order of the
    // items.
    ASSERT_EQ(robot->combos().size(), 3u);
    EXPECT_EQ(robot->combos()[0]->attachmentPoint, "armRight");
    EXPECT_FALSE(robot->combos()[0]->bonusEffectsEnabled);
    EXPECT_TRUE(robot->combos()[1]->bonusEffectsEnabled);
    EXPECT_TRUE(robot->combos()[2]->bonusEffectsEnabled);
    EXPECT_EQ(robot->maxFusions(), 2);
    // The repeated P counts once towards the combo. Both pe items match this chain, and the
    // earlier one wins even though its bonuses are disabled.
    EXPECT_EQ(robot->getComboFromSelection(rivetfall::testing::chain({"P", "P", "F", "E"})), robot->combos()[0]);
    EXPECT_EQ(robot->getComboFromSelection(rivetfall::testing::chain({"P", "F", "E", "F", "D"})), robot->combos()[1]);
    // Without an F between them, P and E do not form the combo.
    EXPECT_EQ(robot->getComboFromSelection(rivetfall::testing::chain({"P", "E"})), nullptr);
    robot->dispose();
}

TEST_F(GameRobotTest, TheBoardReadsTheRobotsArmourStrengthsAndShieldAndConditionsMeasureItAsTheirOwner)
{
    enemyRecord->type =
        std::make_shared<rivetfall::data::RobotData>("armoured", Value::parse(R"({"armourRating": 4})"));
    enemyRecord->physical = 2;
    shieldEnemy(6, GameRobot::SHIELD_TYPE_PHYSICAL);
    const rivetfall::game::board::IBoardRobot& board = *enemy;
    // Read through the board's interface, the robot gives its type's armour rating, a strength of
    // 1 + 2 / 2 = 2.0 and the shield raised above.
    EXPECT_EQ(board.armourRating(), 4);
    EXPECT_EQ(board.strengthForTileType(0), 2.0);
    EXPECT_EQ(board.shieldAmount(), 6.0);
    EXPECT_EQ(board.shieldType(), GameRobot::SHIELD_TYPE_PHYSICAL);
    EXPECT_EQ(static_cast<const rivetfall::game::board::IBoardRobot&>(*player).armourRating(), 0); // no robot type

    // The behaviours hand the robot to their conditions as an Object; they read it as their owner.
    const Value asObject(std::static_pointer_cast<platform::runtime::Object>(enemy));
    const auto owner = asObject.asObject<rivetfall::data::condition::behaviour::IBehaviourOwner>();
    ASSERT_NE(owner, nullptr);
    // Damage dealt this way skips the shield of 6 that is still up: all 25 comes off the 100
    // health, giving 0.75.
    enemy->takeDamage(0, nullptr, 25, 0, false);
    EXPECT_EQ(owner->healthPercent(), 0.75);
    EXPECT_EQ(owner->foeActiveBombCount(), -1); // no agent, so no foe with a board
}
