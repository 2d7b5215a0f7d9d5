/*
 * Checks how a container orders, moves, announces and measures its children, using real display
 * objects and no mocks. Several tests build a small tree, hang a Log on some of its objects, then
 * change the tree or send an event and compare the recorded lines with the exact sequence
 * expected. The tests on bounds measure one tree in several coordinate spaces and compare the
 * result with worked numbers, with a twin tree that was never measured before, or with corners
 * carried over one by one. Each test makes its own objects, so no state passes between them and
 * they may run in any order.
 */
#include "platform/display/DisplayObjectContainer.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/display/Image.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Error.hpp"

using namespace platform::display;
using platform::runtime::Error;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// The fixed 10 x 10 size matters where these quads are measured. Names need not be unique, and a
// quad made without this helper shows up in the lists below with an empty name.
std::shared_ptr<Quad> named(const std::string& name)
{
    auto q = std::make_shared<Quad>(10, 10);
    q->setName(name);
    return q;
}

// Goes through numChildren and getChildAt, as a caller would, so the result is the order from
// index 0 upwards that the container shows to the outside.
std::vector<std::string> names(const DisplayObjectContainer& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.numChildren(); ++i)
        out.push_back(c.getChildAt(i)->name());
    return out;
}

/// Records "<owner>:<event type>" for every event it is registered for.
struct Log {
    // In order of arrival across all objects this log listens to, which is what lets a test check
    // the order between objects. Tests clear it between steps.
    std::vector<std::string> lines;
    // The listener keeps a plain pointer to this log, so the log has to stay alive and in place
    // for as long as the object can still send events of that type.
    void listen(DisplayObject& d, const std::string& type, const std::string& who)
    {
        // The key joins the log's address with owner and type, for example "leafpoke", so that
        // every registration made on one log in these tests has a key of its own.
        d.addEventListener(type, EventListener::keyed(this, who + type, [this, who](Event& e) {
                               lines.push_back(who + ":" + e.type());
                           }));
    }
};

} // namespace

// Follows one list through inserts, moves and removals, checking the whole order after the steps
// that could disturb the neighbours.
TEST(DisplayObjectContainerTest, ChildOrderOperations)
{
    auto c = std::make_shared<DisplayObjectContainer>();
    c->addChild(named("a"));
    c->addChild(named("b"));
    c->addChildAt(named("c"), 0);
    // Index 3 equals the number of children at this point, which is still a valid place to insert:
    // it appends.
    c->addChildAt(named("b"), 3); // a second "b" at the end
    EXPECT_THAT(names(*c), ElementsAre("c", "a", "b", "b"));
    EXPECT_EQ(c->getChildByName("b"), c->getChildAt(2)); // the first of that name
    EXPECT_EQ(c->getChildByName("zz"), nullptr);

    const auto a = c->getChildAt(1);
    // The index is the place the child has afterwards. Taking "a" out of c, a, b, b leaves c, b,
    // b, and position 3 is then the end.
    c->setChildIndex(a.get(), 3);
    EXPECT_THAT(names(*c), ElementsAre("c", "b", "b", "a"));
    EXPECT_EQ(c->getChildIndex(a.get()), 3);
    c->addChildAt(a, 0); // already a child: moves
    EXPECT_THAT(names(*c), ElementsAre("a", "c", "b", "b"));

    EXPECT_EQ(c->removeChildAt(1)->name(), "c");
    EXPECT_EQ(c->removeChild(a.get()), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->removeChild(a.get()), nullptr); // no longer a child: nothing happens
    EXPECT_THAT(names(*c), ElementsAre("b", "b"));

    for (const char* n : {"x", "y", "z"})
        c->addChild(named(n));
    // Both ends of the range are included: from b, b, x, y, z the indices 1, 2 and 3 go, which
    // leaves b and z.
    c->removeChildren(1, 3);
    EXPECT_THAT(names(*c), ElementsAre("b", "z"));
    // Without arguments the range covers the whole list.
    c->removeChildren();
    EXPECT_EQ(c->numChildren(), 0);
}

// Equal widths must keep their relative order, so the sort has to be stable. Widths 3, 1, 2, 1, 3
// at indices 0 to 4 come out as indices 1, 3, 2, 0, 4: the two quads of width 1 and the two of
// width 3 each stay in the order they were added.
TEST(DisplayObjectContainerTest, SortingChildrenKeepsTheOrderOfEqualOnes)
{
    DisplayObjectContainer container;
    std::vector<std::shared_ptr<Quad>> quads;
    // addChild hands the child back as a plain display object. The cast down is valid because each
    // of them was made as a Quad on this very line.
    for (double width : {3, 1, 2, 1, 3})
        quads.push_back(std::static_pointer_cast<Quad>(container.addChild(std::make_shared<Quad>(width, 1))));
    container.sortChildren([](const DisplayObject& a, const DisplayObject& b) { return a.width() < b.width(); });
    std::vector<DisplayObject*> order;
    for (int i = 0; i < container.numChildren(); ++i)
        order.push_back(container.getChildAt(i).get());
    EXPECT_THAT(order, ElementsAre(quads[1].get(), quads[3].get(), quads[2].get(), quads[0].get(), quads[4].get()));
    // Looking up an index must agree with the new order too: the first quad, added at 0, now
    // stands behind the three narrower ones.
    EXPECT_EQ(container.getChildIndex(quads[0].get()), 3);
}

// The texts are compared in full, so rewording a message breaks this test. The container holds one
// child throughout, which makes 0 the one valid index for reading and removing, and 0 or 1 the
// valid ones for inserting.
TEST(DisplayObjectContainerTest, BadChildOperationsFailWithTheirTexts)
{
    auto c = std::make_shared<DisplayObjectContainer>();
    auto inner = std::make_shared<DisplayObjectContainer>();
    c->addChild(inner);
    EXPECT_THAT([&] { c->addChildAt(named("q"), 2); }, ThrowsMessage<Error>(StrEq("Invalid child index [2]")));
    EXPECT_THAT([&] { c->getChildAt(-1); }, ThrowsMessage<Error>(StrEq("Invalid child index [-1]")));
    EXPECT_THAT([&] { c->removeChildAt(1); }, ThrowsMessage<Error>(StrEq("Invalid child index [1]")));
    // The container already holds inner, so this would close a loop in which each is the parent of
    // the other, and walking up to the root would never end.
    EXPECT_THAT([&] { inner->addChild(c); },
                ThrowsMessage<Error>(StrEq("An object cannot be added as a child to itself or one of its children")));
    EXPECT_THAT([&] { c->addChild(c); },
                ThrowsMessage<Error>(StrEq("An object cannot be added as a child to itself or one of its children")));
    const auto stranger = named("s");
    // The index 0 is valid here, so it is the unknown child alone that makes the call fail.
    EXPECT_THAT([&] { c->setChildIndex(stranger.get(), 0); },
                ThrowsMessage<Error>(StrEq("Not a child of this container")));
}

// Fixes both who hears a change and in which order. The leaf hears no "added" or "removed", since
// those start at the object that was moved and go upwards, while the two stage notices go down
// through everything below it.
TEST(DisplayObjectContainerTest, AddingAndRemovingSendNoticesToTheSubtreeOnTheStage)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto branch = std::make_shared<DisplayObjectContainer>();
    auto leaf = named("leaf");
    // Joined before any listener exists, so this step leaves nothing in the log.
    branch->addChild(leaf);
    Log log;
    for (const auto& type : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE}) {
        log.listen(*stage, type, "stage");
        log.listen(*branch, type, "branch");
        log.listen(*leaf, type, "leaf");
    }
    log.lines.clear();

    stage->addChild(branch);
    // "added" bubbles from the branch; "addedToStage" reaches the whole subtree, parents first.
    EXPECT_THAT(log.lines, ElementsAre("branch:added", "stage:added", "branch:addedToStage", "leaf:addedToStage"));

    log.lines.clear();
    auto other = std::make_shared<DisplayObjectContainer>(); // not on a stage
    // Adding to a new parent first takes the branch out of the old one, so all the notices of the
    // removal come before the new "added". That last one has one line, as the new parent has no
    // listener, and no stage notice follows because the new parent is not on a stage.
    other->addChild(branch);
    EXPECT_THAT(log.lines, ElementsAre("branch:removed", "stage:removed", "branch:removedFromStage",
                                       "leaf:removedFromStage", "branch:added"));
    EXPECT_EQ(stage->numChildren(), 0);
}

// Listeners run in the middle of a tree change, so the container cannot rely on an index or a
// parent it looked up before sending a notice. Two cases are covered: a sibling vanishing during a
// removal, and the child itself moving away during an insert.
TEST(DisplayObjectContainerTest, ListenersMayChangeTheTreeWhileANoticeIsSent)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto a = named("a");
    auto b = named("b");
    auto c = named("c");
    stage->addChild(a);
    stage->addChild(b);
    stage->addChild(c);
    // Only its address is used, as part of the listener keys.
    int owner = 0;
    // When b is removed, its listener removes a as well: b must still come out, a with it.
    b->addEventListener(Event::REMOVED, EventListener::keyed(&owner, "chain", [&](Event&) { a->removeFromParent(); }));
    // The children are a, b, c and b has index 1. Once the listener has taken a out, b stands at 0
    // and c at 1, so removing by the old index would take out c and leave b behind.
    stage->removeChildAt(1);
    EXPECT_THAT(names(*stage), ElementsAre("c"));
    EXPECT_EQ(b->parent(), nullptr);

    // A child added during its own "added" elsewhere ends up there, with no stage notice here.
    auto elsewhere = std::make_shared<DisplayObjectContainer>();
    bool sawStage = false;
    b->addEventListener(Event::ADDED, EventListener::keyed(&owner, "move", [&](Event& e) {
                            // The move sends "added" for b a second time, now with the other
                            // container as parent. Checking the parent keeps the listener from
                            // moving b again on that nested notice.
                            if (e.target() == b.get() && b->parent() == stage.get())
                                elsewhere->addChild(b);
                        }));
    b->addEventListener(Event::ADDED_TO_STAGE, EventListener::keyed(&owner, "stage", [&](Event&) { sawStage = true; }));
    // When the "added" notice returns, b already belongs to the other container, which is on no
    // stage. The insert has to notice this before it goes on to "addedToStage", or b would be told
    // of a stage it has left.
    stage->addChild(b);
    EXPECT_EQ(b->parent(), elsewhere.get());
    EXPECT_THAT(names(*stage), ElementsAre("c"));
    EXPECT_FALSE(sawStage);
}

// Guards the rule that addChild hands over to the virtual addChildAt. If it put the child into the
// list directly, a subclass that redirects its children would miss those that are appended, and
// the count here would stay 0.
TEST(DisplayObjectContainerTest, ChildOperationsGoThroughTheOverridableInsert)
{
    // Containers that keep their content elsewhere override the child operations; appending
    // must reach the overridden insert.
    struct Counting : DisplayObjectContainer {
        int inserts = 0;
        std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index) override
        {
            ++inserts;
            // The base class still does the real insert, so the container behaves as usual apart
            // from the count.
            return DisplayObjectContainer::addChildAt(std::move(child), index);
        }
    };
    auto c = std::make_shared<Counting>();
    c->addChild(named("a"));
    c->addChild(named("b"));
    EXPECT_EQ(c->inserts, 2);
}

// Sends the same event through leaf, middle and stage four times and changes just the mode between
// the rounds. The middle object has two listeners, which is what tells stopping at this object
// apart from stopping at once.
TEST(DisplayObjectContainerTest, BubblingTravelsUpTheTreeAndStopsAsAsked)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto middle = std::make_shared<DisplayObjectContainer>();
    auto leaf = named("leaf");
    stage->addChild(middle);
    middle->addChild(leaf);
    Log log;
    log.listen(*leaf, "poke", "leaf");
    log.listen(*stage, "poke", "stage");
    int owner = 0;
    // Captured by reference, so a new value takes effect at the next dispatch without registering
    // the listener again.
    std::string mode;
    std::vector<EventDispatcher*> currentTargets;
    middle->addEventListener("poke", EventListener::keyed(&owner, "first", [&](Event& e) {
                                 log.lines.push_back("middle1");
                                 // The current target changes as the event climbs, so it has to be
                                 // noted during the call. The target checked next stays the leaf
                                 // all the way up.
                                 currentTargets.push_back(e.currentTarget());
                                 EXPECT_EQ(e.target(), leaf.get());
                                 if (mode == "stop")
                                     e.stopPropagation();
                                 if (mode == "stopNow")
                                     e.stopImmediatePropagation();
                             }));
    // Registered after the listener above and therefore called after it, which the expected orders
    // below depend on.
    log.listen(*middle, "poke", "middle2");

    leaf->dispatchEventWith("poke", true);
    EXPECT_THAT(log.lines, ElementsAre("leaf:poke", "middle1", "middle2:poke", "stage:poke"));
    EXPECT_EQ(currentTargets.back(), middle.get());

    log.lines.clear();
    mode = "stop"; // the rest of this object's listeners still run, nothing above
    leaf->dispatchEventWith("poke", true);
    EXPECT_THAT(log.lines, ElementsAre("leaf:poke", "middle1", "middle2:poke"));

    log.lines.clear();
    mode = "stopNow"; // not even the rest of this object's listeners
    leaf->dispatchEventWith("poke", true);
    EXPECT_THAT(log.lines, ElementsAre("leaf:poke", "middle1"));

    log.lines.clear();
    mode = "";
    leaf->dispatchEventWith("poke", false); // not bubbling: the leaf only
    EXPECT_THAT(log.lines, ElementsAre("leaf:poke"));
}

// The path to the root is settled when the event is sent, so a listener that takes the tree apart
// does not change who hears it. The stage still gets the event although the object linking it to
// the leaf is gone by then.
TEST(DisplayObjectContainerTest, TheBubblingChainIsTheOneOfTheMomentTheEventWasSent)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto middle = std::make_shared<DisplayObjectContainer>();
    auto leaf = named("leaf");
    stage->addChild(middle);
    middle->addChild(leaf);
    Log log;
    int owner = 0;
    // The leaf's listener takes the middle off the stage and drops the last reference to it.
    leaf->addEventListener("poke", EventListener::keyed(&owner, "cut", [&](Event&) {
                               // The stage and the local variable each hold a reference to the
                               // middle. Both must go, or the test would not show that dispatching
                               // copes with an ancestor released on the way.
                               middle->removeFromParent();
                               middle.reset();
                           }));
    log.listen(*stage, "poke", "stage");
    leaf->dispatchEventWith("poke", true);
    EXPECT_THAT(log.lines, ElementsAre("stage:poke"));
}

// Disposing the outermost container must reach the whole subtree, cut the links between parents
// and children and let go of the objects. Running it again on the emptied container must do no
// harm.
TEST(DisplayObjectContainerTest, DisposeReleasesChildrenAndListenersAndMayRunTwice)
{
    auto c = std::make_shared<DisplayObjectContainer>();
    auto inner = std::make_shared<DisplayObjectContainer>();
    auto leaf = named("leaf");
    inner->addChild(leaf);
    c->addChild(inner);
    Log log;
    log.listen(*leaf, "poke", "leaf");
    // A weak reference does not keep the leaf alive. With the local pointer reset on the next
    // line, the inner container is its one owner, so expiry proves that the container released it.
    const std::weak_ptr<DisplayObject> watch = leaf;
    leaf.reset();

    c->dispose();
    EXPECT_TRUE(c->isDisposed());
    EXPECT_TRUE(inner->isDisposed());
    EXPECT_EQ(c->numChildren(), 0);
    EXPECT_EQ(inner->parent(), nullptr);
    EXPECT_TRUE(watch.expired()); // only the tree held it
    EXPECT_FALSE(inner->hasEventListener("poke"));
    c->dispose();
    // The inner container has neither a parent nor children left at this point, so this checks
    // that detaching a disposed object is accepted as well.
    inner->removeFromParent(true);
    EXPECT_TRUE(c->isDisposed());
}

// The enter-frame notice goes to a list of receivers drawn up before the first listener runs.
// Changes to the tree made by a listener therefore show from the next frame on.
TEST(DisplayObjectContainerTest, BroadcastsCollectTheirReceiversFirst)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto a = named("a");
    auto b = named("b");
    stage->addChild(a);
    stage->addChild(b);
    Log log;
    int owner = 0;
    // a takes b off the stage during the enter-frame notice: b was collected, so it still
    // hears this one, and nothing breaks.
    a->addEventListener(Event::ENTER_FRAME, EventListener::keyed(&owner, "a", [&](Event& e) {
                            // The event carries the time passed to advanceTime, and to_string
                            // writes six decimals, hence "0.500000" for 0.5.
                            log.lines.push_back("a:" + std::to_string(e.data().toNumber()));
                            b->removeFromParent();
                            e.stopImmediatePropagation(); // stops nobody else: each receiver has its own record
                        }));
    log.listen(*b, Event::ENTER_FRAME, "b");
    stage->advanceTime(0.5);
    EXPECT_THAT(log.lines, ElementsAre("a:0.500000", "b:enterFrame"));
    log.lines.clear();
    // The receivers are collected anew for each frame. Now b is off the stage and hears nothing,
    // while a still gets the new time.
    stage->advanceTime(0.25);
    EXPECT_THAT(log.lines, ElementsAre("a:0.250000"));
}

// The listeners sit at the two ends of the joined tree, and the objects between them, middle,
// branch and twig, have none. A check that looked just at the moved object and its direct
// neighbours would wrongly find nobody listening.
TEST(DisplayObjectContainerTest, NoticesReachListenersThatOnlyAnAncestorOrADescendantHas)
{
    // Adding and removing skip notices no one can hear: a listener far up the bubbling chain or
    // deep in the moved subtree must still hear its own.
    auto stage = std::make_shared<Stage>(100, 100);
    auto top = std::make_shared<DisplayObjectContainer>();
    auto middle = std::make_shared<DisplayObjectContainer>();
    stage->addChild(top);
    top->addChild(middle);
    auto branch = std::make_shared<DisplayObjectContainer>();
    auto twig = std::make_shared<DisplayObjectContainer>();
    auto leaf = named("leaf");
    branch->addChild(twig);
    twig->addChild(leaf);
    Log log;
    log.listen(*top, Event::ADDED, "top");
    log.listen(*top, Event::REMOVED, "top");
    log.listen(*leaf, Event::ADDED_TO_STAGE, "leaf");
    log.listen(*leaf, Event::REMOVED_FROM_STAGE, "leaf");

    // "added" starts at the branch and climbs past the middle to top, whereas "addedToStage" goes
    // down past the twig to the leaf.
    middle->addChild(branch);
    EXPECT_THAT(log.lines, ElementsAre("top:added", "leaf:addedToStage"));
    log.lines.clear();
    middle->removeChild(branch.get());
    EXPECT_THAT(log.lines, ElementsAre("top:removed", "leaf:removedFromStage"));

    // Off the stage a subtree listener hears nothing of the stage; nobody listening, nothing sent.
    log.lines.clear();
    // This container is on no stage and has no ancestor that listens, so neither the leaf's stage
    // listeners nor those on top have anything to hear.
    auto loose = std::make_shared<DisplayObjectContainer>();
    loose->addChild(branch);
    loose->removeChild(branch.get());
    twig->addChild(named("quiet"));
    EXPECT_TRUE(log.lines.empty());
}

// Asks how large a container would be without one child. Taking the child out and putting it back
// would give the same numbers but would send notices, so the log must stay empty and the order
// unchanged.
TEST(DisplayObjectContainerTest, MeasuringWithoutAChildLeavesItInPlaceAndSendsNothing)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto box = std::make_shared<DisplayObjectContainer>();
    stage->addChild(box);
    box->setX(5);
    auto left = named("left");
    auto wide = std::make_shared<Quad>(300, 5);
    auto right = named("right");
    wide->setX(20);
    right->setX(40);
    box->addChild(left);
    box->addChild(wide);
    box->addChild(right);
    Log log;
    for (const auto& type : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE}) {
        log.listen(*box, type, "box");
        log.listen(*wide, type, "wide");
    }

    // Left covers x 0 to 10 and right 40 to 50, which makes 50 x 10. The wide quad would have
    // stretched this to 320.
    EXPECT_EQ(box->getBoundsWithout(*wide, box.get()), (Rectangle{0, 0, 50, 10}));
    EXPECT_EQ(box->getBoundsWithout(*wide, stage.get()), (Rectangle{5, 0, 50, 10})); // in any space
    // Wide covers x 20 to 320 and right lies within that, so the box starts at 20. Its height of
    // 10 comes from right, as wide is just 5 high.
    EXPECT_EQ(box->getBoundsWithout(*left, box.get()), (Rectangle{20, 0, 300, 10}));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_THAT(names(*box), ElementsAre("left", "", "right"));
    // Left out only while measured: the whole container measures as before.
    EXPECT_EQ(box->getBounds(box.get()), (Rectangle{0, 0, 320, 10}));
    // A stranger is not left out of anything; the clip rectangle still cuts.
    EXPECT_EQ(box->getBoundsWithout(*named("stranger"), box.get()), (Rectangle{0, 0, 320, 10}));
    box->setClipRect(Rectangle{0, 0, 30, 30});
    // Left and wide together reach from 0 to 320. The clip cuts this at 30, while the height of 10
    // is already inside it.
    EXPECT_EQ(box->getBoundsWithout(*right, box.get()), (Rectangle{0, 0, 30, 10}));

    // Without its only child a container measures as its origin.
    auto single = std::make_shared<DisplayObjectContainer>();
    single->setX(7);
    single->setY(8);
    auto only = named("only");
    single->addChild(only);
    // An empty container still has a place: its origin at (7, 8), with no width or height.
    EXPECT_EQ(single->getBoundsWithout(*only, nullptr), (Rectangle{7, 8, 0, 0}));
}

namespace {

/// Measures itself from a size of its own that the tree knows nothing of, as a text field does.
struct SelfMeasured : DisplayObject {
    // A plain field: writing to it tells no parent that the bounds have changed. A container above
    // must therefore ask this object again each time and cannot rely on a box it kept.
    double size = 6;
    Rectangle getBounds(const DisplayObject* targetSpace) const override
    {
        return getTransformationMatrix(targetSpace).transformRect({0, 0, size, size});
    }
};

/// root > {mid > box > {a, picture, sub > c}, side > measured}, each placed apart.
struct BoundsTree {
    // Before any change the box measures (0, 0, 50, 44) in its own space: a gives 10 x 10, the
    // picture reaches x 50 and c reaches y 44. Placed in mid at (5, 3) and with mid at x 10, it
    // covers (15, 3, 50, 44) in the root.
    std::shared_ptr<DisplayObjectContainer> root = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObjectContainer> mid = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObjectContainer> side = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObjectContainer> box = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<DisplayObjectContainer> sub = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<Quad> a = std::make_shared<Quad>(10, 10);
    std::shared_ptr<Image> picture = std::make_shared<Image>(std::make_shared<NullTexture>(20, 5));
    std::shared_ptr<Quad> c = std::make_shared<Quad>(4, 4);
    std::shared_ptr<SelfMeasured> measured = std::make_shared<SelfMeasured>();

    BoundsTree()
    {
        root->addChild(mid);
        mid->addChild(box);
        mid->setX(10);
        box->setX(5);
        box->setY(3);
        box->addChild(a);
        box->addChild(picture);
        picture->setX(30);
        box->addChild(sub);
        sub->setY(40);
        sub->addChild(c);
        root->addChild(side);
        side->addChild(measured);
        // Left of the origin, so this object sets the left edge of the root's bounds. It has a
        // branch to itself, so side and root are the containers that take it in.
        measured->setX(-8);
    }

    // Own, the parent's and the root's space are given by an object. Top passes null and so takes
    // in the root's own placement too.
    enum class Space { Own, Parent, Root, Top };
    /// Every container's bounds in one kind of space (the box's also without the picture).
    std::vector<Rectangle> measure(Space kind) const
    {
        std::vector<Rectangle> out;
        for (const DisplayObjectContainer* x : {root.get(), mid.get(), box.get(), sub.get(), side.get()}) {
            // The root has no parent, so asking for its parent's space passes null and gives the
            // same as Top.
            const DisplayObject* space = kind == Space::Own      ? x
                                         : kind == Space::Parent ? x->parent()
                                         : kind == Space::Root   ? root.get()
                                                                 : nullptr;
            out.push_back(x->getBounds(space));
        }
        // Some changes take the picture out of the box first. It then counts as a stranger, and
        // the box measures with all it still holds.
        out.push_back(box->getBoundsWithout(*picture, box.get()));
        return out;
    }
};

} // namespace

// Each change is applied to two equal trees: the warm one has been measured before, the cold one
// has not. If the warm one then gives other numbers, it has answered with a box kept from before
// the change.
TEST(DisplayObjectContainerTest, KeptBoundsAreMeasuredAfreshAfterEveryChangeTheyTookIn)
{
    // A tree measured before the change must answer as one that never measured before it.
    const std::vector<std::pair<std::string, std::function<void(BoundsTree&)>>> changes = {
        {"a child moves", [](BoundsTree& t) { t.picture->setX(100); }},
        {"a grandchild is scaled", [](BoundsTree& t) { t.c->setScaleX(3); }},
        {"a grandchild turns", [](BoundsTree& t) { t.c->setRotation(0.5); }},
        {"a pivot moves", [](BoundsTree& t) { t.box->setPivotY(7); }},
        {"an ancestor moves", [](BoundsTree& t) { t.mid->setX(50); }},
        {"an ancestor is scaled", [](BoundsTree& t) { t.mid->setScaleY(2); }},
        {"an image takes the size of a new texture",
         [](BoundsTree& t) {
             // Replaced and then readjusted, so that the picture grows from 20 x 5 to 64 x 64 and
             // the box around it from 50 x 44 to 94 x 64.
             t.picture->setTexture(std::make_shared<NullTexture>(64, 64));
             t.picture->readjustSize();
         }},
        {"an image is sized", [](BoundsTree& t) { t.picture->setWidth(50); }},
        {"a child is added", [](BoundsTree& t) { t.sub->addChild(std::make_shared<Quad>(90, 1)); }},
        {"a child is removed", [](BoundsTree& t) { t.box->removeChild(t.picture.get()); }},
        {"a subtree moves up a level", [](BoundsTree& t) { t.mid->addChild(t.sub); }},
        {"a subtree is disposed", [](BoundsTree& t) { t.sub->dispose(); }},
        {"a clip rectangle is set",
         [](BoundsTree& t) {
             // Cuts the box from 50 x 44 down to 15 x 15, which shows in its own space and in
             // every one above.
             t.box->setClipRect(Rectangle{0, 0, 15, 15});
         }},
        {"a clip rectangle is cleared", [](BoundsTree& t) { t.box->setClipRect(std::nullopt); }},
        {"a child measuring itself grows", [](BoundsTree& t) { t.measured->size = 70; }},
    };
    using Space = BoundsTree::Space;
    for (const auto& [name, change] : changes) {
        bool changesSomething = false;
        // One kind of space at a time, so that what is kept is what is asked for next.
        for (const Space kind : {Space::Own, Space::Parent, Space::Root, Space::Top}) {
            BoundsTree warm;
            BoundsTree cold;
            // This change needs a clip to clear. It is set before the first measurement and on
            // both trees, so that they differ in nothing but having been measured.
            if (name == "a clip rectangle is cleared")
                for (BoundsTree* t : {&warm, &cold})
                    t->box->setClipRect(Rectangle{0, 0, 15, 15});
            // Does two jobs: it lets the warm tree keep its boxes, and it gives the numbers to
            // show later that the change made a difference.
            const auto before = warm.measure(kind);
            change(warm);
            change(cold);
            const auto expected = cold.measure(kind);
            EXPECT_EQ(warm.measure(kind), expected) << name << ", space " << static_cast<int>(kind);
            // If a change left all bounds as they were, a stale box would pass unnoticed. A
            // difference in at least one kind of space is required, so that no entry of the table
            // tests nothing.
            changesSomething = changesSomething || before != expected;
        }
        EXPECT_TRUE(changesSomething) << name << " changes nothing here";
    }
}

TEST(DisplayObjectContainerTest, BoundsInASpaceAboveAreThoseOfTheChildrenCarriedThere)
{
    // top > outer (moved, scaled, maybe turned) > inner (moved) > a turned quad and
    // a plain one: the box in top's space is the box around every corner carried to it.
    for (const double outerRotation : {0.0, 0.25}) {
        // With a rotation of 0, the kept box of inner can be carried outwards as a box, even
        // mirrored, and stays exact. With 0.25 that would give a box around a turned box, which is
        // larger than the one around the turned quads, so the quads have to be measured
        // themselves.
        DisplayObjectContainer top;
        auto outer = std::make_shared<DisplayObjectContainer>();
        auto inner = std::make_shared<DisplayObjectContainer>();
        auto turned = std::make_shared<Quad>(10, 20);
        auto plain = std::make_shared<Quad>(4, 4);
        top.addChild(outer);
        outer->addChild(inner);
        inner->addChild(turned);
        inner->addChild(plain);
        outer->setX(100);
        outer->setY(50);
        outer->setScaleX(2);
        outer->setScaleY(-1);
        outer->setRotation(outerRotation);
        inner->setX(3);
        turned->setRotation(0.6);
        plain->setX(30);
        plain->setY(-8);
        // Measured in the inner and outer spaces first, as a layout would, so kept boxes are
        // there to be reused.
        (void)inner->getBounds(outer.get());
        (void)outer->getBounds(&top);

        std::vector<Point> corners;
        for (const DisplayObject* quad :
             {static_cast<DisplayObject*>(turned.get()), static_cast<DisplayObject*>(plain.get())}) {
            // Goes straight from the quad to the top in one matrix and uses no box kept on the
            // way, which makes it an independent check.
            const Matrix m = quad->getTransformationMatrix(&top);
            const Rectangle own = quad->getBounds(quad);
            for (const auto& [x, y] : {std::pair{own.left(), own.top()},
                                       {own.right(), own.top()},
                                       {own.left(), own.bottom()},
                                       {own.right(), own.bottom()}})
                corners.push_back(m.transformPoint(x, y));
        }
        const Rectangle expected = Rectangle::around(corners.data(), static_cast<int>(corners.size()));
        // Outer holds nothing but inner, and top nothing but outer, so in the top's space all
        // three must give the same rectangle.
        for (const Rectangle& measured : {inner->getBounds(&top), outer->getBounds(&top), top.getBounds(&top)}) {
            // A tolerance is needed because the two ways multiply the same numbers in a different
            // order and may round differently.
            EXPECT_NEAR(measured.x, expected.x, 1e-9) << outerRotation;
            EXPECT_NEAR(measured.y, expected.y, 1e-9) << outerRotation;
            EXPECT_NEAR(measured.width, expected.width, 1e-9) << outerRotation;
            EXPECT_NEAR(measured.height, expected.height, 1e-9) << outerRotation;
        }
    }
}
