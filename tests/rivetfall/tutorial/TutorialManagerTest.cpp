/*
 * Runs the tutorial manager through activation passes and checks what comes out and in which
 * order: script events, step status events, completion counts, saves and analytics batches. A
 * typical test writes step records as JSON, calls init and then activateTutorialSteps, and later
 * sends bus events that fulfil a completion condition or release a waiting script. Scripts,
 * conditions and the manager meet on the global event bus, so the fixture's one list of heard
 * events shows how they interleave. The manager, the bus and the static data are shared state,
 * which is why they are cleaned up after each test.
 */
#include "rivetfall/tutorial/TutorialManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "rivetfall/RulesTestSupport.hpp"
#include "rivetfall/core/CustomObjectConstructorCore.hpp"
#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/tutorial/SequenceData.hpp"
#include "rivetfall/tutorial/TutorialStepData.hpp"
#include "rivetfall/tutorial/TutorialStepInfo.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/IAnalyticLogger.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/action/ActionQueue.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/events/GlobalEventBus.hpp"

namespace rivetfall::tutorial {
namespace {

using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// JSON descriptors with "%" where a name goes; with() fills it in. SEND and WAIT are script
// actions, HEARD and NEVER_AGAIN conditions.
const std::string SEND = R"({"classType": "com.quorvane.tindrel.core.action.SendEventAction", "args": ["%"]})";
const std::string WAIT = R"({"classType": "com.quorvane.tindrel.core.action.WaitForEventAction", "args": ["%"]})";
const std::string HEARD = R"({"classType": "com.quorvane.tindrel.data.condition.EventCountCondition",
                              "args": [{"eventId": "%"}]})";
// Used as an activation condition: it lets a step start while its completion count is 0, so a step
// that has completed once is not started by later passes.
const std::string NEVER_AGAIN = R"({"classType": "com.quorvane.rivetfall.data.condition.TutorialStepCompleteCondition",
                                    "args": [{"stepId": "%", "completeCount": 0}]})";

/// `pattern` with every "%" replaced by `name`.
std::string with(std::string pattern, const std::string& name)
{
    // The search starts from the front again after each replacement, so name must not contain "%"
    // itself.
    for (auto at = pattern.find('%'); at != std::string::npos; at = pattern.find('%'))
        pattern.replace(at, 1, name);
    return pattern;
}

/// The manager over step records the test files, with the game's registry, "tutorialEnabled"
/// as the test sets it, the saves counted and the events of interest heard in order.
class TutorialManagerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        tindrel::Engine::setObjectConstructor(std::make_shared<core::CustomObjectConstructorCore>());
        for (const auto& name : EVENTS)
            tindrel::events::GlobalEventBus::addEventListener(name, _listener);
        TutorialManager::instance().setSaver([this] { ++saves; });
    }
    void TearDown() override
    {
        for (const auto& name : EVENTS)
            tindrel::events::GlobalEventBus::removeEventListener(name, _listener);
        // Disposed so that completion counts and active steps do not carry over to the next test.
        TutorialManager::dispose();
        testing::tearDownEngineState();
        tindrel::Engine::setObjectConstructor(nullptr);
    }
    void enabled(bool value)
    {
        auto& store = tindrel::data::StaticDataManager::instance();
        const auto type = tindrel::data::StaticDataClass::of<data::TweakableData>();
        if (store.hasStaticData<data::TweakableData>("tweakables"))
            store.removeStaticData(type, store.getStaticData<data::TweakableData>("tweakables"));
        store.addParsedStaticData(
            type, std::make_shared<data::TweakableData>("tweakables", Value::map({{"tutorialEnabled", value}})));
    }
    /// A step record: activation and completion conditions and scripts as JSON lists.
    void step(const std::string& id, const std::string& activate, const std::string& complete,
              const std::string& activateActions = "[]", const std::string& completeActions = "[]",
              const std::string& more = "")
    {
        // more is pasted straight after the last list, so text given for it must begin with a
        // comma, as in `, "hidden": true`.
        testing::addRecord<TutorialStepData>(id, R"({"activateConditions": )" + activate +
                                                     R"(, "completeConditions": )" + complete +
                                                     R"(, "activateActions": )" + activateActions +
                                                     R"(, "completeActions": )" + completeActions + more + "}");
    }
    static void send(const std::string& name) { tindrel::events::GlobalEventBus::dispatchEventWith(name); }

    std::vector<std::string> heard;
    int saves = 0;

  private:
    static inline const std::vector<std::string> EVENTS = {
        TutorialManager::TUTORIAL_STEP_NEWLY_AVAILABLE, TutorialManager::NO_UNVIEWED_TUTORIAL_STEPS,
        TutorialManager::TUTORIAL_STEP_ACTIVATED, TutorialManager::TUTORIAL_STEP_COMPLETED,
        "A_RAN", "B_RAN", "A_DONE", "B_DONE"};
    // Keyed by this fixture and a name, so that TearDown can remove the very listener SetUp added.
    // It is registered for the types in EVENTS alone, so triggers such as GO and TAP do not show
    // up in heard.
    platform::display::EventListener _listener = platform::display::EventListener::keyed(
        this, "heard", [this](platform::display::Event& e) { heard.push_back(e.type()); });
};

TEST_F(TutorialManagerTest, WithTutorialsOffNothingActivatesNoListenerCountsAndTheSavedCountsRoundTrip)
{
    enabled(false);
    step("s1", "[]", "[]", "[" + with(SEND, "A_RAN") + "]");
    auto& tutorials = TutorialManager::instance();
    tutorials.deserialize(Value::parse(R"({"completedTutorialSteps": {"s1": 2, "other": 5}})"));
    tutorials.init(true);
    EXPECT_FALSE(tutorials.autoActivate());
    tutorials.activateTutorialSteps();
    tutorials.update(true);
    EXPECT_FALSE(tutorials.isTutorialActive());
    EXPECT_THAT(heard, IsEmpty());
    // "other" has no step record, yet its count survives. The keys come out in the order they were
    // read, s1 first, not sorted by name.
    EXPECT_EQ(tutorials.serialize().toJson().dump(), R"({"completedTutorialSteps":{"s1":2,"other":5}})");
}

TEST_F(TutorialManagerTest, AStepWithEmptyListsActivatesAndCompletesInTheFirstPassItsCompletionScriptAfterItsActivationScript)
{
    enabled(true);
    // Without a condition that ends it, the step's own completion pass must not start it again.
    step("s1", "[]", "[]", "[" + with(SEND, "A_RAN") + "]", "[" + with(SEND, "A_DONE") + "]");
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    // A script runs before the event that reports its stage: A_RAN precedes ACTIVATED and A_DONE
    // precedes COMPLETED. The step counts as newly available in between, so the pass first reports
    // a new step and, once it is complete, that none is left.
    EXPECT_THAT(heard, ElementsAre("A_RAN", "TUTORIAL_STEP_ACTIVATED", "TUTORIAL_STEP_NEWLY_AVAILABLE", "A_DONE",
                                   "TUTORIAL_STEP_COMPLETED", "NO_UNVIEWED_TUTORIAL_STEPS"));
    EXPECT_FALSE(tutorials.isTutorialActive());
    EXPECT_EQ(tutorials.completionsOf("s1"), 1);
    EXPECT_EQ(saves, 1);
    // A later pass starts it again: nothing in its data stops it.
    tutorials.activateTutorialSteps();
    EXPECT_EQ(tutorials.completionsOf("s1"), 2);
}

TEST_F(TutorialManagerTest, TwoCompletionsOfAStepSaveItsCountTwice)
{
    enabled(true);
    step("s1", "[]", "[" + with(HEARD, "GO") + "]", "[]", "[]");
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    EXPECT_TRUE(tutorials.isTutorialStepActive("s1"));
    EXPECT_FALSE(tutorials.isTutorialStepComplete("s1"));
    // The dispatch itself completes the step; the test starts no pass of its own for it.
    send("GO");
    EXPECT_TRUE(tutorials.isTutorialStepComplete("s1"));
    // The pass that its own completion starts leaves the step alone.
    EXPECT_EQ(tutorials.completionsOf("s1"), 1);
    EXPECT_FALSE(tutorials.isTutorialStepActive("s1"));
    // The event count was reached in the first activation: the next pass activates the step
    // again and completes it at its end.
    tutorials.activateTutorialSteps();
    EXPECT_EQ(tutorials.completionsOf("s1"), 2);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(tutorials.serialize().toJson().dump(), R"({"completedTutorialSteps":{"s1":2}})");
}

TEST_F(TutorialManagerTest, AStepThatCompletesInsideItsOwnActivationScriptIsCountedAndDoesNotStayActive)
{
    enabled(true);
    // The activation script sends the very event the completion condition waits for. The condition
    // must therefore be listening before the script runs, or the GO would be missed and the count
    // would stay 0.
    step("s1", "[" + with(NEVER_AGAIN, "s1") + "]", "[" + with(HEARD, "GO") + "]", "[" + with(SEND, "GO") + "]",
         "[" + with(SEND, "A_DONE") + "]");
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    EXPECT_EQ(tutorials.completionsOf("s1"), 1);
    EXPECT_FALSE(tutorials.isTutorialStepActive("s1"));
    EXPECT_FALSE(tutorials.isTutorialActive());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "A_DONE"), 1);
}

TEST_F(TutorialManagerTest, AStepWhoseActivationScriptStartsAPassActivatesOnceAndNotAgainInsideItself)
{
    enabled(true);
    // As a script that starts a mission at once runs a pass before its step is registered.
    step("s1", "[" + with(NEVER_AGAIN, "s1") + "]", "[" + with(HEARD, "GO") + "]", "[" + with(SEND, "A_RAN") + "]");
    auto& tutorials = TutorialManager::instance();
    int passes = 0;
    // Starts a nested pass from within the activation script. The limit of 10 ends the recursion
    // should the step be started again by it, so a failure shows as a wrong count and not as
    // endless nesting.
    const auto pass = platform::display::EventListener::keyed(&passes, "pass", [&](platform::display::Event&) {
        if (++passes < 10)
            tutorials.activateTutorialSteps();
    });
    tindrel::events::GlobalEventBus::addEventListener("A_RAN", pass);
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    // Removed before passes goes out of scope, since the listener holds the local variables by
    // reference.
    tindrel::events::GlobalEventBus::removeEventListener("A_RAN", pass);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "TUTORIAL_STEP_ACTIVATED"), 1);
    EXPECT_TRUE(tutorials.isTutorialStepActive("s1"));
    send("GO");
    EXPECT_EQ(tutorials.completionsOf("s1"), 1);
}

TEST_F(TutorialManagerTest, ACompletionWhileTheActivationScriptWaitsRunsTheCompletionScriptOnlyAfterTheWait)
{
    enabled(true);
    // The script stops at TAP with A_RAN still to come, so the completion arrives while the queue
    // is half done.
    step("s1", "[" + with(NEVER_AGAIN, "s1") + "]", "[" + with(HEARD, "GO") + "]",
         "[" + with(WAIT, "TAP") + "," + with(SEND, "A_RAN") + "]", "[" + with(SEND, "A_DONE") + "]");
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    heard.clear();
    send("GO");
    // The count and the COMPLETED event do not wait for the script; the completion script does.
    // A_DONE comes behind A_RAN once TAP lets the queue go on.
    EXPECT_THAT(heard, ElementsAre("TUTORIAL_STEP_COMPLETED", "NO_UNVIEWED_TUTORIAL_STEPS"));
    EXPECT_EQ(tutorials.completionsOf("s1"), 1);
    send("TAP");
    EXPECT_THAT(heard, ElementsAre("TUTORIAL_STEP_COMPLETED", "NO_UNVIEWED_TUTORIAL_STEPS", "A_RAN", "A_DONE"));
}

TEST_F(TutorialManagerTest, TwoStepsOfOnePassActivateInFileOrderTheFirstRunningUntilItWaits)
{
    enabled(true);
    // Step a blocks on an event that is not sent, so its A_DONE is not heard, and the false
    // completion condition keeps it active.
    step("a", "[]", R"([{"classType": "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}])",
         "[" + with(SEND, "A_RAN") + "," + with(WAIT, "NEVER") + "," + with(SEND, "A_DONE") + "]");
    step("b", "[]", R"([{"classType": "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}])",
         "[" + with(SEND, "B_RAN") + "]", "[]", R"(, "hidden": true)");
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    // A waiting script does not hold up the pass: b starts as soon as a blocks. The newly
    // available event comes once, after both activations, and is owed to a, since b is hidden.
    EXPECT_THAT(heard, ElementsAre("A_RAN", "TUTORIAL_STEP_ACTIVATED", "B_RAN", "TUTORIAL_STEP_ACTIVATED",
                                   "TUTORIAL_STEP_NEWLY_AVAILABLE"));
    EXPECT_TRUE(tutorials.isTutorialStepActive("a"));
    EXPECT_TRUE(tutorials.isTutorialStepActive("b"));
    EXPECT_TRUE(tutorials.isTutorialActive());
}

TEST_F(TutorialManagerTest, OnlyHiddenStepsActiveTellsThatNoStepIsNew)
{
    enabled(true);
    step("b", "[]", R"([{"classType": "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}])", "[]", "[]",
         R"(, "hidden": true)");
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    // A hidden step counts as active but not as new, so the two questions get different answers.
    EXPECT_TRUE(tutorials.isTutorialActive());
    EXPECT_FALSE(tutorials.hasNewTutorialSteps());
    EXPECT_EQ(heard.back(), "NO_UNVIEWED_TUTORIAL_STEPS");
}

/// Each analytics batch as "event name number/total" lines, in the order sent.
struct KeptBatches : tindrel::analytics::IAnalyticLogger {
    void logEvent(const std::shared_ptr<tindrel::analytics::IAnalyticEvent>& event) override { batchLogEvents({event}); }
    void batchLogEvents(const tindrel::analytics::AnalyticEventList& events) override
    {
        std::vector<std::string> batch;
        for (const auto& event : events) {
            const auto data = event->eventData();
            batch.push_back(data.get("event").toString() + " " + data.get("name").toString() + " " +
                            std::to_string(data.get("chainStepNumber").toInt()) + "/" +
                            std::to_string(data.get("chainTotalSteps").toInt()));
        }
        batches.push_back(batch);
    }
    std::vector<std::vector<std::string>> batches;
};

TEST_F(TutorialManagerTest, TheAnalyticsTutorialActionsOfAnActivationScriptAreNumberedInScriptOrder)
{
    // Left open after "args": the caller adds the list and the closing brace. The list names the
    // step that ends and then the step that begins, with null or nothing for a missing one; ["a",
    // "b"] ends a and begins b in a single batch.
    const std::string tally = R"({"classType": "com.quorvane.rivetfall.core.action.TallyraTutorialAction", "args": )";
    using Batches = std::vector<std::vector<std::string>>;
    const struct {
        std::string script;
        Batches sent;
    } cases[] = {
        // begin "a"; end "a" and begin "b"; end "b": 1, 1 and 2, 2, all of total 2.
        {tally + R"([null, "a"]},)" + tally + R"(["a", "b"]},)" + tally + R"(["b"]})",
         {{"questBegin a 1/2"}, {"questEnd a 1/2", "questBegin b 2/2"}, {"questEnd b 2/2"}}},
        // A step that begins and later ends, with another action between.
        {tally + R"([null, "a"]},)" + with(SEND, "BETWEEN") + "," + tally + R"(["a"]})",
         {{"questBegin a 1/1"}, {"questEnd a 1/1"}}},
        // Ending a step the script never began: number 0, so nothing is sent for it.
        {tally + R"(["x", "a"]})", {{"questBegin a 1/1"}}},
    };
    // One step per case, each held by its own wait, so that each script's batches are heard apart.
    enabled(true);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        step("s" + std::to_string(i), "[]",
             R"([{"classType": "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}])",
             "[" + with(WAIT, "HOLD" + std::to_string(i)) + "," + cases[i].script + "]");
    const auto kept = std::make_shared<KeptBatches>();
    tindrel::analytics::AnalyticsManager::instance().addLogger(kept);
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    ASSERT_EQ(tutorials.tutorialSteps().size(), std::size(cases));
    // The steps are active but held at their waits, so nothing may have been sent yet.
    EXPECT_THAT(kept->batches, IsEmpty());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].script);
        kept->batches.clear();
        // Releases one script at a time: HOLD0 frees s0, HOLD1 frees s1 and so on, and the rest of
        // that script runs within this call.
        send("HOLD" + std::to_string(i));
        EXPECT_EQ(kept->batches, cases[i].sent);
    }
    tindrel::analytics::AnalyticsManager::dispose();
}

TEST_F(TutorialManagerTest, AnalyticsTutorialActionsOfCompletionScriptsAreNotNumberedAndSendNothing)
{
    enabled(true);
    const std::string tally = R"({"classType": "com.quorvane.rivetfall.core.action.TallyraTutorialAction", "args": )";
    // The same kind of actions as above, but in the completion script, which DONE sets off by
    // completing the step. Numbers go to the actions of activation scripts, so these have none and
    // send no batch.
    step("s1", "[]", "[" + with(HEARD, "DONE") + "]", "[]", "[" + tally + R"([null, "a"]},)" + tally + R"(["a"]}])");
    const auto kept = std::make_shared<KeptBatches>();
    tindrel::analytics::AnalyticsManager::instance().addLogger(kept);
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    send("DONE");
    // Shows that the completion really happened, so the empty batches below are not due to a step
    // that was still open.
    EXPECT_EQ(tutorials.serialize().toJson().dump(), R"({"completedTutorialSteps":{"s1":1}})");
    EXPECT_THAT(kept->batches, IsEmpty());
    tindrel::analytics::AnalyticsManager::dispose();
}

TEST_F(TutorialManagerTest, ScopeObjectsReachTheQueuesOfActiveStepsAndOverridesReadAsFlagsOrText)
{
    enabled(true);
    step("s1", "[]", R"([{"classType": "com.quorvane.rivetfall.data.condition.AlwaysFalseCondition", "args": [{}]}])",
         "[" + with(WAIT, "HOLD") + "]");
    auto& tutorials = TutorialManager::instance();
    tutorials.init(true);
    tutorials.activateTutorialSteps();
    const auto queue = tutorials.tutorialSteps().front()->actionQueue();
    // Set after the step became active, so the object has to reach a queue that already exists.
    // The wait for HOLD keeps that queue unfinished meanwhile.
    tutorials.setObjectInScope("tutorialScreen", Value("the screen"));
    EXPECT_EQ(queue->getObjectInScope("tutorialScreen"), Value("the screen"));
    tutorials.removeObjectInScope("tutorialScreen");
    EXPECT_TRUE(queue->getObjectInScope("tutorialScreen").isNull());

    EXPECT_FALSE(tutorials.blockInput());
    tutorials.setOverride("blockInput", true, false);
    EXPECT_TRUE(tutorials.blockInput());
    // A null value with the last argument true undoes the override, and the flag reads false again
    // as it did when unset.
    tutorials.setOverride("blockInput", Value(), true);
    EXPECT_FALSE(tutorials.blockInput());
    tutorials.setOverride("startScreen", "worldMapScreen", false);
    EXPECT_EQ(tutorials.overrideText("startScreen"), "worldMapScreen");
    // A number is not turned into text: the result is empty, neither "3" nor the earlier
    // "worldMapScreen".
    tutorials.setOverride("startScreen", Value(3), false);
    EXPECT_EQ(tutorials.overrideText("startScreen"), "");
}

TEST_F(TutorialManagerTest, AStepRecordWithoutEitherConditionListFailsWhenItIsMade)
{
    // Both lists are required even when empty; other tests pass "[]" for a step without
    // conditions.
    EXPECT_THROW(testing::addRecord<TutorialStepData>("s1", R"({"completeConditions": []})"), std::exception);
    EXPECT_THROW(testing::addRecord<TutorialStepData>("s2", R"({"activateConditions": []})"), std::exception);
}

TEST_F(TutorialManagerTest, ASavedRecordWithoutCountsGivesNoCountsAndNullKeepsThem)
{
    auto& tutorials = TutorialManager::instance();
    tutorials.deserialize(Value::parse(R"({"completedTutorialSteps": {"s1": 1}})"));
    // Null means there is no record to load, so s1 stays complete. The empty map below is a record
    // that holds no counts, and it replaces the old ones.
    tutorials.deserialize(Value());
    EXPECT_TRUE(tutorials.isTutorialStepComplete("s1"));
    tutorials.deserialize(Value::map());
    EXPECT_FALSE(tutorials.isTutorialStepComplete("s1"));
}

TEST_F(TutorialManagerTest, ASequenceAppendsItsActionsToTheQueueInOrder)
{
    const SequenceData sequence("robotIntroduction",
                                Value::parse("{\"actions\": [" + with(SEND, "A_RAN") + "," + with(SEND, "B_RAN") + "]}"));
    tindrel::core::action::ActionQueue queue;
    // Paused so that the actions gather: both can be counted before start() runs them and their
    // events show the order.
    queue.pause();
    sequence.enqueueToActionQueue(queue);
    EXPECT_EQ(queue.numActions(), 2u);
    queue.start();
    EXPECT_THAT(heard, ElementsAre("A_RAN", "B_RAN"));
}

} // namespace
} // namespace rivetfall::tutorial
