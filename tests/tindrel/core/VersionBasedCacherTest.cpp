/*
 * Runs VersionBasedCacher and AssetCacheManagerMobile against a local HTTP server and a temporary
 * folder, and checks which files are fetched, stored and catalogued. A test puts content on the
 * server, hands the manager a list of items, then pumps the network loop until a callback reports
 * the end. The central rule is all or nothing: after a failed refresh the stored copies and
 * cachecat.dat are as they were, the temporary folder is gone and the cacher can be used again.
 * Further tests cover paths that leave the storage folder, redirects, and a manager destroyed in
 * mid-refresh.
 */
#include "tindrel/core/VersionBasedCacher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/Value.hpp"
#include "support/FileStoreTestServer.hpp"
#include "support/NetworkLoop.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/core/AssetCacheManagerMobile.hpp"
#include "tindrel/core/CachePaths.hpp"
#include "tindrel/core/CacheVersionCompare.hpp"

namespace fs = std::filesystem;
using platform::runtime::Error;
using platform::runtime::Value;
using testing::StrEq;
using testing::ThrowsMessage;
using testing_support::FileStoreTestServer;
using testing_support::NetworkLoop;
using testing_support::TempFolder;
using tindrel::core::AssetCacheManagerMobile;
using tindrel::core::CacheItem;
using tindrel::core::CachePaths;
using tindrel::core::CacheVersionCompare;
using tindrel::core::VersionBasedCacher;

namespace {

class VersionBasedCacherTest : public testing::Test {
protected:
    // The body runs after the members are built, so folder is ready when storage() derives a path
    // from it.
    VersionBasedCacherTest()
    {
        cacher = std::make_shared<VersionBasedCacher>(std::make_shared<CacheVersionCompare>(), storage(),
                                                      folder / "cache");
        // Kept short so that a download held back by the Slow fault reaches its time-out quickly.
        cacher->setTimeoutMillis(300);
    }

    fs::path storage() const { return folder / "storage"; }
    std::string base() const { return server.baseUrl() + "prod/"; }
    // The size starts at 0 and is filled in by the refresh; "B" is catalogued with size 1. The
    // default version, r3, is newer than the r2 that tests pass for copies stored earlier.
    CacheItem item(const std::string& path, const std::string& version = "1.0.392r3") const
    {
        return CacheItem(path, base(), 0, version);
    }
    // The manager shares the fixture's cacher, so the cacher outlives it and can still be asked
    // for its state after the manager is destroyed.
    std::unique_ptr<AssetCacheManagerMobile> manager() const
    {
        return std::make_unique<AssetCacheManagerMobile>(storage(), cacher);
    }

    // Collects what the callbacks report. Errors are counted, not flagged, so that a failure
    // reported twice would show up.
    struct Run {
        bool completed = false;
        int errors = 0;
        std::vector<std::string> failed;
        double lastProgress = 0;
        bool over() const { return completed || errors > 0; }
    };
    // The callbacks hold run by reference, so it must live until the refresh ends. They may fire
    // inside this call, as with an empty list, or later while the loop is pumped.
    void refresh(AssetCacheManagerMobile& m, const std::vector<CacheItem>& items, Run& run)
    {
        m.updateCacheItems(
            items, [&run] { run.completed = true; },
            [&run](const std::vector<std::string>& failed) {
                ++run.errors;
                run.failed = failed;
            },
            [&run](double f) { run.lastProgress = f; });
    }
    /// Runs one refresh to its end.
    Run refreshed(AssetCacheManagerMobile& m, const std::vector<CacheItem>& items)
    {
        Run run;
        refresh(m, items, run);
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a Run.
        EXPECT_TRUE(loop.pumpUntil([&] { return run.over(); }));
        return run;
    }

    // Declared first because server takes its path from it. Members are destroyed in reverse
    // order, so the server is gone before the folder.
    TempFolder folder;
    FileStoreTestServer server{folder / "store"};
    NetworkLoop loop;
    std::shared_ptr<VersionBasedCacher> cacher;
};

} // namespace

TEST_F(VersionBasedCacherTest, ARefreshStoresOutdatedAndMissingFilesAndSkipsCurrentOnes)
{
    server.put("prod/data/a.json", "A-new");
    server.put("prod/data/b.json", "B");
    server.put("prod/layouts/c.json", "C-new");
    auto m = manager();
    // Leaves a and c in the catalog at r2, which is the starting point for the second refresh.
    ASSERT_FALSE(refreshed(*m, {item("data/a.json", "1.0.392r2"), item("layouts/c.json", "1.0.392r2")}).errors);
    ASSERT_EQ(TempFolder::read(storage() / "data/a.json"), "A-new");

    server.put("prod/data/a.json", "A-newer");
    // The three items are one case each: a is stored at r2 and wanted at r3, b is not stored at
    // all, and c is wanted at the r2 it already has.
    const Run run = refreshed(*m, {item("data/a.json"), item("data/b.json"), item("layouts/c.json", "1.0.392r2")});
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(run.lastProgress, 1.0);
    EXPECT_FALSE(cacher->isLoading());
    // The single request is the one from the first refresh.
    EXPECT_EQ(server.requests("prod/layouts/c.json"), 1) << "the same version is not fetched again";
    EXPECT_EQ(TempFolder::read(storage() / "data/a.json"), "A-newer");
    EXPECT_EQ(TempFolder::read(storage() / "data/b.json"), "B");
    EXPECT_FALSE(fs::exists(cacher->tmpFolder()));

    const CacheItem* b = m->catalog()->getCacheItem("data/b.json");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 1);
    EXPECT_EQ(b->version, "1.0.392r3");
    EXPECT_EQ(b->cachedPath, CachePaths::fileAddress(storage() / "data/b.json"));
    const Value saved = Value::parse(TempFolder::read(storage() / "cachecat.dat"));
    EXPECT_EQ(saved.size(), 3u);
    // A second manager on the same folder has just the saved catalog to go by, so this shows that
    // the file can be read back.
    AssetCacheManagerMobile reread(storage(), cacher);
    EXPECT_EQ(reread.getAssetPathByName("data/a.json"), CachePaths::fileAddress(storage() / "data/a.json"));
}

TEST_F(VersionBasedCacherTest, NothingToFetchCompletesInsideTheCallAndWritesTheCatalog)
{
    auto m = manager();
    Run run;
    // No loop is pumped here: with nothing to download, completion is reported before the call
    // returns, and the catalog is still written.
    refresh(*m, {}, run);
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(TempFolder::read(storage() / "cachecat.dat"), "[]");
}

TEST_F(VersionBasedCacherTest, PathsThatWouldLeaveTheirFoldersAreDroppedAndDuplicatesFetchedOnce)
{
    server.put("prod/ok.json", "ok");
    auto m = manager();
    // Three of the five paths are dropped: one climbs out directly, one is absolute, and
    // a/../../b.json goes down one folder and up two. The two equal ones count as one, which
    // leaves a catalog of size 1. Dropped paths do not make the run fail.
    const Run run = refreshed(*m, {item("../escape.json"), item("/etc/passwd"), item("a/../../b.json"),
                                   item("ok.json"), item("ok.json")});
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(m->catalog()->size(), 1u);
    EXPECT_EQ(server.requests("prod/ok.json"), 1);
    EXPECT_FALSE(fs::exists(folder / "escape.json"));
}

TEST_F(VersionBasedCacherTest, PathsThatASymlinkInStorageLeadsOutsideAreDroppedAndNothingIsWrittenThroughOne)
{
    const fs::path outside = folder / "outside";
    TempFolder::write(outside / "target.json", "keep");
    fs::create_directories(storage() / "real");
    fs::create_directory_symlink(outside, storage() / "linked");
    fs::create_symlink(outside / "target.json", storage() / "file.json");
    // The link leads to a place inside storage, yet the item is dropped like file.json: a link
    // standing where the file itself goes is refused wherever it points.
    fs::create_symlink(storage() / "real" / "b.json", storage() / "alias.json");
    fs::create_directory_symlink(storage() / "real", storage() / "inner");
    for (const char* path : {"linked/a.json", "file.json", "alias.json", "inner/b.json", "ok.json"})
        server.put(std::string("prod/") + path, "new");
    auto m = manager();
    const Run run = refreshed(*m, {item("linked/a.json"), item("file.json"), item("alias.json"), item("inner/b.json"),
                                   item("ok.json")});
    EXPECT_TRUE(run.completed);
    EXPECT_FALSE(fs::exists(outside / "a.json"));
    EXPECT_EQ(TempFolder::read(outside / "target.json"), "keep");
    EXPECT_TRUE(fs::is_symlink(storage() / "file.json"));
    EXPECT_TRUE(fs::is_symlink(storage() / "alias.json"));
    // The sum of 0 shows that these paths are dropped before any request is sent, not after the
    // download.
    EXPECT_EQ(server.requests("prod/linked/a.json") + server.requests("prod/file.json") +
                  server.requests("prod/alias.json"),
              0);
    // A symlinked folder that stays inside the storage folder is a folder like any other.
    EXPECT_EQ(TempFolder::read(storage() / "real" / "b.json"), "new");
    EXPECT_EQ(TempFolder::read(storage() / "ok.json"), "new");
    // Only inner/b.json and ok.json are catalogued.
    EXPECT_EQ(m->catalog()->size(), 2u);
}

TEST_F(VersionBasedCacherTest, ARunningRefreshRefusesASecondOne)
{
    server.put("prod/a.json", "a");
    auto m = manager();
    Run run;
    refresh(*m, {item("a.json")}, run);
    // The loop has not been pumped since the call, so the first refresh is sure to be unfinished
    // here.
    EXPECT_TRUE(cacher->isLoading());
    // The refusal is an exception thrown straight from the call, and the running refresh goes on
    // to complete normally.
    EXPECT_THAT([&] { m->updateCacheItems({item("b.json")}); },
                ThrowsMessage<Error>(StrEq("This cacher is currently caching. Wait till its finished to start another caching.")));
    ASSERT_TRUE(loop.pumpUntil([&] { return run.over(); }));
    EXPECT_TRUE(run.completed);
}

TEST_F(VersionBasedCacherTest, AFailedDownloadLeavesStorageAndCatalogAsTheyWereAndTheCacherIdle)
{
    const std::pair<const char*, FileStoreTestServer::Fault> faults[] = {
        {"404", FileStoreTestServer::Fault::NotFound},
        {"500", FileStoreTestServer::Fault::Status500},
        {"cut short", FileStoreTestServer::Fault::CutShort},
        {"past the time-out", FileStoreTestServer::Fault::Slow},
    };
    server.put("prod/data/x.json", std::string(3000, 'x'));
    server.put("prod/data/y.json", "y");
    auto m = manager();
    // Stores x at r2, so that the r3 asked for in each round below is outdated and has to be
    // fetched.
    ASSERT_TRUE(refreshed(*m, {item("data/x.json", "1.0.392r2")}).completed);
    const std::string catalogBefore = TempFolder::read(storage() / "cachecat.dat");

    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        server.setFault("prod/data/x.json", fault);
        // The server has no fault set for y, but y shares the run with the failing x. It must
        // therefore not reach the storage folder either.
        const Run run = refreshed(*m, {item("data/y.json"), item("data/x.json")});
        EXPECT_FALSE(run.completed);
        EXPECT_EQ(run.errors, 1);
        // Failures are listed by full address, not by item path. Contains leaves room for other
        // entries, as y may or may not be among them.
        EXPECT_THAT(run.failed, testing::Contains(base() + "data/x.json"));
        EXPECT_FALSE(cacher->isLoading());
        EXPECT_EQ(TempFolder::read(storage() / "data/x.json"), std::string(3000, 'x'));
        EXPECT_FALSE(fs::exists(storage() / "data/y.json"));
        EXPECT_FALSE(fs::exists(cacher->tmpFolder()));
        EXPECT_EQ(TempFolder::read(storage() / "cachecat.dat"), catalogBefore);
        EXPECT_EQ(m->catalog()->getCacheItem("data/x.json")->version, "1.0.392r2");
    }
    // The same cacher and manager are used again, which shows that four failures in a row left
    // nothing behind that blocks a refresh.
    server.setFault("prod/data/x.json", FileStoreTestServer::Fault::None);
    server.put("prod/data/x.json", "fixed");
    EXPECT_TRUE(refreshed(*m, {item("data/y.json"), item("data/x.json")}).completed) << "idle again after failures";
    EXPECT_EQ(TempFolder::read(storage() / "data/x.json"), "fixed");
}

TEST_F(VersionBasedCacherTest, ClearingTheCacheDeletesEveryStoredCopyAndWritesAnEmptyArray)
{
    server.put("prod/a.json", "a");
    server.put("prod/sub/b.json", "b");
    TempFolder::write(folder / "outside.json", "keep");
    auto m = manager();
    ASSERT_TRUE(refreshed(*m, {item("a.json"), item("sub/b.json")}).completed);
    // Put straight into the catalog, because a refresh would drop such a path. From the storage
    // folder it leads to the outside.json written above, which clearCache must leave alone even
    // though an entry names it.
    m->catalog()->updateCacheItem(CacheItem("../outside.json", base(), 4, "1"));
    m->clearCache();
    EXPECT_FALSE(fs::exists(storage() / "a.json"));
    EXPECT_FALSE(fs::exists(storage() / "sub/b.json"));
    EXPECT_EQ(TempFolder::read(folder / "outside.json"), "keep");
    EXPECT_EQ(TempFolder::read(storage() / "cachecat.dat"), "[]");
    EXPECT_EQ(m->catalog()->size(), 0u);
}

TEST_F(VersionBasedCacherTest, AManagerGoneDuringARefreshAbandonsItAndLeavesTheCacherIdle)
{
    server.put("prod/a.json", "a");
    auto m = manager();
    Run run;
    refresh(*m, {item("a.json")}, run);
    // Destroying the manager has to cancel the refresh, since its callbacks would otherwise reach
    // back into an object that is gone. The cacher reports idle at once, before the loop is
    // pumped.
    m.reset();
    EXPECT_FALSE(cacher->isLoading());
    // Gives a late response the chance to arrive, so that a callback or a stored file would show
    // up in the checks below.
    for (int i = 0; i < 20; ++i)
        loop.pumpOnce();
    EXPECT_FALSE(run.over());
    EXPECT_FALSE(fs::exists(storage() / "a.json"));
}

TEST_F(VersionBasedCacherTest, ARedirectedFileIsFetchedFromWhereItLeadsAndARedirectThatLeadsNowhereFailsTheRun)
{
    server.put("prod/moved/a.json", "A");
    server.redirect("prod/a.json", "/prod/moved/a.json");
    auto m = manager();
    const Run run = refreshed(*m, {item("a.json")});
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(TempFolder::read(storage() / "a.json"), "A");
    // The entry is kept under the path that was asked for, not under the moved one the content
    // came from.
    ASSERT_NE(m->catalog()->getCacheItem("a.json"), nullptr);
    EXPECT_EQ(m->catalog()->getCacheItem("a.json")->size, 1);

    const std::pair<const char*, std::string> nowhere[] = {
        {"a 302 without a place", ""},
        {"a 302 to itself", "/prod/b.json"},
        {"a 302 to another scheme", "ftp://127.0.0.1/prod/b.json"},
    };
    for (const auto& [name, location] : nowhere) {
        SCOPED_TRACE(name);
        server.redirect("prod/b.json", location);
        // Each of these must end in one reported error, with no stored file, no catalog entry and
        // an idle cacher; a redirect to itself must not keep the run going.
        const Run failed = refreshed(*m, {item("b.json")});
        EXPECT_FALSE(failed.completed);
        EXPECT_EQ(failed.errors, 1);
        EXPECT_FALSE(fs::exists(storage() / "b.json"));
        EXPECT_EQ(m->catalog()->getCacheItem("b.json"), nullptr);
        EXPECT_FALSE(cacher->isLoading());
    }
}

TEST_F(VersionBasedCacherTest, AFileThatCannotBeMovedIntoStorageLeavesEveryStoredCopyAndTheCatalogAsTheyWere)
{
    server.put("prod/good.json", "old");
    server.put("prod/blocked.json", "blocked");
    server.put("prod/sub/c.json", "c");
    auto m = manager();
    ASSERT_TRUE(refreshed(*m, {item("good.json", "1.0.392r2")}).completed);
    // Differs from the stored copy, so that reading "old" later proves the earlier file is still
    // there or was put back.
    server.put("prod/good.json", "new");

    struct Case {
        const char* name;
        std::string path;
        fs::path block; // what stands in the way in the storage folder
        bool blockIsFolder;
    };
    const Case cases[] = {
        {"a folder where the file goes", "blocked.json", "blocked.json", true},
        {"a file where a folder goes", "sub/c.json", "sub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing a file below the path makes the path itself a folder that is not empty, and a
        // file cannot be moved over it. In the other case sub is a plain file, so there can be no
        // folder to hold c.json.
        if (c.blockIsFolder)
            TempFolder::write(storage() / c.block / "inside.txt", "x");
        else
            TempFolder::write(storage() / c.block, "x");
        // Moved from the last to the first: the good file would be in place before the blocked one.
        const Run run = refreshed(*m, {item(c.path), item("good.json")});
        EXPECT_FALSE(run.completed);
        EXPECT_EQ(run.errors, 1);
        EXPECT_FALSE(cacher->isLoading());
        EXPECT_EQ(TempFolder::read(storage() / "good.json"), "old");
        // The version has to stay at r2 together with the old content; if it moved to r3 alone,
        // later refreshes would take the old copy for current and skip it.
        EXPECT_EQ(m->catalog()->getCacheItem("good.json")->version, "1.0.392r2");
        EXPECT_EQ(m->catalog()->getCacheItem(c.path), nullptr);
        EXPECT_FALSE(fs::exists(cacher->tmpFolder()));
        // Looks through the whole storage tree for half-placed copies that a failed move could
        // leave beside their targets.
        for (const auto& entry : fs::recursive_directory_iterator(storage()))
            EXPECT_NE(entry.path().extension(), ".part") << entry.path();
        // Clears the way for the next case and for the final refresh, which needs blocked.json to
        // be free.
        fs::remove_all(storage() / c.block);
    }
    EXPECT_TRUE(refreshed(*m, {item("blocked.json"), item("good.json")}).completed) << "stored once the way is free";
    EXPECT_EQ(TempFolder::read(storage() / "good.json"), "new");
    // After a successful replacement neither the incoming .part copy nor an .old copy may remain
    // next to the stored files.
    for (const auto& entry : fs::recursive_directory_iterator(storage()))
        EXPECT_THAT(entry.path().extension().string(), testing::Not(testing::AnyOf(".part", ".old"))) << entry.path();
}

