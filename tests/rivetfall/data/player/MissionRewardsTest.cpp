/*
 * Follows mission rewards from their class descriptor to the payout and the analytics events that
 * giveReward() returns. A payout lands either on the current player or on the run that Rivetfall
 * holds, and the tests read both to see which one was paid. Power-up, equipment and selector
 * rewards settle their random part during construction, so fixed draws have to be installed before
 * make() is called. All of this goes through global state, which the fixture fills before each
 * test and empties afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerRecordsTestSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "rivetfall/core/Rivetfall.hpp"
#include "rivetfall/data/GameInfo.hpp"
#include "rivetfall/data/MissionRandom.hpp"
#include "rivetfall/data/player/PlayerInfo.hpp"
#include "rivetfall/data/reward/MissionBotBuckReward.hpp"
#include "rivetfall/data/reward/MissionItemReward.hpp"
#include "rivetfall/data/reward/MissionPowerUpItemReward.hpp"
#include "rivetfall/data/reward/MissionPremiumReward.hpp"
#include "rivetfall/data/reward/MissionRewardSelector.hpp"
#include "rivetfall/data/reward/MissionXPReward.hpp"
#include "tindrel/utils/Debugger.hpp"

using platform::runtime::Value;
using rivetfall::core::Rivetfall;
using rivetfall::data::BotEquipmentData;
using rivetfall::data::GameInfo;
using rivetfall::data::MissionRandom;
using rivetfall::data::player::MissionInfo;
using rivetfall::data::player::PlayerInfo;
using rivetfall::data::reward::MissionBotBuckReward;
using rivetfall::data::reward::MissionItemReward;
using rivetfall::data::reward::MissionPowerUpItemReward;
using rivetfall::data::reward::MissionReward;
using rivetfall::data::reward::MissionRewardSelector;
using rivetfall::testing::FixedRandom;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Adds prices, two pieces of equipment, a player and a run to the shared records. The prices are
// small round numbers, so that the values expected in the tests can be worked out by hand.
class MissionRewardsTest : public rivetfall::testing::PlayerRecordsTest {
  protected:
    void SetUp() override
    {
        PlayerRecordsTest::SetUp();
        // The copy shares its map with the loaded record, so the entries set below are the ones
        // the rewards read.
        Value tweakables = tweakableRecord();
        tweakables.set("baseScoreFormula", Value::parse(R"({"tileScores": [], "fusionTileScoreBonus": []})"));
        // Turns premium currency into bot bucks for comparing values: 8 become 80.
        tweakables.set("botBucksPerQBit", 10);
        // Indexed by power-up type and starting at 0, so type 2, the bomb, costs 7.
        tweakables.set("powerUpCosts", Value::parse("[5, 6, 7, 8, 9, 10, 11]"));
        // Both items have the same tag and attachment point and differ in value, 100 against 300,
        // so the value alone decides how likely each one is.
        cheap = rivetfall::testing::addRecord<BotEquipmentData>("cheap", R"({"attachmentPoints": [{"point": "head"}],
            "currencyType": "botbucks", "value": 100, "tags": ["hat"], "locId": "CHEAP"})");
        dear = rivetfall::testing::addRecord<BotEquipmentData>("dear", R"({"attachmentPoints": [{"point": "head"}],
            "currencyType": "botbucks", "value": 300, "tags": ["hat"]})");
        player = std::make_unique<PlayerInfo>();
        // Kept as a plain pointer, while the fixture owns the player.
        PlayerInfo::setCurrent(player.get());
        player->setActiveRobot(player->addRobot("A", bolt));
        mission = std::make_unique<MissionInfo>(m1);
        run = std::make_shared<GameInfo>(*mission);
        Rivetfall::instance().setGameInfo(run);
        // Drops whatever the setup itself has recorded.
        analytics->events.clear();
    }
    // Lets go of the run and the player before the fixture's members are destroyed, then takes out
    // the fixed draws. The log sink has to go as well: one test installs a lambda that refers to a
    // local vector, which is gone by now.
    void TearDown() override
    {
        Rivetfall::destroyInstance();
        PlayerInfo::setCurrent(nullptr);
        MissionRandom::set(nullptr);
        tindrel::utils::Debugger::setSink({});
        PlayerRecordsTest::TearDown();
    }

    // Writes a reward's descriptor as JSON text, so that one can be nested in the list of another.
    // `invalidate` is a JSON list of conditions that make the reward unavailable when they hold,
    // and "null" stands for none.
    static std::string descriptor(const std::string& kind, const std::string& data,
                                  const std::string& invalidate = "null")
    {
        return R"({"classType": "com.quorvane.rivetfall.data.reward::)" + kind + R"(", "args": [)" + data + "," +
               invalidate + "]}";
    }
    // Builds the object and casts it to the class the test needs. The result is null if it is of
    // another class, while an error thrown by a constructor passes through to the caller.
    template <class T = MissionReward> static std::shared_ptr<T> make(const std::string& json)
    {
        return std::dynamic_pointer_cast<T>(tindrel::Engine::createObject(Value::parse(json)));
    }
    // A new call replaces the earlier draws, including any that were not used.
    static void draws(std::vector<double> values)
    {
        MissionRandom::set(std::make_shared<FixedRandom>(std::move(values)));
    }
    // Turns the events into text, so a test can look for the part it cares about and ignore the
    // other fields.
    static std::vector<std::string> dumps(const tindrel::analytics::AnalyticEventList& events)
    {
        std::vector<std::string> out;
        for (const auto& event : events)
            out.push_back(event->eventData().dump());
        return out;
    }

    // The two candidates for equipment rewards, in the order they were filed.
    std::shared_ptr<BotEquipmentData> cheap, dear;
    std::unique_ptr<PlayerInfo> player;
    std::unique_ptr<MissionInfo> mission;
    // The fixture's own share of the run. The game holds another from SetUp on, so a test can read
    // the totals here or through the game.
    std::shared_ptr<GameInfo> run;
};

} // namespace

TEST_F(MissionRewardsTest, BotBucksGoToTheRunOnceWithAnAwardEventCarryingTheCurrencyIn)
{
    auto bucks = make(descriptor("MissionBotBuckReward", R"({"amount": 30})"));
    // Set by whoever hands out the reward; it comes back as the event's subsource.
    bucks->analyticsSubSource = "m1";
    const auto events = dumps(bucks->giveReward());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_THAT(events[0], HasSubstr(R"("currencyIn":[{"currencyName":"botbucks","amount":30)"));
    EXPECT_THAT(events[0], HasSubstr(R"("itemType":"currency","itemSubtype":"botbucks","itemName":"Bot Bucks")"));
    EXPECT_THAT(events[0], HasSubstr(R"("source":"mission","subsource":"m1")"));
    EXPECT_EQ(run->botBucksEarned(), 30);
    // Bot bucks stay with the run, and the player's own balance is untouched at this point.
    EXPECT_EQ(player->botBucks(), 0);
    // Paying a second time gives nothing.
    EXPECT_TRUE(bucks->giveReward().empty());
    EXPECT_EQ(run->botBucksEarned(), 30);
}

TEST_F(MissionRewardsTest, TheRunTheGameHoldsIsPaidTheBotBucksAndExperienceAndNoneIsPaidOnceTheGameLetsItGo)
{
    auto& game = Rivetfall::instance();
    // From here the game alone keeps the run alive.
    const std::weak_ptr<GameInfo> watched = run;
    // The game already shares this run, so moving the fixture's pointer in leaves the game as the
    // sole owner.
    game.setGameInfo(std::move(run));
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(game.gameInfo(), watched.lock());
    const auto active = std::dynamic_pointer_cast<tindrel::data::condition::Condition>(tindrel::Engine::createObject(
        Value::parse(R"({"classType": "com.quorvane.rivetfall.data.condition::MissionActiveCondition",
            "args": [{"missionId": "m1"}]})")));
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->isSatisfied());
    EXPECT_EQ(make(descriptor("MissionBotBuckReward", R"({"amount": 30})"))->giveReward().size(), 1u);
    EXPECT_EQ(make(descriptor("MissionXPReward", R"({"amount": 15})"))->giveReward().size(), 1u);
    EXPECT_EQ(game.gameInfo()->botBucksEarned(), 30);
    EXPECT_EQ(game.gameInfo()->xpEarned, 15);

    game.setGameInfo(nullptr);
    // Shows that neither the condition nor the rewards paid so far hold on to the run.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(game.gameInfo(), nullptr);
    EXPECT_FALSE(active->isSatisfied());
    // With no run to pay into, the reward returns no events and doesn't fail.
    EXPECT_TRUE(make(descriptor("MissionBotBuckReward", R"({"amount": 30})"))->giveReward().empty());
    EXPECT_TRUE(make(descriptor("MissionXPReward", R"({"amount": 15})"))->giveReward().empty());
}

TEST_F(MissionRewardsTest, PremiumIsThePlayersAtOnceAndExperienceTheRunsAndNothingIsGivenForZero)
{
    auto premium =
        make<rivetfall::data::reward::MissionPremiumReward>(descriptor("MissionPremiumReward", R"({"amount": 8})"));
    auto xp = make<rivetfall::data::reward::MissionXPReward>(descriptor("MissionXPReward", R"({"amount": 15})"));
    // A missing amount counts as 0.
    auto none = make(descriptor("MissionXPReward", "{}"));
    // 8 at 10 bot bucks each. Experience has no worth in bot bucks, so its value is 0 although its
    // amount is 15, which matters for a selector's budget.
    EXPECT_EQ(premium->value(), 80);
    EXPECT_EQ(xp->value(), 0);
    EXPECT_EQ(xp->amount(), 15);
    EXPECT_THAT(dumps(premium->giveReward())[0], HasSubstr(R"("currencyIn":[{"currencyName":"qbits","amount":8)"));
    // Goes straight to the player, unlike the experience below, which is collected in the run.
    EXPECT_EQ(player->qbits(), 8);
    EXPECT_EQ(xp->giveReward().size(), 1u);
    EXPECT_EQ(run->xpEarned, 15);
    EXPECT_TRUE(none->giveReward().empty());
}

TEST_F(MissionRewardsTest, APowerUpCountIsDrawnBelowTheMaximumAndAnUnknownTypeIsRefused)
{
    std::vector<std::int32_t> counts;
    // The ends of the draw: 1 + 0.0 × 2 = 1, and 1 + 0.999 × 2 = 2.998, which is cut to 2. The
    // maximum of 3 is never given.
    for (double u : {0.0, 0.999}) {
        draws({u});
        counts.push_back(
            make<MissionPowerUpItemReward>(
                descriptor("MissionPowerUpItemReward", R"({"valueMin": 1, "valueMax": 3, "powerUpType": "bomb"})"))
                ->numToGive());
    }
    EXPECT_THAT(counts, ElementsAre(1, 2));
    draws({0.5});
    // 1 + 0.5 × 2 = 2 bombs at 7 each. The type is written "bomb" above and "Bomb" here, so the
    // case of the letters doesn't matter.
    auto two = make(descriptor("MissionPowerUpItemReward", R"({"valueMin": 1, "valueMax": 3, "powerUpType": "Bomb"})"));
    EXPECT_EQ(two->value(), 2 * 7);
    // Compared with the count before, so the test doesn't depend on what a new player starts with.
    const std::int32_t before = player->getNumPowerUps(2);
    EXPECT_THAT(dumps(two->giveReward())[0], HasSubstr(R"("itemType":"powerup","itemSubtype":"BOMB")"));
    EXPECT_EQ(player->getNumPowerUps(2), before + 2);
    draws({0.5});
    // A known type without a range gives a count of 0, so there is nothing to hand out and no
    // event.
    EXPECT_TRUE(make(descriptor("MissionPowerUpItemReward", R"({"powerUpType": "HEALTH"})"))->giveReward().empty());
    draws({0.5, 0.5});
    // The type is checked during construction, which is why make() itself sits inside the lambda.
    // A null type is refused just like an unknown name.
    for (const char* type : {R"("rocket")", "null"})
        EXPECT_THAT(
            [&] { make(descriptor("MissionPowerUpItemReward", std::string(R"({"powerUpType": )") + type + "}")); },
            testing::ThrowsMessage<platform::runtime::DataError>(HasSubstr(MissionPowerUpItemReward::UNKNOWN_TYPE)));
}

TEST_F(MissionRewardsTest, AnUnlockRewardDoesOneThingByPrecedence)
{
    auto both = make(descriptor("MissionPowerUpUnlockReward", R"({"unlockSlot": true, "awardSlot": true})"));
    auto award = make(descriptor("MissionPowerUpUnlockReward", R"({"awardSlot": true})"));
    auto type = make(descriptor("MissionPowerUpUnlockReward", R"({"powerUpType": 4})"));
    auto nothing = make(descriptor("MissionPowerUpUnlockReward", "{}"));
    // Read before any payout, since the checks below are relative to what a new player has.
    const std::int32_t unlocked = player->numPowerUpSlotsUnlocked();
    const std::int32_t owned = player->numPowerUpSlotsOwned();
    // The unlock comes before the award, and the event names the slot by its new number.
    EXPECT_THAT(dumps(both->giveReward())[0],
                HasSubstr(R"("itemType":"unlock","itemSubtype":"powerUpSlot","itemName":"powerUpSlot)" +
                          std::to_string(unlocked + 1) + "\""));
    // The award flag was set too, but had no effect next to the unlock.
    EXPECT_EQ(player->numPowerUpSlotsOwned(), owned);
    EXPECT_THAT(dumps(award->giveReward())[0], HasSubstr(R"("itemType":"award")"));
    EXPECT_EQ(player->numPowerUpSlotsOwned(), owned + 1);
    EXPECT_THAT(dumps(type->giveReward())[0], HasSubstr(R"("itemName":"BOMB_DEFENSE")"));
    EXPECT_TRUE(player->isPowerUpUnlocked(4));
    EXPECT_TRUE(nothing->giveReward().empty());
}

TEST_F(MissionRewardsTest, EquipmentIsWeightedTowardsTheBaseLineAndLowValues)
{
    const auto weights = MissionItemReward::weights({cheap, dear}, 400, 100);
    // The cheap item sits on the base line of 100, and its weight equals 400 / 100 = 4.
    EXPECT_DOUBLE_EQ(weights[0], 4.0);
    // The dear item is 200 away from the base line: 400 / 300 / 200 is about 0.00667.
    EXPECT_NEAR(weights[1], 0.00667, 0.00001);
    const std::string data = R"({"valueMin": 0, "valueMax": 400, "valueBaseLine": 100, "tags": ["hat"]})";
    std::vector<std::string> picks;
    // The weights add up to about 4.00667. A draw of 0.5 lands near 2.003, within the cheap item's
    // 4, and 0.9999 lands near 4.0063, just past it.
    for (double u : {0.5, 0.9999}) {
        draws({u});
        picks.push_back(make<MissionItemReward>(descriptor("MissionItemReward", data))->botEquipmentData()->key());
    }
    EXPECT_THAT(picks, ElementsAre("cheap", "dear"));
    // Equal bounds give every candidate a weight of 0: the first is taken.
    draws({0.5});
    auto fallback = make<MissionItemReward>(
        descriptor("MissionItemReward", R"({"valueMin": 100, "valueMax": 100, "valueBaseLine": 100})"));
    EXPECT_EQ(fallback->botEquipmentData(), cheap);
    EXPECT_EQ(fallback->value(), 100);
    // The item is chosen at construction, but the player's own copy of it doesn't exist until the
    // reward is given.
    EXPECT_EQ(fallback->getRewardedItemInfo(), nullptr);
    EXPECT_THAT(dumps(fallback->giveReward())[0],
                HasSubstr(R"("itemType":"equipment","itemSubtype":"","itemName":"cheap")"));
    ASSERT_NE(fallback->getRewardedItemInfo(), nullptr);
    EXPECT_EQ(fallback->getRewardedItemInfo()->data(), cheap);
}

TEST_F(MissionRewardsTest, NoCandidateItemLogsItsErrorAndGivesNothing)
{
    std::vector<std::string> lines;
    // Installed before make(), because the error is logged during construction. The reward is
    // still created, just without an item, so callers get an object with a value of 0.
    tindrel::utils::Debugger::setSink([&](const std::string& line) { lines.push_back(line); });
    auto none = make<MissionItemReward>(
        descriptor("MissionItemReward", R"({"valueMin": 1000, "valueMax": 2000, "valueBaseLine": 1500})"));
    EXPECT_THAT(lines, ElementsAre("[ERROR][MissionItemReward] " + MissionItemReward::NO_CANDIDATE));
    EXPECT_EQ(none->value(), 0);
    EXPECT_TRUE(none->giveReward().empty());
}

TEST_F(MissionRewardsTest, ASelectorPaysWhatItsBudgetLeavesAsItsOneBotBuckReward)
{
    const std::string listed = "[" + descriptor("MissionBotBuckReward", R"({"amount": 500})") + "," +
                               descriptor("MissionPremiumReward", R"({"amount": 8})") + "]";
    std::vector<std::int32_t> paid;
    // The minimum and maximum are equal, so the budget is fixed and no draw has to be installed.
    for (int budget : {150, 50}) {
        auto selector = make<MissionRewardSelector>(
            descriptor("MissionRewardSelector", R"({"valueMin": )" + std::to_string(budget) + R"(, "valueMax": )" +
                                                    std::to_string(budget) + R"(, "rewards": )" + listed + "}"));
        EXPECT_EQ(selector->value(), budget);
        ASSERT_EQ(selector->rewards().size(), 2u);
        paid.push_back(selector->rewards()[0]->value());
    }
    // The premium reward is worth 80, which leaves 150 - 80 = 70 for the bot bucks. From 50
    // nothing is left, and the result stops at 0 and doesn't go negative. The listed amount of 500
    // is replaced either way.
    EXPECT_THAT(paid, ElementsAre(70, 0));
}

TEST_F(MissionRewardsTest, ASelectorAddsTheRestAsNewBucksSkipsUnavailableRewardsAndGivesInOrder)
{
    // Three rewards are listed, but the last has a condition that already holds, so its 100
    // premium neither uses up the budget nor gets paid.
    const std::string listed = "[" + descriptor("MissionXPReward", R"({"amount": 5})") + "," +
                               descriptor("MissionPremiumReward", R"({"amount": 6})") + "," +
                               descriptor("MissionPremiumReward", R"({"amount": 100})",
                                          "[" + rivetfall::testing::fixedCondition(true).dump() + "]") +
                               "]";
    // The budget's draw comes first: 100 + 0.5 × 100.
    draws({0.5});
    auto selector = make<MissionRewardSelector>(
        descriptor("MissionRewardSelector", R"({"valueMin": 100, "valueMax": 200, "rewards": )" + listed + "}"));
    EXPECT_EQ(selector->value(), 150);
    // The two available rewards plus the bot bucks added at the end, which are 150 less 60 for the
    // premium and 0 for the experience.
    ASSERT_EQ(selector->rewards().size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<MissionBotBuckReward>(selector->rewards()[2]), nullptr);
    EXPECT_EQ(selector->rewards()[2]->value(), 90);
    EXPECT_EQ(selector->giveReward().size(), 3u);
    EXPECT_EQ(run->xpEarned, 5);
    EXPECT_EQ(player->qbits(), 6);
    EXPECT_EQ(run->botBucksEarned(), 90);
    // Like a single reward, a selector pays just once.
    EXPECT_TRUE(selector->giveReward().empty());

    // A budget no larger than the other rewards' worth adds no bot bucks.
    draws({0.0});
    auto small = make<MissionRewardSelector>(
        descriptor("MissionRewardSelector", R"({"valueMin": 60, "valueMax": 60, "rewards": )" + listed + "}"));
    // 60 - 60 leaves nothing, so just the two listed rewards that are available remain.
    EXPECT_EQ(small->rewards().size(), 2u);
}

TEST_F(MissionRewardsTest, TwoAvailableBotBuckRewardsInOneSelectorAreRefused)
{
    const std::string bucks = descriptor("MissionBotBuckReward", R"({"amount": 1})");
    EXPECT_THAT([&] { make(descriptor("MissionRewardSelector", R"({"rewards": [)" + bucks + "," + bucks + "]}")); },
                testing::ThrowsMessage<platform::runtime::DataError>(
                    testing::StrEq("Multiple MissionBotBuckRewards in MissionRewardSelector. There can be only one!")));
    // The second bot buck reward is unavailable here. It is left out before they are counted, so
    // the same list no longer throws.
    const std::string held = descriptor("MissionBotBuckReward", R"({"amount": 1})",
                                        "[" + rivetfall::testing::fixedCondition(true).dump() + "]");
    EXPECT_NO_THROW(make(descriptor("MissionRewardSelector", R"({"rewards": [)" + bucks + "," + held + "]}")));
}
