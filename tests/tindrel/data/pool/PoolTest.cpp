/*
 * Draws entries from weighted pools, checks which entries count as available, and tests the lookup
 * of number comparisons by name. Entries are parsed into a PoolData, and a Pool joins that data to
 * a random source; the tests supply either fixed numbers, to aim at exact points of the weight
 * range, or a seeded generator. Entries may carry conditions as descriptors, so the fixture
 * registers the event-count class. Availability by id goes through a shared static data store,
 * which teardown empties.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/data/condition/EventCountCondition.hpp"
#include "tindrel/data/pool/Pool.hpp"
#include "tindrel/utils/Comparison.hpp"

using namespace tindrel::data::pool;
using platform::runtime::Value;
using tindrel::Engine;
using tindrel::core::ClassType;
using tindrel::core::ObjectConstructor;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataManager;
using tindrel::data::condition::Condition;
using tindrel::data::condition::EventCountCondition;
using tindrel::utils::Comparison;
using tindrel::utils::IRandom;

namespace {

/// Hands out the numbers it was given.
struct FixedRandom : IRandom {
    explicit FixedRandom(std::vector<double> values) : values(std::move(values)) {}
    // at() throws when the numbers run out, so a test that draws more often than planned fails
    // instead of reading past the end.
    double nextDouble() override { return values.at(next++); }
    std::vector<double> values;
    std::size_t next = 0;
};

class PoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        struct Constructor : ObjectConstructor {
            Constructor()
            {
                registerClassType(ClassType::of<EventCountCondition>(Condition::PACKAGE + "::EventCountCondition",
                                                                     ClassType::constructor<EventCountCondition, Value>()));
            }
        };
        Engine::setObjectConstructor(std::make_shared<Constructor>());
    }
    void TearDown() override
    {
        Engine::setObjectConstructor(nullptr);
        // The store is one shared instance, so pools added by one test would otherwise still
        // answer isEntryAvailable in the next.
        StaticDataManager::dispose();
    }
};

} // namespace

TEST_F(PoolTest, DrawByWeightFollowsTheRunningSums)
{
    const PoolData data("enemies", Value::parse(R"([{"id":"a","weight":3},{"id":"b"},{"id":"c","weight":6.9}])"));
    // Weights 3, 1 and 6 (the fraction is cut): r = value * 10.
    struct Case {
        double value;
        const char* id;
    };
    // The running sums are 3, 4 and 10, giving a the range 0 to 3, b 3 to 4 and c 4 to 10, each
    // without its upper end. So 0.29 gives 2.9 and picks a, while 0.3 gives exactly 3 and picks b.
    // An entry without a weight, such as b, has weight 1.
    for (const Case c : {Case{0.0, "a"}, Case{0.29, "a"}, Case{0.3, "b"}, Case{0.35, "b"}, Case{0.4, "c"},
                         Case{0.999, "c"}}) {
        FixedRandom random({c.value});
        Pool pool(data, random);
        EXPECT_EQ(pool.getRandomEntryId(), c.id) << c.value;
    }
}

TEST_F(PoolTest, ZeroNegativeAndFailingEntriesTakeNoPart)
{
    // Entries may also come as an object: its member names are not used as ids, and its order is
    // kept. The weight 0.5 is cut to 0, and "locked" waits for an event that is not sent.
    const PoolData data("p", Value::parse(R"({
        "x": {"id":"zero","weight":0.5},
        "y": {"id":"negative","weight":-1},
        "z": {"id":"locked","conditions":[{"classType":"com.quorvane.tindrel.data.condition.EventCountCondition",
                                           "args":[{"eventId":"NEVER"}]}]},
        "w": {"id":"only"}})"));
    EXPECT_EQ(data.entries()[0].weight(), 0);
    EXPECT_EQ(data.getNumAvailableEntries(), 3); // weight not 0; conditions not asked
    // Only the last entry has a positive weight and no open condition, so the start, middle and
    // end of the range all land on it.
    FixedRandom random({0.0, 0.5, 0.99});
    Pool pool(data, random);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool.getRandomEntryId(), "only");
    EXPECT_EQ(pool.getAllAvailableEntryIds(), (std::vector<std::string>{"only"}));
    EXPECT_EQ(pool.getAllEntryIds(), (std::vector<std::string>{"zero", "negative", "locked", "only"}));

    // The fixed numbers are used up by now, so the draw has to fail on the empty weight sum before
    // asking for another one; otherwise std::out_of_range would come out instead of Error.
    const PoolData none("none", Value::parse(R"([{"id":"z","weight":0}])"));
    Pool empty(none, random);
    EXPECT_THROW(empty.getRandomEntryId(), platform::runtime::Error);
}

TEST_F(PoolTest, SeededDrawsAreRepeatable)
{
    const PoolData data("p", Value::parse(R"([{"id":"a","weight":3},{"id":"b","weight":1},{"id":"c","weight":6}])"));
    // Generator and pool are made anew on each call, so the sequence depends on the seed alone.
    const auto draw = [&](std::uint64_t seed) {
        tindrel::utils::Random random(seed);
        Pool pool(data, random);
        std::string out;
        for (int i = 0; i < 8; ++i)
            out += pool.getRandomEntryId();
        return out;
    };
    // mt19937_64 is the same on every standard library, so these sequences are fixed.
    struct Case {
        std::uint64_t seed;
        const char* draws;
    };
    // The expected strings also pin how many numbers a draw consumes and how they map to entries;
    // a change to either breaks them.
    for (const Case c : {Case{1, "aacabcca"}, Case{2, "ccccaaaa"}, Case{42, "cccacacb"}})
        EXPECT_EQ(draw(c.seed), c.draws) << "seed " << c.seed;
}

TEST_F(PoolTest, IsEntryAvailableAnswersFromTheFirstPoolInStoreOrder)
{
    auto& store = StaticDataManager::instance();
    EXPECT_FALSE(PoolData::isEntryAvailable("shared"));
    // The first pool holds the id with weight -1, which counts as available because it is not 0.
    // The second holds it with 0, so the true below can only come from the first.
    store.addParsedStaticData(StaticDataClass::of<PoolData>(),
                              std::make_shared<PoolData>("first", Value::parse(R"([{"id":"shared","weight":-1}])")));
    store.addParsedStaticData(StaticDataClass::of<PoolData>(),
                              std::make_shared<PoolData>("second", Value::parse(R"([{"id":"shared","weight":0}])")));
    EXPECT_TRUE(PoolData::isEntryAvailable("shared"));
    EXPECT_FALSE(PoolData::isEntryAvailable("unknown"));
}

TEST(ComparisonTest, OperatorNamesAndTheCut)
{
    struct Case {
        const char* name;
        double a, b;
        bool result;
    };
    // Names are matched in upper, lower or mixed case, and an unknown name falls back to equality,
    // as "whatever" shows with 7 and 8. In the rows with 2.5 against 2 both sides are cut to 2, so
    // ">=" and "==" hold while "Gt" and "<>" do not.
    const Case cases[] = {
        {"<", 2, 3, true},     {"LT", 2.9, 3, false}, {"lte", 3, 3, true},  {">", 4, 3, true},
        {"Gt", 2.5, 2, false}, {">=", 2.5, 2, true},  {"GTE", 1, 2, false}, {"!=", 1, 2, true},
        {"<>", 2.5, 2, false}, {"neq", 0, 0, false},  {"==", 2.5, 2, true}, {"=", 1, 2, false},
        {"eq", 7, 7, true},    {"whatever", 7, 7, true}, {"whatever", 7, 8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Comparison::getComparisonFromName(c.name)(c.a, c.b), c.result) << c.name << " " << c.a << " " << c.b;
    // A null name is an error and does not get the fallback to equality that unknown names do.
    EXPECT_THROW(Comparison::getComparisonFromName(nullptr), platform::runtime::Error);
    EXPECT_TRUE(Comparison::equal(NAN, 5)); // NaN cuts to 0
}
