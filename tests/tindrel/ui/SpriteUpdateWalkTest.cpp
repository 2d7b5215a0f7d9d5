/*
 * Drives sprite trees by hand through update() and checks which hooks, delayed calls and tweens
 * run in each tick, and when culling changes. Recording sprites append to one log owned by the
 * fixture, so the order of the whole walk can be compared as a single list. Ticks are given in
 * milliseconds, while delays and tween durations are in seconds. The culling tests reuse the
 * fixture and judge positions against the fake screen of 1280 x 800.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Quad.hpp"
#include "platform/display/Tween.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/ui/SpriteTestSupport.hpp"

namespace tindrel::ui {
namespace {

using platform::display::Quad;
using platform::display::Rectangle;
using platform::display::Tween;
using platform::runtime::Function;
using platform::runtime::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A sprite that writes "name<" and "name>" into a shared log from its hooks and can run an
/// action from its before-children hook.
class Recorder : public SpriteBase {
  public:
    // The log is held by reference and shared by all recorders of a test, so it must outlive them.
    Recorder(std::string tag, std::vector<std::string>& log) : _tag(std::move(tag)), _log(log) {}
    void onUpdateBeforeChildren(double deltaTime) override
    {
        _log.push_back(_tag + "<");
        // Runs after the "<" entry is logged and before the base hook, so tree changes made here
        // happen in the middle of the parent's walk over its children.
        if (onBefore)
            onBefore();
        SpriteBase::onUpdateBeforeChildren(deltaTime);
    }
    void onUpdateAfterChildren(double deltaTime) override
    {
        _log.push_back(_tag + ">");
        SpriteBase::onUpdateAfterChildren(deltaTime);
    }
    std::function<void()> onBefore;

  private:
    std::string _tag;
    std::vector<std::string>& _log;
};

/// An extra updatable that counts its hooks.
struct Counter : ISpriteUpdatable {
    void onUpdateBeforeChildren(double) override { ++before; }
    void onUpdateAfterChildren(double) override { ++after; }
    int before = 0;
    int after = 0;
};

// The test framework builds a new fixture for each test, so the log starts empty and the fakes are
// installed afresh every time.
class SpriteUpdateWalkTest : public ::testing::Test {
  protected:
    std::shared_ptr<Recorder> make(const std::string& tag) { return std::make_shared<Recorder>(tag, log); }

    std::vector<std::string> log;
    testing::SpriteEnvironment env;
};

TEST_F(SpriteUpdateWalkTest, HooksRunParentsAroundChildrenInChildOrder)
{
    auto s = make("S");
    auto a = make("A");
    auto a1 = make("A1");
    auto b = make("B");
    s->addChild(a);
    a->addChild(a1);
    s->addChild(std::make_shared<Quad>(1, 1)); // not updatable: passed over
    s->addChild(b);

    s->update(33);
    EXPECT_THAT(log, ElementsAre("S<", "A<", "A1<", "A1>", "A>", "B<", "B>", "S>"));
}

TEST_F(SpriteUpdateWalkTest, PausedAndNonUpdatingSubtreesStandStill)
{
    auto s = make("S");
    auto c = make("C");
    auto c1 = make("C1");
    auto d = make("D");
    s->addChild(c);
    c->addChild(c1);
    s->addChild(d);
    int fired = 0;
    // 0.05 s is less than the 100 ms ticks below, so a single tick that reaches C1 is enough to
    // fire it.
    c1->delayCall(0.05, Function::keyed(c1.get(), "fire", [&] { ++fired; }));

    c->setPaused(true);
    EXPECT_TRUE(c1->paused()); // passed on to sprite children
    s->update(100);
    EXPECT_THAT(log, ElementsAre("S<", "D<", "D>", "S>"));
    EXPECT_EQ(fired, 0);

    c->setPaused(false);
    log.clear();
    // D's entries show that a paused sibling does not stop the walk. The call fires now and not
    // before, because the earlier 100 ms never reached C1's timers.
    s->update(100);
    EXPECT_THAT(log, ElementsAre("S<", "C<", "C1<", "C1>", "C>", "D<", "D>", "S>"));
    EXPECT_EQ(fired, 1);

    // "doUpdate": false skips the subtree, and a direct update too.
    d->setupFromLayout(Value::parse(R"({"id": "d", "doUpdate": false})"));
    log.clear();
    s->update(100);
    // S's walk already passes D over; the direct call would add "D<" and "D>" to the log if the
    // flag were honoured by the parent alone.
    d->update(100);
    EXPECT_THAT(log, ElementsAre("S<", "C<", "C1<", "C1>", "C>", "S>"));
}

TEST_F(SpriteUpdateWalkTest, RemovalDuringTheWalkDoesNotSkipTheNextSibling)
{
    auto s = make("S");
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    s->addChild(a);
    s->addChild(b);
    s->addChild(c);
    // A leaves the child list while S is walking it. An index-based walk would then find B in A's
    // old place and step past it. The local pointer keeps A alive, and A still gets its closing
    // hook.
    a->onBefore = [&] { a->removeFromParent(); };

    s->update(33);
    EXPECT_THAT(log, ElementsAre("S<", "A<", "A>", "B<", "B>", "C<", "C>", "S>"));
}

TEST_F(SpriteUpdateWalkTest, ASiblingAddedDuringTheWalkWaitsForTheNextTick)
{
    auto s = make("S");
    auto a = make("A");
    auto late = make("L");
    s->addChild(a);
    a->onBefore = [&] {
        // Without this guard the second tick would add L again.
        if (!late->parent())
            s->addChild(late);
    };

    s->update(33);
    EXPECT_THAT(log, ElementsAre("S<", "A<", "A>", "S>"));
    log.clear();
    s->update(33);
    EXPECT_THAT(log, ElementsAre("S<", "A<", "A>", "L<", "L>", "S>"));
}

TEST_F(SpriteUpdateWalkTest, DelayCallFiresOnceInTheTickThatReachesItsDelay)
{
    auto sprite = std::make_shared<SpriteBase>();
    std::vector<int> firedInTick;
    int tick = 0;
    const auto tween = sprite->delayCall(0.5, Function::keyed(sprite.get(), "f", [&] { firedInTick.push_back(tick); }));
    EXPECT_TRUE(sprite->hasAnimatable(tween.get()));

    // Each tick adds 0.1 s, so 0.5 s is reached in tick 5. Ticks 6 to 8 are there to catch a
    // second firing.
    for (tick = 1; tick <= 8; ++tick)
        sprite->update(100);
    EXPECT_THAT(firedInTick, ElementsAre(5));
    EXPECT_FALSE(sprite->hasAnimatable(tween.get()));
}

TEST_F(SpriteUpdateWalkTest, DelayCallPassesItsArguments)
{
    auto sprite = std::make_shared<SpriteBase>();
    platform::runtime::ValueList received;
    // The argument list is bound when the call is scheduled and handed to the function when the
    // delay runs out, here in a single 100 ms tick.
    sprite->delayCall(0.1,
                      platform::display::AnimationCallback(
                          platform::display::AnimationCallback::WithArgs::keyed(
                              sprite.get(), "args", [&](const platform::runtime::ValueList& args) { received = args; }),
                          {Value(1), Value("two")}));
    sprite->update(100);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], Value("two"));

    // A removed delayed call is cancelled.
    int calls = 0;
    const auto cancelled = sprite->delayCall(0.1, Function::keyed(sprite.get(), "c", [&] { ++calls; }));
    // Cancelling is done by taking off the tween that delayCall returned; the 200 ms tick
    // afterwards is twice its delay.
    sprite->removeAnimatable(cancelled.get());
    sprite->update(200);
    EXPECT_EQ(calls, 0);
}

TEST_F(SpriteUpdateWalkTest, ADelayedCallThatOutlivesItsSpriteDoesNothing)
{
    auto sprite = std::make_shared<SpriteBase>();
    int calls = 0;
    const auto tween = sprite->delayCall(0.1, Function::keyed(sprite.get(), "f", [&] { ++calls; }));
    // This drops the test's own reference to the sprite, while the local tween lives on. Advancing
    // it by hand for 1 s passes the 0.1 s delay, yet the function keyed to the dead sprite must
    // not run.
    sprite.reset();
    tween->advanceTime(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(SpriteUpdateWalkTest, AFollowUpTweenRunsOnTheSpriteFromTheNextTick)
{
    auto sprite = std::make_shared<SpriteBase>();
    auto target = std::make_shared<Quad>(10, 10);
    auto first = std::make_shared<Tween>(target, 0.1);
    first->animate("x", 10);
    auto second = std::make_shared<Tween>(target, 0.1);
    second->animate("x", 30);
    // The follow-up is never added by the test itself; the sprite takes it on when the first tween
    // completes.
    first->setNextTween(second);
    sprite->addAnimatable(first);
    sprite->addAnimatable(first); // once only

    sprite->update(100);
    EXPECT_EQ(target->x(), 10);
    EXPECT_FALSE(sprite->hasAnimatable(first.get()));
    EXPECT_TRUE(sprite->hasAnimatable(second.get()));
    // The second tween starts from the x of 10 that the first one left. Half of its 0.1 s gives 10
    // + (30 - 10) * 0.5 = 20, which also shows that it used up no time in the tick before.
    sprite->update(50);
    EXPECT_EQ(target->x(), 20);
    sprite->update(50);
    EXPECT_EQ(target->x(), 30);
    EXPECT_FALSE(sprite->hasAnimatable(second.get()));
}

TEST_F(SpriteUpdateWalkTest, ExtraUpdatablesRideOnTheHooksUntilRemoved)
{
    auto sprite = std::make_shared<SpriteBase>();
    auto counter = std::make_shared<Counter>();
    sprite->addUpdateable(counter);
    // Adding the same object twice registers it once; otherwise both counts would be 2 after one
    // tick.
    sprite->addUpdateable(counter);
    sprite->update(10);
    EXPECT_EQ(counter->before, 1);
    EXPECT_EQ(counter->after, 1);

    // Marked now, taken off at the next after-children hook (its before hook still runs).
    sprite->removeUpdateable(counter.get());
    sprite->update(10);
    EXPECT_EQ(counter->before, 2);
    EXPECT_EQ(counter->after, 1);
    sprite->update(10);
    EXPECT_EQ(counter->before, 2);

    // An updatable that was removed can be added again, and both of its hooks resume with the next
    // tick.
    sprite->addUpdateable(counter);
    sprite->update(10);
    EXPECT_EQ(counter->before, 3);
    EXPECT_EQ(counter->after, 2);
}

class CullingTest : public SpriteUpdateWalkTest {
  protected:
    // The quad gives the sprite its 100 x 100 bounds, while the empty inner sprite shows whether
    // the culled state is passed down.
    CullingTest()
    {
        root->addChild(sprite);
        sprite->addChild(std::make_shared<Quad>(100, 100));
        sprite->addChild(inner);
        sprite->setDoCull(true);
    }
    std::shared_ptr<SpriteBase> root = std::make_shared<SpriteBase>();
    std::shared_ptr<SpriteBase> sprite = std::make_shared<SpriteBase>();
    std::shared_ptr<SpriteBase> inner = std::make_shared<SpriteBase>();
};

TEST_F(CullingTest, BoundsThatOnlyTouchTheScreenAreCulledAndOnePixelInUnculls)
{
    sprite->setX(-100); // right edge exactly at 0
    root->update(33);
    EXPECT_TRUE(sprite->isCulled());
    EXPECT_TRUE(inner->isCulled());
    EXPECT_FALSE(sprite->hasVisibleArea());

    // The bounds now span -99 to 1, overlapping the screen by one pixel; at -100 they ended at 0
    // with no overlap.
    sprite->setX(-99);
    root->update(33);
    EXPECT_FALSE(sprite->isCulled());
    EXPECT_FALSE(inner->isCulled());
    EXPECT_TRUE(sprite->hasVisibleArea());

    sprite->setPosition({0, 800}); // below the screen
    root->update(33);
    EXPECT_TRUE(sprite->isCulled());
    // Switching the test off freezes the last result: the sprite stays culled although it is back
    // on screen at y 0.
    sprite->setDoCull(false);
    sprite->setY(0);
    root->update(33);
    EXPECT_TRUE(sprite->isCulled()); // no test without "cull"
}

TEST_F(CullingTest, ACullRectangleThatTouchesAnEdgeCountsAsOnScreen)
{
    sprite->setCullRect(Rectangle{0, 0, 10, 10});
    EXPECT_EQ(sprite->cullRect(), (Rectangle{0, 0, 10, 10}));
    sprite->setX(-10);
    root->update(33);
    EXPECT_FALSE(sprite->isCulled());
    // The rectangle now spans -11 to -1 and is clear of the edge. The quad itself would still
    // reach x 89, so this shows that the rectangle replaces the bounds in the test.
    sprite->setX(-11);
    root->update(33);
    EXPECT_TRUE(sprite->isCulled());
    // Touching the right edge counts too: the rectangle spans 1280 to 1290 on a screen that ends
    // at 1280.
    sprite->setX(1280);
    root->update(33);
    EXPECT_FALSE(sprite->isCulled());

    sprite->setCullRect(std::nullopt);
    // An unset rectangle is reported with a NaN x. NaN is unequal even to itself, so it has to be
    // checked with isnan.
    EXPECT_TRUE(std::isnan(sprite->cullRect().x));
    root->update(33); // the bounds now: 1280..1380, off the screen
    EXPECT_TRUE(sprite->isCulled());
}

TEST_F(CullingTest, InsertionTakesTheParentsCulledState)
{
    // No tick runs in this test, so the state has to be copied by addChild itself.
    sprite->cull();
    auto newcomer = std::make_shared<SpriteBase>();
    sprite->addChild(newcomer);
    EXPECT_TRUE(newcomer->isCulled());
    // Adding to root moves the newcomer out of the culled sprite, and it takes over root's
    // unculled state.
    root->addChild(newcomer);
    EXPECT_FALSE(newcomer->isCulled());
}

} // namespace
} // namespace tindrel::ui
