/*
 * Turns region and world records written as JSON into RegionData and WorldData objects and checks
 * what they hold. Map nodes are made by the engine's object constructor from a "classType" and
 * "args", so the fixture installs a constructor that knows two test classes before a region with
 * nodes is built. Paths are filed under a key made from the names of their two ends, which is the
 * key the tests look them up by.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/data/WorldData.hpp"
#include "tindrel/core/ObjectConstructor.hpp"

using platform::runtime::Error;
using platform::runtime::Value;
using rivetfall::data::INodeData;
using rivetfall::data::RegionData;
using rivetfall::data::WorldData;
using rivetfall::testing::FixedCondition;
using testing::Pair;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::ClassType;
using tindrel::core::ObjectConstructor;

namespace {

// A node that does nothing but keep its label, which lets a test see which descriptor built it.
struct TestNode : platform::runtime::Object, INodeData {
    static inline const std::string KEY = "com.quorvane.test.TestNode";
    explicit TestNode(std::string label) : label(std::move(label)) {}
    void performSelectionAction(bool) override {}
    void performRobotArrivedAction() override {}
    const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>* conditions() override { return nullptr; }
    std::string label;
};

class WorldDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        struct Constructor : ObjectConstructor {
            Constructor()
            {
                // The types listed after the class are those of its constructor's arguments and
                // have to match the descriptor's "args": FixedCondition takes the parsed value
                // whole, TestNode a string.
                registerClassType(ClassType::of<FixedCondition>(FixedCondition::KEY,
                                                                ClassType::constructor<FixedCondition, Value>()));
                registerClassType(ClassType::of<TestNode>(TestNode::KEY, ClassType::constructor<TestNode, std::string>()));
            }
        };
        tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
    }
    void TearDown() override { rivetfall::testing::tearDownEngineState(); }
};

// Gives a descriptor with the label as its single constructor argument.
Value node(const char* label)
{
    return Value::map({{"classType", TestNode::KEY}, {"args", Value::list({label})}});
}

} // namespace

TEST_F(WorldDataTest, APathKeyPutsTheSmallerNameFirstWhicheverWayItsEndsAreGiven)
{
    EXPECT_EQ(RegionData::getPathKey("b", "a"), "a|b");
    EXPECT_EQ(RegionData::getPathKey("a", "b"), "a|b");
    // By character code: upper case sorts before lower case.
    EXPECT_EQ(RegionData::getPathKey("node2", "Node10"), "Node10|node2");
    // The reverse direction: the pair comes back in key order, whatever order the ends were first
    // given in.
    EXPECT_THAT(RegionData::getNodeNamesFromPathKey("a|b"), Pair("a", "b"));
}

TEST_F(WorldDataTest, ARegionBuildsItsNodesAndFilesItsPathsByPathKey)
{
    // The ends of "p1" are written in reverse order, m2 before m1, so finding it under "m1|m2"
    // shows that the key is sorted. The names "p1" and "p2" are not used as keys in the result.
    const Value record = Value::parse(R"({"layout": "region_1", "nodes": {}, "paths": {
        "p1": {"node1": "m2", "node2": "m1", "isHidden": true,
               "activeConditions": [{"classType": "com.quorvane.test.FixedCondition", "args": [{"holds": true}]}]},
        "p2": {"node1": "m2", "node2": "m3"}}})");
    // get() hands out the map inside the record and not a copy, so nodes set here are seen by the
    // region built below.
    record.get("nodes").set("m1", node("first"));
    record.get("nodes").set("m2", node("second"));
    const RegionData region("r1", record);
    ASSERT_EQ(region.nodes().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<TestNode>(region.nodes().at("m2"))->label, "second");
    EXPECT_EQ(region.layout(), "region_1");
    // No "firstNodeKey": the first node of the file.
    EXPECT_EQ(region.firstNodeKey(), "m1");
    ASSERT_EQ(region.paths().count("m1|m2"), 1u);
    const auto& path = *region.paths().at("m1|m2");
    EXPECT_EQ(path.key(), "m1|m2");
    EXPECT_TRUE(path.isHidden());
    EXPECT_EQ(path.activeConditions().size(), 1u);
    // "p2" gives neither "isHidden" nor "activeConditions", so it is visible and has no
    // conditions.
    EXPECT_FALSE(region.paths().at("m2|m3")->isHidden());
    EXPECT_TRUE(region.paths().at("m2|m3")->activeConditions().empty());
}

TEST_F(WorldDataTest, ANodeDescriptorThatBuildsNoNodeIsRefused)
{
    // FixedCondition is registered and can be built, so the refusal comes from the check that the
    // object is a node and not from an unknown class name.
    const Value record = Value::parse(R"({"nodes": {"x": {"classType": "com.quorvane.test.FixedCondition", "args": [{}]}}})");
    EXPECT_THAT([&] { RegionData("r", record); },
                ThrowsMessage<Error>(StrEq("Object with classType [com.quorvane.test.FixedCondition] is not a map node.")));
}

TEST_F(WorldDataTest, AWorldBuildsItsRegions)
{
    // Regions without "nodes" or "paths" are accepted, and the count written as 12.0 reads as the
    // integer 12.
    const WorldData world("world1", Value::parse(R"({"name": "WORLD_1", "missionCount": 12.0, "firstRegionKey": "r1",
        "regions": {"r1": {"layout": "l1", "firstNodeKey": "m9"}, "r2": {"layout": "l2"}}})"));
    EXPECT_EQ(world.nameId(), "WORLD_1");
    EXPECT_EQ(world.missionCount(), 12);
    EXPECT_EQ(world.firstRegionKey(), "r1");
    ASSERT_EQ(world.regions().size(), 2u);
    EXPECT_EQ(world.regions().at("r1")->key(), "r1");
    // A first node given in the record is kept as written, even though this region has no node
    // called "m9".
    EXPECT_EQ(world.regions().at("r1")->firstNodeKey(), "m9");
    // With no name given and no nodes to take the first of, there is no value.
    EXPECT_EQ(world.regions().at("r2")->firstNodeKey(), std::nullopt);
}
