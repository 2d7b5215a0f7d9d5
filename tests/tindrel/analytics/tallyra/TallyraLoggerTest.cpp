/*
 * Drives the logger through a real cache file and a local test server, and checks what was posted
 * and which rows remain. An event is cached, flagged as being sent and posted; success deletes its
 * row and starts a chain of fetches of ten, while failure makes the row wait again and fetches
 * nothing. The chain ends when a fetch finds no rows. Tests call openCache() first, then log, then
 * rest() before reading results. Other cases cover logging before the table is ready, logging
 * without a cache, and empty settings.
 */
#include "tindrel/analytics/tallyra/TallyraLogger.hpp"

#include <gmock/gmock.h>

#include "../AnalyticsTestSupport.hpp"
#include "CacheTestSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/runtime/UncaughtErrors.hpp"
#include "support/TallyraTestServer.hpp"
#include "tindrel/analytics/tallyra/AnalyticSQLCacher.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"
#include "tindrel/data/transforms/DataTransformer.hpp"
#include "tindrel/data/transforms/KeyTransform.hpp"
#include "tindrel/data/transforms/ValueExistsCondition.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::analytics::tallyra {
namespace {

using platform::runtime::Value;
using testing::settle;
using testing::waitingRows;
using testing_support::TallyraTestServer;
using Reply = TallyraTestServer::Reply;
using ::testing::ElementsAre;

/// The cache as the logger sees it, counting the fetches it is asked for.
class CountingCache : public IAnalyticCacher {
public:
    // Holds only a reference, so the wrapped cache has to outlive this object.
    explicit CountingCache(AnalyticSQLCacher& cache) : _cache(cache) {}
    void cacheEvent(const std::shared_ptr<IAnalyticEvent>& e, EventCallback done) override { _cache.cacheEvent(e, done); }
    void removeEvent(const std::shared_ptr<IAnalyticEvent>& e) override { _cache.removeEvent(e); }
    void flagAsSending(const std::shared_ptr<IAnalyticEvent>& e) override { _cache.flagAsSending(e); }
    void flagAsCached(const std::shared_ptr<IAnalyticEvent>& e) override { _cache.flagAsCached(e); }
    void cacheBatchEvents(const AnalyticEventList& l, ListCallback done) override { _cache.cacheBatchEvents(l, done); }
    void removeBatchEvents(const AnalyticEventList& l) override { _cache.removeBatchEvents(l); }
    void flagBatchAsSending(const AnalyticEventList& l) override { _cache.flagBatchAsSending(l); }
    void flagBatchAsCached(const AnalyticEventList& l) override { _cache.flagBatchAsCached(l); }
    void getCachedEvents(ListCallback callback, int limit) override
    {
        // Counts just what the logger asks for. The tests' own reads through waiting() go straight
        // to the wrapped cache and do not disturb the number.
        ++fetches;
        limits.push_back(limit);
        _cache.getCachedEvents(callback, limit);
    }
    int fetches = 0;
    std::vector<int> limits;

private:
    AnalyticSQLCacher& _cache;
};

/// An event kind whose record carries the key the game's old records used for bot bucks.
class LegacyEvent : public TallyraEvent {
public:
    LegacyEvent(std::string name, Value extra) : TallyraEvent(std::move(name)), _extra(std::move(extra)) {}

protected:
    void addEventData(const Value& data) override
    {
        // The base keys go in first, so an extra with the same key replaces the base value.
        TallyraEvent::addEventData(data);
        for (const auto& [k, v] : _extra.asMap())
            data.set(k, v);
    }

private:
    Value _extra;
};

std::vector<std::shared_ptr<data::transforms::DataTransformer>> botBucksTransformers()
{
    using namespace data::transforms;
    std::vector<std::shared_ptr<DataTransformer>> list;
    // Each transformer acts only on records whose event key has the given value, and there renames
    // botbucks to botBucks. Records of other kinds pass unchanged.
    for (const char* event : {"gameOver", "matchEnd"})
        list.push_back(std::make_shared<DataTransformer>(
            std::vector<std::shared_ptr<IDataCondition>>{std::make_shared<ValueExistsCondition>("event", event)},
            std::vector<std::shared_ptr<IDataTransform>>{std::make_shared<KeyTransform>("botbucks", "botBucks")}));
    return list;
}

class TheAnalyticsLogger : public ::testing::Test {
protected:
    // The setting has already given the engine a pointer to these properties, so changing the URL
    // here is enough. It must happen before a logger is created.
    TheAnalyticsLogger() { setting.properties.tallyraUrl = server.baseUrl(); }

    void openCache()
    {
        sql = std::make_unique<AnalyticSQLCacher>(botBucksTransformers(), 200, AnalyticSQLCacher::DEFAULT_FILE_NAME,
                                                  folder.string());
        // Waiting for the table makes sure that logged events are really stored; before that the
        // cache would hand them back.
        ASSERT_TRUE(loop.pumpUntil([&] { return sql->ready(); }));
        cache = std::make_shared<CountingCache>(*sql);
        logger = std::make_shared<TallyraLogger>(cache);
    }
    void log(const std::string& name) { logger->logEvent(std::make_shared<TallyraActionEvent>(name)); }
    void rest() { settle(loop, *sql); }
    std::size_t waiting() { return waitingRows(loop, *sql).size(); }
    /// The action names the service received, post by post.
    std::vector<std::vector<std::string>> namesPerPost() const
    {
        std::vector<std::vector<std::string>> out;
        // A single post carries its name among the parameters, a batch carries one per event.
        // Either way each post gives one inner list, in order of arrival.
        for (const auto& r : server.received()) {
            std::vector<std::string> names;
            if (r.path == "logEvent/")
                names.push_back(r.params.at("name"));
            for (const auto& e : r.events)
                names.push_back(e.at("name"));
            out.push_back(names);
        }
        return out;
    }

    // Members are destroyed from the bottom up: the logger and the counting wrapper go before the
    // cache they use, and the cache goes before its folder and the loop. Keep this order when
    // adding members.
    testing_support::NetworkLoop loop;
    // Shares the secret with the logger's settings, so that the server can check the signatures.
    TallyraTestServer server{testing::AnalyticsSetting::SECRET};
    testing::AnalyticsSetting setting;
    testing::StorageFolder folder;
    std::unique_ptr<AnalyticSQLCacher> sql;
    std::shared_ptr<CountingCache> cache;
    std::shared_ptr<TallyraLogger> logger;
};

TEST_F(TheAnalyticsLogger, KeepsEveryEventWhileTheServiceIsDownAndDrainsThemInTensOnceOnePostSucceeds)
{
    tindrel::testing::LogCapture logLines;
    openCache();
    server.stop();
    // The posts fail while the server is stopped, and each row goes back to waiting.
    for (int i = 0; i < 25; ++i)
        log("e" + std::to_string(i));
    rest();
    EXPECT_EQ(waiting(), 25u);
    // A failed post must not start a fetch, or an unreachable service would be tried over and
    // over.
    EXPECT_EQ(cache->fetches, 0);

    server.start();
    // The waiting rows are not sent just because the server is back; it takes one successful post
    // to set them moving.
    log("trigger");
    rest();

    const auto posts = namesPerPost();
    // One post for the trigger, then the 25 waiting rows in batches of 10, 10 and 5.
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_THAT(posts[0], ElementsAre("trigger"));
    EXPECT_EQ(posts[1].size(), 10u);
    EXPECT_EQ(posts[2].size(), 10u);
    EXPECT_EQ(posts[3].size(), 5u);
    std::set<std::string> delivered;
    // Starts at 1 to skip the trigger. The set refuses a repeated name, so together with the final
    // size of 25 this shows that each event arrived exactly once.
    for (std::size_t p = 1; p < posts.size(); ++p)
        for (const auto& name : posts[p])
            EXPECT_TRUE(delivered.insert(name).second) << name << " was sent twice";
    EXPECT_EQ(delivered.size(), 25u);
    // The last fetch found nothing and ended the chain.
    EXPECT_EQ(cache->fetches, 4);
    // The four fetches returned 10, 10, 5 and 0 rows, and each asked for ten.
    EXPECT_THAT(cache->limits, ::testing::Each(10));
    EXPECT_EQ(waiting(), 0u);

    const auto received = server.received();
    for (const auto& r : received) {
        EXPECT_TRUE(r.signatureValid) << r.path;
        EXPECT_TRUE(r.eventSignaturesValid) << r.path;
        EXPECT_EQ(r.params.at("appId"), "air.com.quorvane.Rivetfall");
        EXPECT_EQ(r.params.at("platform"), "android");
        EXPECT_EQ(r.params.at("appVersion"), "1.0.392");
    }
    // A cached event is signed with its caching time, a batch with the time of sending.
    EXPECT_EQ(received[1].events[0].at("timestamp"), std::to_string(setting.now));
    for (const auto& line : logLines.lines)
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(testing::AnalyticsSetting::SECRET)));
}

TEST_F(TheAnalyticsLogger, DeletesOnlyTheRowsABatchReplyConfirmsAndSendsNoConfirmedEventAgain)
{
    openCache();
    server.stop();
    for (const char* name : {"a", "b", "c"})
        log(name);
    rest();
    server.start();
    // Positions count from zero, so 1 rejects b in the batch a, b, c. The rows of a and c are
    // deleted, b waits again, and the next fetch sends it alone.
    server.setBatchFailures({1});
    log("trigger");
    rest();
    EXPECT_THAT(namesPerPost(), ElementsAre(ElementsAre("trigger"), ElementsAre("a", "b", "c"), ElementsAre("b")));
    EXPECT_EQ(waiting(), 0u);
}

// One server reply and the number of rows, 0 or 1, that it leaves waiting.
struct ReplyCase {
    const char* name;
    Reply reply;
    const char* body;
    std::size_t waitingAfter;
};

class TheAnalyticsLoggerReply : public TheAnalyticsLogger, public ::testing::WithParamInterface<ReplyCase> {};

// Only a reply that reports success may delete the row. Valid JSON of another shape, such as an
// empty object or a list, counts as a failure just like a server error or a time-out.
TEST_P(TheAnalyticsLoggerReply, DecidesWhetherTheEventLeavesTheCache)
{
    openCache();
    // Keeps the hanging case short, since the transfer has to time out before the cache can come
    // to rest.
    loop.session.setTimeoutMillis(300);
    server.setReply(GetParam().reply, GetParam().body);
    log("one");
    rest();
    EXPECT_EQ(server.count(), 1u);
    EXPECT_EQ(waiting(), GetParam().waitingAfter);
    // Success leads to one fetch, which finds the table empty; a failure leads to none.
    EXPECT_EQ(cache->fetches, GetParam().waitingAfter == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TheAnalyticsLoggerReply,
    ::testing::Values(ReplyCase{"Success", Reply::Success, "", 0}, ReplyCase{"FailureBody", Reply::FailureBody, "", 1},
                      ReplyCase{"EmptyObject", Reply::Body, "{}", 1}, ReplyCase{"AJsonList", Reply::Body, "[1,2]", 1},
                      ReplyCase{"Html", Reply::Garbage, "", 1}, ReplyCase{"Status500", Reply::Status500, "", 1},
                      ReplyCase{"HangPastTheTimeOut", Reply::Hang, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TheAnalyticsLogger, PostsAnEventAtOnceWithTheCurrentTimeBeforeTheTableIsReady)
{
    sql = std::make_unique<AnalyticSQLCacher>(botBucksTransformers(), 200, AnalyticSQLCacher::DEFAULT_FILE_NAME,
                                              folder.string());
    cache = std::make_shared<CountingCache>(*sql);
    logger = std::make_shared<TallyraLogger>(cache);
    log("early");
    logger->batchLogEvents({std::make_shared<TallyraActionEvent>("b1"), std::make_shared<TallyraActionEvent>("b2")});
    // Shows that both calls above were made before the table existed, as the loop has not been
    // pumped yet.
    ASSERT_FALSE(sql->ready());
    rest();
    auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    // The two posts travel side by side, so either may reach the service first.
    if (received[0].path != "logEvent/")
        std::swap(received[0], received[1]);
    ASSERT_EQ(received[0].path, "logEvent/");
    EXPECT_EQ(received[0].params.at("timestamp"), std::to_string(setting.now));
    EXPECT_TRUE(received[0].signatureValid);
    ASSERT_EQ(received[1].path, "logBatchEvent/");
    EXPECT_EQ(received[1].events.size(), 2u);
    EXPECT_TRUE(received[1].eventSignaturesValid);
    // These events were posted without being stored, so nothing is left to send a second time.
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(TheAnalyticsLogger, PostsCachedGameOverAndMatchEndRecordsWithBotBucksAndLeavesOtherKindsAlone)
{
    openCache();
    server.stop();
    logger->logEvent(std::make_shared<LegacyEvent>("gameOver", Value::map({{"botbucks", 30}})));
    // Has both spellings. The renamed value 7 must replace the 1 already stored under botBucks.
    logger->logEvent(std::make_shared<LegacyEvent>("matchEnd", Value::map({{"botBucks", 1}, {"botbucks", 7}})));
    logger->logEvent(std::make_shared<LegacyEvent>("action", Value::map({{"botbucks", 9}})));
    rest();
    server.start();
    log("trigger");
    rest();
    // Post 0 is the trigger; post 1 holds the three cached events in the order they were logged.
    // Their values arrive as text, hence "30".
    const auto batch = server.received().at(1).events;
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].at("botBucks"), "30");
    EXPECT_FALSE(batch[0].count("botbucks"));
    EXPECT_EQ(batch[1].at("botBucks"), "7");
    EXPECT_FALSE(batch[1].count("botbucks"));
    EXPECT_EQ(batch[2].at("botbucks"), "9");
    EXPECT_FALSE(batch[2].count("botBucks"));
}

TEST_F(TheAnalyticsLogger, WithExtendedErrorsRaisesAFailedReplyAndStillPutsTheRowBack)
{
    openCache();
    setting.properties.extendedErrorsEnabled = true;
    std::vector<std::string> raised;
    // Collects the errors instead of letting them end the test. The lambda refers to the local
    // list, so the handler is cleared before that list goes away.
    platform::runtime::UncaughtErrors::setHandler([&](const std::exception& e) {
        raised.emplace_back(e.what());
        return true;
    });
    server.setReply(Reply::FailureBody);
    log("one");
    rest();
    platform::runtime::UncaughtErrors::clearHandler();
    ASSERT_EQ(raised.size(), 1u);
    // The message describes the cached event: it has id 1 as the first row of a new file, and the
    // fake clock's time. Only the beginning is compared.
    EXPECT_THAT(raised[0], ::testing::StartsWith(R"(Failed Event Sending: {"cacheId":1,"timestamp":1700000000000,"eventData":{"event":"action")"));
    // Raising the error must not skip the step that makes the row wait again.
    EXPECT_EQ(waiting(), 1u);
}

TEST_F(TheAnalyticsLogger, WithoutACachePostsEachEventOnce)
{
    logger = std::make_shared<TallyraLogger>();
    // Even a failed reply must not cause a second post, as there is no row to retry from.
    server.setReply(Reply::FailureBody);
    logger->logEvent(std::make_shared<TallyraActionEvent>("one"));
    // rest() cannot be used here because it dereferences sql, which is null without a cache. The
    // test waits for the post and for the transfer to end.
    ASSERT_TRUE(loop.pumpUntil([&] { return server.count() == 1 && loop.session.activeTransfers() == 0; }));
    EXPECT_EQ(server.received()[0].params.at("name"), "one");
}

TEST_F(TheAnalyticsLogger, RefusesToStartWhileASettingOfTheServiceIsEmpty)
{
    // Clears one setting at a time and restores it afterwards, so each pass shows that this one
    // alone is enough to make the constructor throw.
    for (std::string* setting_ : {&setting.properties.tallyraUrl, &setting.properties.tallyraAppId,
                                  &setting.properties.tallyraAppSecret}) {
        const std::string kept = *setting_;
        setting_->clear();
        EXPECT_THAT([] { TallyraLogger logger; },
                    ::testing::ThrowsMessage<platform::runtime::Error>(::testing::StrEq(TallyraLogger::CONFIGURATION_ERROR)));
        *setting_ = kept;
    }
    EXPECT_EQ(TallyraLogger::CONFIGURATION_ERROR, "Please check your TindreProperties config. tallyraUrl, tallyraAppId "
                                                  "and tallyraAppSecret are not all setup correctly.");
}

} // namespace
} // namespace tindrel::analytics::tallyra
