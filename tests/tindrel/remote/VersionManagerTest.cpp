/*
 * Tests the check that reads versions.json from a file store and decides whether the client must
 * or may update and which data files to refresh. Most tests put a file on a loopback server, run
 * one check to its end and read its answers. Time comes from a manual clock, so the time-out
 * strikes when a test advances the clock and pumps the timers. Whatever ends a check first, a
 * reply, an error or the time-out, it finishes once; without a usable reply it keeps its defaults,
 * which ask for no update.
 */
#include "tindrel/remote/VersionManager.hpp"

#include <gtest/gtest.h>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/SizeLimit.hpp"
#include "platform/runtime/TimerQueue.hpp"
#include "support/FileStoreTestServer.hpp"
#include "support/NetworkLoop.hpp"
#include "support/TempFolder.hpp"

using platform::runtime::ManualClock;
using platform::runtime::TimerQueue;
using testing_support::FileStoreTestServer;
using testing_support::NetworkLoop;
using testing_support::TempFolder;
using tindrel::remote::VersionManager;

namespace {

std::string versions(const std::string& current, const std::string& revision, const std::string& files = "",
                     const std::string& clientMin = "1.0.0", const std::string& dataMin = "1.0.0")
{
    return R"({"client":{"currentVersion":")" + current + R"(","minVersion":")" + clientMin +
           R"("},"data":{"minVersion":")" + dataMin + R"(","revision":")" + revision + "\"" +
           (files.empty() ? "" : ",\"files\":" + files) + "}}";
}

class VersionManagerTest : public testing::Test {
protected:
    /// A check of own version 1.0.392 that has run to its end.
    std::unique_ptr<VersionManager> checked()
    {
        // Starts the request at once. The object is held by pointer because it is handed back to
        // the test after the wait.
        auto check = std::make_unique<VersionManager>(base(), [this] { ++callbacks; }, "1.0.392", loop.session, timers);
        EXPECT_TRUE(loop.pumpUntil([&] { return check->finished(); }));
        return check;
    }
    std::string base() const { return server.baseUrl() + "prod/"; }

    TempFolder folder;
    FileStoreTestServer server{folder / "store"};
    NetworkLoop loop;
    // Stands still unless a test advances it, so a slow machine cannot bring on the time-out.
    ManualClock clock;
    TimerQueue timers{clock};
    int callbacks = 0;
};

} // namespace

TEST_F(VersionManagerTest, TheAnswersForOwnVersion1_0_392)
{
    struct Case {
        const char* name;
        std::string file;
        bool updateAvailable;
        bool updateRequired;
        bool upToDate;
        std::size_t items;
    };
    const Case cases[] = {
        {"current with r0", versions("1.0.392", "r0"), false, false, true, 0},
        {"current with r3 and one file", versions("1.0.392", "r3", R"(["data/robots.json"])"), false, false, false, 1},
        {"a longer current version", versions("1.0.392.5", "r1"), false, false, false, 0},
        {"own version newer", versions("1.0", "r4", R"(["a.json"])"), false, false, true, 1},
        {"min version above own", versions("1.0.400", "r1", "", "1.0.400"), true, true, false, 0},
        {"newer and allowed", versions("1.0.400", "r1", R"(["a.json","b.json"])", "1.0.300"), true, false, false, 2},
        {"data for newer clients", versions("1.0.400", "r1", R"(["a.json"])", "1.0.0", "1.0.400"), true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.put("prod/versions.json", c.file);
        const auto check = checked();
        EXPECT_EQ(check->hasUpdateAvailable(), c.updateAvailable);
        EXPECT_EQ(check->hasToUpdate(), c.updateRequired);
        EXPECT_EQ(check->isBaseDataUpToDate(), c.upToDate);
        EXPECT_EQ(check->getCacheItemInfos().size(), c.items);
    }
    // One callback for each of the seven rows, whatever the outcome.
    EXPECT_EQ(callbacks, 7);
}

TEST_F(VersionManagerTest, EachRefreshedFileIsVersionedWithTheCurrentVersionAndRevision)
{
    server.put("prod/versions.json", versions("1.0.392", "r3", R"(["data/robots.json"])"));
    const auto check = checked();
    const auto items = check->getCacheItemInfos();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].path, "data/robots.json");
    EXPECT_EQ(items[0].baseUrl, base());
    // Current version and revision are joined without a separator: "1.0.392" and "r3" give
    // "1.0.392r3". A new revision therefore changes the version of a file even if the client
    // version stays the same.
    EXPECT_EQ(items[0].version, "1.0.392r3");
    // The version file lists paths without sizes, so the size is left at 0.
    EXPECT_EQ(items[0].size, 0);
    EXPECT_EQ(check->getDataRevision(), "1.0.392r3");
    EXPECT_EQ(check->versionUrl(), base());
}

TEST_F(VersionManagerTest, UnusableRepliesKeepTheDefaults)
{
    // Where a reply names a version, it is 2.0 or 2, above the own one. Using even part of such a
    // reply would therefore show up as an update being offered or required.
    const std::pair<const char*, std::string> replies[] = {
        {"not JSON", "{oops"},
        {"no data member", R"({"client":{"currentVersion":"2.0","minVersion":"2.0"}})"},
        {"a number for a version", R"({"client":{"currentVersion":2,"minVersion":"2.0"},"data":{"minVersion":"1","revision":"r1"}})"},
        {"files not a list", R"({"client":{"currentVersion":"2.0","minVersion":"2.0"},"data":{"minVersion":"1","revision":"r1","files":"a"}})"},
        {"an array", "[1,2]"},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        server.put("prod/versions.json", reply);
        const auto check = checked();
        EXPECT_FALSE(check->hasUpdateAvailable());
        EXPECT_FALSE(check->hasToUpdate());
        EXPECT_TRUE(check->isBaseDataUpToDate());
        EXPECT_TRUE(check->getCacheItemInfos().empty());
    }
    server.setFault("prod/versions.json", FileStoreTestServer::Fault::NotFound);
    EXPECT_TRUE(checked()->isBaseDataUpToDate());
    // Five bad replies and one missing file: the callback also runs when the check fails, so
    // callers waiting for it can go on.
    EXPECT_EQ(callbacks, 6);
}

TEST(VersionManagerParse, AReplyLongerThanAServerReplyMayBeIsNoVersionFile)
{
    const std::string valid = versions("2.0", "r1");
    EXPECT_TRUE(VersionManager::parseVersionFile(valid));
    // Trailing spaces are allowed in JSON, so the text remains well formed and its length is the
    // sole reason to refuse it.
    const std::string padded = valid + std::string(platform::runtime::SizeLimit::SERVER_REPLY.maxBytes, ' ');
    EXPECT_FALSE(VersionManager::parseVersionFile(padded));
}

TEST_F(VersionManagerTest, ATimeOutFinishesOnceWithTheDefaultsAndALateReplyIsIgnored)
{
    // This reply would demand an update, so if it were used after the time-out, hasToUpdate would
    // turn true below.
    server.put("prod/versions.json", versions("2.0.0", "r5", R"(["a.json"])", "2.0.0"));
    VersionManager check(base(), [this] { ++callbacks; }, "1.0.392", loop.session, timers);
    // One step short of the limit the check must still be open; the single step that follows ends
    // it. The network loop is not pumped in between, so no reply can get in first.
    clock.advance(VersionManager::TIMEOUT_DURATION - 1);
    timers.pump();
    EXPECT_FALSE(check.finished());
    clock.advance(1);
    timers.pump();
    EXPECT_TRUE(check.finished());
    EXPECT_EQ(callbacks, 1);
    // Gives the late reply a chance to arrive. The callback count must stay at 1.
    for (int i = 0; i < 20; ++i)
        loop.pumpOnce();
    EXPECT_EQ(callbacks, 1);
    // The time-out has to end the transfer as well, not just ignore its result.
    EXPECT_EQ(loop.session.activeTransfers(), 0u);
    EXPECT_FALSE(check.hasToUpdate());
    EXPECT_TRUE(check.isBaseDataUpToDate());
    EXPECT_EQ(timers.size(), 0u);
}

TEST_F(VersionManagerTest, AReplyBeforeTheTimeOutCancelsIt)
{
    server.put("prod/versions.json", versions("1.0.392", "r0"));
    const auto check = checked();
    // The pending time-out is removed as soon as the reply is in; if it stayed queued, it could
    // finish the check a second time.
    EXPECT_EQ(timers.size(), 0u);
    clock.advance(5000);
    timers.pump();
    EXPECT_EQ(callbacks, 1);
}

TEST_F(VersionManagerTest, OnlyAValidReplyCountsAsAnAnswerFromTheStore)
{
    server.put("prod/versions.json", versions("1.0.392", "r0"));
    EXPECT_TRUE(checked()->answered());
    server.put("prod/versions.json", "{oops");
    EXPECT_FALSE(checked()->answered());
    server.setFault("prod/versions.json", FileStoreTestServer::Fault::Status500);
    // A server error ends the check just as a good reply does. Callers need answered to tell
    // "nothing new" from "could not ask", since both leave the same defaults.
    EXPECT_FALSE(checked()->answered());

    server.setFault("prod/versions.json", FileStoreTestServer::Fault::Slow);
    // The callback may be null, in which case finishing simply calls nothing.
    VersionManager late(base(), nullptr, "1.0.392", loop.session, timers);
    clock.advance(VersionManager::TIMEOUT_DURATION);
    timers.pump();
    EXPECT_TRUE(late.finished());
    EXPECT_FALSE(late.answered());
    // Asked directly after construction, before the loop has run, so no reply can have been read.
    EXPECT_FALSE(VersionManager(base(), nullptr, "1.0.392", loop.session, timers).answered()) << "not yet";
    // This constructor takes ready-made data and no session, and it counts as answered from the
    // start.
    EXPECT_TRUE(VersionManager(VersionManager::VersionData{}, "1.0.392").answered()) << "given its answer";
}

TEST(VersionManagerCompare, ClientVersionsCompareAlongTheFirstVersionsParts)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The first argument sets how many parts are compared, so swapping the arguments can change
    // the result: 1.0 against 1.0.5 gives 0, but 1.0.392 against 1.0 gives 1. Parts compare as
    // numbers, which puts 2 below 10, and the part "a" compares equal to 0.
    const Case cases[] = {
        {"1.0.392", "1.0.392", 0}, {"1.0.392", "1.0.400", -1}, {"1.0.392", "1.0", 1},
        {"1.0", "1.0.5", 0},       {"1.0.392.1", "1.0.392", 1}, {"1.a.3", "1.0.3", 0},
        {"2", "10", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionManager::compareClientVersions(c.a, c.b), c.expected) << c.a << " against " << c.b;
}
