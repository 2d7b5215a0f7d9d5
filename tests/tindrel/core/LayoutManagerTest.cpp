/*
 * Drives the LayoutManager singleton through loading, unloading, screen creation and disposal,
 * using layouts written as JSON into a test environment. A preload gathers the layouts a request
 * needs and asks the asset loader for their files; the scripted loader records these loads in
 * order, and a test completes them by index to choose when and in what order they finish. Calls
 * counts the resulting callbacks. Tests that don't install the scripted loader rely on loads that
 * complete inside preload().
 */
#include "tindrel/core/LayoutManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.hpp"
#include "tindrel/data/LayoutData.hpp"
#include "tindrel/data/StaticDataManager.hpp"
#include "tindrel/ui/layout/LayoutTestSupport.hpp"
#include "tindrel/ui/screen/ProxyScreen.hpp"
#include "tindrel/ui/screen/ScreenBase.hpp"

using platform::runtime::Error;
using platform::runtime::Function;
using platform::runtime::Value;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using tindrel::core::ILayoutAssetLoader;
using tindrel::core::LayoutManager;
using tindrel::data::LayoutData;
using tindrel::data::StaticDataManager;
using tindrel::ui::testing::LayoutEnvironment;

namespace {

/// An asset loader whose bundles complete only when the test says so.
class ScriptedLoader : public ILayoutAssetLoader {
  public:
    struct Load {
        std::vector<std::string> paths;
        Completion complete;
    };
    // Keeps the completion without calling it, so a layout counts as loading until the test calls
    // complete() with its index.
    void load(const std::vector<std::string>& paths, Completion onComplete) override
    {
        loads.push_back({paths, std::move(onComplete)});
    }
    void unloadAssets(const std::vector<std::string>& paths, bool dispose) override
    {
        unloaded.push_back(paths);
        disposed.push_back(dispose);
    }
    /// Completes the bundle asked for at that position.
    void complete(std::size_t index) { loads.at(index).complete(); }

    std::vector<Load> loads;
    std::vector<std::vector<std::string>> unloaded;
    std::vector<bool> disposed;
};

/// Counts its calls; its callbacks are keyed to it so that they compare like real ones.
struct Calls : std::enable_shared_from_this<Calls> {
    int done = 0;
    std::vector<double> progress;
    Function doneCallback()
    {
        return Function::keyed(this, "done", [this] { ++done; });
    }
    LayoutManager::ProgressCallback progressCallback()
    {
        return LayoutManager::ProgressCallback::keyed(this, "progress", [this](double f) { progress.push_back(f); });
    }
};

class LayoutManagerTest : public testing::Test {
  protected:
    // Asked for anew on each use, so no test holds a reference across dispose().
    LayoutManager& manager() { return LayoutManager::instance(); }
    void useScriptedLoader() { LayoutManager::setAssetLoader(loader); }

    LayoutEnvironment env;
    std::shared_ptr<ScriptedLoader> loader = std::make_shared<ScriptedLoader>();
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
};

} // namespace

// Preloading "home" brings in "button" as well, because an item of home names it as its layout.
TEST_F(LayoutManagerTest, LayoutsInMemoryCompleteInsidePreload)
{
    env.storeRoot("home", R"({"asset": "textures/home.png", "items": [{"id": "b", "layout": "button"}]})");
    env.storeRoot("button", R"({"asset": "textures/button.png"})");

    manager().preload(calls->doneCallback(), {}, {"home"});
    EXPECT_EQ(calls->done, 1);
    EXPECT_TRUE(manager().isLayoutPreloaded("home"));
    EXPECT_TRUE(manager().isLayoutPreloaded("button"));

    // Everything loaded already: no bundle is asked for and the callback still comes at once.
    useScriptedLoader();
    manager().preload(calls->doneCallback(), {}, {"home"});
    EXPECT_EQ(calls->done, 2);
    EXPECT_THAT(loader->loads, IsEmpty());
}

// One load is made per layout, not per request. A path ends at the colon, so the two board_FX
// items give one file, listed once; the name without a file extension is left out.
TEST_F(LayoutManagerTest, EachLayoutOfTheRequestLoadsItsOwnAssetFiles)
{
    useScriptedLoader();
    env.storeRoot("fx", R"({"items": [
        {"id": "up", "asset": "textures/shared/board_FX.atf:hand_touch_up"},
        {"id": "down", "asset": "textures/shared/board_FX.atf:hand_touch_down"},
        {"id": "info", "asset": "textures/shared/info_graphics_sheet.atf"},
        {"id": "named", "asset": "atlasWithoutExtension:sprite"},
        {"id": "sub", "layout": "panel"}]})");
    env.store("panel", R"({"layout": {"asset": "textures/panel.png"}, "assetArray": ["textures/extra.png"]})");

    manager().preload(calls->doneCallback(), {}, {"fx"});
    ASSERT_EQ(loader->loads.size(), 2U);
    EXPECT_THAT(loader->loads[0].paths,
                ElementsAre("textures/shared/board_FX.atf", "textures/shared/info_graphics_sheet.atf"));
    EXPECT_THAT(loader->loads[1].paths, ElementsAre("textures/panel.png", "textures/extra.png"));

    // Completing panel first marks it as preloaded, but the request still waits for fx.
    loader->complete(1);
    EXPECT_EQ(calls->done, 0);
    EXPECT_TRUE(manager().isLayoutPreloaded("panel"));
    EXPECT_FALSE(manager().isLayoutPreloaded("fx"));
    loader->complete(0);
    EXPECT_EQ(calls->done, 1);
}

// Load 0 is map and load 1 is other. The first request needs map alone and is done after load 0;
// the second shares that load but waits for load 1 as well. The empty path list shows that a
// layout without assets still goes through the loader.
TEST_F(LayoutManagerTest, TwoRequestsForOneLayoutBothCompleteWhenItHasLoaded)
{
    useScriptedLoader();
    env.storeRoot("map", R"({"asset": "textures/map.png"})");
    env.storeRoot("other", R"({})");
    const auto second = std::make_shared<Calls>();

    manager().preload(calls->doneCallback(), {}, {"map"});
    manager().preload(second->doneCallback(), {}, {Value::list({"map", "other"})});
    // The layout already on its way is not asked for twice.
    ASSERT_EQ(loader->loads.size(), 2U);
    EXPECT_THAT(loader->loads[1].paths, IsEmpty());

    loader->complete(0);
    EXPECT_EQ(calls->done, 1);
    EXPECT_EQ(second->done, 0);
    loader->complete(1);
    EXPECT_EQ(calls->done, 1);
    EXPECT_EQ(second->done, 1);
}

// Loads 0, 1 and 2 are a, b and c. Completing a reports nothing, as it belongs to the earlier
// request; c then gives 1 of 2, or 0.5, and b gives 1.0. Both done callbacks still run.
TEST_F(LayoutManagerTest, ProgressIsTheShareOfTheLatestRequestLoaded)
{
    useScriptedLoader();
    for (const char* name : {"a", "b", "c"})
        env.storeRoot(name, "{}");
    const auto earlier = std::make_shared<Calls>();

    manager().preload(earlier->doneCallback(), earlier->progressCallback(), {"a"});
    manager().preload(calls->doneCallback(), calls->progressCallback(), {"b", "c"});
    loader->complete(0);
    loader->complete(2);
    loader->complete(1);
    // The later request's callback replaced the earlier one.
    EXPECT_THAT(earlier->progress, IsEmpty());
    EXPECT_THAT(calls->progress, ElementsAre(0.5, 1.0));
    EXPECT_EQ(earlier->done, 1);
    EXPECT_EQ(calls->done, 1);
}

// The callback is checked before the layouts: "a" is not stored yet, and the error is still the
// one about the callback. Unsupported values, even inside a list, are logged and skipped, and the
// request completes with the "a" that remains.
TEST_F(LayoutManagerTest, BadArgumentsFailOrAreSkipped)
{
    EXPECT_THAT([&] { manager().preload({}, {}, {"a"}); },
                ThrowsMessage<Error>(StrEq("layoutsPreLoadedCallback must not be null.")));

    env.storeRoot("a", "{}");
    manager().preload(calls->doneCallback(), {}, {Value(5), Value::list({Value(true), "a"}), Value::map()});
    EXPECT_EQ(calls->done, 1);
    EXPECT_TRUE(env.logged("[WARNING][LayoutManager] Ignoring unsupported layout type: int"));
    EXPECT_TRUE(env.logged("[WARNING][LayoutManager] Ignoring unsupported layout type: Boolean"));
    EXPECT_TRUE(env.logged("[WARNING][LayoutManager] Ignoring unsupported layout type: Object"));
}

// "first" could load, but the loader is asked for nothing, so a request's layouts must be resolved
// before loading begins. The final count of 1 shows that the two failed requests were dropped,
// though they passed the same callback.
TEST_F(LayoutManagerTest, ARequestNeedingAMissingLayoutFailsBeforeLoadingAnything)
{
    useScriptedLoader();
    env.storeRoot("first", R"({"asset": "textures/first.png"})");
    env.storeRoot("broken", R"({"items": [{"id": "x", "layout": "nowhere"}]})");

    EXPECT_THROW(manager().preload(calls->doneCallback(), {}, {"first", "broken"}), Error);
    EXPECT_THAT(loader->loads, IsEmpty());
    EXPECT_THROW(manager().preload(calls->doneCallback(), {}, {"unknown"}), Error);

    // Nothing of the failed request is left waiting.
    manager().preload(calls->doneCallback(), {}, {"first"});
    loader->complete(0);
    EXPECT_EQ(calls->done, 1);
}

// The second argument of unloadLayout reaches the loader as its dispose flag; the third decides
// whether the layouts' records leave the store.
TEST_F(LayoutManagerTest, UnloadingKeepsWhatAnotherLoadedLayoutStillUses)
{
    useScriptedLoader();
    env.store("shop",
              R"({"layout": {"asset": "textures/shop.png", "items": [{"id": "c", "asset": "textures/common.png"},
                                       {"id": "s", "layout": "coin"}]}})");
    env.store("bank", R"({"layout": {"asset": "textures/common.png", "items": [{"id": "s", "layout": "coin"}]}})");
    env.storeRoot("coin", R"({"asset": "textures/coin.png"})");
    manager().preload(calls->doneCallback(), {}, {"shop", "bank"});
    // size() is read again on each pass, so loads added by a completion are completed too.
    for (std::size_t i = 0; i < loader->loads.size(); ++i)
        loader->complete(i);
    ASSERT_EQ(calls->done, 1);

    // bank still uses common.png and coin, so shop gives up just its own picture.
    manager().unloadLayout("shop", true, false);
    EXPECT_FALSE(manager().isLayoutPreloaded("shop"));
    EXPECT_TRUE(manager().isLayoutPreloaded("coin"));
    ASSERT_EQ(loader->unloaded.size(), 1U);
    EXPECT_THAT(loader->unloaded[0], ElementsAre("textures/shop.png"));
    EXPECT_TRUE(loader->disposed[0]);

    manager().unloadLayout("bank", false, true);
    EXPECT_FALSE(manager().isLayoutPreloaded("coin"));
    ASSERT_EQ(loader->unloaded.size(), 2U);
    EXPECT_THAT(loader->unloaded[1], ElementsAre("textures/common.png", "textures/coin.png"));
    EXPECT_FALSE(loader->disposed[1]);
    // The dispose-layout flag took the records of what it unloaded out of the store.
    EXPECT_FALSE(StaticDataManager::instance().hasStaticData<LayoutData>("bank"));
    EXPECT_FALSE(StaticDataManager::instance().hasStaticData<LayoutData>("coin"));
    // shop's record survives because it was unloaded with the third argument false.
    EXPECT_TRUE(StaticDataManager::instance().hasStaticData<LayoutData>("shop"));

    // Unloading a layout that is no longer loaded asks nothing of the loader.
    manager().unloadLayout("bank", true, true);
    EXPECT_EQ(loader->unloaded.size(), 2U);
}

// a and b name each other in layoutArray, so loading and unloading both have to cope with the
// cycle, or they would not end.
TEST_F(LayoutManagerTest, UnloadingEndsOnLayoutsThatListEachOther)
{
    env.store("a", R"({"layout": {}, "layoutArray": ["b"]})");
    env.store("b", R"({"layout": {}, "layoutArray": ["a"]})");
    env.storeRoot("kept", "{}");
    manager().preload(calls->doneCallback(), {}, {"a", "kept"});
    ASSERT_TRUE(manager().isLayoutPreloaded("b"));

    manager().unloadLayout("a", true, false);
    EXPECT_FALSE(manager().isLayoutPreloaded("a"));
    EXPECT_FALSE(manager().isLayoutPreloaded("b"));
    EXPECT_TRUE(manager().isLayoutPreloaded("kept"));
}

// A screen whose layout is not loaded comes back as a proxy, and creating it starts the load. Once
// load 0 is complete, the same call builds the real screen.
TEST_F(LayoutManagerTest, ScreensComeBuiltOrAsAProxyWhileTheirLayoutLoads)
{
    useScriptedLoader();
    env.storeRoot("menu", R"({"classType": "com.quorvane.tindrel.ui.screen.ScreenBase", "id": "menu"})");
    env.storeRoot("panel", R"({"classType": "com.quorvane.tindrel.ui.SpriteBase", "id": "panel"})");

    const auto proxy = std::dynamic_pointer_cast<tindrel::ui::screen::ProxyScreen>(manager().createScreen("menu"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->layoutName(), "menu");
    EXPECT_TRUE(env.logged("[INFO][LayoutManager] Using ProxyScreen for: menu"));
    ASSERT_EQ(loader->loads.size(), 1U);
    proxy->dispose();
    loader->complete(0);

    const auto screen = manager().createScreen("menu");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<tindrel::ui::screen::ProxyScreen>(screen), nullptr);
    EXPECT_EQ(screen->name(), "widget_menu");

    // A loaded layout whose root is no screen gives none; as a plain layout it builds.
    manager().preload(calls->doneCallback(), {}, {"panel"});
    // Index 1 is panel, so the second createScreen("menu") started no load of its own.
    loader->complete(1);
    // panel's root is a SpriteBase, so createScreen gives null instead of throwing, whereas an
    // unknown name makes createLayout throw.
    EXPECT_EQ(manager().createScreen("panel"), nullptr);
    EXPECT_NE(manager().createLayout("panel"), nullptr);
    EXPECT_THROW(manager().createLayout("nowhere"), Error);
}

// The loader still holds the completion when the manager is disposed, so calling it afterwards
// must have no effect: no callback runs and the layout does not count as loaded.
TEST_F(LayoutManagerTest, ADisposedManagerIgnoresLateCompletions)
{
    useScriptedLoader();
    env.storeRoot("slow", "{}");
    manager().preload(calls->doneCallback(), calls->progressCallback(), {"slow"});
    manager().dispose();
    loader->complete(0);
    EXPECT_EQ(calls->done, 0);
    EXPECT_THAT(calls->progress, IsEmpty());
    EXPECT_FALSE(manager().isLayoutPreloaded("slow"));
}
