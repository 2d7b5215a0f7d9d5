/*
 * Follows a ProxyScreen from being pushed in place of a layout until it is swapped for the real
 * screen or removed. LateAssetLoader holds completions back, so a test decides when loading ends
 * by calling finish. The swap keeps the proxy's place in its layer, disposes the proxy and passes
 * the real screen to the callback given to pushScreen.
 */
#include "tindrel/ui/screen/ProxyScreen.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tindrel/core/ILayoutAssetLoader.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"

using testing::ElementsAre;
using testing::IsEmpty;
using tindrel::core::LayoutManager;
using tindrel::core::ScreenManager;
using tindrel::ui::screen::ProxyScreen;
using tindrel::ui::screen::ScreenBase;
using tindrel::ui::testing::ScreenWorld;

namespace {

/// Bundles with files load only when the test says so; empty ones at once.
class LateAssetLoader : public tindrel::core::ILayoutAssetLoader {
  public:
    void load(const std::vector<std::string>& paths, Completion onComplete) override
    {
        if (paths.empty())
            onComplete();
        else
            pending.push_back(std::move(onComplete));
    }
    void unloadAssets(const std::vector<std::string>&, bool) override {}
    // The list is moved out before any completion runs, so one that starts another load does not
    // change the list being walked. That load then waits for the next finish.
    void finish()
    {
        auto completions = std::move(pending);
        pending.clear();
        for (auto& completion : completions)
            completion();
    }
    std::vector<Completion> pending;
};

const std::string GAME = ScreenManager::SCREEN_LAYER_GAME;

class ProxyScreenTest : public ScreenWorld, public testing::Test {
  protected:
    // The loader is installed before any proxy asks for a layout. The late layout lists a texture
    // and is held back, while ready lists none.
    ProxyScreenTest()
    {
        LayoutManager::setAssetLoader(loader);
        store("late", R"({"assetArray": ["textures/late.png"],
                          "layout": {"id": "late", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"}})");
        store("ready", R"({"layout": {"id": "ready", "classType": "com.quorvane.tindrel.ui.screen.ScreenBase"}})");
    }

    std::shared_ptr<LateAssetLoader> loader = std::make_shared<LateAssetLoader>();
};

} // namespace

TEST_F(ProxyScreenTest, AProxyForALayoutThatLoadsLateIsSwappedForTheRealScreen)
{
    // The cast gives null if createScreen built the real screen straight away.
    const auto proxy = std::dynamic_pointer_cast<ProxyScreen>(LayoutManager::instance().createScreen("late"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->isModal);
    std::vector<ScreenManager::Screen> handed;
    manager().pushScreen(GAME, proxy, [&](const ScreenManager::Screen& s) { handed.push_back(s); });
    EXPECT_THAT(handed, IsEmpty());
    EXPECT_EQ(proxy->parent(), layer(GAME).get());
    EXPECT_NE(layer(GAME)->modal(), nullptr) << "a proxy is modal";
    events.clear();

    // The completions run inside finish, so the swap is over when it returns and needs no tick.
    loader->finish();
    ASSERT_EQ(handed.size(), 1u);
    const auto real = handed[0];
    EXPECT_EQ(real->name(), "widget_late");
    EXPECT_EQ(real->layerName, GAME);
    EXPECT_THAT(layer(GAME)->screens(), ElementsAre(real));
    EXPECT_EQ(real->parent(), layer(GAME).get());
    EXPECT_TRUE(proxy->isDisposed());
    // The late layout does not ask to be modal, so the layer's modal goes with the proxy.
    EXPECT_EQ(layer(GAME)->modal(), nullptr);
    // The proxy (which has no name) leaves, then the real screen arrives.
    EXPECT_THAT(events, ElementsAre("REMOVED ", "ADDED widget_late"));
}

// Nothing holds this layout back, yet the swap must not happen inside pushScreen: when that
// returns, the proxy is still in the layer and the callback has not run.
TEST_F(ProxyScreenTest, AProxyWhoseLayoutIsLoadedAlreadyWaitsForTheNextTickToSwap)
{
    const auto proxy = std::make_shared<ProxyScreen>("ready");
    int handed = 0;
    manager().pushScreen(GAME, proxy, [&](const ScreenManager::Screen&) { ++handed; });
    EXPECT_EQ(handed, 0);
    EXPECT_THAT(layer(GAME)->screens(), ElementsAre(proxy));
    // Queued between ticks, the swap runs at the start of the tick after the next one.
    tick(33);
    tick(33);
    EXPECT_EQ(handed, 1);
    ASSERT_EQ(layer(GAME)->screens().size(), 1u);
    EXPECT_EQ(layer(GAME)->currentScreen()->name(), "widget_ready");
    EXPECT_TRUE(proxy->isDisposed());
}

// The loader still runs the completion after the pop, so it must do nothing for a proxy that is
// already disposed.
TEST_F(ProxyScreenTest, AProxyRemovedBeforeItsLayoutLoadedBuildsNothingAndCallsNoOne)
{
    const auto proxy = std::make_shared<ProxyScreen>("late");
    int handed = 0;
    manager().pushScreen(GAME, proxy, [&](const ScreenManager::Screen&) { ++handed; });
    manager().popScreen(GAME);
    EXPECT_TRUE(proxy->isDisposed());
    lines.clear();

    loader->finish();
    EXPECT_EQ(handed, 0);
    EXPECT_THAT(layer(GAME)->screens(), IsEmpty());
    for (const auto& line : lines)
        EXPECT_EQ(line.find("Swapping screen"), std::string::npos) << line;

    // Also when the proxy is gone altogether.
    {
        const auto other = std::make_shared<ProxyScreen>("late");
        static_cast<void>(other);
    }
    loader->finish();
    EXPECT_THAT(layer(GAME)->screens(), IsEmpty());
}

// The real screen takes index 0, below over, but has no parent while covered. Popping over is what
// puts it on display.
TEST_F(ProxyScreenTest, ACoveredProxyIsDisposedAtOnceAndTheRealScreenWaitsInItsPlace)
{
    const auto proxy = std::make_shared<ProxyScreen>("late");
    manager().pushScreen(GAME, proxy);
    const auto over = screen("over");
    manager().pushScreen(GAME, over);
    loader->finish();
    ASSERT_EQ(layer(GAME)->screens().size(), 2u);
    const auto real = layer(GAME)->screens()[0];
    EXPECT_EQ(real->name(), "widget_late");
    EXPECT_EQ(real->parent(), nullptr);
    EXPECT_TRUE(proxy->isDisposed());
    manager().popScreen(GAME);
    EXPECT_EQ(real->parent(), layer(GAME).get());
}
