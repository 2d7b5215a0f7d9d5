/*
 * Drives a ScreenManager through pushes, pops, swaps, queues, resizes and updates, and checks the
 * layers and screens it leaves behind. The shared ScreenWorld supplies the stage, the manager and
 * helpers to make screens, and it records what happens in three lists: events for layer and screen
 * announcements, log for the screens' own hooks, and lines for logger output. Tests clear a list
 * just before the step they examine, so an exact match covers that step alone. Changes without a
 * fade finish inside the call, while fading ones need tick to move time on.
 */
#include "tindrel/core/ScreenManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/display/Stage.hpp"
#include "tindrel/ui/screen/ModalBackdrop.hpp"
#include "tindrel/ui/screen/ScreenTestSupport.hpp"

using platform::display::Point;
using testing::ElementsAre;
using testing::IsEmpty;
using tindrel::core::ScreenManager;
using tindrel::ui::screen::ModalBackdrop;
using tindrel::ui::screen::ScreenBase;
using tindrel::ui::testing::RecordingScreen;
using tindrel::ui::testing::ScreenWorld;

namespace {

// GoogleTest builds a new fixture object for each test, so the stacks and recorded lists of one
// test do not carry over through these members into the next.
class ScreenManagerTest : public ScreenWorld, public testing::Test {};

const std::string GAME = ScreenManager::SCREEN_LAYER_GAME;
const std::string DIALOG = ScreenManager::SCREEN_LAYER_DIALOG;
const std::string BLOCKER = ScreenManager::SCREEN_LAYER_BLOCKER;
const std::string SYSTEM = ScreenManager::SCREEN_LAYER_SYSTEM;

} // namespace

TEST_F(ScreenManagerTest, LayersAreMadeInTheSettingsOrderUnderTheRoot)
{
    // Stops the test here on a wrong count, because the lookups at index 0 and index 6 below rely
    // on seven children.
    ASSERT_EQ(root->numChildren(), 7);
    EXPECT_EQ(root->getChildAt(0), layer(GAME));
    EXPECT_EQ(root->getChildAt(6), layer(SYSTEM));
    // The manager's order runs against the child order: the system layer is the last child, at
    // index 6, yet comes first in screenOrder.
    EXPECT_EQ(manager().screenOrder().front(), SYSTEM);
    EXPECT_TRUE(manager().isScreenLayer(layer(DIALOG).get()));
    EXPECT_FALSE(manager().isScreenLayer(root.get()));
    EXPECT_EQ(manager().bounds(), (platform::display::Rectangle{0, 0, 1280, 800}));
    // An unknown layer name gives null, not an exception, so callers have to check the result.
    EXPECT_EQ(manager().getLayer("SCREEN_LAYER_NONE"), nullptr);
}

TEST_F(ScreenManagerTest, DialogOverTheGameLayerAnnouncesLayersAndScreensInOrder)
{
    manager().pushScreen(GAME, screen("game"));
    // The first screen ever shown reveals its layer and obscures none.
    EXPECT_THAT(events, ElementsAre("REVEALED SCREEN_LAYER_GAME", "ADDED game"));
    events.clear();

    const auto dialog = screen("dialog");
    // The two values are the in and out times in seconds, while tick counts milliseconds. The tick
    // of 500 therefore ends the fade in, and two ticks of 250 end the fade out.
    fades(*dialog, 0.5, 0.5);
    manager().pushScreen(DIALOG, dialog);
    // The layer coming to the top is announced before the one it covers, and the screen itself
    // last.
    EXPECT_THAT(events, ElementsAre("REVEALED SCREEN_LAYER_DIALOG", "OBSCURED SCREEN_LAYER_GAME", "ADDED dialog"));
    EXPECT_EQ(manager().getTopLayerName(), DIALOG);
    tick(500);
    events.clear();

    manager().popScreen(DIALOG);
    // The dialog layer stays on top while the dialog fades out.
    EXPECT_THAT(events, IsEmpty());
    tick(250);
    EXPECT_THAT(events, IsEmpty());
    // This brings the fade out to its full 500 ms. Only now does the game layer count as top
    // again, and its reveal is announced ahead of the dialog's removal.
    tick(250);
    EXPECT_THAT(events, ElementsAre("REVEALED SCREEN_LAYER_GAME", "REMOVED dialog"));
    EXPECT_EQ(manager().getTopLayerName(), GAME);
    EXPECT_TRUE(dialog->isDisposed());
}

TEST_F(ScreenManagerTest, ChangeWithoutTransitionsCompletesInsideTheCallWithItsLogLines)
{
    // Drops the lines written while the world was set up, so that index 0 below is the push line.
    lines.clear();
    const auto game = screen("game");
    manager().pushScreen(GAME, game);
    // Guards the six fixed indexes used below and still lets further lines follow them.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "[INFO][ScreenManager] Pushing screen: [object ScreenBase] to layer: SCREEN_LAYER_GAME");
    EXPECT_EQ(lines[1], "[INFO][TransitionHandler] Transition created: outObject [null], inObject "
                        "[com.quorvane.tindrel.ui.screen::ScreenBase] ");
    EXPECT_EQ(lines[2], "[INFO][TransitionHandler] startOut: outObject [null]");
    EXPECT_EQ(lines[3], "[INFO][TransitionHandler] startIn: inObject [com.quorvane.tindrel.ui.screen::ScreenBase]");
    // With no outgoing screen, the out half is never marked complete, and the change finishes all
    // the same once the in half is done.
    EXPECT_EQ(lines[4], "[INFO][TransitionHandler] onInComplete: outObject [null], inObject "
                        "[com.quorvane.tindrel.ui.screen::ScreenBase], outComplete [false]");
    EXPECT_EQ(lines[5], "[INFO][TransitionHandler] Disposing: outObject [null], inObject "
                        "[com.quorvane.tindrel.ui.screen::ScreenBase]");
    EXPECT_THAT(log, ElementsAre("game.startIn", "game.inComplete"));
    EXPECT_EQ(game->parent(), layer(GAME).get());
    EXPECT_EQ(game->layerName, GAME);
}

TEST_F(ScreenManagerTest, OperationsLogTheirLinesAlsoForAnUnknownLayer)
{
    const auto s = screen("s");
    bool called = false;
    lines.clear();
    // An unknown layer turns the operation into nothing but its log line: the callback is not run
    // and the screen gets neither a layer name nor a parent.
    manager().pushScreen("NOPE", s, [&](const ScreenManager::Screen&) { called = true; });
    manager().queueScreen("NOPE", s);
    manager().popScreen("NOPE");
    manager().popAllScreens("NOPE");
    manager().swapScreen("NOPE", s);
    manager().swapWithScreen("NOPE", nullptr, s);
    EXPECT_THAT(lines, ElementsAre("[INFO][ScreenManager] Pushing screen: [object ScreenBase] to layer: NOPE",
                                   "[INFO][ScreenManager] Queueing screen: [object ScreenBase]to layer: NOPE",
                                   "[INFO][ScreenManager] Popping screen: null from layer: NOPE",
                                   "[INFO][ScreenManager] Popping all screens from layer: NOPE",
                                   "[INFO][ScreenManager] Swapping screen: [object ScreenBase] on layer: NOPE",
                                   "[INFO][ScreenManager] Swapping screen: null with [object ScreenBase] on layer: NOPE"));
    EXPECT_FALSE(called);
    EXPECT_TRUE(s->layerName.empty());
    EXPECT_EQ(s->parent(), nullptr);
}

TEST_F(ScreenManagerTest, CallbackOfAnOrdinaryScreenRunsBeforeTheScreenIsOnTheLayer)
{
    const auto s = screen("s");
    // Starts at 99 so that a callback that never ran could not pass for the expected stack size of
    // 0.
    std::size_t stackDuringCallback = 99;
    int calls = 0;
    manager().pushScreen(GAME, s, [&](const ScreenManager::Screen& given) {
        EXPECT_EQ(given, s);
        // The layer name is already set when the callback runs, although the layer's stack is
        // still empty, so a callback may read the name but cannot find the screen on its layer
        // yet.
        EXPECT_EQ(given->layerName, GAME);
        stackDuringCallback = layer(GAME)->screens().size();
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stackDuringCallback, 0u);
}

TEST_F(ScreenManagerTest, OnlyTheTopmostLayerThatWantsABackdropShowsOne)
{
    const auto menu = screen("menu");
    menu->isModal = true;
    const auto dialog = screen("dialog");
    dialog->isModal = true;
    manager().pushScreen("SCREEN_LAYER_MENU", menu);
    ASSERT_NE(layer("SCREEN_LAYER_MENU")->modal(), nullptr);
    // The default backdrop: the screen's size, default colour and alpha, the lowest child.
    const auto backdrop = std::dynamic_pointer_cast<ModalBackdrop>(layer("SCREEN_LAYER_MENU")->modal());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(layer("SCREEN_LAYER_MENU")->getChildAt(0), backdrop);
    EXPECT_EQ(backdrop->width(), 1280);
    EXPECT_EQ(backdrop->height(), 800);
    EXPECT_EQ(backdrop->color(), 0x000000u);
    EXPECT_DOUBLE_EQ(backdrop->alpha(), 0.5);

    manager().pushScreen(DIALOG, dialog);
    // The menu still wants a backdrop, but the dialog layer lies above it and takes over, so the
    // lower one is removed.
    EXPECT_EQ(layer("SCREEN_LAYER_MENU")->modal(), nullptr);
    EXPECT_NE(layer(DIALOG)->modal(), nullptr);
    EXPECT_EQ(manager().getTopModalLayerName(), DIALOG);

    // A non-modal screen over the modal dialog keeps the backdrop: the bottom screen decides.
    manager().pushScreen(DIALOG, screen("plain"));
    EXPECT_NE(layer(DIALOG)->modal(), nullptr);
    // Takes off just the plain screen, which leaves the modal dialog alone on its layer for the
    // next pop.
    manager().popScreen(DIALOG);

    // Emptying the higher layer gives the backdrop back to the lower one at once.
    manager().popScreen(DIALOG);
    EXPECT_EQ(layer(DIALOG)->modal(), nullptr);
    EXPECT_NE(layer("SCREEN_LAYER_MENU")->modal(), nullptr);

    // A non-modal bottom screen under a modal one asks for none.
    manager().popAllScreens("SCREEN_LAYER_MENU");
    const auto modalOnTop = screen("modalOnTop");
    modalOnTop->isModal = true;
    manager().pushScreen(GAME, screen("plainBottom"));
    manager().pushScreen(GAME, modalOnTop);
    EXPECT_EQ(layer(GAME)->modal(), nullptr);
    // The bottom screen decides for its layer: the stack is plainBottom, then modalOnTop, so the
    // game layer asks for nothing. With the menu layer emptied, no layer is left that wants a
    // backdrop.
    EXPECT_EQ(manager().getTopModalLayerName(), std::nullopt);
}

TEST_F(ScreenManagerTest, TouchLockBlocksTouchesBelowTheBlockerAndGivesTheBackdropBack)
{
    const auto dialog = screen("dialog");
    dialog->isModal = true;
    manager().pushScreen(DIALOG, dialog);

    // The argument tells whether the lock can be seen: false gives a backdrop with alpha 0, true
    // one with alpha 0.5.
    manager().enableTouchLock(false);
    EXPECT_EQ(manager().getTopModalLayerName(), BLOCKER);
    EXPECT_EQ(layer(DIALOG)->modal(), nullptr);
    const auto lock = layer(BLOCKER)->modal();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->alpha(), 0);
    // Invisible, and still the first thing a touch anywhere on the stage finds.
    EXPECT_EQ(stage->hitTest(Point{640, 400}, true), lock.get());
    EXPECT_EQ(stage->hitTest(Point{5, 795}, true), lock.get());

    // A layer above the blocker that wants a backdrop takes it from the lock.
    const auto system = screen("system");
    system->isModal = true;
    manager().pushScreen(SYSTEM, system);
    EXPECT_EQ(layer(BLOCKER)->modal(), nullptr);
    EXPECT_EQ(manager().getTopModalLayerName(), SYSTEM);
    manager().popScreen(SYSTEM);
    // The lock stayed switched on while the system layer held the backdrop, so it comes back
    // without a second call to enableTouchLock.
    EXPECT_NE(layer(BLOCKER)->modal(), nullptr);

    manager().disableTouchLock();
    EXPECT_EQ(layer(BLOCKER)->modal(), nullptr);
    EXPECT_NE(layer(DIALOG)->modal(), nullptr);
    EXPECT_TRUE(manager().modalVisible());
}

TEST_F(ScreenManagerTest, AResizeRebuildsTheBackdropAndKeepsAnInvisibleLockInvisible)
{
    manager().enableTouchLock(false);
    // The width has to change before the event goes out, since the rebuilt backdrop is expected to
    // measure 1000 and not the earlier 1280.
    stage->setStageWidth(1000);
    tindrel::events::GlobalEventBus::dispatchEventWith(platform::display::Event::RESIZE);
    const auto lock = layer(BLOCKER)->modal();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->width(), 1000);
    EXPECT_EQ(lock->alpha(), 0);

    // Calling this again while the lock is on changes its look in place; no disableTouchLock is
    // needed in between.
    manager().enableTouchLock(true);
    EXPECT_DOUBLE_EQ(layer(BLOCKER)->modal()->alpha(), 0.5);
}

TEST_F(ScreenManagerTest, EachTickUpdatesOnlyTheCurrentScreenOfEachLayer)
{
    const auto covered = screen("covered");
    const auto top = screen("top");
    const auto hud = screen("hud");
    manager().pushScreen(GAME, covered);
    manager().pushScreen(GAME, top);
    manager().pushScreen("SCREEN_LAYER_HUD", hud);
    manager().update(33);
    manager().update(33);
    // A screen buried in its layer's stack gets no updates, whereas the top screens of two
    // different layers both get theirs in the same pass.
    EXPECT_EQ(covered->updates, 0);
    EXPECT_EQ(top->updates, 2);
    EXPECT_EQ(hud->updates, 2);
}

namespace {
/// Runs its action once, on its first update.
class ActingScreen : public RecordingScreen {
  public:
    using RecordingScreen::RecordingScreen;
    void onUpdateBeforeChildren(double deltaTime) override
    {
        RecordingScreen::onUpdateBeforeChildren(deltaTime);
        // The exchange empties the member before the action runs. Later updates then find an empty
        // function and skip it, and an action that leads to another update cannot start itself
        // again.
        if (const auto act = std::exchange(onFirstUpdate, {}))
            act();
    }
    std::function<void()> onFirstUpdate;
};
} // namespace

TEST_F(ScreenManagerTest, AScreenSwappedByAnotherLayersUpdateIsReadWhenItsLayerComesUp)
{
    // The layers are visited in name order, so the dialog layer comes before the game layer.
    const auto leaving = screen("leaving");
    // The half-second fade out keeps the old screen in transition after the swap. With no fade the
    // change would finish inside the swap call, and the test could not tell a leaving screen from
    // a disposed one.
    fades(*leaving, 0, 0.5);
    const auto arriving = screen("arriving");
    const auto dialog = std::make_shared<ActingScreen>("dialog", log);
    // The swap happens in the middle of the manager's pass over the layers. The game layer's
    // current screen must therefore be looked up when its turn comes, not collected beforehand;
    // otherwise leaving would get the update instead of arriving.
    dialog->onFirstUpdate = [&] { manager().swapScreen(GAME, arriving); };
    manager().pushScreen(GAME, leaving);
    manager().pushScreen(DIALOG, dialog);

    manager().update(33);
    EXPECT_EQ(dialog->updates, 1);
    EXPECT_EQ(leaving->updates, 0) << "a leaving screen is no longer updated";
    EXPECT_EQ(arriving->updates, 1) << "the layer's current screen when its turn came";
    EXPECT_FALSE(leaving->isDisposed());
}

namespace {
// Adds no behaviour; its separate type is what lets the class queries tell these screens from
// plain recording ones.
class SpecialScreen : public RecordingScreen {
  public:
    using RecordingScreen::RecordingScreen;
};
} // namespace

TEST_F(ScreenManagerTest, ClassQueriesLookAtStacksAndCurrentScreens)
{
    const auto a = std::make_shared<SpecialScreen>("a", log);
    const auto b = std::make_shared<SpecialScreen>("b", log);
    manager().pushScreen(GAME, a);
    manager().pushScreen(GAME, screen("plain"));
    manager().pushScreen(GAME, b);
    // The result runs from the top of the stack down: pushed as a, plain, b, it comes back as b,
    // a.
    EXPECT_THAT(manager().getAllScreensWithClass<SpecialScreen>(GAME), ElementsAre(b, a));
    // Derived types match too, so asking for the base class finds the whole stack of three.
    EXPECT_EQ(manager().getAllScreensWithClass<ScreenBase>(GAME).size(), 3u);
    EXPECT_TRUE(manager().screenClassIsEnqueuedOnLayer<SpecialScreen>(GAME));
    EXPECT_FALSE(manager().screenClassIsEnqueuedOnLayer<SpecialScreen>(DIALOG));
    EXPECT_TRUE(manager().screenClassIsEnqueued<SpecialScreen>());
    EXPECT_TRUE(manager().isScreenClassVisible<SpecialScreen>());
    // Uncovers the plain screen. Visibility looks at current screens and now fails, while the
    // enqueued query still finds a further down the stack.
    manager().popScreen(GAME);
    EXPECT_FALSE(manager().isScreenClassVisible<SpecialScreen>());
    EXPECT_TRUE(manager().screenClassIsEnqueued<SpecialScreen>());
    EXPECT_EQ(manager().getCurrentScreen("NOPE"), nullptr);
}
