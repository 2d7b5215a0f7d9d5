/*
 * Follows assets from a queued bundle through fetching and conversion to lookup and unloading. A
 * test writes files into the fixture's content folder, starts a load and pumps the fixture's loop
 * until the callback arrives, then checks the manager's lookups and the captured log lines.
 * Conversion also feeds state outside the manager: bitmap fonts go to TextField, and static data,
 * puppet and animation records to StaticDataManager. The manager must be initialized before any
 * load, which the fixture's constructor does. Descriptions that need an image wait in a queue that
 * outlives a single load.
 */
#include "tindrel/core/AssetManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/display/NullTexture.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ZipAsset.hpp"
#include "tindrel/data/ParticleData.hpp"
#include "tindrel/data/parser/StaticDataJSONParser.hpp"
#include "tindrel/events/Events.hpp"
#include "tindrel/events/GlobalEventBus.hpp"
#include "platform/display/Framework.hpp"
#include "tindrel/animation/particle/ParticleSystem.hpp"
#include "AssetTestSupport.hpp"
#include "../animation/particle/ParticleTestSupport.hpp"
#include "PuppetTestSupport.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/ComponentBuilder.hpp"
#include "tindrel/animation/puppet/ContainerComponent.hpp"

using assettest::atlasXml;
using assettest::fontXml;
using assettest::pngBytes;
using assettest::writeZip;
using platform::display::NullTexture;
using platform::display::Texture;
using platform::display::TextureAtlas;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::Asset;
using tindrel::core::AssetBundle;
using tindrel::core::AssetBundleItem;
using tindrel::core::AssetManager;
using tindrel::data::StaticData;
using tindrel::data::StaticDataClass;
using tindrel::data::StaticDataLocation;
using tindrel::data::StaticDataManager;

namespace {

/// A texture that counts its disposals.
class CountingTexture : public NullTexture {
public:
    CountingTexture() : NullTexture(8, 8) {}
    // Counts without running the base class's dispose, so the test can tell which of two textures
    // the manager gave up.
    void dispose() override { ++disposals; }
    int disposals = 0;
};

// Builds an atlas over a texture with no pixels, so name lookups can be tested without decoding an
// image or running a load.
std::shared_ptr<TextureAtlas> atlasOf(const std::vector<std::string>& sprites)
{
    return std::make_shared<TextureAtlas>(std::make_shared<NullTexture>(64, 4), atlasXml("atlas.png", sprites));
}

class AssetManagerTest : public assettest::AssetManagerFixture {
protected:
    // Runs for every test, after the base fixture has been constructed. A test that needs the
    // uninitialized state has to call dispose() first.
    AssetManagerTest() { assets().initialize(); }

    // Puts the level and source in front of the text as the log does, so that checks can name the
    // message alone.
    static std::string error(const std::string& text) { return "[ERROR][AssetManager] " + text; }
    static std::string warning(const std::string& text) { return "[WARNING][AssetManager] " + text; }
};

// Shared by the test that expects this warning and by others that require its absence. A change of
// wording then fails the first instead of letting the others pass unnoticed.
const std::string DUPLICATE_TEXTURE_TEXT = "Duplicate texture path: textures/a.png. You probably queued (and loaded) the same texture twice.";

} // namespace

TEST_F(AssetManagerTest, AnAtlasSpriteNameLooksOnlyInItsOwnAtlasAndLogsAMiss)
{
    // Two decoys carry the sprite's name, one as a stand-alone texture and one in another atlas.
    // Neither may answer for a name that spells out its atlas.
    assets().addTexture("hand_touch_up", std::make_shared<NullTexture>(4, 4));
    assets().addTextureAtlas("textures/shared/other.png", atlasOf({"hand_touch_up"}));

    EXPECT_EQ(assets().getTexture("textures/shared/board_FX.atf:hand_touch_up"), nullptr);
    EXPECT_TRUE(logged(error("Error: Failed getting texture: textures/shared/board_FX.atf:hand_touch_up")));
    EXPECT_FALSE(assets().hasTexture("textures/shared/board_FX.atf:hand_touch_up"));

    // Once the named atlas exists, the same lookup succeeds, so the earlier miss was not
    // remembered.
    assets().addTextureAtlas("textures/shared/board_FX.atf", atlasOf({"hand_touch_up"}));
    EXPECT_EQ(assets().getTexture("textures/shared/board_FX.atf:hand_touch_up"),
              assets().getTextureAtlas("textures/shared/board_FX.atf")->getTexture("hand_touch_up"));
}

TEST_F(AssetManagerTest, ANameSplitsIntoAtlasAndSpriteAtItsLastColonUnlessThatColonBelongsToAWebAddressOrEndsIt)
{
    using Parts = std::optional<std::pair<std::string, std::string>>;
    const std::vector<std::pair<std::string, Parts>> cases{
        {"textures/shared/board_FX.atf:hand_touch_up", std::pair{"textures/shared/board_FX.atf", "hand_touch_up"}},
        {"http://cdn.example/portrait.png", std::nullopt},
        {"http://cdn.example/atlas.png:icon", std::pair{"http://cdn.example/atlas.png", "icon"}},
        {"textures/a.png:", std::nullopt},
        {"plain.png", std::nullopt},
    };
    for (const auto& [name, parts] : cases)
        EXPECT_EQ(AssetManager::getAtlasPartsFromName(name), parts) << name;
}

TEST_F(AssetManagerTest, APlainNameFindsAStandAloneTextureBeforeAnySpriteOfThatName)
{
    auto plain = std::make_shared<NullTexture>(4, 4);
    assets().addTexture("star", plain);
    assets().addTextureAtlas("textures/atlas.png", atlasOf({"star", "moon"}));
    EXPECT_EQ(assets().getTexture("star"), plain);
    EXPECT_EQ(assets().getTexture("moon"), assets().getTextureAtlas("textures/atlas.png")->getTexture("moon"));
    // This lookup passes over the stand-alone "star" and searches the atlases, so the two calls
    // return different textures for one name.
    EXPECT_EQ(assets().getTextureFromUnknownAtlas("star"), assets().getTextureAtlas("textures/atlas.png")->getTexture("star"));
}

TEST_F(AssetManagerTest, TextureListsTakeStandAloneTexturesOrTheSpritesOfOneAtlasInCaseInsensitiveOrder)
{
    assets().addTexture("textures/b.png", std::make_shared<NullTexture>(4, 4));
    assets().addTexture("textures/A.png", std::make_shared<NullTexture>(4, 4));
    assets().addTexture("icons/c.png", std::make_shared<NullTexture>(4, 4));
    assets().addTextureAtlas("textures/shared/board_FX.atf",
                             atlasOf({"arrow_blast_B", "arrow_blast_a", "arrow_blast_C", "hand_touch_up"}));

    // An empty prefix lists the stand-alone textures; sprites appear only when the prefix names
    // their atlas.
    EXPECT_THAT(assets().getTextureNames(""), ElementsAre("icons/c.png", "textures/A.png", "textures/b.png"));
    EXPECT_EQ(assets().getTextures("").size(), 3u);
    EXPECT_THAT(assets().getTextureNames("textures/"), ElementsAre("textures/A.png", "textures/b.png"));
    // Byte order would put B and C before a. The expected a, B, C shows that case is ignored in
    // sorting, while the names keep their own spelling.
    EXPECT_THAT(assets().getTextureNames("textures/shared/board_FX.atf:arrow_blast_"),
                ElementsAre("textures/shared/board_FX.atf:arrow_blast_a", "textures/shared/board_FX.atf:arrow_blast_B",
                            "textures/shared/board_FX.atf:arrow_blast_C"));
    const auto atlas = assets().getTextureAtlas("textures/shared/board_FX.atf");
    // The list starts with a null entry that must still be in front afterwards, which a call that
    // cleared or replaced the list would lose.
    std::vector<std::shared_ptr<Texture>> frames{nullptr};
    assets().getTextures("textures/shared/board_FX.atf:arrow_blast_", frames);
    EXPECT_THAT(frames, ElementsAre(nullptr, atlas->getTexture("arrow_blast_a"), atlas->getTexture("arrow_blast_B"),
                                    atlas->getTexture("arrow_blast_C")))
        << "appended to the list given";
    // An atlas that is not there gives an empty list, not an exception.
    EXPECT_THAT(assets().getTextureNames("textures/shared/missing.png:arrow_"), IsEmpty());
}

// The manager takes charge of whatever texture it is handed, including one it rejects: the second
// is disposed once and the first, which callers may already hold, is left untouched.
TEST_F(AssetManagerTest, ADuplicateTextureKeepsTheFirstWarnsAndDisposesTheSecond)
{
    auto first = std::make_shared<CountingTexture>();
    auto second = std::make_shared<CountingTexture>();
    assets().addTexture("textures/a.png", first);
    assets().addTexture("textures/a.png", second);
    EXPECT_EQ(assets().getTexture("textures/a.png"), first);
    EXPECT_TRUE(logged(warning(DUPLICATE_TEXTURE_TEXT)));
    EXPECT_EQ(first->disposals, 0);
    EXPECT_EQ(second->disposals, 1);
}

TEST_F(AssetManagerTest, CleaningReplacesTheFirstPlatformMarkerAndWithTheSwitchOnTheFirstAtf)
{
    EXPECT_EQ(AssetManager::getCleanedAssetPath("textures/<platform>/a.atf"), "textures/shared/a.atf");
    properties.disableATFTextures = true;
    // One replacement of each kind is made, from the left: the first marker becomes "shared" and
    // the first .atf becomes .png, while the second of each stays as written.
    EXPECT_EQ(AssetManager::getCleanedAssetPath("textures/<platform>/<platform>/a.atf.atf"),
              "textures/shared/<platform>/a.png.atf");
    auto texture = std::make_shared<NullTexture>(4, 4);
    assets().addTexture("textures/a.png", texture);
    // Lookups clean the name they are given, so a request for the .atf finds the texture stored
    // under .png while the switch is on.
    EXPECT_EQ(assets().getTexture("textures/a.atf"), texture);
}

// In a.b/c the dot is followed by b and then a slash, neither the end nor a query, so there is no
// extension. In a/b.mp3?v=2 the run stops at the question mark and gives mp3.
TEST_F(AssetManagerTest, AnEntryTakesItsKindFromTheFirstDotRunThatEndsTheUrlOrMeetsAQuery)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"data/en-us.json", "json"}, {"a/b.mp3?v=2", "mp3"}, {"a.b/c", ""}, {"textures/shared/board_FX.atf", "atf"}};
    for (const auto& [url, extension] : cases)
        EXPECT_EQ(Asset(Asset::AssetData(url)).extension(), extension) << url;
    properties.disableATFTextures = true;
    // The extension follows the cleaned path, so with ATF textures switched off an .atf file is
    // treated as a png.
    EXPECT_EQ(Asset::extensionOf("textures/shared/board_FX.atf"), "png");
}

TEST_F(AssetManagerTest, AnEntrysNameKeepsBlanksEncodedWhileItsUrlDecodesThemBehindTheBaseUrl)
{
    // The base URL goes in front of local paths only; the web address below comes back unchanged.
    properties.assetBaseUrl = "assets/";
    const Asset local(Asset::AssetData("sounds/big%20bang.mp3"));
    EXPECT_EQ(local.name(), "sounds/big%20bang.mp3");
    EXPECT_EQ(local.path(), "assets/sounds/big bang.mp3");
    EXPECT_EQ(Asset(Asset::AssetData("http://cdn.example/a.png")).path(), "http://cdn.example/a.png");
    // A bare number holds nothing a name could be drawn from, so the constructor throws and states
    // the type it was given.
    EXPECT_THAT([] { Asset{platform::runtime::Value(3)}; },
                ThrowsMessage<platform::runtime::Error>(StrEq("Cannot extract names for objects of type 'int'")));
}

TEST_F(AssetManagerTest, ABundleTakesPathsLocationsAndItemsAndRefusesWhatItCannotUse)
{
    const StaticDataLocation location{"data/robots.json", {}, {}};
    AssetBundle bundle("first.png");
    // The returned count is the new length: first.png, a.png and the static data location make 3,
    // while the x.png item is dropped with a warning.
    EXPECT_EQ(bundle.push(AssetBundle::Elements{std::string("a.png"), location, AssetBundleItem{"x.png"}}), 3u);
    EXPECT_TRUE(logged("[WARNING][AssetBundle] Ignoring unsupported asset type: com.quorvane.tindrel.core::AssetBundleItem"));
    EXPECT_EQ(bundle[2]->type(), std::optional<std::string>("binary")) << "static data is fetched as bytes";
    // The arguments are put in front one after the other, so the last one ends up first: b, then
    // a.
    bundle.unshift("a", "b");
    std::vector<std::string> names;
    for (const auto& asset : bundle)
        names.push_back(asset->name());
    EXPECT_THAT(names, ElementsAre("b", "a", "first.png", "a.png", "data/robots.json"));
    // Here the item brings a type and a name of its own. The name replaces the one from the URL,
    // which has no extension to tell the kind by.
    bundle.push(AssetBundleItem{"http://cdn.example/portrait", "image", "portrait"});
    EXPECT_EQ(bundle[5]->name(), "portrait");
    EXPECT_EQ(bundle[5]->type(), std::optional<std::string>("image"));
    // Removing entries by splice is refused with an error, so callers cannot take it for a call
    // that did nothing.
    EXPECT_THAT([&] { bundle.splice(0, 1); },
                ThrowsMessage<platform::runtime::Error>(StrEq("splice() is not supported by AssetBundle")));
    EXPECT_TRUE(bundle.hasAssetsToLoad());
}

TEST_F(AssetManagerTest, LoadingBeforeInitializeThrowsAndAnEmptyBundleCompletesInsideTheCall)
{
    // Undoes the initialization made by the fixture's constructor, as the check needs a manager
    // that is not ready.
    assets().dispose();
    EXPECT_THAT([] { AssetManager::instance().load(nullptr, AssetBundle("a.png")); },
                ThrowsMessage<platform::runtime::Error>(
                    StrEq("AssetManager.instance.initialize() must be run before loading any assets.")));
    assets().initialize();
    int calls = 0;
    int progress = 0;
    // With nothing to fetch, completion comes before load() returns and no progress is reported.
    // The loop is not pumped here, so a delayed callback would fail the count.
    assets().load(this, AssetBundle(), [&] { ++calls; }, [&](double) { ++progress; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(assets().runningLoads(), 0u);
}

TEST_F(AssetManagerTest, ALoadedImageBecomesATextureAndABundleOfLoadedFilesCallsBackAtOnce)
{
    write("textures/a.png", pngBytes(6, 4, 0xFFFF0000));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png")));
    const auto texture = assets().getTexture("textures/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 6);
    EXPECT_EQ(texture->height(), 4);
    EXPECT_TRUE(assets().isAssetLoaded("textures/a.png"));
    int calls = 0;
    // The file is already converted, so the callback has to come inside this call; a caller must
    // be ready for that before load() returns.
    assets().load(this, AssetBundle("textures/a.png"), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST_F(AssetManagerTest, TheImagesOfOneBundleAreDecodedTogetherAndEachBecomesItsOwnTextureWhateverTheThreads)
{
    // Decoded ahead of the conversion, on one thread or several: the textures, the refused
    // file and a font whose page is among the images come out as one at a time would.
    write("textures/a.png", pngBytes(6, 4, 0xFFFF0000));
    write("textures/b.png", pngBytes(3, 9, 0x8000FF00));
    // The bytes are PNG although the name ends in .atf, and the file must still come out as a
    // texture under its .atf name.
    write("textures/c.atf", pngBytes(2, 2, 0xFF0000FF));
    write("textures/broken.png", "not an image");
    write("fonts/f.png", pngBytes(16, 16, 0xFFFFFFFF));
    write("fonts/f.fnt", fontXml("Face", "f.png"));
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // Takes the images of the previous round away so that they are decoded again with the
        // other thread count. In the first round none is loaded yet, and the names are simply
        // skipped.
        assets().unloadAssets({"textures/a.png", "textures/b.png", "textures/c.atf"}, true);
        assets().imageDecodeThreads = threads;
        ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png", "fonts/f.fnt", "textures/b.png", "textures/broken.png",
                                            "fonts/f.png", "textures/c.atf")));
        const auto a = assets().getTexture("textures/a.png");
        const auto b = assets().getTexture("textures/b.png");
        const auto c = assets().getTexture("textures/c.atf");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(c, nullptr);
        // Every image has its own size, so a result handed to the wrong name by parallel decoding
        // would be noticed.
        EXPECT_EQ(a->width(), 6);
        EXPECT_EQ(a->height(), 4);
        EXPECT_EQ(b->width(), 3);
        EXPECT_EQ(b->height(), 9);
        EXPECT_EQ(c->width(), 2);
        // A file that cannot be decoded costs only itself: it gets no texture and a warning, and
        // the rest of the bundle is still converted.
        EXPECT_FALSE(assets().hasTexture("textures/broken.png"));
        EXPECT_TRUE(logged(warning("Skipping unsupported asset: textures/broken.png")));
        EXPECT_NE(tindrel::ui::widget::TextField::getBitmapFont("Face"), nullptr);
    }
}

TEST_F(AssetManagerTest, TwoLoadsOfOneFileFetchItOnceAndTheWaitingLoadCallsBackFirst)
{
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    std::vector<std::string> calls;
    int secondProgress = 0;
    assets().load(this, AssetBundle("textures/a.png"), [&] { calls.push_back("first"); });
    // The first load is still fetching this file, so the second queues nothing and waits for it.
    // When the file is converted, waiting loads are called before the load that fetched it, hence
    // "second" comes first.
    assets().load(this, AssetBundle("textures/a.png"), [&] { calls.push_back("second"); }, [&](double) { ++secondProgress; });
    ASSERT_TRUE(loop.pumpUntil([&] { return calls.size() == 2; }));
    EXPECT_THAT(calls, ElementsAre("second", "first"));
    EXPECT_EQ(secondProgress, 0) << "the second load fetched nothing";
    // Had both loads fetched the file, the second texture would have been a duplicate and left
    // this warning.
    EXPECT_FALSE(logged(warning(DUPLICATE_TEXTURE_TEXT)));
}

TEST_F(AssetManagerTest, ALoadWaitingForADroppedLoaderFetchesTheFileItself)
{
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    // Its address serves merely as an identity, so that one load can be dropped without touching
    // the one owned by the fixture.
    int owner = 0;
    bool droppedCalled = false;
    bool waitingCalled = false;
    assets().load(&owner, AssetBundle("textures/a.png"), [&] { droppedCalled = true; });
    assets().load(this, AssetBundle("textures/a.png"), [&] { waitingCalled = true; });
    // Dropping the load that was fetching must not strand the one waiting on it: the waiting load
    // takes over the fetch and completes.
    assets().unRegisterLoad(&owner);
    ASSERT_TRUE(loop.pumpUntil([&] { return waitingCalled; }));
    EXPECT_FALSE(droppedCalled);
    EXPECT_NE(assets().getTexture("textures/a.png"), nullptr);
    EXPECT_EQ(assets().runningLoads(), 0u);
}

TEST_F(AssetManagerTest, ABundleWithALoadedAndANewFileConvertsOnlyTheNewOne)
{
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    write("textures/b.png", pngBytes(2, 2, 0xFF00FF00));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png")));
    const auto first = assets().getTexture("textures/a.png");
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png", "textures/b.png")));
    // The same texture object is still there, so sprites holding it stay valid. The single "Adding
    // texture" line below confirms that it was not converted a second time.
    EXPECT_EQ(assets().getTexture("textures/a.png"), first);
    EXPECT_NE(assets().getTexture("textures/b.png"), nullptr);
    EXPECT_FALSE(logged(warning(DUPLICATE_TEXTURE_TEXT)));
    EXPECT_EQ(countLogged("[INFO][AssetManager] Adding texture \"textures/a.png\""), 1u);
}

TEST_F(AssetManagerTest, AFontQueuedBehindTheAtlasHoldingItsFaceIsMadeInTheSamePass)
{
    using tindrel::ui::widget::TextField;
    // Neither description can be completed in the first load: the atlas has no image yet, and the
    // font names a page file that is never written. The font can only come from the sprite
    // "Badge", which has the name of its face.
    write("textures/ui.xml", atlasXml("ui.png", {"Badge"}));
    write("textures/badge.fnt", fontXml("Badge", "missing.png"));
    write("textures/ui.png", pngBytes(4, 4, 0xFFFFFFFF));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/ui.xml", "textures/badge.fnt")));
    // Both files count as loaded for the bundle, yet they stay queued until something they need
    // arrives.
    EXPECT_EQ(assets().queuedXml(), 2u);
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/ui.png")));
    // The arriving image completes the atlas, and the atlas completes the font behind it. Both
    // must leave the queue during this one load, as nothing later would trigger another pass.
    EXPECT_EQ(assets().queuedXml(), 0u);
    EXPECT_NE(TextField::getBitmapFont("Badge"), nullptr);
    EXPECT_THAT(assets().bitmapFontFaces(), ElementsAre("Badge"));
}

TEST_F(AssetManagerTest, ADroppedLoadNeverCallsBackEvenWhenItsQueueWouldHaveCompleted)
{
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    bool called = false;
    assets().load(this, AssetBundle("textures/a.png"), [&] { called = true; });
    assets().unRegisterLoad(this);
    // There is no callback to wait for, so the loop is turned a few times to give a wrongly
    // surviving load the chance to finish.
    for (int i = 0; i < 5; ++i)
        loop.pumpOnce();
    EXPECT_FALSE(called);
    EXPECT_FALSE(assets().isAssetLoaded("textures/a.png"));
}

TEST_F(AssetManagerTest, AMissingFileReachesTheErrorCallbackWithTheFailedItem)
{
    std::vector<std::string> failed;
    // The completion and progress callbacks are left empty, so the error callback alone has to
    // report the failure. The ids are copied out because the items are passed as pointers.
    assets().load(this, AssetBundle("textures/missing.png"), {}, {}, [&](const auto& items) {
        for (const auto* item : items)
            failed.push_back(item->id);
    });
    ASSERT_TRUE(loop.pumpUntil([&] { return !failed.empty(); }));
    EXPECT_THAT(failed, ElementsAre("textures/missing.png"));
}

// Entries are named by the archive's folder plus their path inside it, so music/theme.mp3 in
// sounds/game_audio.zip becomes sounds/music/theme.mp3. The lengths expected below, 3 and 6, are
// the byte counts of the entries.
TEST_F(AssetManagerTest, AZipOfSoundsRegistersEachUnderTheArchivesFolderAndThenRecordsTheArchive)
{
    writeZip(folder / "content/sounds/game_audio.zip",
             {{"tile_drop.mp3", "abc"}, {"music/theme.mp3", "abcdef"}, {"board.png", pngBytes(4, 4, 0xFFFFFFFF)}});
    ASSERT_TRUE(loadAndWait(AssetBundle("sounds/game_audio.zip")));
    ASSERT_NE(assets().getSound("sounds/tile_drop.mp3"), nullptr);
    EXPECT_EQ(assets().getSound("sounds/tile_drop.mp3")->length(), 3);
    ASSERT_NE(assets().getSound("sounds/music/theme.mp3"), nullptr);
    EXPECT_EQ(assets().getSound("sounds/music/theme.mp3")->length(), 6);
    // The archive comes last, after its contents, so once it is listed its sounds can already be
    // used.
    EXPECT_THAT(assets().loadedAssets(),
                ElementsAre("sounds/tile_drop.mp3", "sounds/music/theme.mp3", "sounds/game_audio.zip"));
    EXPECT_TRUE(logged(warning("Skipping unsupported asset: sounds/board.png")));
    EXPECT_EQ(assets().getTexture("sounds/board.png"), nullptr);
    EXPECT_EQ(tindrel::core::AudioManager::instance().playSound("GROUP_SFX", "sounds/tile_drop.mp3"),
              assets().getSound("sounds/tile_drop.mp3"))
        << "the audio manager plays the loaded sound";

    // The request names the archive first. It is refused with a warning and stays recorded, but
    // the sound after it is still unloaded.
    assets().unloadAssets({"sounds/game_audio.zip", "sounds/tile_drop.mp3"}, true);
    EXPECT_TRUE(logged(warning("Unloading .zip files is not currently supported.")));
    EXPECT_TRUE(assets().isAssetLoaded("sounds/game_audio.zip"));
    EXPECT_FALSE(assets().hasSound("sounds/tile_drop.mp3"));
}

// An entry's name becomes part of an asset name, so one that climbs out with ".." or starts at the
// root is refused by itself; the remaining entry of the same archive is still registered.
TEST_F(AssetManagerTest, AZipEntryWhoseNameWouldLeaveItsFolderIsRefused)
{
    writeZip(folder / "content/sounds/evil.zip", {{"../outside.mp3", "abc"}, {"/abs.mp3", "abc"}, {"fine.mp3", "abc"}});
    ASSERT_TRUE(loadAndWait(AssetBundle("sounds/evil.zip")));
    EXPECT_TRUE(logged("[WARNING][ZipAsset] Refusing zip entry outside its folder: ../outside.mp3"));
    EXPECT_TRUE(logged("[WARNING][ZipAsset] Refusing zip entry outside its folder: /abs.mp3"));
    EXPECT_THAT(assets().sounds(), testing::SizeIs(1));
    EXPECT_TRUE(assets().hasSound("sounds/fine.mp3"));
    // The rule looks at whole segments: "a..b" is an ordinary name, whereas "a/../../b" leaves the
    // folder after entering it. A colon after a drive letter and a leading backslash are refused
    // too.
    const std::vector<std::pair<std::string, bool>> names{
        {"a/b.mp3", true}, {"a/../../b", false}, {"..", false}, {"a..b", true}, {"C:x", false}, {"\\x", false}};
    for (const auto& [name, safe] : names)
        EXPECT_EQ(tindrel::core::ZipAsset::isSafeEntryName(name), safe) << name;
}

TEST_F(AssetManagerTest, AnArchivesSoundsAreDecodedInOneCallAndEachIsRegisteredInItsTurn)
{
    // The mix has two good sounds, an empty one that cannot be decoded, and a file that is no
    // sound. The last must not reach the decoder's batch.
    writeZip(folder / "content/sounds/game_audio.zip",
             {{"a.mp3", "abc"}, {"broken.mp3", ""}, {"notes.json", "{}"}, {"music/b.mp3", "abcde"}});
    ASSERT_TRUE(loadAndWait(AssetBundle("sounds/game_audio.zip")));

    // One batch of three in archive order shows that the sounds went to the decoder together, not
    // in three separate calls.
    EXPECT_THAT(sounds->batches(),
                ElementsAre(ElementsAre("sounds/a.mp3", "sounds/broken.mp3", "sounds/music/b.mp3")));
    for (const auto& [name, length] :
         std::vector<std::pair<std::string, double>>{{"sounds/a.mp3", 3}, {"sounds/music/b.mp3", 5}}) {
        ASSERT_NE(assets().getSound(name), nullptr) << name;
        EXPECT_EQ(assets().getSound(name)->length(), length) << name;
    }
    EXPECT_TRUE(logged(warning("Could not decode sound sounds/broken.mp3: No sound data: sounds/broken.mp3")));
    // The list keeps archive order even though decoding was done in one go. The sound that failed
    // to decode is recorded as well, so being loaded does not mean that getSound() finds
    // something.
    EXPECT_THAT(assets().loadedAssets(),
                ElementsAre("sounds/a.mp3", "sounds/broken.mp3", "sounds/music/b.mp3", "sounds/game_audio.zip"));
}

TEST_F(AssetManagerTest, ABrokenArchiveIsLoggedAndTheLoadStillCallsBack)
{
    write("sounds/broken.zip", "not a zip");
    ASSERT_TRUE(loadAndWait(AssetBundle("sounds/broken.zip")));
    ASSERT_FALSE(lines.empty());
    // The failure has to be the last line logged. Only the start is compared, since the rest of
    // the text is the detail given by the archive reader.
    EXPECT_THAT(lines.back(), testing::StartsWith(error("Failed converting asset sounds/broken.zip: Invalid zip archive: ")));
    EXPECT_FALSE(assets().isAssetLoaded("sounds/broken.zip"));
}

TEST_F(AssetManagerTest, AnArchiveOfArchivesIsRefusedBeforeItIsUnpackedAndTheLoadStillCompletes)
{
    // Three levels of two copies each, the innermost holding a sound: the shape of an archive
    // that would be opened again for every copy at every level.
    std::string level = "abc";
    std::string levelName = "tile_drop.mp3";
    // Built from the inside out: level3.zip holds two copies of the sound, level2.zip two copies
    // of level3.zip, and level1.zip two copies of level2.zip. After the loop, level holds the
    // bytes of level1.zip.
    for (int depth = 3; depth >= 1; --depth) {
        const auto path = folder / ("parts/level" + std::to_string(depth) + ".zip");
        std::vector<std::pair<std::string, std::string>> copies;
        for (int copy = 0; copy < 2; ++copy)
            copies.emplace_back(std::to_string(copy) + "_" + levelName, level);
        writeZip(path, copies);
        // The finished archive is read back as plain bytes, to be stored as the entries of the
        // next one out.
        level = testing_support::TempFolder::read(path);
        levelName = "level" + std::to_string(depth) + ".zip";
    }
    write("sounds/game_audio.zip", level);
    write("textures/dot.png", pngBytes(2, 2, 0xFFFFFFFF));

    // As the loading screen does: the archive without callbacks, what it awaits beside it.
    assets().load(this, AssetBundle("sounds/game_audio.zip"));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/dot.png")));
    // The archive load was given no callback, so its end can only be seen by the count of running
    // loads reaching zero.
    ASSERT_TRUE(loop.pumpUntil([&] { return assets().runningLoads() == 0; }));
    // The message names 0_level2.zip, the first entry of the outermost archive, so the refusal
    // came before anything deeper was opened.
    EXPECT_TRUE(logged(error("Failed converting asset sounds/game_audio.zip: Invalid zip archive: archive inside an "
                             "archive: 0_level2.zip")));
    EXPECT_THAT(assets().sounds(), IsEmpty());
    EXPECT_FALSE(assets().isAssetLoaded("sounds/game_audio.zip"));
    EXPECT_TRUE(assets().isAssetLoaded("textures/dot.png"));
}

// The limit is shared by the archives of one load. Each sound unpacks to 600 KiB, which fits in 1
// MiB alone, but the second brings the sum to 1200 KiB and is refused.
TEST_F(AssetManagerTest, TheArchivesOfOneLoadUnpackWithinOneLimitAndTheNextLoadHasItsOwn)
{
    assets().unpackLimitMiB = 1;
    const std::string half(600 * 1024, 'x');
    writeZip(folder / "content/sounds/first.zip", {{"first.mp3", half}});
    writeZip(folder / "content/sounds/second.zip", {{"second.mp3", half}});

    ASSERT_TRUE(loadAndWait(AssetBundle("sounds/first.zip", "sounds/second.zip")));
    EXPECT_TRUE(assets().hasSound("sounds/first.mp3"));
    EXPECT_FALSE(assets().hasSound("sounds/second.mp3"));
    EXPECT_TRUE(
        logged(error("Failed converting asset sounds/second.zip: Invalid zip archive: larger than 1 MiB unpacked")));

    // A new load starts counting from zero, so the archive refused a moment ago now fits. The
    // earlier failure must not have marked it as loaded.
    ASSERT_TRUE(loadAndWait(AssetBundle("sounds/second.zip")));
    EXPECT_TRUE(assets().hasSound("sounds/second.mp3"));
}

TEST_F(AssetManagerTest, AnAtlasDescriptionThatArrivesBeforeItsImageWaitsForItAcrossLoads)
{
    // The description names an .atf image while only a .png is on disk. With the switch set below,
    // both names lead to the .png.
    write("textures/shared/info_graphics_sheet.xml", atlasXml("info_graphics_sheet.atf", {"arrow", "hand"}));
    write("textures/shared/info_graphics_sheet.png", pngBytes(8, 4, 0xFF0000FF));
    properties.disableATFTextures = true;

    // The bundle completes with the description alone. It counts as loaded while it waits in the
    // queue, and no atlas exists yet.
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/shared/info_graphics_sheet.xml")));
    EXPECT_EQ(assets().queuedXml(), 1u);
    EXPECT_TRUE(assets().isAssetLoaded("textures/shared/info_graphics_sheet.xml"));
    EXPECT_EQ(assets().getTextureAtlas("textures/shared/info_graphics_sheet.png"), nullptr);

    // Asking for the .atf fetches the .png and finishes the atlas waiting from the earlier load.
    // The atlas is filed under the cleaned .png name, but sprites can be asked for by either name.
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/shared/info_graphics_sheet.atf")));
    EXPECT_EQ(assets().queuedXml(), 0u);
    const auto atlas = assets().getTextureAtlas("textures/shared/info_graphics_sheet.png");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(assets().getTexture("textures/shared/info_graphics_sheet.atf:hand"), nullptr);
    EXPECT_THAT(assets().getTextureNames(""), IsEmpty()) << "the image left the stand-alone textures";

    assets().unloadAssets({"textures/shared/info_graphics_sheet.png"}, true);
    EXPECT_EQ(assets().getTextureAtlas("textures/shared/info_graphics_sheet.png"), atlas) << "atlases stay";
}

TEST_F(AssetManagerTest, AFontIsMadeFromItsPageFileOrFromASpriteNamedAfterItsFaceAndASecondFaceIsIgnored)
{
    using tindrel::ui::widget::TextField;
    write("fonts/hud.fnt", fontXml("Hud", "hud.png"));
    write("fonts/hud.png", pngBytes(8, 8, 0xFFFFFFFF));
    write("fonts/hud_again.fnt", fontXml("Hud", "hud.png"));
    write("fonts/title.fnt", fontXml("Title", "title.png"));
    write("fonts/title.png", pngBytes(8, 8, 0xFFFFFFFF));
    // Gives the face "Title" a sprite before its font loads. A sprite named after the face is
    // preferred to the page file, while "Hud" has no such sprite and uses fonts/hud.png.
    assets().addTextureAtlas("textures/ui.png", atlasOf({"Title"}));

    ASSERT_TRUE(loadAndWait(AssetBundle("fonts/hud.fnt", "fonts/hud.png", "fonts/title.fnt", "fonts/title.png")));
    EXPECT_TRUE(logged("[INFO][AssetManager] Adding Bitmap Font from file: fonts/hud.png"));
    EXPECT_TRUE(logged("[INFO][AssetManager] Adding Bitmap Font from atlas: Title"));
    // The face is registered as "Hud" and found as "hud", so font names are looked up without
    // regard to case.
    ASSERT_NE(TextField::getBitmapFont("hud"), nullptr);
    EXPECT_NE(TextField::getBitmapFont("title"), nullptr);
    EXPECT_THAT(assets().getTextureNames(""), ElementsAre("fonts/title.png"))
        << "the page file left the stand-alone textures; a page beside a sprite face stays";

    // The face is already known, so the second description is dropped with a warning. It must also
    // leave the queue, or it would be tried again on later loads.
    ASSERT_TRUE(loadAndWait(AssetBundle("fonts/hud_again.fnt")));
    EXPECT_TRUE(logged(warning("Ignoring duplicate BitmapFont.")));
    EXPECT_EQ(assets().queuedXml(), 0u);
}

TEST_F(AssetManagerTest, AnUnrecognisedXmlFileIsLoggedAndTheLoadStillCompletes)
{
    write("data/strange.xml", "<Strange/>");
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    ASSERT_TRUE(loadAndWait(AssetBundle("data/strange.xml", "textures/a.png")));
    // Exactly one line is expected: a document of unknown kind is reported and let go, not kept in
    // the queue and reported again when the texture arrives.
    EXPECT_EQ(countLogged(error("XML contents not recognized: Strange")), 1u);
    EXPECT_NE(assets().getTexture("textures/a.png"), nullptr);
    EXPECT_EQ(assets().queuedXml(), 0u);
}

TEST_F(AssetManagerTest, AParticleConfigIsKeptAsItsXml)
{
    write("particles/spark.pex", "<particleEmitterConfig><maxParticles value=\"12\"/></particleEmitterConfig>");
    ASSERT_TRUE(loadAndWait(AssetBundle("particles/spark.pex")));
    // The lookup returns a general content type, so the cast both checks that the XML form was
    // kept and gives access to the document.
    const auto config = std::dynamic_pointer_cast<tindrel::core::XmlContent>(assets().getParticleSystem("particles/spark.pex"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->document().document_element().child("maxParticles").attribute("value").as_int(), 12);
    EXPECT_EQ(assets().getParticleSystem("particles/other.pex"), nullptr);
}

TEST_F(AssetManagerTest, AnEmitterMadeBeforeItsConfigIsLoadedAsksForItAndItsTextureAndIsSetUpFromThem)
{
    write("particles/spark.pex", particletest::pex());
    write("particles/spark.png", pngBytes(16, 16, 0xFFFFFFFF));
    // The constructor itself asks for the missing config, so no load is started here. The emitter
    // is not set up until the loop has been pumped.
    const auto emitter = std::make_shared<tindrel::animation::particle::ParticleSystem>("particles/spark.pex");
    EXPECT_FALSE(emitter->configLoaded());
    // Waits for the texture, the last of the two to be needed; the config is then checked
    // separately.
    ASSERT_TRUE(loop.pumpUntil([&] { return emitter->textureLoaded(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(emitter->configLoaded());
    EXPECT_TRUE(assets().hasTexture("particles/spark.png"));
    // Once loaded, a second emitter of that name is set up inside its constructor.
    const auto second = std::make_shared<tindrel::animation::particle::ParticleSystem>("particles/spark.pex");
    EXPECT_TRUE(second->configLoaded());
    EXPECT_TRUE(second->textureLoaded());
}

TEST_F(AssetManagerTest, AnEmitterAwaitingItsTextureAndASpritePartWithoutOneLogNoError)
{
    using tindrel::animation::puppet::ComponentClass;
    write("particles/spark.pex", particletest::pex());
    write("particles/spark.png", pngBytes(16, 16, 0xFFFFFFFF));
    // Loads the config without its texture, which leaves the emitter below half set up: configured
    // at once, but still waiting for an image.
    ASSERT_TRUE(loadAndWait(AssetBundle("particles/spark.pex")));
    const auto emitter = std::make_shared<tindrel::animation::particle::ParticleSystem>("particles/spark.pex");
    ASSERT_TRUE(emitter->configLoaded());
    EXPECT_FALSE(emitter->textureLoaded());
    ASSERT_TRUE(loop.pumpUntil([&] { return emitter->textureLoaded(); }, std::chrono::seconds(5)));

    std::shared_ptr<tindrel::animation::puppet::IComponent> part;
    tindrel::animation::puppet::ComponentData arm;
    arm.name = "arm";
    arm.compClass = ComponentClass::Sprite;
    arm.textureName = "textures/robot.atf:arm";
    // The callback's result is read straight after the call, with no pumping. A sprite part whose
    // texture cannot be found is built as an empty container instead of failing.
    tindrel::animation::puppet::ComponentBuilder().buildComponent(arm, [&](auto built) { part = std::move(built); });
    EXPECT_NE(std::dynamic_pointer_cast<tindrel::animation::puppet::ContainerComponent>(part), nullptr);
    // A missing texture is an expected state in both cases, so the lookups must not leave the
    // error line that getTexture() logs for a miss.
    EXPECT_FALSE(std::ranges::any_of(lines, [](const std::string& line) {
        return line.find("Failed getting texture") != std::string::npos;
    })) << testing::PrintToString(lines);
}

TEST_F(AssetManagerTest, PuppetFilesGoToTheInstalledReaderAndUnloadingTakesTheirRecordsOutOfTheStore)
{
    write("puppets/bot.pup", "PUP1");
    write("puppets/bot.anm", "ANM1");
    // A null reader takes away support for the extension, after which such a file is skipped with
    // a warning and not recorded as loaded.
    AssetManager::setFileReader("anm", nullptr);
    ASSERT_TRUE(loadAndWait(AssetBundle("puppets/bot.anm")));
    EXPECT_TRUE(logged(warning("Skipping unsupported asset: puppets/bot.anm")));
    EXPECT_FALSE(assets().isAssetLoaded("puppets/bot.anm"));

    const StaticDataClass type = StaticDataClass::of<StaticData>();
    // The reader keeps a reference to the local type, so it has to be removed before the test
    // ends. It files one record under two names: the asset name in the manager and the key "bot"
    // in the store.
    AssetManager::setFileReader("pup", [&](AssetManager& manager, const Asset& asset, const std::string& bytes) {
        manager.addPuppetData(asset.name(), std::make_shared<StaticData>("bot", platform::runtime::Value(bytes)), type);
    });
    ASSERT_TRUE(loadAndWait(AssetBundle("puppets/bot.pup")));
    AssetManager::setFileReader("pup", nullptr);
    EXPECT_TRUE(assets().hasPuppetData("puppets/bot.pup"));
    EXPECT_TRUE(logged("[INFO][AssetManager] Adding puppet data \"puppets/bot.pup\""));
    ASSERT_TRUE(StaticDataManager::instance().hasStaticData(type, "bot"));
    EXPECT_EQ(StaticDataManager::instance().getStaticData(type, "bot")->data().asString(), "PUP1");

    // Unloading goes by asset name, yet it must also find and remove the store's record, which is
    // kept under a different key.
    assets().unloadAssets({"puppets/bot.pup"}, true);
    EXPECT_FALSE(assets().hasPuppetData("puppets/bot.pup"));
    EXPECT_FALSE(StaticDataManager::instance().hasStaticData(type, "bot"));
}

TEST_F(AssetManagerTest, PuppetFilesAreReadByTheEngineIntoTheStoreOnceAndABadOneIsLoggedWithoutStoppingTheLoad)
{
    namespace fixtures = tindrel::animation::puppet::fixtures;
    using tindrel::animation::puppet::AnimationSet;
    const auto bytes = puppetwriter::PuppetWriter::writeAnimationSet(
        fixtures::animationSet("robot", {fixtures::animation("idle", 10, {fixtures::track("body", {fixtures::keyframe(0)})})}));
    // The writer returns bytes and the helper takes a string, so they are copied by range; zero
    // bytes inside the file are kept.
    write("puppets/robot.anm", std::string(bytes.begin(), bytes.end()));
    write("puppets/broken.cmp", "not a component map");
    ASSERT_TRUE(loadAndWait(AssetBundle("puppets/robot.anm", "puppets/broken.cmp")));

    const auto* sets = StaticDataManager::instance().getAll(StaticDataClass::of<AnimationSet>());
    ASSERT_NE(sets, nullptr);
    // A single record shows that the file was filed once, although it is reachable through both
    // the manager and the store.
    ASSERT_EQ(sets->size(), 1u);
    EXPECT_EQ(sets->front()->key(), "robot");
    EXPECT_TRUE(assets().hasAnimationSet("puppets/robot.anm"));
    EXPECT_FALSE(assets().hasComponentMap("puppets/broken.cmp"));
    // The broken file shows up as a logged failure and has no component map, while the bundle
    // still completes and the good file beside it is kept.
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
        return line.find("Failed converting asset puppets/broken.cmp") != std::string::npos;
    }));

    assets().unloadAssets({"puppets/robot.anm"}, true);
    EXPECT_FALSE(StaticDataManager::instance().hasStaticData(StaticDataClass::of<AnimationSet>(), "robot"));
}

TEST_F(AssetManagerTest, AStaticDataLocationFillsTheStoreOnceEvenWhenLoadedTwice)
{
    const StaticDataClass type = StaticDataClass::of<StaticData>();
    write("data/robots.json", R"({"robots": {"bolt": {"hp": 3}, "nut": {"hp": 4}}})");
    // The pair says that the records under the member "robots" are of this type, so bolt and nut
    // become two records.
    const StaticDataLocation location{"data/robots.json", tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                      {{"robots", type}}};
    ASSERT_TRUE(loadAndWait(AssetBundle(location)));
    // The second load must add nothing: the store still holds 2 records, not 4. That cannot rest
    // on isAssetLoaded(), which stays false for static data.
    ASSERT_TRUE(loadAndWait(AssetBundle(location)));
    const auto* bucket = StaticDataManager::instance().getAll(type);
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->size(), 2u);
    EXPECT_FALSE(assets().isAssetLoaded("data/robots.json")) << "static data is not an asset";
}

TEST_F(AssetManagerTest, AStaticDataFileThatArrivesButCannotBeReadIsAFailedItemOfItsBundleAndLoadsAgainLater)
{
    const StaticDataClass type = StaticDataClass::of<StaticData>();
    const auto parser = tindrel::data::parser::StaticDataJSONParser::parserClass();
    // The text breaks off in the middle, so the file is fetched without trouble and fails only
    // when it is parsed.
    write("data/robots.json", R"({"robots": {"bolt": )");
    write("data/agents.json", R"({"agents": {"grunt": {"hp": 3}}})");
    // Builds a new bundle for each of the two tries, so nothing is carried over from the failed
    // one.
    const auto bundle = [&] {
        return AssetBundle(StaticDataLocation{"data/robots.json", parser, {{"robots", type}}},
                           StaticDataLocation{"data/agents.json", parser, {{"agents", type}}});
    };
    std::vector<std::string> events;
    bool done = false;
    assets().load(this, bundle(), [&] { done = true; events.push_back("complete"); }, {},
                  [&](const std::vector<const platform::runtime::BulkItem*>& failed) {
                      std::string names = "failed";
                      for (const auto* item : failed)
                          names += " " + item->id;
                      events.push_back(names);
                  });
    ASSERT_TRUE(loop.pumpUntil([&] { return done; }, std::chrono::seconds(5)));
    // The failure is reported before completion, and completion still comes. A caller who needs
    // every file has to watch the error callback, as "complete" alone does not promise it.
    EXPECT_THAT(events, ElementsAre("failed data/robots.json", "complete"));
    EXPECT_TRUE(StaticDataManager::instance().hasStaticData(type, "grunt"));

    // Mended, the file loads on the next try; the other file's records are not filed twice.
    write("data/robots.json", R"({"robots": {"bolt": {"hp": 3}}})");
    // A file that failed must not be remembered as loaded, or this try would skip it. The other
    // file was filed the first time, so the store ends with grunt and bolt, 2 records.
    ASSERT_TRUE(loadAndWait(bundle()));
    EXPECT_TRUE(StaticDataManager::instance().hasStaticData(type, "bolt"));
    EXPECT_EQ(StaticDataManager::instance().getAll(type)->size(), 2u);
}

TEST_F(AssetManagerTest, ThePreloadedParticlesFileLoadsItsConfigsSoAnEmitterMadeAfterwardsIsSetUpAtOnce)
{
    // The loading screen's location of that file; the other member is no list and loads nothing.
    write("data/preloadedParticles.json",
          R"({"particles": ["particles/spark.pex", 7, "particles/smoke.pex"], "none": "particles/other.pex"})");
    write("particles/spark.pex", particletest::pex());
    write("particles/smoke.pex", particletest::pex());
    write("particles/spark.png", pngBytes(16, 16, 0xFFFFFFFF));
    write("particles/other.pex", particletest::pex());
    // The empty member name stands for the top level of the file, so its members "particles" and
    // "none" become records. The first starts a load for the configs it lists.
    ASSERT_TRUE(loadAndWait(AssetBundle(StaticDataLocation{"data/preloadedParticles.json",
                                                           tindrel::data::parser::StaticDataJSONParser::parserClass(),
                                                           {{"", StaticDataClass::of<tindrel::data::ParticleData>()}}})));
    // The number 7 in the list is passed over with a warning, and the paths on either side of it
    // are still loaded.
    EXPECT_TRUE(logged("[WARNING][AssetBundle] Ignoring unsupported asset type: int"));
    // The configs are fetched by a load of their own, which the bundle's completion does not wait
    // for, so the test waits until nothing is running.
    ASSERT_TRUE(loop.pumpUntil([&] { return assets().runningLoads() == 0; }, std::chrono::seconds(5)));
    EXPECT_TRUE(assets().hasParticleSystem("particles/spark.pex"));
    EXPECT_TRUE(assets().hasParticleSystem("particles/smoke.pex"));
    EXPECT_FALSE(assets().hasParticleSystem("particles/other.pex"));
    const auto emitter = std::make_shared<tindrel::animation::particle::ParticleSystem>("particles/spark.pex");
    EXPECT_TRUE(emitter->configLoaded());
}

TEST_F(AssetManagerTest, AParticleRecordGoneBeforeItsConfigsArriveDropsTheirLoad)
{
    write("particles/spark.pex", particletest::pex());
    // Constructing the record starts the load of its configs at once, with the record as the
    // owner.
    auto record = std::make_shared<tindrel::data::ParticleData>("particles", platform::runtime::Value::list({"particles/spark.pex"}));
    EXPECT_EQ(assets().runningLoads(), 1u);
    // Destroying the record has to drop its load there and then. The loop is not pumped in
    // between, so the count must already be zero on return.
    record.reset();
    EXPECT_EQ(assets().runningLoads(), 0u);
}

TEST_F(AssetManagerTest, AZipOfStaticDataFillsTheStoreFromEveryFileInArchiveOrder)
{
    const StaticDataClass type = StaticDataClass::of<StaticData>();
    // The entries are deliberately out of alphabetical order, so that archive order can be told
    // apart from sorted order.
    writeZip(folder / "content/data/all.zip", {{"b.json", R"({"b": 1})"}, {"a.json", R"({"a": 2})"}});
    ASSERT_TRUE(loadAndWait(AssetBundle(StaticDataLocation{
        "data/all.zip", tindrel::data::parser::StaticDataJSONParser::parserClass(), {{"", type}}})));
    const auto* bucket = StaticDataManager::instance().getAll(type);
    ASSERT_NE(bucket, nullptr);
    ASSERT_EQ(bucket->size(), 2u);
    EXPECT_EQ((*bucket)[0]->key(), "b");
    EXPECT_EQ((*bucket)[1]->key(), "a");
}

TEST_F(AssetManagerTest, UnloadingSkipsNamesThatAreNotLoadedAndGoesOn)
{
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    write("textures/b.png", pngBytes(4, 4, 0xFF00FF00));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png", "textures/b.png")));
    // The unknown name stands in the middle: the texture after it is removed only if the loop over
    // the names goes on past it.
    assets().unloadAssets({"textures/a.png", "textures/never.png", "textures/b.png"}, true);
    EXPECT_FALSE(assets().isAssetLoaded("textures/b.png"));
    EXPECT_THAT(assets().getTextureNames(""), IsEmpty());
    EXPECT_TRUE(logged("[INFO][AssetManager] Removing texture: textures/b.png, dispose: true"));
}

TEST_F(AssetManagerTest, ATextureUnloadedWithoutDisposalIsTheSameStandAloneTextureWhenLoadedAgain)
{
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png")));
    const auto texture = assets().getTexture("textures/a.png");
    // Without disposal the manager keeps hold of the texture while hiding it from lookups.
    assets().unloadAssets({"textures/a.png"}, false);
    EXPECT_FALSE(assets().hasTexture("textures/a.png"));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png")));
    EXPECT_TRUE(logged("[INFO][AssetManager] Restoring texture [textures/a.png]"));
    // It is the same object as before, so whoever still held it across the unload shares the
    // texture with new users.
    EXPECT_EQ(assets().getTexture("textures/a.png"), texture);
}

TEST_F(AssetManagerTest, AContextLossSendsNoEventWithNothingRecordedAndReloadsRecordedTexturesBetweenTheTwoEvents)
{
    std::vector<std::string> events;
    int owner = 0;
    for (const auto* type : {&tindrel::events::Events::CONTEXT_RELOADING_STARTED, &tindrel::events::Events::CONTEXT_RELOADING_FINISHED})
        tindrel::events::GlobalEventBus::addEventListener(
            *type, platform::display::EventListener::keyed(&owner, *type, [&](platform::display::Event& e) { events.push_back(e.type()); }));
    // Nothing has been loaded yet, so a new context needs no reload: neither event is sent and no
    // load starts.
    tindrel::events::GlobalEventBus::dispatchEventWith(platform::display::Framework::CONTEXT_CREATED);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_EQ(assets().runningLoads(), 0u);

    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    ASSERT_TRUE(loadAndWait(AssetBundle("textures/a.png")));
    const auto texture = assets().getTexture("textures/a.png");
    tindrel::events::GlobalEventBus::dispatchEventWith(platform::display::Framework::CONTEXT_CREATED);
    // The started event is sent inside the dispatch. The texture counts as not loaded from then
    // on, until its file has been fetched again.
    EXPECT_THAT(events, ElementsAre("CONTEXT_RELOADING_STARTED"));
    EXPECT_FALSE(assets().isAssetLoaded("textures/a.png"));
    ASSERT_TRUE(loop.pumpUntil([&] { return events.size() == 2; }));
    EXPECT_THAT(events, ElementsAre("CONTEXT_RELOADING_STARTED", "CONTEXT_RELOADING_FINISHED"));
    // The reload fills the existing texture object instead of making a new one, so display objects
    // that refer to it need no update.
    EXPECT_EQ(assets().getTexture("textures/a.png"), texture);
    EXPECT_TRUE(assets().isAssetLoaded("textures/a.png"));
    // Removal goes by key, so a listener with the same owner and type matches in spite of its
    // empty body. It must happen before the test returns, because the original listeners write to
    // the local event list.
    for (const auto* type : {&tindrel::events::Events::CONTEXT_RELOADING_STARTED, &tindrel::events::Events::CONTEXT_RELOADING_FINISHED})
        tindrel::events::GlobalEventBus::removeEventListener(
            *type, platform::display::EventListener::keyed(&owner, *type, [](platform::display::Event&) {}));
}

TEST_F(AssetManagerTest, InitializeInstallsTheManagerBehindTheSpriteLayoutAndSoundSeams)
{
    EXPECT_EQ(tindrel::ui::IAssetLookup::current(), &assets());
    write("textures/a.png", pngBytes(4, 4, 0xFF00FF00));
    bool done = false;
    // The call goes through the layout loader's interface, which takes plain paths and one
    // callback, to check that layouts reach the same manager.
    static_cast<tindrel::core::ILayoutAssetLoader&>(assets()).load({"textures/a.png"}, [&] { done = true; });
    ASSERT_TRUE(loop.pumpUntil([&] { return done; }));
    EXPECT_NE(tindrel::ui::IAssetLookup::current()->getTexture("textures/a.png"), nullptr);
    assets().dispose();
    // Disposal must take the manager out of the lookup again, or sprites would go on asking a
    // manager that is no longer initialized.
    EXPECT_EQ(tindrel::ui::IAssetLookup::current(), nullptr);
}
