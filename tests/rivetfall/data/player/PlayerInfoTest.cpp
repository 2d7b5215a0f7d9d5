/*
 * Exercises PlayerInfo as the owner of lives, currencies, power-ups, robots, equipment and
 * progress, and takes it through its saved form and back. The tests call it directly and then
 * compare its state with the events it raised, which the base fixture collects in heard and
 * analytics. Many tests clear heard after their preparation so that just the step under test is
 * seen. Tests that build a second PlayerInfo make it the current one before filling or loading it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "PlayerRecordsTestSupport.hpp"
#include "platform/runtime/EpochClock.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/data/LocalizationData.hpp"
#include "tindrel/utils/Localization.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"

using platform::runtime::DataError;
using platform::runtime::Value;
using rivetfall::data::player::PlayerInfo;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class PlayerInfoTest : public rivetfall::testing::PlayerRecordsTest {
protected:
    void SetUp() override
    {
        PlayerRecordsTest::SetUp();
        player = std::make_unique<PlayerInfo>();
        PlayerInfo::setCurrent(player.get());
    }
    void TearDown() override
    {
        // The current player is a plain pointer, so it is cleared before the object it points to
        // is destroyed.
        PlayerInfo::setCurrent(nullptr);
        player.reset();
        PlayerRecordsTest::TearDown();
    }

    // Gives the high scores as JSON text, best first, so that score and robots beaten are compared
    // together and in order.
    std::vector<std::string> scores() const
    {
        std::vector<std::string> out;
        for (const auto& entry : player->highScores())
            out.push_back(entry.dump());
        return out;
    }

    std::unique_ptr<PlayerInfo> player;
};

} // namespace

TEST_F(PlayerInfoTest, AFreshRecordHasDefaultPowerUpsHiddenPointsAndOneRecordPerDefinition)
{
    EXPECT_EQ(player->getNumPowerUps(0), 0);
    EXPECT_FALSE(player->isPowerUpUnlocked(6));
    EXPECT_THAT(player->powerUpAssigments(), ElementsAre(1, 2, 3));
    // No point has status 1 or 2 yet, and a point that was never set reads as 0.
    EXPECT_TRUE(player->getAttachPointsWithStatus({1, 2}).empty());
    EXPECT_EQ(player->getAttachPointStatus("tail"), 0);
    EXPECT_EQ(player->activeRobot(), nullptr);
    EXPECT_EQ(player->currentWorld(), nullptr);
    EXPECT_TRUE(player->kelvoModeUnlocked());
    EXPECT_EQ(player->missions().size(), 2u);
    EXPECT_EQ(player->worlds().size(), 1u);
}

TEST_F(PlayerInfoTest, HighScoresKeepTheBestThreeAndAnEqualScoreGoesBehind)
{
    for (int score : {30, 20, 10})
        ASSERT_TRUE(player->submitScore(score, 1));
    // The list is full at 30, 20, 10, so a score below 10 is turned away.
    EXPECT_FALSE(player->submitScore(0, 3));
    EXPECT_FALSE(player->submitScore(5, 3));
    // The new 20 goes behind the older 20 and pushes out the 10. The 25 submitted later lands
    // between 30 and 20 and pushes out this newer 20.
    EXPECT_TRUE(player->submitScore(20, 7));
    EXPECT_THAT(scores(), ElementsAre(R"({"score":30,"botsBeat":1})", R"({"score":20,"botsBeat":1})",
                                      R"({"score":20,"botsBeat":7})"));
    EXPECT_TRUE(player->submitScore(25, 2));
    EXPECT_THAT(scores(), ElementsAre(R"({"score":30,"botsBeat":1})", R"({"score":25,"botsBeat":2})",
                                      R"({"score":20,"botsBeat":1})"));
}

TEST_F(PlayerInfoTest, ThreeAndAHalfIntervalsAtOneBelowTheMaximumGiveOneLifeOneAwardAndHalfAnInterval)
{
    player->increaseLife(4);
    heard.clear();
    // An interval is 1000 ms and the maximum is 5 lives. The first interval fills the last place,
    // the two further whole intervals are lost, and 500 ms remain on the timer.
    player->applyMillisToLives(3500);
    EXPECT_EQ(player->lives(), 5);
    EXPECT_EQ(player->currentLifeTimer(), 500);
    EXPECT_THAT(heard, ElementsAre("LIVES_CHANGED"));
    // The analytics were not cleared after the preparation, so a count of 1 also shows that
    // increaseLife sends no award of its own.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_THAT(analytics->events[0], testing::HasSubstr("Natural Regain"));

    // At the maximum the credit changes nothing and the remainder stays.
    player->applyMillisToLives(10000);
    EXPECT_EQ(player->currentLifeTimer(), 500);
}

TEST_F(PlayerInfoTest, ATimerOfExactlyOneIntervalGivesNoLifeAndOneMillisecondMoreGivesOne)
{
    // A life is given only when the timer is above one interval: 1000 is not enough, while 1001
    // gives a life and leaves 1.
    player->applyMillisToLives(1000);
    EXPECT_EQ(player->lives(), 0);
    player->applyMillisToLives(1);
    EXPECT_EQ(player->lives(), 1);
    EXPECT_EQ(player->currentLifeTimer(), 1);
}

TEST_F(PlayerInfoTest, FortyDaysOfCreditFillTheLivesAndANegativeCreditLeavesTheTimerBelowZero)
{
    // These are 3,456,000,000 ms, more than a signed 32-bit number holds, so the credit must stay
    // 64 bits wide all the way.
    player->applyMillisToLives(40LL * 24 * 3600 * 1000);
    EXPECT_EQ(player->lives(), 5);
    // The credit is an exact multiple of the interval, and since the last 1000 is not above one
    // interval it stays on the timer.
    EXPECT_EQ(player->currentLifeTimer(), 1000);
    player->decreaseLife();
    // Read after the life is taken, so the check holds whatever decreaseLife does to the timer.
    const auto before = player->currentLifeTimer();
    player->applyMillisToLives(-5000);
    EXPECT_EQ(player->currentLifeTimer(), before - 5000);
    EXPECT_EQ(player->lives(), 4);
}

TEST_F(PlayerInfoTest, ALifeIntervalOfZeroIsRefusedInsteadOfLoopingForEver)
{
    // The records of the fixture are dropped so that the tweakables added next are the ones in
    // force. The player was built earlier, so the interval must be read when the credit is
    // applied.
    rivetfall::testing::tearDownEngineState();
    rivetfall::testing::addRecord<rivetfall::data::TweakableData>("tweakables", R"({"maxLives": 5, "millisBetweenLives": 0})");
    EXPECT_THAT([&] { player->applyMillisToLives(10); },
                ThrowsMessage<DataError>(StrEq("The tweakable millisBetweenLives must be above 0.")));
}

TEST_F(PlayerInfoTest, IncreaseLifeStopsAtTheMaximumUnlessAllowedOver)
{
    player->increaseLife(5);
    heard.clear();
    // A refused life returns false and raises no event, so a caller can tell it from a granted
    // one.
    EXPECT_FALSE(player->increaseLife());
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(player->increaseLife(5, true));
    EXPECT_EQ(player->lives(), 10);
    // Lives above the maximum are not cut back to it: 10 becomes 9, not 5.
    player->decreaseLife();
    EXPECT_EQ(player->lives(), 9);
    EXPECT_THAT(heard, ElementsAre("LIVES_CHANGED", "LIVES_CHANGED"));
}

TEST_F(PlayerInfoTest, UsingThreePowerUpsWithOneOwnedSendsADeltaOfMinusOne)
{
    // The two calls take their arguments in opposite order: here the amount comes first and the
    // type second, while usePowerUp takes the type first.
    player->addPowerUps(1, 4);
    player->usePowerUp(4, 3);
    EXPECT_EQ(player->getNumPowerUps(4), 0);
    // The delta is the real change in stock: 3 were asked for, 1 was owned, so it is −1 and the
    // count stops at 0.
    EXPECT_THAT(heard, ElementsAre(R"(NUM_POWERUPS_CHANGED {"type":4,"delta":1,"playerId":0})",
                                   R"(NUM_POWERUPS_CHANGED {"type":4,"delta":-1,"playerId":0})"));
}

TEST_F(PlayerInfoTest, CurrencyWritesAnnounceTheirEventsEvenWithoutAChange)
{
    player->setBotBucks(0);
    // A balance may be negative; the setter stores the value as given.
    player->setQbits(-3);
    player->setKeys(2);
    EXPECT_EQ(player->qbits(), -3);
    EXPECT_THAT(heard, ElementsAre("BOT_BUCKS_UPDATED", "Q_BITS_UPDATED", "MISSION_KEYS_UPDATED"));
}

TEST_F(PlayerInfoTest, AddedRobotsGetTheirBaseItemsAsOwnedSeenPiecesAndIdsCountingFromZero)
{
    EXPECT_EQ(player->addRobot("A", bolt), 0);
    EXPECT_EQ(player->addRobot("B", bolt), 1);
    EXPECT_EQ(player->addRobot("C", bolt), 2);
    // Each robot of this type brings one base item, so three robots mean three owned pieces,
    // already marked as seen.
    ASSERT_EQ(player->ownedEquipment().size(), 3u);
    EXPECT_FALSE(player->ownedEquipment()[0]->isNew);
    EXPECT_TRUE(player->hasSeenEquipment("helm"));
    heard.clear();
    // An id that no robot has leaves the active robot alone and raises no event.
    player->setActiveRobot(9);
    EXPECT_TRUE(heard.empty());
    player->setActiveRobot(1);
    EXPECT_THAT(heard, ElementsAre("ACTIVE_BOT_CHANGED"));

    // A removed robot takes its base item with it, so the owned pieces fall from 3 to 2.
    player->removeRobot(player->getRobotById(2));
    EXPECT_EQ(player->robotList().size(), 2u);
    EXPECT_EQ(player->ownedEquipment().size(), 2u);
}

TEST_F(PlayerInfoTest, ANewRobotAfterAGapInTheIdsTakesOneAboveTheHighestSoItCanBeChosenAndKeepsItsBaseItem)
{
    // Two ways to reach the ids 0 and 2. Numbering by list size would hand out 2 again, and a
    // lookup by id could then find the older robot. One above the highest gives 3.
    const struct {
        const char* name;
        std::function<void(PlayerInfo&)> hold;
    } cases[] = {
        // A save whose robot 1 was dropped on load (its type is gone from the game).
        {"saved 0 and 2",
         [](PlayerInfo& p) {
             p.deserialize(Value::parse(R"({"robots": [{"id": 0, "dataKey": "bolt", "name": "A", "level": 1},
                 {"id": 2, "dataKey": "bolt", "name": "C", "level": 1}], "activeBot": 0})"));
         }},
        {"1 of 0, 1 and 2 removed",
         [this](PlayerInfo& p) {
             for (const char* name : {"A", "B", "C"})
                 p.addRobot(name, bolt);
             p.setActiveRobot(0);
             p.removeRobot(p.getRobotById(1));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerInfo held;
        // Both the preparation and the new robot run with this record as the current player, not
        // the fixture's.
        PlayerInfo::setCurrent(&held);
        c.hold(held);
        const std::int32_t id = held.addRobot("D", bolt);
        EXPECT_EQ(id, 3);
        const auto added = held.robotList().back();
        held.setActiveRobot(id);
        // Compares the objects and not the ids, which shows that the lookup ends at the new robot.
        EXPECT_EQ(held.activeRobot(), added);
        ASSERT_NE(added->getBaseEquipment("head"), nullptr);

        // Goes through text as a real save would, to show that the base item is tied to its robot
        // by the saved id alone. Robots from the first case were loaded without equipment, so
        // their base slot is empty before and after.
        const Value saved = held.serialize();
        PlayerInfo read;
        PlayerInfo::setCurrent(&read);
        read.deserialize(Value::parse(saved.dump()));
        ASSERT_EQ(read.robotList().size(), 3u);
        const auto again = read.robotList().back();
        EXPECT_EQ(read.activeRobot(), again);
        EXPECT_NE(again->getBaseEquipment("head"), nullptr);
        // Each base item comes back on the robot that held it, none on another of the same id.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(read.robotList()[i]->getBaseEquipment("head") != nullptr,
                      held.robotList()[i]->getBaseEquipment("head") != nullptr)
                << "robot " << i;
        // The two local players end with this pass of the loop, so the current pointer is moved
        // back to the fixture's player first.
        PlayerInfo::setCurrent(player.get());
    }
}

TEST_F(PlayerInfoTest, TheEquipmentQueryAnswersNoneWithoutAnActiveRobot)
{
    player->addNewEquipment(sword);
    EXPECT_TRUE(player->getEquipmentByAttachment("blank").empty());

    player->addRobot("A", bolt);
    player->setActiveRobot(0);
    player->addNewEquipment(visor);
    // The helmet and the visor are owned as well, but this query answers with just the sword.
    const auto found = player->getEquipmentByAttachment("blank");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->data(), sword);
    EXPECT_TRUE(player->getEquipmentByAttachment("head").empty());
    EXPECT_EQ(player->getEquipmentByAttachment("weaponRight").size(), 1u);

    // Once worn on the left, the sword no longer shows up for the right point, unless the third
    // argument asks for worn pieces too.
    player->getRobotById(0)->setEquipment("weaponLeft", found[0]);
    EXPECT_EQ(player->getEquipmentByAttachment("weaponLeft").size(), 1u);
    EXPECT_TRUE(player->getEquipmentByAttachment("weaponRight").empty());
    EXPECT_EQ(player->getEquipmentByAttachment("weaponRight", nullptr, true).size(), 1u);
}

TEST_F(PlayerInfoTest, EmptyOrBrokenSlotsAreUnlockedPointsWithNothingABrokenOrABaseItem)
{
    // Without an active robot there are no slots to look at, so the answer is empty.
    EXPECT_TRUE(player->getEmptyOrBrokenEquipmentSlots().empty());
    player->addRobot("A", bolt);
    player->setActiveRobot(0);
    player->setAttachPointStatus("head", 2);
    player->setAttachPointStatus("body", 2);
    player->setAttachPointStatus("weaponLeft", 1);
    // The head counts although it holds the helmet, because that is only the base item. The body
    // counts because it is bare, and weaponLeft is left out because its status is 1.
    auto slots = player->getEmptyOrBrokenEquipmentSlots();
    std::sort(slots.begin(), slots.end());
    EXPECT_THAT(slots, ElementsAre("body", "head"));
    EXPECT_THAT(player->getAttachPointsWithStatus({2}), ElementsAre("head", "body"));
}

TEST_F(PlayerInfoTest, ASaveWithoutAttachPointStatusUnlocksAllEightPoints)
{
    // The save leaves out the attach points altogether, and that is read as all of them having
    // status 2. Power-ups saved as null count as none owned, and a mission whose key has no record
    // does not stop the load.
    player->deserialize(Value::parse(R"({"powerUpsOwned": null, "currentWorldKey": "",
        "missions": [{"key": "gone", "bestScore": 9}], "worlds": {"w1": {"currentRegionKey": ""}}})"));
    EXPECT_EQ(player->getAttachPointsWithStatus({2}).size(), 8u);
    EXPECT_EQ(player->getNumPowerUps(6), 0);
    EXPECT_EQ(player->currentWorld(), nullptr);
    EXPECT_EQ(player->worlds()[0]->currentRegion()->data()->key(), "r1");
}

TEST_F(PlayerInfoTest, AFullPlayerGoesThroughItsSavedFormAndBackUnchanged)
{
    player->setBotBucks(120);
    player->setQbits(7);
    player->setKeys(3);
    player->increaseLife(2);
    // Less than one interval, so the 400 ms stay on the timer and have to survive the save.
    player->applyMillisToLives(400);
    player->submitScore(300, 2);
    player->addRobot("A", bolt);
    player->addRobot("B", bolt);
    player->setActiveRobot(1);
    auto blade = player->addNewEquipment(sword);
    // A negative durability has to come back as it is, not raised to 0.
    blade->curDurability = -99;
    player->getRobotById(1)->setEquipment("weaponRight", blade);
    player->getRobotById(0)->addXP(12);
    player->addNewEquipment(helm)->curDurability = 4;
    player->addPowerUps(2, 3);
    player->unlockPowerUpType(3);
    player->unlockPowerUpSlot();
    player->addPowerUpSlot();
    player->setAttachPointStatus("head", 2);
    player->setAttachPointStatus("armLeft", 1);
    player->lastPlayedMissionKey = "m1";
    player->flagEquipmentAsSeen("visor");
    player->getMissionsByKey("m1")->bestScore = 600;
    player->getMissionsByKey("m1")->numTimePlayed = 2;
    player->getMissionsByKey("m2")->setUnlocked(true);
    player->setCurrentWorld(player->getWorldByKey("w1"));
    player->getWorldByKey("w1")->setRegionByKey("r1");
    player->getWorldByKey("w1")->currentRegion()->setCurrentNodeByKey("n2");
    const Value saved = player->serialize();
    // Pins the number of top-level fields, so a field added to or dropped from the save shows up
    // here.
    EXPECT_EQ(saved.size(), 21u);

    PlayerInfo read;
    PlayerInfo::setCurrent(&read);
    read.deserialize(Value::parse(saved.dump()));
    EXPECT_EQ(read.serialize().dump(), saved.dump());
    EXPECT_EQ(read.activeRobot(), read.getRobotById(1));
    // Owned pieces keep their order: places 0 and 1 are the robots' base helmets, 2 is the sword
    // and 3 the extra helmet. The robot must wear the very object in the owned list, not a copy,
    // or wear on one would not reach the other.
    EXPECT_EQ(read.getRobotById(1)->getEquipment("weaponRight"), read.ownedEquipment()[2]);
    EXPECT_EQ(read.getRobotById(0)->getEquipment("head"), read.ownedEquipment()[0]);
}

TEST_F(PlayerInfoTest, ASavedPieceWhoseBaseRobotIsGoneIsDroppedAndOneWhoseWearerIsGoneStaysUnworn)
{
    // No robot has id 4. The helmet is that robot's base item and cannot exist without it, while
    // the sword was merely worn by it and returns to the player's stock.
    player->deserialize(Value::parse(R"({"robots": [], "ownedEquipment": [
        {"equipmentId": "helm", "currentDurability": 3, "baseEquipmentBotId": 4, "baseEquipmentattachPoint": "head"},
        {"equipmentId": "sword", "currentDurability": -99, "robotId": 4, "attachedPoint": "weaponLeft"}]})"));
    ASSERT_EQ(player->ownedEquipment().size(), 1u);
    EXPECT_EQ(player->ownedEquipment()[0]->data(), sword);
    EXPECT_EQ(player->ownedEquipment()[0]->robotInfo(), nullptr);
}

TEST_F(PlayerInfoTest, ASaveOfTheWrongShapeIsRefusedWithAClearError)
{
    // The shape is checked from the outside in: the save itself, then a list in it, then an entry
    // of that list. The message names the level that failed.
    EXPECT_THAT([&] { player->deserialize(Value::parse("[1, 2]")); },
                ThrowsMessage<DataError>(StrEq("PlayerInfo: the saved player is not an object.")));
    EXPECT_THAT([&] { player->deserialize(Value::parse(R"({"robots": {"id": 0}})")); },
                ThrowsMessage<DataError>(StrEq("PlayerInfo: the saved \"robots\" is not a list.")));
    EXPECT_THAT([&] { player->deserialize(Value::parse(R"({"robots": [7]})")); },
                ThrowsMessage<DataError>(StrEq("RobotInfo: a saved robot is not an object.")));
}

TEST_F(PlayerInfoTest, TheAnalyticsStatsCarryTheBalancesLivesAndRobotCount)
{
    player->setBotBucks(12);
    player->addRobot("A", bolt);
    // Comparing the dumped text also fixes the names and the order of the fields. The robot is
    // counted although it was never made active.
    EXPECT_EQ(player->userStats().get("stats").dump(), R"({"botbucks":12,"qbits":0,"keys":0,"lives":0,"bots":1})");
    EXPECT_EQ(player->userStats().get("level").toInt(), 0);
}

TEST_F(PlayerInfoTest, LosingTheLastLifeSchedulesTheLifeNotificationOneIntervalAheadEachTime)
{
    // Stands in for the platform's notifications and joins all arguments of a call into one
    // string, so a single comparison covers them.
    struct Kept : rivetfall::data::player::ILocalNotifications {
        void sendLocalNotification(const std::string& message, std::int64_t timeSeconds, const std::string& title,
                                   std::int32_t recurrence, std::int32_t id) override
        {
            sent.push_back(message + "|" + std::to_string(timeSeconds) + "|" + title + "|" + std::to_string(recurrence) +
                           "|" + std::to_string(id));
        }
        std::vector<std::string> sent;
    } kept;
    tindrel::utils::Localization::setDictionary(std::make_shared<tindrel::data::LocalizationData>(
        "localizationDatabase", Value::parse(R"({"dictionary": {"NOTIFICATION_LIFE_REGENERATED": "A life is back",
            "NOTIFICATION_APP NAME": "Rivetfall"}})")));
    // Now plus one interval is 1,700,000,001,600 ms, or 1700000001.6 s. Rounding gives 1700000002
    // where cutting would give 1700000001, so the 600 ms tell the two apart.
    platform::runtime::EpochClock::setSource([] { return std::int64_t{1'700'000'000'600}; });
    PlayerInfo::setNotifications(&kept);
    player->increaseLife(2);
    player->decreaseLife();
    // Going from 2 lives to 1 schedules nothing; only a call that ends at 0 does, including the
    // last one, which starts at 0.
    EXPECT_TRUE(kept.sent.empty());
    player->decreaseLife();
    player->decreaseLife();
    // The receiver is a local object and the clock source is global, so both are reset before the
    // test ends.
    PlayerInfo::setNotifications(nullptr);
    platform::runtime::EpochClock::setSource({});
    // (now + 1000 ms) / 1000, rounded to the nearest second.
    EXPECT_THAT(kept.sent, ElementsAre("A life is back|1700000002|Rivetfall|0|4", "A life is back|1700000002|Rivetfall|0|4"));
    EXPECT_EQ(player->lives(), 0);
    EXPECT_THAT(heard, ElementsAre("LIVES_CHANGED", "LIVES_CHANGED", "LIVES_CHANGED", "LIVES_CHANGED"));
}

TEST_F(PlayerInfoTest, AnItemsUnlockedAttachPointsAreThoseThePlayerHasUnlocked)
{
    EXPECT_TRUE(sword->unlockedAttachmentPoints(*player).empty());
    player->setAttachPointStatus("weaponRight", PlayerInfo::ATTACH_POINT_UNLOCKED);
    player->setAttachPointStatus("weaponLeft", PlayerInfo::ATTACH_POINT_LOCKED);
    EXPECT_THAT(sword->unlockedAttachmentPoints(*player), ElementsAre("weaponRight"));
    player->setAttachPointStatus("weaponLeft", PlayerInfo::ATTACH_POINT_UNLOCKED);
    // The left point comes first although it was unlocked last, so the order does not follow the
    // order of unlocking.
    EXPECT_THAT(sword->unlockedAttachmentPoints(*player), ElementsAre("weaponLeft", "weaponRight"));
}
