// The game's flow and game-control actions built from descriptors as tutorial data writes them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/core/action/QueueAction.hpp"
#include "rivetfall/core/action/SelectionTutorAction.hpp"
#include "rivetfall/core/action/TallyraTutorialAction.hpp"
#include "rivetfall/core/action/WaitForSelectionCompleteAction.hpp"
#include "rivetfall/core/action/WaitForShieldAction.hpp"
#include "rivetfall/events/SelectionCompleteEvent.hpp"
#include "rivetfall/game/board/GameTile.hpp"
#include "rivetfall/game/board/TileCombo.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/ObjectConstructor.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::core::action {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Exercises scripted actions by building them from JSON descriptors through the engine's object
// constructor, starting them on a queue and sending the events they react to. build makes the
// action, Run starts it and notes whether its queue completed, and chain and shield dispatch on
// the global event bus. A wait must be running before its event is sent, so tests create the Run
// first and dispatch afterwards. The object constructor is engine-wide state, so the fixture
// installs it before each test and removes it afterwards.
const std::string KIND = "com.quorvane.rivetfall.core.action.";

class GameActionsTest : public ::testing::Test {
  protected:
    GameActionsTest()
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<CustomObjectConstructorCore>());
    }
    ~GameActionsTest() override
    {
        rivetfall::testing::tearDownEngineState();
        tindrel::Engine::setObjectConstructor(nullptr);
    }
    static std::shared_ptr<tindrel::core::action::Action> build(const std::string& kind, const std::string& args)
    {
        // args is pasted in as raw JSON, so it must be a complete array: build("PauseGameAction",
        // "[true]") parses a classType of KIND + "PauseGameAction" with args [true]. The cast
        // yields null when the created object is not an Action, which would otherwise only show
        // once the action is used.
        return std::dynamic_pointer_cast<tindrel::core::action::Action>(tindrel::Engine::objectConstructor().create(
            Value::parse(R"({"classType": ")" + KIND + kind + R"(", "args": )" + args + "}")));
    }
    /// Starts the action on a queue and reports whether it has completed.
    struct Run {
        tindrel::core::action::ActionQueue queue;
        bool completed = false;
        explicit Run(std::shared_ptr<tindrel::core::action::Action> action)
        {
            // The listener has to be in place before start(), because an action that finishes at
            // once completes the queue inside that call. The callback writes through this, so a
            // Run must stay where it was constructed while its queue is alive.
            queue.addEventListener(tindrel::events::Events::ACTION_QUEUE_COMPLETE,
                                   platform::display::EventListener::keyed(this, "done",
                                                                           [this](platform::display::Event&) {
                                                                               completed = true;
                                                                           }));
            queue.enqueueAction(std::move(action));
            queue.start();
        }
    };
    // Non-elemental tiles leave element at -1, so only the fire and water chains carry an element.
    static std::shared_ptr<game::board::GameTile> tile(int type, int element = -1)
    {
        return std::make_shared<game::board::GameTile>(nullptr, type, 0, 0, 0, element);
    }
    static void chain(int playerId, int tileType, std::vector<std::shared_ptr<game::board::GameTile>> tiles,
                      std::shared_ptr<game::board::TileCombo> combo = nullptr)
    {
        // tiles is this function's own copy, so the address handed to the event is good until
        // chain returns, which covers the dispatch. Plain chains leave combo null.
        auto event = std::make_shared<events::SelectionCompleteEvent>(playerId, &tiles, nullptr, 10, tileType,
                                                                      std::move(combo), true);
        tindrel::events::GlobalEventBus::dispatchEventWith(events::SelectionCompleteEvent::SELECTION_COMPLETE, false,
                                                           Value(event));
    }
    // A positive delta is a rising shield and a negative one a falling shield. The type numbers
    // are the shield's own, not the tile constants below: 0 is normal, 1 physical and 2 elemental.
    static void shield(int playerId, double delta, int type)
    {
        tindrel::events::GlobalEventBus::dispatchEventWith(
            "SHIELD_CHANGED", false, Value::map({{"playerId", playerId}, {"delta", delta}, {"shieldType", type}}));
    }
};

// Tile types as chain and tile take them. Physical is 0 here but 1 among the shield types, so the
// two sets must not be mixed.
constexpr int PHYSICAL = 0, ELEMENTAL = 1, DEFENSE = 2;
constexpr int FIRE = 1, WATER = 2;

TEST_F(GameActionsTest, ASelectionWaitMatchesTheNamedTypeElementOrExactCombo)
{
    struct Case {
        const char* names;
        const char* sent;
        bool matches;
    };
    // The same combo object serves the player's row and the enemy's row, so those two differ only
    // in the player id that is sent.
    const auto combo = std::make_shared<game::board::TileCombo>(Value::parse(R"(["physical", "defense"])"));
    const auto energyCombo = std::make_shared<game::board::TileCombo>(Value::parse(R"(["physical", "energy"])"));
    // One name matches by type or by element: "elemental" accepts water, while "fire" does not.
    // Two names ask for that exact combo, so a plain physical chain or a physical-energy combo
    // leaves the wait running. An empty list does not match the physical chain.
    const Case cases[] = {
        {R"(["fire"])", "fire chain", true},
        {R"(["fire"])", "water chain", false},
        {R"(["elemental"])", "water chain", true},
        {R"(["physical"])", "physical chain", true},
        {R"(["physical"])", "fire chain", false},
        {R"(["physical", "defense"])", "physical-defense combo", true},
        {R"(["physical", "defense"])", "physical-energy combo", false},
        {R"(["physical", "defense"])", "physical chain", false},
        {R"(["physical", "defense"])", "enemy's physical-defense combo", false},
        {"[]", "physical chain", false},
    };
    for (const auto& c : cases) {
        Run run(build("WaitForSelectionCompleteAction", std::string("[0, ") + c.names + "]"));
        // Copied into a std::string so that == compares text rather than pointers. The last branch
        // below takes whatever the earlier ones do not name, which in this table is just the
        // enemy's row; a new row needs its own branch.
        const std::string sent = c.sent;
        if (sent == "fire chain")
            chain(0, ELEMENTAL, {tile(ELEMENTAL, FIRE), tile(ELEMENTAL, FIRE), tile(ELEMENTAL, FIRE)});
        else if (sent == "water chain")
            chain(0, ELEMENTAL, {tile(ELEMENTAL, WATER), tile(ELEMENTAL, WATER), tile(ELEMENTAL, WATER)});
        else if (sent == "physical chain")
            chain(0, PHYSICAL, {tile(PHYSICAL), tile(PHYSICAL), tile(PHYSICAL)});
        else if (sent == "physical-defense combo")
            chain(0, PHYSICAL, {tile(PHYSICAL), tile(4), tile(DEFENSE)}, combo);
        else if (sent == "physical-energy combo")
            chain(0, PHYSICAL, {tile(PHYSICAL), tile(4), tile(3)}, energyCombo);
        else
            chain(1, PHYSICAL, {tile(PHYSICAL), tile(4), tile(DEFENSE)}, combo);
        EXPECT_EQ(run.completed, c.matches) << c.names << " on a " << c.sent;
    }
}

TEST_F(GameActionsTest, ASelectionWaitWithTwoElementKindsOrAnUnknownNameFailsWhenBuilt)
{
    // "elemental" counts as an element kind of its own, so pairing it with "fire" is refused just
    // like fire with water. The error comes from building, before there is a queue.
    for (const char* names : {R"(["fire", "water"])", R"(["fire", "elemental"])"})
        EXPECT_THAT([&] { build("WaitForSelectionCompleteAction", std::string("[0, ") + names + "]"); },
                    ThrowsMessage<platform::runtime::Error>(StrEq("Cannot have two element kinds.")))
            << names;
    EXPECT_THAT([&] { build("WaitForSelectionCompleteAction", R"([0, ["lava"]])"); },
                ThrowsMessage<platform::runtime::Error>(
                    StrEq("Invalid type name passed to WaitForSelectionCompleteAction constructor.")));
    // One element kind beside a non-element name is allowed, even when that kind is the general
    // "elemental".
    EXPECT_NO_THROW(build("WaitForSelectionCompleteAction", R"([0, ["neutral", "elemental"]])"));
}

TEST_F(GameActionsTest, AShieldWaitOnPhysicalOrElementalIgnoresARisingNormalShieldAndAnyFall)
{
    // "||" separates alternative shield types, and 0 is the player being watched. The first three
    // events each break one condition, namely type, direction and player, and the fourth meets
    // them together.
    Run activated(build("WaitForShieldActivatedAction", R"(["physical||elemental", 0])"));
    shield(0, 10, 0); // normal rises
    shield(0, -5, 1); // physical falls
    shield(1, 10, 2); // the enemy's elemental rises
    EXPECT_FALSE(activated.completed);
    shield(0, 10, 2);
    EXPECT_TRUE(activated.completed);

    // The hit wait reacts to the opposite direction: +10 on the physical shield leaves it waiting
    // and -3 completes it.
    Run hit(build("WaitForShieldHitAction", R"(["physical", 0])"));
    shield(0, 10, 1);
    EXPECT_FALSE(hit.completed);
    shield(0, -3, 1);
    EXPECT_TRUE(hit.completed);
    // An unknown shield name does not throw, unlike an unknown name in a selection wait. It keeps
    // its place in the list as -1.
    EXPECT_THAT(WaitForShieldAction("normal||spiky", 0, true).shieldTypes(), ElementsAre(0, -1));
}

TEST_F(GameActionsTest, AQueueActionNamingAQueueTheGameDoesNotHaveFailsWithAClearError)
{
    // Building succeeds although the queue name is unknown, and the nested descriptor is already
    // turned into one action. The name only matters once the action runs.
    const auto action = build("QueueAction", R"(["noSuchQueue", {"classType": "com.quorvane.tindrel.core.action.SendEventAction", "args": ["X"]}])");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<QueueAction>(action)->actions().size(), 1u);
    tindrel::core::action::ActionQueue queue;
    queue.enqueueAction(action);
    // Only start() is inside the lambda, which pins the error to running the action rather than to
    // building or enqueueing it.
    EXPECT_THAT([&] { queue.start(); },
                ThrowsMessage<platform::runtime::Error>(
                    StrEq("QueueAction names an action queue the game does not have: [noSuchQueue]")));
}

TEST_F(GameActionsTest, BattleActionsWithoutABattleScreenDoNothingAndCompleteAtOnce)
{
    // Nothing is ticked or dispatched after the Run is made, so completed can only be true if the
    // action finished during start().
    for (const auto& [kind, args] : std::vector<std::pair<std::string, std::string>>{
             {"HighlightTilesAction", "[true, [0, 2]]"},
             {"ConvertTilesAction", "[0, 2]"},
             {"PauseGameAction", "[true]"},
             {"PauseAgentAction", "[false]"}}) {
        Run run(build(kind, args));
        EXPECT_TRUE(run.completed) << kind;
    }
}

TEST_F(GameActionsTest, ASelectionTutorActionSendsItsCellsWithMissingCoordinatesAsZero)
{
    Value sent;
    // The listener is kept in a variable so that the same one can be removed again. It must be
    // added before the Run, which sends the event while being constructed, and it writes to the
    // local sent.
    const auto listener = platform::display::EventListener::keyed(
        this, "tutor", [&sent](platform::display::Event& e) { sent = e.data(); });
    tindrel::events::GlobalEventBus::addEventListener("SELECTION_TUTOR_ACTION", listener);
    Run run(build("SelectionTutorAction", R"([true, [{"x": 2, "y": 3}, {"y": 1}]])"));
    tindrel::events::GlobalEventBus::removeEventListener("SELECTION_TUTOR_ACTION", listener);
    EXPECT_TRUE(run.completed);
    // Keys come out in alphabetical order and coordinates as doubles, so the integer 2 is written
    // as 2.0. The second cell gives only y and gets 0.0 for x.
    EXPECT_EQ(sent.toJson().dump(), R"({"show":true,"tileLocations":[{"x":2.0,"y":3.0},{"x":0.0,"y":1.0}]})");
}

TEST_F(GameActionsTest, ATutorialAnalyticsActionOutsideAStepsActivationScriptKeepsItsNumbersAtZero)
{
    const auto action = std::dynamic_pointer_cast<TallyraTutorialAction>(build("TallyraTutorialAction", R"(["a", "b"])"));
    ASSERT_NE(action, nullptr);
    // Run takes its own shared pointer, so action can still be read after the queue has finished
    // with it.
    Run run(action);
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(action->endingStepNum, 0);
    EXPECT_EQ(action->startingStepNum, 0);
    EXPECT_EQ(action->totalSteps, 0);
}

} // namespace
} // namespace rivetfall::core::action
