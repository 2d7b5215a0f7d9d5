/*
 * Checks which activation conditions map nodes report and which global events they send when they
 * are selected or the robot arrives. The fixture installs an object constructor and hooks one
 * listener to the global event bus; the tests then drive nodes directly and compare the recorded
 * event texts in order. Mission nodes also draw on loaded mission records and on a static progress
 * lookup. That state outlives a single test, so teardown unhooks the listener, clears the lookup
 * and resets the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/MissionData.hpp"
#include "rivetfall/data/MissionNode.hpp"
#include "rivetfall/data/RegionData.hpp"
#include "rivetfall/data/RegionSwitchNode.hpp"
#include "rivetfall/data/WorldPortalNode.hpp"
#include "rivetfall/events/RivetfallEvents.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

using platform::display::Event;
using platform::display::EventListener;
using platform::runtime::Value;
using rivetfall::data::MissionData;
using rivetfall::data::MissionNode;
using rivetfall::data::RegionData;
using rivetfall::data::RegionSwitchNode;
using rivetfall::data::WorldPortalNode;
using rivetfall::events::RivetfallEvents;
using rivetfall::testing::FixedCondition;
using rivetfall::testing::fixedCondition;
using tindrel::core::ClassType;
using tindrel::events::GlobalEventBus;

namespace {

/// Records every event of the map's three names, with its data as JSON text.
class MapNodesTest : public testing::Test {
protected:
    void SetUp() override
    {
        struct Constructor : rivetfall::core::CustomObjectConstructorCore {
            Constructor()
            {
                registerClassType(ClassType::of<FixedCondition>(FixedCondition::KEY,
                                                                ClassType::constructor<FixedCondition, Value>()));
            }
        };
        // Conditions are described in data as a classType with args, and the installed constructor
        // turns them into objects, so it has to be in place before a test asks a node or mission
        // for them.
        tindrel::Engine::setObjectConstructor(std::make_shared<Constructor>());
        _listener = EventListener::keyed(this, "map", [this](Event& e) { heard.push_back(e.type() + " " + e.data().dump()); });
        // One listener serves all three names and is kept in a field because TearDown must hand it
        // back to the bus. Left registered, its callback would write into a destroyed fixture.
        for (const auto* name : {&RivetfallEvents::MISSION_SELECTED, &RivetfallEvents::WORLD_SELECTED,
                                 &RivetfallEvents::REGION_CHANGED})
            GlobalEventBus::addEventListener(*name, _listener);
    }
    void TearDown() override
    {
        for (const auto* name : {&RivetfallEvents::MISSION_SELECTED, &RivetfallEvents::WORLD_SELECTED,
                                 &RivetfallEvents::REGION_CHANGED})
            GlobalEventBus::removeEventListener(*name, _listener);
        // The lookup is static, so one left behind would give nodes in later tests a progress
        // record where they expect null.
        MissionNode::setMissionInfoLookup(nullptr);
        rivetfall::testing::tearDownEngineState();
    }

    // Type, a space, then the JSON data, in order of arrival. Tests compare the whole vector, so a
    // surplus event fails just like a missing one.
    std::vector<std::string> heard;

private:
    EventListener _listener;
};

// An empty list counts as holding, and the loop stops at the first condition that fails.
bool allHold(const std::vector<std::shared_ptr<tindrel::data::condition::Condition>>& conditions)
{
    for (const auto& c : conditions)
        if (!c->isSatisfied())
            return false;
    return true;
}

} // namespace

TEST_F(MapNodesTest, AMissionNodesConditionsAreItsOwnThenTheMissionsShownOnesAddedOnlyOnce)
{
    const Value mission = Value::map({{"shownConditions", Value::list({fixedCondition(false)})}});
    const auto data = rivetfall::testing::addRecord<MissionData>("m1", mission.dump());
    // The second descriptor yields no condition, so the expected two are the node's own fixed one
    // and the mission's single shown one.
    MissionNode node("m1", Value::list({fixedCondition(true), Value::map({{"classType", "com.quorvane.tindrel.ui.SpriteBase"}})}));
    const auto* first = node.conditions();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 2u);
    // Compared by pointer: the node holds the mission's own condition object, so changing its
    // params through the mission below also changes the node's answer.
    EXPECT_EQ((*first)[1], data->shownConditions()[0]);
    // Adding the mission's conditions again on a second call would give 3 here.
    EXPECT_EQ(node.conditions()->size(), 2u);
    // The mission is not shown, so the node is inactive whatever its own conditions say.
    EXPECT_FALSE(allHold(*node.conditions()));
    data->shownConditions()[0]->params().set("holds", true);
    EXPECT_TRUE(allHold(*node.conditions()));
}

TEST_F(MapNodesTest, AMissionNodeWithoutItsMissionAddsNothingAndSelectsWithNoMission)
{
    MissionNode node("ghost");
    // The list is empty but not null, unlike that of portals and region switches, which return
    // null.
    EXPECT_TRUE(node.conditions()->empty());
    node.performSelectionAction(true);
    node.performRobotArrivedAction();
    // Two calls leave one entry: the arrival of the robot sends nothing for a mission node.
    EXPECT_EQ(heard, (std::vector<std::string>{R"(MISSION_SELECTED {"mission":null,"botOnNode":true})"}));
}

TEST_F(MapNodesTest, AMissionNodeSelectsWithThePlayersProgressRecordOfItsMission)
{
    // No record is loaded for "m7"; the lookup alone, called with the node's mission key, supplies
    // the event's mission part.
    MissionNode::setMissionInfoLookup([](const std::string& key) { return Value::map({{"missionKey", key}}); });
    MissionNode("m7").performSelectionAction();
    EXPECT_EQ(heard, (std::vector<std::string>{R"(MISSION_SELECTED {"mission":{"missionKey":"m7"},"botOnNode":false})"}));
}

TEST_F(MapNodesTest, PortalsAndRegionSwitchesAreAlwaysActiveAndSendTheirEvents)
{
    WorldPortalNode portal;
    RegionSwitchNode gate("dump");
    EXPECT_EQ(portal.conditions(), nullptr);
    EXPECT_EQ(gate.conditions(), nullptr);
    EXPECT_EQ(gate.forwardedNode(), std::nullopt);
    portal.performSelectionAction(false);
    portal.performRobotArrivedAction();
    gate.performSelectionAction(true);
    gate.performRobotArrivedAction();
    // Four calls leave three entries, so one call is silent. The region event carries the gate's
    // region key as bare text, not as an object.
    EXPECT_EQ(heard, (std::vector<std::string>{R"(WORLD_SELECTED {"mission":null,"botOnNode":false})",
                                               R"(MISSION_SELECTED {"mission":null,"botOnNode":true})",
                                               R"(REGION_CHANGED "dump")"}));
}

TEST_F(MapNodesTest, ARegionBuildsTheGamesNodeKindsFromItsDescriptors)
{
    // A key under "nodes" names the node within its region and is separate from the constructor
    // args: node "m1" stands for mission "mission1". The gate's second argument is such a node
    // key, and leaving it out gives an empty forwardedNode().
    const RegionData region("yard", Value::parse(R"({"nodes": {
        "m1": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["mission1"]},
        "gate": {"classType": "com.quorvane.rivetfall.data.RegionSwitchNode", "args": ["dump", "m1"]},
        "portal": {"classType": "com.quorvane.rivetfall.data.WorldPortalNode"}}})"));
    EXPECT_NE(std::dynamic_pointer_cast<MissionNode>(region.nodes().at("m1")), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<RegionSwitchNode>(region.nodes().at("gate"))->forwardedNode(), "m1");
    EXPECT_NE(std::dynamic_pointer_cast<WorldPortalNode>(region.nodes().at("portal")), nullptr);
}
