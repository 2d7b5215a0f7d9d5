/*
 * Checks the analytics manager with loggers that write down what they receive. The fixture
 * installs the settings first and then takes the manager, so state does not carry over between
 * tests. One test follows single and batched events through two loggers, one checks that disposing
 * clears the state, and the last calls the debug logger directly and reads the captured log lines.
 */
#include "tindrel/analytics/AnalyticsManager.hpp"

#include <gmock/gmock.h>

#include "AnalyticsTestSupport.hpp"
#include "tindrel/analytics/AnalyticsDebugLogger.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::analytics {
namespace {

using tallyra::TallyraActionEvent;

class RecordingLogger : public IAnalyticLogger {
public:
    RecordingLogger(std::vector<std::string>& calls, std::string name) : _calls(calls), _name(std::move(name)) {}
    void logEvent(const std::shared_ptr<IAnalyticEvent>& event) override
    {
        // Reading the user's id here shows that the user was set on the event before the logger
        // was called.
        _calls.push_back(_name + ":" + event->eventData().get("user").get("id").toString());
    }
    void batchLogEvents(const AnalyticEventList& events) override
    {
        _calls.push_back(_name + ":batch of " + std::to_string(events.size()));
        // Keeps the address of the caller's list, so it is valid only while that list lives.
        lastBatch = &events;
    }
    const AnalyticEventList* lastBatch = nullptr;

private:
    std::vector<std::string>& _calls;
    std::string _name;
};

class TheAnalyticsManager : public ::testing::Test {
protected:
    // Must be declared before manager: its constructor disposes the old manager, and the reference
    // below has to bind to the new one.
    testing::AnalyticsSetting setting;
    AnalyticsManager& manager = AnalyticsManager::instance();
};

TEST_F(TheAnalyticsManager, StampsTheUserAndHandsEachEventToEveryLoggerOnceInOrder)
{
    std::vector<std::string> calls;
    auto first = std::make_shared<RecordingLogger>(calls, "first");
    auto second = std::make_shared<RecordingLogger>(calls, "second");
    manager.addLogger(first);
    manager.addLogger(second);
    // A second add of the same logger must not make it receive events twice.
    manager.addLogger(first);
    manager.user = std::make_shared<testing::FakeAnalyticsUser>();

    manager.sendAnalytic(std::make_shared<TallyraActionEvent>("a"));
    const AnalyticEventList batch = {std::make_shared<TallyraActionEvent>("b"), std::make_shared<TallyraActionEvent>("c")};
    manager.sendBatchAnalytic(batch);

    EXPECT_THAT(calls, ::testing::ElementsAre("first:install-1", "second:install-1", "first:batch of 2", "second:batch of 2"));
    EXPECT_EQ(first->lastBatch, &batch);
    // The recording logger notes just the size of a batch, so the user on a batched event is
    // checked here.
    EXPECT_EQ(batch[1]->eventData().get("user").get("id").toString(), "install-1");

    manager.removeLogger(first);
    EXPECT_EQ(manager.loggers().size(), 1u);
}

TEST_F(TheAnalyticsManager, DisposedGivesAFreshManager)
{
    manager.addLogger(std::make_shared<AnalyticsDebugLogger>());
    manager.sessionStartTime = 5;
    AnalyticsManager::dispose();
    // Asks for the instance again, because the fixture's reference was bound before the dispose.
    EXPECT_TRUE(AnalyticsManager::instance().loggers().empty());
    EXPECT_EQ(AnalyticsManager::instance().sessionStartTime, -1);
}

TEST_F(TheAnalyticsManager, DebugLoggerWritesEachRecordNamingTheEventsClass)
{
    tindrel::testing::LogCapture log;
    AnalyticsDebugLogger logger;
    logger.batchLogEvents({std::make_shared<TallyraActionEvent>("a"), std::make_shared<TallyraActionEvent>("b")});
    EXPECT_THAT(log.lines,
                ::testing::ElementsAre(
                    R"([INFO][TallyraActionEvent] {"event":"action","user":null,"statsUpdate":false,"name":"a","source":""})",
                    R"([INFO][TallyraActionEvent] {"event":"action","user":null,"statsUpdate":false,"name":"b","source":""})"));
}

} // namespace
} // namespace tindrel::analytics
