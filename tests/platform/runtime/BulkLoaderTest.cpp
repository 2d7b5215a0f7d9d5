/*
 * Runs BulkLoader queues against a test server and files in a temporary folder. The fixture tests
 * share one path: prepare files or faults, add items, start the queue, pump the network loop until
 * a handler has run, then compare contents, error texts and events. Loading goes on only while the
 * loop is pumped, so results are read after that. The plain tests cover names, ids and file kinds
 * and load nothing.
 */
#include "platform/runtime/BulkLoader.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "support/FileStoreTestServer.hpp"
#include "support/NetworkLoop.hpp"
#include "support/TempFolder.hpp"

using platform::runtime::BulkItem;
using platform::runtime::BulkLoader;
using platform::runtime::Error;
using testing::StrEq;
using testing::ThrowsMessage;
using testing_support::FileStoreTestServer;
using testing_support::NetworkLoop;
using testing_support::TempFolder;

namespace {

// Records what a queue reports. The handlers capture this, so an Events must stay at its address
// for as long as the loader may call them.
struct Events {
    int completions = 0;
    int errors = 0;
    std::vector<double> progress;
    // Holds the ids of the latest onError call alone, whereas errors counts the calls. The ids are
    // copied, so a check does not depend on how long the items live.
    std::vector<std::string> lastFailed;

    void listen(BulkLoader& loader)
    {
        loader.onComplete = [this] { ++completions; };
        loader.onProgress = [this](double f) { progress.push_back(f); };
        loader.onError = [this](const std::vector<const BulkItem*>& failed) {
            ++errors;
            lastFailed.clear();
            for (const BulkItem* item : failed)
                lastFailed.push_back(item->id);
        };
    }
};

// Members are built in this order and destroyed in reverse. The server's store lies inside folder,
// so the folder has to exist before the server and go after it.
class BulkLoaderTest : public testing::Test {
protected:
    TempFolder folder;
    FileStoreTestServer server{folder / "store"};
    NetworkLoop loop;
};

} // namespace

TEST_F(BulkLoaderTest, AQueueFetchesRemoteAndLocalFilesAndCompletesWithWeightedProgress)
{
    // The length is passed because the content begins with a zero byte, where a plain C string
    // would end.
    server.put("a.bin", std::string("\0\1\2", 3));
    TempFolder::write(folder / "content/data/b.json", "{}");
    BulkLoader::setContentFolder(folder / "content");
    BulkLoader loader("mixed");
    Events events;
    events.listen(loader);
    // Weight 3 against the 1 that b gets by default: if a ends first the progress is 3/4 = 0.75,
    // if b does it is 1/4 = 0.25, and the second file brings it to 1.
    loader.add(server.baseUrl() + "a.bin", "a", "", 3);
    loader.add("data/b.json", "b");
    loader.start();
    EXPECT_EQ(events.completions, 0) << "a local file is read on a later pass, not inside start()";
    ASSERT_TRUE(loop.pumpUntil([&] { return events.completions > 0; }));
    // The content folder is set on the class and not on this loader, so it would otherwise stay in
    // force for later tests.
    BulkLoader::setContentFolder({});

    EXPECT_EQ(loader.getBinary("a"), std::string("\0\1\2", 3));
    EXPECT_EQ(loader.getBinary("b"), "{}");
    EXPECT_EQ(events.completions, 1);
    ASSERT_EQ(events.progress.size(), 2u);
    EXPECT_THAT(events.progress.back(), testing::DoubleEq(1.0));
    EXPECT_TRUE(events.progress.front() == 0.25 || events.progress.front() == 0.75) << "weights 3 and 1";
    EXPECT_TRUE(loader.failedItems().empty());
}

TEST_F(BulkLoaderTest, FailuresAreListedAndTheQueueStillCompletes)
{
    server.put("good.txt", "fine");
    server.put("cut.bin", std::string(4000, 'x'));
    server.setFault("gone.txt", FileStoreTestServer::Fault::NotFound);
    server.setFault("broken.txt", FileStoreTestServer::Fault::Status500);
    server.setFault("cut.bin", FileStoreTestServer::Fault::CutShort);
    // Two connections serve four remote items, so a failed request has to give up its place before
    // the rest can be tried.
    BulkLoader loader("faults", 2);
    Events events;
    events.listen(loader);
    for (const char* path : {"good.txt", "gone.txt", "broken.txt", "cut.bin"})
        loader.add(server.baseUrl() + path, path);
    loader.add("no/such/local.file", "local");
    loader.start();
    ASSERT_TRUE(loop.pumpUntil([&] { return events.completions > 0; }));

    EXPECT_EQ(events.errors, 4);
    // listen() clears the list on each call, so four ids here mean that the last call passed every
    // failure of the queue and not just the newest.
    EXPECT_THAT(events.lastFailed, testing::UnorderedElementsAre("gone.txt", "broken.txt", "cut.bin", "local"));
    EXPECT_EQ(loader.getBinary("good.txt"), "fine");
    EXPECT_EQ(loader.getBinary("cut.bin"), "") << "a reply cut short gives no content";
    EXPECT_EQ(loader.get("gone.txt")->errorText, "HTTP status 404");
    EXPECT_EQ(loader.get("local")->errorText, "The file [no/such/local.file] could not be read: no such file");
}

TEST_F(BulkLoaderTest, ALocalFileTooLargeOrAFolderFailsItsItemAtOnceSayingWhy)
{
    // Sparse: 1.5 GB on no disk, which a whole read would take seconds over and likely fail.
    const auto huge = folder / "world.json";
    TempFolder::write(huge, "");
    // 1536 * 1024 * 1024 is 1610612736 bytes, six times the 268435456 allowed; the message has to
    // give both figures.
    std::filesystem::resize_file(huge, 1536ull * 1024 * 1024);
    std::filesystem::create_directories(folder / "folder.json");
    BulkLoader loader("refused");
    Events events;
    events.listen(loader);
    loader.add(huge.string(), "huge");
    loader.add((folder / "folder.json").string(), "folder");
    loader.start();
    ASSERT_TRUE(loop.pumpUntil([&] { return events.completions > 0; }));

    EXPECT_THAT(events.lastFailed, testing::UnorderedElementsAre("huge", "folder"));
    EXPECT_EQ(loader.get("huge")->errorText, "The file [" + huge.string() +
                                                 "] could not be read: it is 1610612736 bytes, more than the "
                                                 "268435456 an asset file may have");
    EXPECT_EQ(loader.get("folder")->errorText,
              "The file [" + (folder / "folder.json").string() + "] could not be read: it is a folder");
}

TEST_F(BulkLoaderTest, NoMoreThanTheConnectionLimitAreInFlight)
{
    for (int i = 0; i < 7; ++i)
        server.put("f" + std::to_string(i), "x");
    BulkLoader loader("limited", 3);
    std::size_t most = 0;
    // Samples the count at progress events, so most is the highest value seen at those moments.
    loader.onProgress = [&](double) { most = std::max(most, loader.itemsInFlight()); };
    bool done = false;
    loader.onComplete = [&] { done = true; };
    for (int i = 0; i < 7; ++i)
        loader.add(server.baseUrl() + "f" + std::to_string(i));
    loader.start();
    // Nothing has been pumped yet: start() itself fills all three places and leaves four of the
    // seven items waiting.
    EXPECT_EQ(loader.itemsInFlight(), 3u);
    ASSERT_TRUE(loop.pumpUntil([&] { return done; }));
    EXPECT_LE(most, 3u);
    EXPECT_EQ(loader.getBinary(server.baseUrl() + "f6"), "x") << "the address is the id when none is given";
}

TEST_F(BulkLoaderTest, ARequestPastItsTimeOutFails)
{
    server.setFault("slow", FileStoreTestServer::Fault::Slow);
    BulkLoader loader("slow");
    // The slow reply has to take longer than these 150 ms, or the item would succeed.
    loader.setTimeoutMillis(150);
    Events events;
    events.listen(loader);
    loader.add(server.baseUrl() + "slow", "slow");
    loader.start();
    ASSERT_TRUE(loop.pumpUntil([&] { return events.completions > 0; }));
    // An item that runs out of time is listed like any other failure, and the queue still
    // completes.
    EXPECT_EQ(events.lastFailed, std::vector<std::string>{"slow"});
}

TEST_F(BulkLoaderTest, AHandlerMayDestroyItsQueue)
{
    server.put("a", "1");
    server.put("b", "2");
    auto loader = std::make_unique<BulkLoader>("doomed");
    // Destroys the loader from inside its own callback, and with it the std::function that is
    // running. Once the handler returns, the loader's code may touch none of its members, and the
    // reply for the other item must not reach the dead queue.
    loader->onProgress = [&](double) { loader.reset(); };
    loader->add(server.baseUrl() + "a");
    loader->add(server.baseUrl() + "b");
    loader->start();
    ASSERT_TRUE(loop.pumpUntil([&] { return loader == nullptr; }));
    // Destruction has to release the name as well, so that a new queue could take it.
    EXPECT_FALSE(BulkLoader::exists("doomed"));
}

TEST(BulkLoader, NamesAreUniqueAndIdsUniqueWithinAQueue)
{
    NetworkLoop loop;
    BulkLoader first("taken");
    EXPECT_THAT([] { BulkLoader second("taken"); }, ThrowsMessage<Error>(StrEq("A bulk loader named [taken] exists already")));
    first.add("a.png", "a");
    // The address differs from the first item's, so it is the id alone that clashes.
    EXPECT_THAT([&] { first.add("b.png", "a"); },
                ThrowsMessage<Error>(StrEq("The bulk loader [taken] holds an item with the id [a] already")));
    EXPECT_THAT([] { BulkLoader none("none", 0); },
                ThrowsMessage<Error>(StrEq("A bulk loader needs at least one connection")));
}

TEST(BulkLoader, TheKindOfAFileFollowsItsExtensionAndTheRunWideRegistrations)
{
    // A registration is made on the class and lasts for the whole run, so the test uses an
    // extension of its own.
    BulkLoader::registerFileType("pup", "PuppeteerFile");
    // x.XML shows that case is ignored, s.mp3?v=2 that the query is cut off before the extension
    // is read, and folder.v2/file that a dot in a folder name is no extension, which leaves the
    // binary type.
    const std::pair<const char*, std::string> cases[] = {
        {"a/b.png", BulkLoader::TYPE_IMAGE},      {"x.XML", BulkLoader::TYPE_XML},
        {"s.mp3?v=2", BulkLoader::TYPE_SOUND},    {"m.mp4", BulkLoader::TYPE_VIDEO},
        {"robot.pup", "PuppeteerFile"},           {"t.txt", BulkLoader::TYPE_TEXT},
        {"folder.v2/file", BulkLoader::TYPE_BINARY}, {"clip.swf", BulkLoader::TYPE_MOVIECLIP},
    };
    for (const auto& [url, type] : cases)
        EXPECT_EQ(BulkLoader::typeForUrl(url), type) << url;
}

TEST_F(BulkLoaderTest, TwoOverlappingLoadsOfOneFileFetchItOnce)
{
    server.put("shared.png", "pixels");
    BulkLoader first("first");
    BulkLoader second("second");
    int completions = 0;
    first.onComplete = [&] { ++completions; };
    second.onComplete = [&] { ++completions; };
    first.add(server.baseUrl() + "shared.png", "hero");
    // Ids need to be unique only within one queue, so both may say hero; what the two items share
    // is the address.
    second.add(server.baseUrl() + "shared.png", "hero");
    first.start();
    // Both queues start before the loop is pumped, so the first fetch is still under way when the
    // second queue asks for the same file.
    second.start();
    ASSERT_TRUE(loop.pumpUntil([&] { return completions == 2; }));
    EXPECT_EQ(server.requests("shared.png"), 1);
    EXPECT_EQ(first.getBinary("hero"), "pixels");
    EXPECT_EQ(second.getBinary("hero"), "pixels");
}

TEST_F(BulkLoaderTest, AQueueClearedDuringASharedFetchLeavesTheOtherItsReply)
{
    server.put("shared.png", "pixels");
    auto first = std::make_unique<BulkLoader>("first");
    BulkLoader second("second");
    bool done = false;
    second.onComplete = [&] { done = true; };
    first->add(server.baseUrl() + "shared.png");
    second.add(server.baseUrl() + "shared.png");
    first->start();
    second.start();
    // Destroys the queue that started first while the fetch is still open. The fetch has to
    // outlive it, because second waits for the same reply.
    first.reset();
    ASSERT_TRUE(loop.pumpUntil([&] { return done; }));
    EXPECT_EQ(second.getBinary(server.baseUrl() + "shared.png"), "pixels");
}
