/*
 * Checks how the asset cache catalog survives on disk and which cached addresses it gives out. The
 * mobile manager reads cachecat.dat from its storage folder when it is constructed, so a test
 * writes that file first, builds a manager and then asks it for paths; updates and clearing are
 * written back to the same file. The base manager works in memory. The last tests cover the path
 * rules by themselves, first on plain text and then against real folders and symlinks.
 */
#include "tindrel/core/AssetCacheManagerMobile.hpp"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "platform/runtime/NativeStage.hpp"
#include "platform/runtime/Value.hpp"
#include "support/TempFolder.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/core/CachePaths.hpp"
#include "tindrel/core/DisabledCacher.hpp"

using platform::runtime::Value;
using tindrel::core::AssetCacheManager;
using tindrel::core::AssetCacheManagerMobile;
using tindrel::core::CacheItem;
using tindrel::core::CachePaths;
using tindrel::core::DisabledCacher;
using testing_support::TempFolder;

namespace {

// Builds one catalog entry as JSON text. The size is pasted without quotes, so "12.9" arrives as a
// fractional number; nothing is escaped, so the arguments must not hold quotes or backslashes.
std::string entry(const std::string& path, const std::string& cachedPath, const std::string& size = "10")
{
    return R"({"path":")" + path + R"(","baseUrl":"http://store/prod/","cachedPath":")" + cachedPath +
           R"(","size":)" + size + R"(,"version":"1.0.392r3"})";
}

} // namespace

TEST(AssetCacheManagerMobile, AZeroByteCatalogIsKeptAndANonJsonOneDeleted)
{
    TempFolder storage;
    TempFolder::write(storage / "cachecat.dat", "");
    {
        // The block ends this manager before the file is rewritten below, and the second manager
        // then starts from the new contents.
        AssetCacheManagerMobile manager(storage.path());
        EXPECT_EQ(manager.catalog()->size(), 0u);
        EXPECT_TRUE(std::filesystem::exists(storage / "cachecat.dat"));
    }
    TempFolder::write(storage / "cachecat.dat", "not json {");
    AssetCacheManagerMobile manager(storage.path());
    EXPECT_EQ(manager.catalog()->size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(storage / "cachecat.dat"));
}

// Each bad file is tried under both settings of extendedErrorsEnabled: switched off, the manager
// starts empty and deletes the file; switched on, its constructor throws. The first pass removes
// the file, so make() has to run again before the second.
TEST(AssetCacheManagerMobile, ACatalogThatIsAFolderOrTooLargeIsDroppedOrRaisedWithItsSentence)
{
    TempFolder storage;
    const auto file = storage / "cachecat.dat";
    struct Case {
        const char* name;
        std::function<void()> make;
        // The tail of the expected message, after "Cannot read", the file's path and a colon.
        std::string reason;
    };
    const Case cases[] = {
        {"Folder", [&] { std::filesystem::create_directories(file); }, "it is a folder"},
        // Sparse: 1.5 GB on no disk, refused by its size before any of it is read.
        {"TooLarge",
         [&] {
             TempFolder::write(file, "");
             // 1536 * 1024 * 1024 is 1610612736, the byte count the message must name, far above
             // the limit of 8388608 bytes (8 MiB).
             std::filesystem::resize_file(file, 1536ull * 1024 * 1024);
         },
         "it is 1610612736 bytes, more than the 8388608 a cache catalog may have"},
    };
    platform::runtime::NativeStage stage(10, 10);
    tindrel::TindrelProperties properties(false, &stage);
    // The engine is handed the address of a local object here, so the pointer has to be cleared
    // before the test returns.
    tindrel::Engine::setProperties(&properties);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        properties.extendedErrorsEnabled = false;
        c.make();
        EXPECT_EQ(AssetCacheManagerMobile(storage.path()).catalog()->size(), 0u);
        EXPECT_FALSE(std::filesystem::exists(file)) << "the unreadable catalog is deleted";

        properties.extendedErrorsEnabled = true;
        c.make();
        EXPECT_THAT([&] { AssetCacheManagerMobile manager(storage.path()); },
                    testing::ThrowsMessage<platform::runtime::DataError>(
                        testing::StrEq("Cannot read " + file.string() + ": " + c.reason)));
    }
    tindrel::Engine::setProperties(nullptr);
}

TEST(AssetCacheManagerMobile, ACatalogIsReadBackWithFractionalSizesCutAndLaterEntriesWinning)
{
    TempFolder storage;
    const std::string inside = CachePaths::fileAddress(storage / "data/robots.json");
    // Both entries share one path, so the catalog ends with one item. The second entry wins, its
    // size 12.9 is cut to 12, and the cached path "old" is gone.
    TempFolder::write(storage / "cachecat.dat", "[" + entry("data/robots.json", "old") + "," +
                                                    entry("data/robots.json", inside, "12.9") + "]");
    AssetCacheManagerMobile manager(storage.path());
    ASSERT_EQ(manager.catalog()->size(), 1u);
    const CacheItem* item = manager.catalog()->getCacheItem("data/robots.json");
    EXPECT_EQ(item->size, 12);
    EXPECT_EQ(item->baseUrl, "http://store/prod/");
    EXPECT_EQ(manager.getAssetPathByName("data/robots.json"), inside);
    EXPECT_EQ(manager.getAssetPathByName("data/other.json"), std::nullopt);
}

TEST(AssetCacheManagerMobile, CachedPathsOutsideTheStorageFolderAreRefused)
{
    TempFolder storage;
    const std::string inside = CachePaths::fileAddress(storage / "a.json");
    // The first ".." only cancels "sub"; the second climbs out of the storage folder. The address
    // therefore begins with the folder's path and still ends outside it.
    const std::string escaping = "file://" + (storage.path() / "sub/../../elsewhere.json").generic_string();
    TempFolder::write(storage / "cachecat.dat",
                      "[" + entry("a.json", inside) + "," + entry("b.json", "file:///etc/passwd") + "," +
                          entry("c.json", escaping) + "," + entry("d.json", "/etc/hosts") + "," +
                          entry("e.json", "https://store/prod/e.json") + "]");
    AssetCacheManagerMobile manager(storage.path());
    EXPECT_TRUE(manager.getAssetPathByName("a.json"));
    EXPECT_FALSE(manager.getAssetPathByName("b.json"));
    EXPECT_FALSE(manager.getAssetPathByName("c.json"));
    EXPECT_FALSE(manager.getAssetPathByName("d.json"));
    EXPECT_EQ(manager.getAssetPathByName("e.json"), "https://store/prod/e.json") << "a remote address is no file";
}

TEST(AssetCacheManagerMobile, TheDisabledCacherPointsItemsAtTheStoreAndTheCatalogFileKeepsThat)
{
    TempFolder storage;
    bool done = false;
    {
        AssetCacheManagerMobile manager(storage.path(), std::make_shared<DisabledCacher>());
        manager.updateCacheItems({CacheItem("data/robots.json", "http://store/prod/", 0, "1.0.392r3")},
                                 [&] { done = true; });
        EXPECT_TRUE(done) << "the disabled cacher completes inside the call";
        EXPECT_EQ(manager.getAssetPathByName("data/robots.json"), "http://store/prod/data/robots.json");
    }
    const Value saved = Value::parse(TempFolder::read(storage / "cachecat.dat"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.at(0).get("cachedPath").toString(), "http://store/prod/data/robots.json");
    AssetCacheManagerMobile reread(storage.path(), std::make_shared<DisabledCacher>());
    EXPECT_EQ(reread.getAssetPathByName("data/robots.json"), "http://store/prod/data/robots.json");
    // Clearing leaves the catalog file in place with an empty list in it.
    reread.clearCache();
    EXPECT_EQ(TempFolder::read(storage / "cachecat.dat"), "[]");
}

TEST(AssetCacheManager, TheBaseManagerKeepsItsCatalogInMemoryAndStartsEmpty)
{
    AssetCacheManager manager(std::make_shared<DisabledCacher>());
    EXPECT_EQ(manager.catalog()->size(), 0u);
    // No completion callback is given here, and the item's path is still available as soon as the
    // call returns.
    manager.updateCacheItems({CacheItem("x.png", "http://s/", 0, "1")});
    EXPECT_EQ(manager.getAssetPathByName("x.png"), "http://s/x.png");
}

// Paths are judged by their segments, not by the mere presence of dots: "a..b/c" passes, while
// "a/.." and "." are refused because they name the folder itself. Backslashes count as separators
// and a drive prefix is refused, whatever the platform.
TEST(CachePaths, OnlyRelativePathsThatStayInsideTheirFolderAreSafe)
{
    for (const char* safe : {"data/robots.json", "a.png", "./a/b", "a..b/c"})
        EXPECT_TRUE(CachePaths::isSafeRelativePath(safe)) << safe;
    for (const char* unsafe : {"", "/etc/passwd", "../up", "a/../../b", "a/..", "C:/x", "\\\\host\\x", "a\\..\\..\\b", "."})
        EXPECT_FALSE(CachePaths::isSafeRelativePath(unsafe)) << unsafe;
}

TEST(CachePaths, AWriteStaysInsideItsFolderOnlyWhereNoSymlinkLeadsOutOrStandsAsTheFile)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const fs::path storage = folder / "real" / "storage";
    TempFolder::write(storage / "sub" / "kept.json", "");
    TempFolder::write(folder / "outside" / "x.json", "");
    // A link above the storage folder. It must not count against a write, since the storage folder
    // itself is reached through it.
    fs::create_directory_symlink(folder / "real", folder / "via");
    fs::create_directory_symlink(folder / "outside", storage / "out");
    // The target does not exist, so the link cannot be followed to a real place, and a write
    // through it has to be refused.
    fs::create_directory_symlink(folder / "nowhere", storage / "dangling");
    fs::create_directory_symlink(storage / "sub", storage / "in");
    // This link points to a file inside the storage folder and is refused all the same, because
    // the last part of a written path must not be a link. A link to a folder inside, such as "in",
    // may be passed through but not be the file.
    fs::create_symlink(storage / "sub" / "kept.json", storage / "alias.json");
    for (const char* inside : {"new/deep/a.json", "sub/kept.json", "in/b.json", "./sub/c.json"})
        EXPECT_TRUE(CachePaths::writesInside(storage, inside)) << inside;
    EXPECT_TRUE(CachePaths::writesInside(folder / "via" / "storage", "in/b.json"))
        << "a storage folder reached by a link";
    EXPECT_TRUE(CachePaths::writesInside(storage / "missing", "a.json")) << "a storage folder not made yet";
    for (const char* outside : {"out/x.json", "out/new/y.json", "dangling/a.json", "alias.json", "in", "sub/", "../x"})
        EXPECT_FALSE(CachePaths::writesInside(storage, outside)) << outside;
}
