/*
 * Pins the exact JSON that the event kinds produce, including key order, default values and keys
 * that are left out. Most tests build an event, optionally give it the fixed user, and compare the
 * dumped record with literal text. The session tests also move the fake clock and watch the
 * manager's session start, which building a session-begin record writes and building a session-end
 * record reads. The last test covers an event restored from the cache, which returns its stored
 * record untouched.
 */
#include <gmock/gmock.h>

#include "AnalyticsTestSupport.hpp"
#include "tindrel/analytics/AnalyticsCachedEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraAwardEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraCurrencyEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraErrorEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraInstallEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraPurchaseEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraQuestBeginEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraQuestEndEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraSessionBeginEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraSessionEndEvent.hpp"

namespace tindrel::analytics::tallyra {
namespace {

using platform::runtime::Value;

// The user part as it appears in a record; it has to match FakeAnalyticsUser key for key, order
// included, because whole strings are compared.
const std::string USER = R"("user":{"id":"install-1","level":0,"stats":{"botbucks":120,"bots":1}})";

class AnEventRecord : public ::testing::Test {
protected:
    // The user is set before the record is built, since a record built earlier would hold a null
    // user.
    std::string recordOf(TallyraEvent& event)
    {
        event.setUser(std::make_shared<testing::FakeAnalyticsUser>());
        return event.eventData().dump();
    }
    testing::AnalyticsSetting setting;
};

TEST_F(AnEventRecord, OfEachEngineKindHoldsItsKeysInOrder)
{
    struct Case {
        std::shared_ptr<TallyraEvent> event;
        std::string tail; // after "event", "user" and "statsUpdate"
    };
    // The rows also pin the defaults: a missing text becomes an empty string, a missing install
    // type becomes "new", a quest without a chain gets step 0 of 0, and a purchase without a
    // display name repeats its item name, as "qbits" does.
    const std::vector<Case> cases = {
        {std::make_shared<TallyraActionEvent>("appUpdate", "required"), R"("name":"appUpdate","source":"required")"},
        {std::make_shared<TallyraActionEvent>(std::nullopt, std::nullopt), R"("name":"","source":"")"},
        {std::make_shared<TallyraAwardEvent>("currency", "botbucks", "Bot Bucks", "Bot Bucks", 50, 1, "mission"),
         R"("itemType":"currency","itemSubtype":"botbucks","itemName":"Bot Bucks","itemDisplayName":"Bot Bucks",)"
         R"("itemAmount":50,"itemCount":1,"source":"mission","subsource":"")"},
        {std::make_shared<TallyraCurrencyEvent>(), ""},
        {std::make_shared<TallyraErrorEvent>("boom", "at x", "Uncaught", std::nullopt, "Error"),
         R"("source":"Uncaught","subsource":"","type":"Error","subtype":"","reason":"boom","url":"","function":"",)"
         R"("trace":"at x")"},
        {std::make_shared<TallyraInstallEvent>(), R"("type":"new","source":"","subsource":"")"},
        {std::make_shared<TallyraInstallEvent>(std::nullopt, "store"), R"("type":"new","source":"store","subsource":"")"},
        {std::make_shared<TallyraQuestBeginEvent>("step1", "tutorial", 1, 5),
         R"("name":"step1","chainName":"tutorial","chainStepNumber":1,"chainTotalSteps":5)"},
        {std::make_shared<TallyraQuestEndEvent>("step1"), R"("name":"step1","chainName":"","chainStepNumber":0,"chainTotalSteps":0)"},
        {std::make_shared<TallyraPurchaseEvent>("USD", 0.99, 0.69, "t-1", "currency", "", "qbits", 100),
         R"("itemType":"currency","itemSubtype":"","itemName":"qbits","itemAmount":100,"itemCount":1,)"
         R"("itemDisplayName":"qbits","currency":"USD","cost":0.99,"revenue":0.69,"transactionId":"t-1")"},
    };
    for (const auto& c : cases) {
        // Builds the part shared by the records, for example
        // {"event":"action","user":{...},"statsUpdate":false. The comma before the tail is added
        // only when there is a tail, so the currency event with no entries closes right after
        // statsUpdate.
        const std::string head = R"({"event":")" + c.event->eventName() + R"(",)" + USER + R"(,"statsUpdate":false)";
        EXPECT_EQ(recordOf(*c.event), head + (c.tail.empty() ? "" : "," + c.tail) + "}") << c.event->eventName();
    }
}

TEST_F(AnEventRecord, NamesAFailedQuestEndQuestFail)
{
    // The fifth argument tells success from failure. Leaving it out, as in the next check, means
    // success.
    EXPECT_EQ(TallyraQuestEndEvent("q", "c", 1, 2, false).eventName(), "questFail");
    EXPECT_EQ(TallyraQuestEndEvent("q").eventName(), "questEnd");
}

TEST_F(AnEventRecord, HoldsOnlyTheCurrencyListsThatHaveEntries)
{
    TallyraCurrencyEvent none;
    // With no entries the key itself is absent; an empty list would fail this check.
    EXPECT_THAT(recordOf(none), ::testing::Not(::testing::HasSubstr("currencyIn")));
    EXPECT_THAT(recordOf(none), ::testing::Not(::testing::HasSubstr("currencyOut")));

    TallyraCurrencyEvent out;
    // The three last arguments become itemAmount, itemCount and itemDisplayName. Only currencyOut
    // may appear in the record, as nothing was added to the incoming side.
    out.addCurrencyOut("keys", 3, "MissionList item", "", "mission", "", "world_01_02", 1, 1, "Mission 2");
    EXPECT_EQ(recordOf(out), R"({"event":"currency",)" + USER +
                                 R"(,"statsUpdate":false,"currencyOut":[{"currencyName":"keys","amount":3,)"
                                 R"("source":"MissionList item","subsource":"","itemType":"mission","itemSubtype":"",)"
                                 R"("itemName":"world_01_02","itemAmount":1,"itemCount":1,"itemDisplayName":"Mission 2"}]})");
}

TEST_F(AnEventRecord, WritesTheItemNameAsDisplayNameAndNullWhenThereIsNoItemName)
{
    TallyraCurrencyEvent event;
    // Leaves out the trailing arguments, so the amount falls back to 0, the count to 1 and the
    // display name to the item name "sword".
    event.addCurrencyIn("botbucks", 5, "BotLab", std::nullopt, "equipment", "", "sword");
    // A missing item name is written as an empty string, yet the display name derived from it
    // stays null. The two must not be treated alike.
    event.addCurrencyIn(std::nullopt, 1, std::nullopt, "", "", "", std::nullopt);
    const Value in = event.eventData().get("currencyIn");
    EXPECT_EQ(in.at(0).dump(), R"({"currencyName":"botbucks","amount":5,"source":"BotLab","subsource":"",)"
                               R"("itemType":"equipment","itemSubtype":"","itemName":"sword","itemAmount":0,)"
                               R"("itemCount":1,"itemDisplayName":"sword"})");
    EXPECT_EQ(in.at(1).get("itemName"), Value(""));
    EXPECT_TRUE(in.at(1).get("itemDisplayName").isNull());
    EXPECT_EQ(in.at(1).get("currencyName"), Value(""));
}

TEST_F(AnEventRecord, BuiltBeforeTheUserIsSetHoldsANullUser)
{
    TallyraActionEvent event("a");
    EXPECT_EQ(event.eventData().dump(), R"({"event":"action","user":null,"statsUpdate":false,"name":"a","source":""})");
}

TEST_F(AnEventRecord, OfASessionCountsWholeSecondsFromTheLastSessionBegin)
{
    TallyraSessionEndEvent end;
    // The fresh manager has no session start, and the duration is then -1 rather than a time
    // counted from the epoch.
    EXPECT_EQ(end.eventData().get("duration"), Value(-1));

    TallyraSessionBeginEvent begin;
    // Set after the event was constructed: the start is taken when the record is built, so 100900
    // ms gives second 100.
    setting.now = 100900;
    const Value beginRecord = begin.eventData();
    EXPECT_EQ(beginRecord.get("statsUpdate"), Value(true));
    EXPECT_EQ(AnalyticsManager::instance().sessionStartTime, 100);
    // 105100 ms is second 105, and 105 - 100 gives 5. Cutting the elapsed 4200 ms to whole seconds
    // would give 4, so this pair of times tells the two calculations apart.
    setting.now = 105100;
    EXPECT_EQ(end.eventData().dump(),
              R"({"event":"sessionEnd","user":null,"statsUpdate":false,"duration":5,"callStack":"","exception":"","reason":""})");
    // Every build of a session-begin record moves the start.
    setting.now = 200000;
    begin.eventData();
    EXPECT_EQ(AnalyticsManager::instance().sessionStartTime, 200);
}

TEST_F(AnEventRecord, ReadBackFromTheCacheIsTheStoredObjectItselfWhateverTheUser)
{
    // Has no user key, so a user added by the cached event would show.
    const Value stored = Value::map({{"event", "action"}});
    AnalyticsCachedEvent cached(7, 99, stored);
    cached.setUser(std::make_shared<testing::FakeAnalyticsUser>());
    // Compares identity, not content: an equal copy would not pass.
    EXPECT_TRUE(cached.eventData().sameRef(stored));
    EXPECT_FALSE(cached.eventData().has("user"));
    EXPECT_EQ(cached.cacheId(), 7);
    EXPECT_EQ(cached.timestamp(), 99);
}

} // namespace
} // namespace tindrel::analytics::tallyra
