/*
 * Drives event-counting conditions, alone and combined by an OR, through the global event bus and
 * checks their progress, status text and saved records. The fixture installs an object constructor
 * for the two condition classes, because an OR builds its sub-conditions from descriptors that
 * carry a class name and arguments. A typical test attaches a condition with a callback that
 * raises a counter, dispatches events by name, detaches it and then reads the result. The bus and
 * the engine's constructor are static state, so tests detach what they attached and teardown
 * clears the constructor.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/data/condition/ConditionOr.hpp"
#include "tindrel/data/condition/EventCountCondition.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using namespace tindrel::data::condition;
using platform::runtime::Error;
using platform::runtime::Function;
using platform::runtime::Value;
using tindrel::Engine;
using tindrel::core::ClassType;
using tindrel::core::ObjectConstructor;
using tindrel::events::GlobalEventBus;

namespace {

class ConditionConstructor : public ObjectConstructor {
public:
    ConditionConstructor()
    {
        registerClassType(ClassType::of<EventCountCondition>(Condition::PACKAGE + "::EventCountCondition",
                                                             ClassType::constructor<EventCountCondition, Value>()));
        registerClassType(
            ClassType::of<ConditionOr>(Condition::PACKAGE + "::ConditionOr", ClassType::constructor<ConditionOr, Value>()));
    }
};

// The class name is written with a dot before the class here but registered with "::" above, so
// the OR tests pass only while the lookup treats both spellings as one class.
Value countDescriptor(const std::string& eventId, int count)
{
    return Value::map({{"classType", "com.quorvane.tindrel.data.condition.EventCountCondition"},
                       {"args", Value::list({Value::map({{"eventId", eventId}, {"count", count}})})}});
}

class ConditionTest : public testing::Test {
protected:
    void SetUp() override { Engine::setObjectConstructor(std::make_shared<ConditionConstructor>()); }
    void TearDown() override { Engine::setObjectConstructor(nullptr); }

    // Each call builds a new Function. The owner and the key "retest" give it its identity, so the
    // object passed to removeEventListeners can match the one added earlier although the lambdas
    // are separate.
    Function retest() { return Function::keyed(this, "retest", [this] { ++retests; }); }
    static void send(const std::string& name, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            GlobalEventBus::dispatchEventWith(name);
    }

    int retests = 0;
};

} // namespace

TEST_F(ConditionTest, EventCountProgressAndStatus)
{
    struct Case {
        Value params;
        int events;
        bool satisfied;
        std::string status;
    };
    // A missing count means 1. The number shown stops at the goal, so five events against a count
    // of 3 read "3/3" and not "5/3". A count of 0 is met before any event arrives.
    const Case cases[] = {
        {Value::map({{"eventId", "HIT"}}), 0, false, "0/1"},
        {Value::map({{"eventId", "HIT"}}), 1, true, "1/1"},
        {Value::map({{"eventId", "HIT"}, {"count", 3}}), 2, false, "2/3"},
        {Value::map({{"eventId", "HIT"}, {"count", 3}}), 5, true, "3/3"},
        {Value::map({{"eventId", "HIT"}, {"count", 0}}), 0, true, "0/0"},
    };
    for (const auto& c : cases) {
        EventCountCondition condition(c.params);
        condition.addEventListeners(retest());
        send("HIT", c.events); // counted without anyone reading conditionInfo first
        send("MISS");
        condition.removeEventListeners(retest());
        send("HIT"); // not listening: not counted
        EXPECT_EQ(condition.isSatisfied(), c.satisfied) << c.params.dump();
        EXPECT_EQ(condition.status(), c.status) << c.params.dump();
    }
    Value params = Value::map({{"eventId", "HIT"}});
    EventCountCondition c(params);
    EXPECT_EQ(params.get("count"), Value(1)); // written into the caller's params
}

TEST_F(ConditionTest, SavedCountRestoresAndGrows)
{
    EventCountCondition condition(Value::map({{"eventId", "HIT"}, {"count", 3}}));
    auto info = condition.conditionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info, condition.conditionInfo()); // made once
    // The record is the live counter and not a snapshot: restoring 2 through it and then sending
    // one HIT brings the condition to 3 of 3.
    info->deserialize(Value::parse(R"({"count":2})"));
    condition.addEventListeners(retest());
    send("HIT");
    condition.removeEventListeners(retest());
    EXPECT_TRUE(condition.isSatisfied());
    EXPECT_EQ(info->serialize().dump(), R"({"count":3})");
    info->deserialize(Value());
    EXPECT_EQ(info->serialize().dump(), R"({"count":3})"); // null leaves it
    info->deserialize(Value::map());
    EXPECT_EQ(info->serialize().dump(), R"({"count":0})"); // no member gives 0
}

TEST_F(ConditionTest, OnlyTheLatestCallbackIsCalled)
{
    // A second addEventListeners replaces the callback instead of adding to it, so one HIT leaves
    // first at 0 and raises retests to 1.
    EventCountCondition condition(Value::map({{"eventId", "HIT"}}));
    int first = 0;
    condition.addEventListeners(Function::keyed(this, "first", [&] { ++first; }));
    condition.addEventListeners(retest());
    send("HIT");
    condition.removeEventListeners(retest());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(retests, 1);
}

TEST_F(ConditionTest, ConditionOrOfEventCounts)
{
    // With no sub-conditions there is none that could hold, so the OR is false.
    ConditionOr empty(Value::list());
    EXPECT_FALSE(empty.isSatisfied());

    ConditionOr either(Value::list({countDescriptor("A", 2), countDescriptor("B", 1)}));
    ASSERT_EQ(either.conditions().size(), 2u);
    EXPECT_FALSE(either.descriptionId().has_value());
    EXPECT_EQ(either.status(), "-");
    // The callback runs for each counted event, not just when the OR becomes true: A moves to 1 of
    // 2 (first call, still false), then B reaches 1 of 1 (second call, now true).
    either.addEventListeners(retest());
    send("A");
    EXPECT_FALSE(either.isSatisfied());
    send("B");
    EXPECT_TRUE(either.isSatisfied());
    EXPECT_EQ(retests, 2);
    EXPECT_EQ(either.conditionInfo()->serialize().dump(), R"([{"count":1},{"count":1}])");
    either.removeEventListeners(retest());

    // Saved entries are matched to sub-conditions by position. The null leaves B at 0, and A at 2
    // of 2 is enough for the OR.
    ConditionOr restored(Value::list({countDescriptor("A", 2), countDescriptor("B", 1)}));
    restored.conditionInfo()->deserialize(Value::parse(R"([{"count":2},null])"));
    EXPECT_TRUE(restored.isSatisfied());
}

TEST_F(ConditionTest, AnOrRecordKeptPastItsConditionStillSavesAndRestores)
{
    // The record is declared outside the block because the OR is destroyed at its end. Reading and
    // writing it afterwards works only if the record itself keeps the sub-records alive.
    std::shared_ptr<ConditionInfo> info;
    {
        auto either = std::make_shared<ConditionOr>(Value::list({countDescriptor("A", 2), countDescriptor("B", 1)}));
        either->addEventListeners(retest());
        send("A");
        either->removeEventListeners(retest());
        info = either->conditionInfo();
    }
    EXPECT_EQ(info->serialize().dump(), R"([{"count":1},{"count":0}])");
    info->deserialize(Value::parse(R"([{"count":2},{"count":1}])"));
    EXPECT_EQ(info->serialize().dump(), R"([{"count":2},{"count":1}])");
}

TEST_F(ConditionTest, BaseKindsHaveNoProgressAndUnregisteredSubConditionsFail)
{
    Condition base(Value::map({{"descriptionId", "cond.desc"}}));
    EXPECT_FALSE(base.isSatisfied());
    EXPECT_EQ(base.conditionInfo(), nullptr);
    EXPECT_EQ(base.status(), "-");
    EXPECT_EQ(base.descriptionId(), "cond.desc");

    // An unregistered class makes the constructor throw instead of dropping the entry. The braces
    // in the check below matter: ConditionOr(bad) as a statement would declare a variable named
    // bad.
    const Value bad = Value::list({Value::map({{"classType", "com.example::Nope"}, {"args", Value::list({Value::map()})}})});
    EXPECT_THROW(ConditionOr{bad}, Error);
}
