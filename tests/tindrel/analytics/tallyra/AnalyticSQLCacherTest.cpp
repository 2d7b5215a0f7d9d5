/*
 * Runs the SQLite-backed event cache against a real file in a folder of the test's own. The cache
 * works asynchronously, so tests issue calls, settle the loop until the statements have completed,
 * and then read ids or waiting rows. A row is either waiting or being sent; flagging moves it
 * between the two, removing deletes it, and reopening the file makes rows that were being sent
 * wait again. While the table is not ready, or after opening failed, events are handed back at
 * once.
 */
#include "tindrel/analytics/tallyra/AnalyticSQLCacher.hpp"

#include <gmock/gmock.h>

#include "../AnalyticsTestSupport.hpp"
#include "CacheTestSupport.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"
#include "tindrel/utils/LogCapture.hpp"

namespace tindrel::analytics::tallyra {
namespace {

using testing::settle;
using testing::waitingRows;

// Names run from a0 upwards, so in a new cache the event with id n is named a(n-1).
AnalyticEventList actions(int count)
{
    AnalyticEventList events;
    for (int i = 0; i < count; ++i)
        events.push_back(std::make_shared<TallyraActionEvent>("a" + std::to_string(i)));
    return events;
}

class TheAnalyticsCache : public ::testing::Test {
protected:
    std::unique_ptr<AnalyticSQLCacher> open(int eventsToKeep = 200)
    {
        auto cache = std::make_unique<AnalyticSQLCacher>(std::vector<std::shared_ptr<data::transforms::DataTransformer>>{},
                                                         eventsToKeep, AnalyticSQLCacher::DEFAULT_FILE_NAME, folder.string());
        // Also stops when the cache is abandoned; otherwise the test with an unusable file would
        // wait here for a readiness that does not come.
        EXPECT_TRUE(loop.pumpUntil([&] { return cache->ready() || cache->abandoned(); }));
        return cache;
    }
    testing::AnalyticsSetting setting;
    testing::StorageFolder folder;
    testing_support::NetworkLoop loop;
};

TEST_F(TheAnalyticsCache, OpensItsFileInTheStorageFolderWithoutWaitingAndTakesNothingUntilTheTableExists)
{
    // Built directly instead of through open(), which would pump the loop until the table exists.
    AnalyticSQLCacher cache({}, 200, AnalyticSQLCacher::DEFAULT_FILE_NAME, folder.string());
    EXPECT_FALSE(cache.ready());
    auto early = std::make_shared<TallyraActionEvent>("early");
    bool handedBack = false;
    cache.cacheEvent(early, [&](const std::shared_ptr<IAnalyticEvent>&) { handedBack = true; });
    // The loop has not been pumped since the call, so the event must have been handed back within
    // it.
    EXPECT_TRUE(handedBack);
    // -1 marks an event that has no row.
    EXPECT_EQ(early->cacheId(), -1);
    EXPECT_EQ(early->timestamp(), -1);
    ASSERT_TRUE(loop.pumpUntil([&] { return cache.ready(); }));
    EXPECT_TRUE(std::filesystem::exists(folder.path / "AnaCahce.db"));
}

TEST_F(TheAnalyticsCache, CachesABatchInOneStatementWithConsecutiveIdsAndLeavesEventsThatHaveOne)
{
    auto cache = open();
    auto single = std::make_shared<TallyraActionEvent>("first");
    cache->cacheEvent(single, nullptr);
    // The id and timestamp are read only once the insert has completed.
    settle(loop, *cache);
    EXPECT_EQ(single->cacheId(), 1);
    EXPECT_EQ(single->timestamp(), setting.now);

    AnalyticEventList batch = actions(3);
    // Puts the already cached event second, giving a0, first, a1, a2. It keeps id 1 and the others
    // get 2, 3 and 4, so the numbering runs on across the gap.
    batch.insert(batch.begin() + 1, single);
    bool done = false;
    // The callback gets the whole list back, including the event that needed no insert.
    cache->cacheBatchEvents(batch, [&](const AnalyticEventList& list) { done = list.size() == 4; });
    settle(loop, *cache);
    EXPECT_TRUE(done);
    EXPECT_EQ(batch[0]->cacheId(), 2);
    EXPECT_EQ(batch[1]->cacheId(), 1);
    EXPECT_EQ(batch[2]->cacheId(), 3);
    EXPECT_EQ(batch[3]->cacheId(), 4);
    // Four rows, not five: the event cached earlier was not stored again.
    EXPECT_EQ(waitingRows(loop, *cache).size(), 4u);
}

TEST_F(TheAnalyticsCache, PutsRowsLeftBeingSentByAStoppedRunBackAmongTheWaitingOnesWhenItOpens)
{
    {
        // The inner scope destroys this cache before the same file is opened again, as happens
        // between two runs.
        auto cache = open();
        AnalyticEventList batch = actions(3);
        cache->cacheBatchEvents(batch, nullptr);
        settle(loop, *cache);
        // Comes after settling, so the rows are in the table when they are flagged.
        cache->flagBatchAsSending(batch);
        settle(loop, *cache);
        EXPECT_TRUE(waitingRows(loop, *cache).empty());
    }
    auto reopened = open();
    const auto rows = waitingRows(loop, *reopened);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->eventData().get("name").toString(), "a2");
}

TEST_F(TheAnalyticsCache, KeepsTwoHundredEventsByDefaultDroppingTheOldestAndSayingSo)
{
    tindrel::testing::LogCapture log;
    auto cache = open();
    cache->cacheBatchEvents(actions(205), nullptr);
    settle(loop, *cache);
    const auto rows = waitingRows(loop, *cache);
    ASSERT_EQ(rows.size(), 200u);
    // Ids 1 to 5 were dropped out of 205, so the oldest one left is id 6, named a5.
    EXPECT_EQ(rows.front()->cacheId(), 6);
    EXPECT_EQ(rows.front()->eventData().get("name").toString(), "a5");
    EXPECT_THAT(log.lines, ::testing::Contains("[WARNING][AnalyticSQLCacher] The analytics cache keeps at most 200 "
                                               "events: dropped the 5 oldest"));
}

TEST_F(TheAnalyticsCache, FlagsAndDeletesOnlyRowsOfItsOwnEvents)
{
    auto cache = open();
    AnalyticEventList batch = actions(3);
    cache->cacheBatchEvents(batch, nullptr);
    settle(loop, *cache);
    cache->removeEvent(batch[0]);
    cache->flagAsSending(batch[1]);
    // This event has no id, and removing it must leave the other rows alone.
    cache->removeBatchEvents({std::make_shared<TallyraActionEvent>("never cached")});
    settle(loop, *cache);
    const auto rows = waitingRows(loop, *cache);
    // Row 1 was deleted and row 2 is being sent, which leaves row 3.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->cacheId(), 3);
    // Row 2 waits again, next to row 3.
    cache->flagAsCached(batch[1]);
    settle(loop, *cache);
    EXPECT_EQ(waitingRows(loop, *cache).size(), 2u);
    EXPECT_EQ(waitingRows(loop, *cache).size(), 2u) << "reading leaves rows waiting";
}

TEST_F(TheAnalyticsCache, ThatCannotOpenItsFileIsAbandonedAndHandsEventsStraightBack)
{
    tindrel::testing::LogCapture log;
    std::filesystem::create_directories(folder.path / "AnaCahce.db"); // a folder where the file should be
    auto cache = open();
    EXPECT_TRUE(cache->abandoned());
    EXPECT_THAT(log.lines, ::testing::Contains(::testing::StartsWith("[ERROR][AnalyticSQLCacher] ")));
    int handedBack = 0;
    cache->cacheBatchEvents(actions(2), [&](const AnalyticEventList& list) { handedBack += static_cast<int>(list.size()); });
    // Both events come back without the loop being pumped after the call.
    EXPECT_EQ(handedBack, 2);
}

} // namespace
} // namespace tindrel::analytics::tallyra
