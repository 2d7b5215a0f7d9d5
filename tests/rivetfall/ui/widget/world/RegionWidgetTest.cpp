// The region map on small layouts: pieces and buttons placed from the grids, the roads traced
// from them, their states, the routes, and the robot's walk driven by taps on the stage.
#include "rivetfall/ui/widget/world/RegionWidget.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rivetfall/events/RivetfallEvents.hpp"
#include "rivetfall/ui/widget/world/MapTestSupport.hpp"

namespace rivetfall::ui::widget::world {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Lays out small region maps from character grids and checks where pieces and buttons land, which
// roads are traced between nodes, how those roads look, and how the robot walks them. PIECES gives
// each grid character its direction code, such as rd for F, which joins the pieces to its right
// and below. A test stores a region, builds the widget and, where node or road state matters,
// hands it a region record through setRegion. Two clocks are stepped by hand: advance moves the
// robot, while tick runs the game loop, which a finished walk needs before walking() turns false.
const std::string PIECES = R"({"-": "h", "|": "v", "T": "tee", "<": "l", ">": "r", "^": "u", "v": "d", "J": "lu",
    "7": "ld", "L": "ru", "F": "rd", "E": "urd", "3": "lud"})";

/// Nodes that are always active and do nothing on arrival.
std::string portals(const std::string& names, const std::string& paths = "{}")
{
    std::string nodes;
    for (const char c : names)
        nodes +=
            (nodes.empty() ? "" : ",") +
            (std::string("\"") + c + R"(": {"classType": "com.quorvane.rivetfall.data.WorldPortalNode", "args": []})");
    // The first letter becomes the starting node, so portals("AB") puts the robot on A. The paths
    // text goes in as it is and must be a JSON object.
    return R"({"firstNodeKey": ")" + names.substr(0, 1) + R"(", "nodes": {)" + nodes + R"(}, "paths": )" + paths + "}";
}

class RegionWidgetTest : public testing::MapWorld, public ::testing::Test {
  protected:
    // Replaces the region of the previous call, so a reference from an earlier call is no longer
    // valid after this one. The fixture keeps ownership, and the widget gets only a pointer.
    data::player::RegionInfo& regionOf(const std::string& json)
    {
        _data = std::make_shared<data::RegionData>("region", Value::parse(json));
        _region = std::make_unique<data::player::RegionInfo>(_data);
        return *_region;
    }
    /// Steps the widget's own clock.
    static void advance(RegionWidget& widget, double millis) { widget.update(millis); }

    std::shared_ptr<data::RegionData> _data;
    std::unique_ptr<data::player::RegionInfo> _region;
};

TEST_F(RegionWidgetTest, ATileWidthOf64PutsTheCellAtRowTwoColumnThreeAt192By128)
{
    // Two empty rows and three leading blanks put the single piece and node at row 2, column 3.
    // With tiles of 64 that gives x = 3 * 64 = 192 and y = 2 * 64 = 128, and the grid key is row
    // first, "2|3".
    storeRegion("grid", {"", "", "   -"}, {"", "", "   A"}, PIECES);
    const auto widget = build("grid");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->tileWidth(), 64);
    EXPECT_EQ(widget->tileHeight(), 64);
    const auto& piece = widget->pathGrid().at("2|3").front();
    EXPECT_EQ(piece->x(), 192);
    EXPECT_EQ(piece->y(), 128);
    EXPECT_EQ(piece->row, 2);
    EXPECT_EQ(piece->column, 3);
    const auto button = widget->nodeButtons().at("2|3");
    EXPECT_EQ(button->x(), 192);
    EXPECT_EQ(button->y(), 128);
    EXPECT_EQ(button->nodeName, "A");
    EXPECT_FALSE(button->enabled()) << "buttons wait for the region record";
    EXPECT_EQ(button->triggerPhase(), "began");
}

TEST_F(RegionWidgetTest, ADirectionCodeKeepsOnlyTheSidesLowerCasedInOrder)
{
    // L is lowered to l, r stays, and X is dropped because it names no side.
    storeRoot("odd", testing::pieceLayout("LrX", 64));
    const auto piece =
        std::dynamic_pointer_cast<PathComponentSprite>(tindrel::core::LayoutManager::instance().createLayout("odd"));
    ASSERT_NE(piece, nullptr);
    EXPECT_THAT(piece->directions(), ElementsAre("l", "r"));
    // Entering and leaving by the same side yields no points.
    EXPECT_TRUE(piece->getMovePoints("l", "l").empty());
    EXPECT_EQ(piece->getMovePoints("m", "u").size(), 1u);
    // Points are measured from the middle of the piece with y growing downwards, so the upper edge
    // of a 64 pixel tile is at -32. The piece lists only l and r, yet u and d still give points:
    // getMovePoints does not check the sides against directions().
    EXPECT_EQ(piece->getMovePoints("m", "u")[0].y, -32);
    EXPECT_EQ(piece->getMovePoints("l", "d").size(), 2u) << "the middle first, then the exit side";
}

// One grid with the roads and log lines expected from it. Row and column counts come from the
// strings, and a blank means no piece or no node in that cell.
struct TraceCase {
    // Also the suffix of the generated test name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    std::vector<std::string> pathGrid;
    std::vector<std::string> nodeGrid;
    // Expected road keys in the order in which the widget's map yields them, since the test
    // compares whole lists.
    std::vector<std::string> paths;
    /// Pieces on each path, in the order of `paths`.
    std::vector<int> steps;
    // Messages that must appear. An empty list is a check of its own: no road complaint may be
    // logged.
    std::vector<std::string> logged;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of TraceCase; it
// makes a failure show the case's name instead of raw bytes.
void PrintTo(const TraceCase& c, std::ostream* out)
{
    *out << c.name;
}

class TraceTable : public RegionWidgetTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TraceTable, TracesTheRoadsBetweenNodesAndLogsEachBrokenOne)
{
    const auto& c = GetParam();
    storeRegion("traced", c.pathGrid, c.nodeGrid, PIECES);
    // Drops what was logged earlier, so that the messages checked below come from tracing this
    // grid.
    lines.clear();
    const auto widget = build("traced");
    ASSERT_NE(widget, nullptr);
    std::vector<std::string> keys;
    std::vector<int> steps;
    for (const auto& [key, path] : widget->paths()) {
        keys.push_back(key);
        steps.push_back(static_cast<int>(path->nodes.size()));
    }
    EXPECT_EQ(keys, c.paths);
    EXPECT_EQ(steps, c.steps);
    for (const auto& line : c.logged)
        EXPECT_TRUE(logged(line)) << line;
    if (c.logged.empty()) {
        EXPECT_FALSE(logged("There ") || logged("Circular")) << "no road complaint for a sound grid";
    }
}

// The step counts include both end pieces: A|C in the junction case covers 0|0, 0|1, 1|1 and 2|1,
// which is 4. In wrongSide the middle piece opens up and down only, so the traces from A and from
// B both break on it and two lines are logged. In circular the trace goes down from A to 1|1 and
// splits there; one branch comes round through 1|2, 2|2 and 2|1, the other the opposite way, so
// each logs its own return to 1|1.
INSTANTIATE_TEST_SUITE_P(
    Grids, TraceTable,
    ::testing::Values(
        TraceCase{"straight", {">-<"}, {"A B"}, {"A|B"}, {3}, {}},
        // Every road is traced from both ends; the one traced first stands.
        TraceCase{"tJunction", {">T<", " | ", " ^ "}, {"A B", "   ", " C "}, {"A|B", "A|C", "B|C"}, {3, 4, 4}, {}},
        TraceCase{"corner", {"F<", "^ "}, {" A", "B "}, {"A|B"}, {3}, {}},
        TraceCase{"gap",
                  {">- "},
                  {"A  B"},
                  {},
                  {},
                  {"There a path does not connect with another path node!  From: 0|1 to 0|2"}},
        TraceCase{"wrongSide",
                  {">|<"},
                  {"A B"},
                  {},
                  {},
                  {"There a path does not connect with an opposite direction path node!  From: 0|0 to 0|1",
                   "There a path does not connect with an opposite direction path node!  From: 0|2 to 0|1"}},
        TraceCase{"deadEnd",
                  {">< "},
                  {"A  "},
                  {},
                  {},
                  {"There a path does not connect with another path node!  From: 0|0 to 0|1"}},
        TraceCase{"circular",
                  {" v ", " E7", " LJ"},
                  {" A ", "   ", "   "},
                  {},
                  {},
                  {"Circular path detected!  From: 2|1 to 1|1", "Circular path detected!  From: 1|2 to 1|1"}}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

TEST_F(RegionWidgetTest, ATJunctionGivesEachBranchOnlyItsOwnPieces)
{
    storeRegion("teeRegion", {">T<", " | ", " ^ "}, {"A B", "   ", " C "}, PIECES);
    const auto widget = build("teeRegion");
    const auto& grid = widget->pathGrid();
    const auto onPath = [&](const std::string& key) {
        std::vector<const PathComponentSprite*> pieces;
        // Raw pointers are collected so that the checks compare identity: the junction piece at
        // 0|1 has to be the very same object on all three roads.
        for (const auto& step : widget->paths().at(key)->nodes)
            pieces.push_back(step.comp.get());
        return pieces;
    };
    const auto at = [&](const std::string& cell) { return grid.at(cell).front().get(); };
    EXPECT_THAT(onPath("A|B"), ElementsAre(at("0|0"), at("0|1"), at("0|2")));
    EXPECT_FALSE(widget->paths().at("A|B")->backwards);
    // C's trace reaches A before A's own branch towards C does.
    EXPECT_THAT(onPath("A|C"), ElementsAre(at("2|1"), at("1|1"), at("0|1"), at("0|0")));
    // The steps run from C to A while the key reads A|C, and backwards records that difference.
    // Code that walks the road from A must take the steps in reverse.
    EXPECT_TRUE(widget->paths().at("A|C")->backwards);
    EXPECT_THAT(onPath("B|C"), ElementsAre(at("0|2"), at("0|1"), at("1|1"), at("2|1")));
    // The junction's step turns: entered from below, left to the left.
    EXPECT_EQ(widget->paths().at("A|C")->nodes[2].startingDir, "d");
    EXPECT_EQ(widget->paths().at("A|C")->nodes[2].endingDir, "l");
}

TEST_F(RegionWidgetTest, AWalkFromLeftToRightPassesTheRightEdgeTheMiddleTheRightEdgeAndTheEndsMiddle)
{
    storeRegion("line", {">-<"}, {"A B"}, PIECES);
    const auto widget = build("line");
    widget->setRegion(&regionOf(portals("AB")));
    // The robot starts in the middle of A's tile, 64 / 2 = 32, and not at the button's corner.
    EXPECT_EQ(widget->robotIcon()->x(), 32);
    EXPECT_EQ(widget->robotIcon()->y(), 32);
    tapNode(*widget, "B");
    ASSERT_TRUE(widget->walking());
    // 500 pixels a second: the four points, 32 pixels apart, are reached every 64 ms.
    for (const double x : {64.0, 96.0, 128.0, 160.0}) {
        advance(*widget, 64);
        EXPECT_NEAR(widget->robotIcon()->x(), x, 1e-6);
        EXPECT_NEAR(widget->robotIcon()->y(), 32, 1e-6);
    }
    // The current node has already changed once the last point is reached, before the game loop
    // runs and the walk itself is over.
    EXPECT_EQ(_region->currentNodeKey(), "B");
    tick(40);
    tick(40);
    EXPECT_FALSE(widget->walking()) << "the walk ends on the next run of the game loop";
}

TEST_F(RegionWidgetTest, TheRouteTakesTheDirectActiveRoadElseGoesRoundItsNodes)
{
    // A and C on the top row, B below between them: A-C straight, A-B and B-C down and up.
    storeRegion("triangle", {"F---7", "|   |", "L---J"}, {"A   C", "     ", "  B  "}, PIECES);
    // A sits at 0|0, C at 0|4 and B at 2|2, in the middle of the bottom row, so B splits the lower
    // way round into two roads.
    const auto widget = build("triangle");
    ASSERT_EQ(widget->paths().size(), 3u);
    const auto names = [](const std::vector<RobotPathSegment>& route) {
        std::vector<std::string> out;
        for (const auto& segment : route)
            out.push_back(segment.startingNode + ">" + segment.endingNode);
        return out;
    };
    widget->setRegion(&regionOf(portals("ABC")));
    EXPECT_THAT(names(widget->findPath("A", "C")), ElementsAre("A>C"));
    EXPECT_THAT(names(widget->findPath("C", "A")), ElementsAre("C>A"));

    // The record names the ends as C and A although the road's key is A|C, so the match must work
    // in either order. Its condition is false, which closes the direct road and leaves the way
    // over B.
    widget->setRegion(&regionOf(portals("ABC", R"({"p": {"node1": "C", "node2": "A", "activeConditions": [)" +
                                                   rivetfall::testing::fixedCondition(false).dump() + "]}}")));
    EXPECT_THAT(names(widget->findPath("A", "C")), ElementsAre("A>B", "B>C"));
    tapNode(*widget, "C");
    // Each step covers 25 pixels and the leg to B is 256 long, so about 11 steps are enough; the
    // limit of 40 keeps a robot that never arrives from hanging the test.
    for (int i = 0; i < 40 && _region->currentNodeKey() == "A"; ++i)
        advance(*widget, 50);
    EXPECT_EQ(_region->currentNodeKey(), "B") << "the first leg ends on B";
    for (int i = 0; i < 40 && widget->walking(); ++i) {
        // The game loop has to run as well here, because the widget's own clock alone does not end
        // a walk.
        tick(40);
        advance(*widget, 50);
    }
    EXPECT_EQ(_region->currentNodeKey(), "C");
}

TEST_F(RegionWidgetTest, ATapOnTheEndOfTheLegBeingWalkedEndsTheWalkThere)
{
    // T is given the code h in this region, so it is a plain straight piece under B and C and not
    // a junction.
    storeRegion("row", {">-T-T-<"}, {"A B C D"}, R"({"-": "h", ">": "r", "<": "l", "T": "h"})");
    const auto widget = build("row");
    widget->setRegion(&regionOf(portals("ABCD")));
    EXPECT_TRUE(widget->paths().contains("A|B"));
    tapNode(*widget, "D");
    // 100 ms at 500 pixels a second covers 50 of the 128 pixels between A and B, so the next tap
    // comes while the first of three legs is still being walked.
    advance(*widget, 100);
    tapNode(*widget, "B");
    for (int i = 0; i < 40 && widget->walking(); ++i) {
        tick(40);
        advance(*widget, 50);
    }
    EXPECT_EQ(_region->currentNodeKey(), "B");
}

TEST_F(RegionWidgetTest, ATapOnTheNodeTheRobotStandsOnSelectsItWithTheRobotOnItAndStartsNoWalk)
{
    storeRegion("line", {">-<"}, {"A B"}, PIECES);
    const auto widget = build("line");
    // The record names no firstNodeKey, and the test relies on the robot standing on A all the
    // same.
    auto& region = regionOf(R"({"nodes": {"A": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m"]},
        "B": {"classType": "com.quorvane.rivetfall.data.WorldPortalNode", "args": []}}})");
    widget->setRegion(&region);
    std::vector<std::string> heard;
    const auto listener = platform::display::EventListener::keyed(
        this, "selected", [&](platform::display::Event& e) { heard.push_back(e.data().get("botOnNode").dump()); });
    tindrel::events::GlobalEventBus::addEventListener(events::RivetfallEvents::MISSION_SELECTED, listener);
    tapNode(*widget, "A");
    // The bus is global and the listener writes to a local vector, so it has to be taken off
    // before the test returns. Removal uses the same listener object that was added.
    tindrel::events::GlobalEventBus::removeEventListener(events::RivetfallEvents::MISSION_SELECTED, listener);
    EXPECT_THAT(heard, ElementsAre("true"));
    EXPECT_FALSE(widget->walking());
}

TEST_F(RegionWidgetTest, RoadsTakeTheirLooksAndVisibilityFromTheMissionsBeatenAndTheirRecords)
{
    rivetfall::testing::addRecord<data::MissionData>("m1", R"({"steps": [{"numBots": 1}]})");
    rivetfall::testing::addRecord<data::MissionData>("m2", R"({"steps": [{"numBots": 1}]})");
    data::player::PlayerInfo player;
    data::player::PlayerInfo::setCurrent(&player);
    // The mission records and the current player are in place before the map is built and given
    // its region, since the look of a road depends on the missions beaten.
    storeRegion("pair", {">-<"}, {"A B"}, PIECES);
    const auto widget = build("pair");
    const std::string missions = R"({"A": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m1"]},
        "B": {"classType": "com.quorvane.rivetfall.data.MissionNode", "args": ["m2"]}})";
    // Taken once and kept, because setRegion restyles the existing pieces and does not build new
    // ones.
    const auto middle = widget->pathGrid().at("0|1").front();

    widget->setRegion(&regionOf(R"({"nodes": )" + missions + "}"));
    EXPECT_FALSE(middle->active()) << "both ends unbeaten missions";
    EXPECT_TRUE(middle->visible());

    widget->setRegion(
        &regionOf(R"({"nodes": )" + missions + R"(, "paths": {"p": {"node1": "B", "node2": "A", "isHidden": true}}})"));
    EXPECT_FALSE(middle->visible()) << "a hidden road stays out of sight while unusable";

    // One beaten end is enough to open the road. B is still unbeaten, and the isHidden flag no
    // longer hides the road once it is active.
    player.getMissionsByKey("m1")->numTimesBeat = 1;
    widget->setRegion(
        &regionOf(R"({"nodes": )" + missions + R"(, "paths": {"p": {"node1": "B", "node2": "A", "isHidden": true}}})"));
    EXPECT_TRUE(middle->active());
    EXPECT_TRUE(middle->visible());
    EXPECT_EQ(middle->getLayoutItem("inactive"), nullptr) << "the inactive look is kept off the piece";
}

TEST_F(RegionWidgetTest, AnUnreachableNodeLogsItsWarningAndTheRobotStays)
{
    // The blank in column 2 leaves two separate roads, A to B and C to D, with nothing to join
    // them.
    storeRegion("apart", {">< ><"}, {"AB CD"}, PIECES);
    const auto widget = build("apart");
    widget->setRegion(&regionOf(portals("ABCD")));
    // Cleared after setRegion, so the warning found below can come only from the tap.
    lines.clear();
    tapNode(*widget, "D");
    EXPECT_FALSE(widget->walking());
    EXPECT_TRUE(logged("Unable to find path between: A - D"));
}

TEST_F(RegionWidgetTest, AnUnreachableNodeLeavesTheRepairButtonBesideTheRobot)
{
    data::player::PlayerInfo player;
    data::player::PlayerInfo::setCurrent(&player);
    player.addRobot("A", rivetfall::testing::addRecord<data::RobotData>("bot", R"({"nameLocId": "BOT"})"));
    player.setActiveRobot(0);
    // An unlocked point with nothing on it: the robot wants a repair.
    player.setAttachPointStatus("head", data::player::PlayerInfo::ATTACH_POINT_UNLOCKED);
    storeRegion("apart", {">< ><"}, {"AB CD"}, PIECES);
    const auto widget = build("apart");
    widget->setRegion(&regionOf(portals("ABCD")));
    // Asserted before the tap, because the last check means something only if the button was
    // visible to begin with.
    ASSERT_TRUE(widget->repairButton()->visible());
    tapNode(*widget, "D");
    EXPECT_FALSE(widget->walking());
    EXPECT_TRUE(widget->repairButton()->visible()) << "the robot did not move, and its repair is still on offer";
}

} // namespace
} // namespace rivetfall::ui::widget::world
