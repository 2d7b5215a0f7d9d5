/*
 * Keeps an ordered list of child display objects and carries structure changes, measuring, hit
 * testing, drawing and disposal through it. Adding and removing call listeners midway, so the code
 * holds the child by shared pointer and checks its parent again before going on. getBounds asks
 * measure, which asks the children, and keeps the result with a clock value that stillHolds later
 * compares with the change stamps in the tree. render draws the list forwards and hitTest walks it
 * backwards, both after applying the clip rectangle. flatten only sets flags; the compiling waits
 * for the next render.
 */
#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>

#include "platform/display/Event.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

[[noreturn]] void badIndex(int index)
{
    throw runtime::Error("Invalid child index [" + std::to_string(index) + "]");
}

} // namespace

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer()
{
    // Children outlive their container only when someone else holds them; they must not keep
    // a dangling parent pointer.
    for (const auto& child : _children)
        if (child->parent() == this)
            child->setParent(nullptr);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child)
{
    // Both calls are virtual, so a subclass that redirects addChildAt and numChildren redirects
    // this one too.
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index)
{
    if (!child)
        throw runtime::Error("A null object cannot be added as a child");
    if (index < 0 || index > static_cast<int>(_children.size()))
        badIndex(index);
    // Walks from this container to the root. Accepting the container itself or one of its
    // ancestors would close a loop of parents, and walks that follow parent() up to null would not
    // end.
    for (const DisplayObject* o = this; o; o = o->parent())
        if (o == child.get())
            throw runtime::Error("An object cannot be added as a child to itself or one of its children");

    // A child already here is only reordered, without notices. addChild passes the count as index,
    // one past the last place: with 3 children, index 3 becomes 2 and the child moves to the end.
    if (child->parent() == this) {
        setChildIndex(child.get(), std::min(index, static_cast<int>(_children.size()) - 1));
        return child;
    }
    child->removeFromParent(false);
    // Listeners of the removal may have changed this container.
    index = std::min(index, static_cast<int>(_children.size()));
    _children.insert(_children.begin() + index, child);
    child->setParent(this); // which stamps this container too, on the way up

    // Most objects listen for nothing: a notice no one can hear is neither built nor sent.
    if (child->bubblingChainListens(Event::ADDED))
        child->dispatchEventWith(Event::ADDED, true);
    // The listeners of "added" may have moved the child elsewhere, so its parent is checked again.
    // With a null list, collectListeners only answers whether something in the child's subtree
    // listens.
    if (child->parent() == this && child->collectListeners(Event::ADDED_TO_STAGE, nullptr) && stage())
        child->broadcastEventWith(Event::ADDED_TO_STAGE);
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose)
{
    const int index = getChildIndex(child);
    if (index < 0)
        return nullptr;
    return removeChildAt(index, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose)
{
    if (index < 0 || index >= static_cast<int>(_children.size()))
        badIndex(index);
    // This copy keeps the child alive through its listeners and the erase below, either of which
    // may drop the list's reference.
    const std::shared_ptr<DisplayObject> child = _children[static_cast<std::size_t>(index)];
    // Both notices go out while the child is still attached, because bubbling follows the parent
    // chain that setParent(nullptr) cuts.
    if (child->bubblingChainListens(Event::REMOVED))
        child->dispatchEventWith(Event::REMOVED, true);
    if (child->parent() == this && child->collectListeners(Event::REMOVED_FROM_STAGE, nullptr) && stage())
        child->broadcastEventWith(Event::REMOVED_FROM_STAGE);
    // Listeners may have moved the child; take it out from wherever it is now in this container.
    if (child->parent() == this) {
        child->setParent(nullptr);
        // Searched again rather than erased at `index`, since listeners may have added, removed or
        // reordered children meanwhile.
        const auto it = std::ranges::find(_children, child);
        if (it != _children.end())
            _children.erase(it);
        boundsChanged();
    }
    if (dispose)
        child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex, bool dispose)
{
    // An end that is negative or too large means the last child. In an empty container it becomes
    // -1, so with the default start the loop does not run.
    if (endIndex < 0 || endIndex >= numChildren())
        endIndex = numChildren() - 1;
    // Each removal shifts the later children down, so the same index is removed again and `i` only
    // counts. With 5 children, begin 1 and end 3, three removals at index 1 leave the former
    // children 0 and 4. The count is read each time because listeners may shrink the list.
    for (int i = beginIndex; i <= endIndex && beginIndex < numChildren(); ++i)
        removeChildAt(beginIndex, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(_children.size()))
        badIndex(index);
    return _children[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const
{
    for (const auto& child : _children)
        if (child->name() == name)
            return child;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const
{
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index)
{
    // Named with its class to bypass overrides: the index is used on _children directly, so it has
    // to be an index into that list.
    const int old = DisplayObjectContainer::getChildIndex(child);
    if (old < 0)
        throw runtime::Error("Not a child of this container");
    if (index < 0 || index >= static_cast<int>(_children.size()))
        badIndex(index);
    if (old == index)
        return;
    // `index` is the place after the move, so the erase comes first. Moving A from 0 to 2 in A B C
    // D gives B C D, then B C A D.
    auto moved = std::move(_children[static_cast<std::size_t>(old)]);
    _children.erase(_children.begin() + old);
    _children.insert(_children.begin() + index, std::move(moved));
    boundsChanged();
}

void DisplayObjectContainer::setClipRect(std::optional<Rectangle> rect)
{
    if (!rect && !_clipRect)
        return;
    // A rectangle that already exists is overwritten in place, so changing the clip again does not
    // allocate.
    if (!rect)
        _clipRect.reset();
    else if (_clipRect)
        *_clipRect = *rect;
    else
        _clipRect = std::make_unique<Rectangle>(*rect);
    boundsChanged();
}

void DisplayObjectContainer::sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less)
{
    // `less` has to be a strict ordering, false for equal children, and must not change the list
    // while the sort runs.
    std::stable_sort(_children.begin(), _children.end(),
                     [&less](const std::shared_ptr<DisplayObject>& x, const std::shared_ptr<DisplayObject>& y) {
                         return less(*x, *y);
                     });
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const
{
    // Climbs from the object instead of searching the subtree, so the cost is the object's depth.
    // A null object gives false.
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this)
            return true;
    return false;
}

void DisplayObjectContainer::flatten()
{
    // _flattened makes render draw batches, and _flattenRequested makes it compile them once
    // first. Calling flatten again while flattened therefore compiles afresh.
    _flattened = true;
    _flattenRequested = true;
    broadcastEventWith(Event::FLATTEN);
}

void DisplayObjectContainer::unflatten()
{
    _flattened = false;
    _flattenRequested = false;
    if (_flattenedContents)
        _flattenedContents->clear();
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const
{
    KeptBounds& kept = keptBoundsFor(targetSpace);
    // Bounds measured with a child left out are the caller's alone: neither kept nor reused.
    if (_childrenLeftOut == 0 && stillHolds(kept, targetSpace)) {
        // A reused result has to be reported as well, or the parent measuring this container could
        // not keep its own bounds.
        measuredFromTree();
        return kept.bounds;
    }
    // Changes from here on are later than this measurement.
    const std::uint64_t measuredAt = s_boundsClock++;
    // Starts false while a child is left out. The result is then not reported as measured from the
    // tree either, so a parent that unites it does not keep its own.
    bool fromTree = _childrenLeftOut == 0;
    const Rectangle result = measure(targetSpace, fromTree);
    if (fromTree) {
        // Only spaces on the way up are kept, since stillHolds checks no stamps on other branches.
        // The clock value was taken before measuring: if it was 7, a stamp of 8 set during the
        // measurement makes these bounds stale.
        if (reachesUpTo(targetSpace))
            kept = {targetSpace, measuredAt, result};
        measuredFromTree();
    }
    return result;
}

Rectangle DisplayObjectContainer::measure(const DisplayObject* targetSpace, bool& fromTree) const
{
    // The inner call asks for this container's own space and so skips this branch, which ends the
    // recursion after one step. The clip and the empty case are handled there, before the result
    // is carried over. With scale 2 and offset 10, a span from 0 to 5 becomes 10 to 20.
    if (targetSpace != this) {
        const Matrix m = getTransformationMatrix(targetSpace);
        if (m.b == 0 && m.c == 0) {
            // Moved and scaled, not turned: the box around the children in this container's
            // space, carried over, is the box around them carried over one by one. Measured
            // here, each child answers with the bounds it keeps in its parent's space instead
            // of walking its own subtree again for a space further up.
            return m.transformRect(measure(this, fromTree));
        }
    }
    Rectangle result;
    bool measured = false;
    for (std::size_t i = 0; i < _children.size(); ++i) {
        const DisplayObject& child = *_children[i];
        if (child._leftOutOfBounds)
            continue;
        // Cleared first so that a mark left by an earlier measurement of the same child cannot
        // pass for this one. One child that does not report itself keeps the whole result from
        // being stored.
        s_lastMeasuredFromTree = nullptr;
        const Rectangle bounds = child.getBounds(targetSpace);
        fromTree = fromTree && s_lastMeasuredFromTree == &child;
        // The first child's bounds replace the initial rectangle, which therefore never enters the
        // union.
        result = measured ? result.unite(bounds) : bounds;
        measured = true;
    }
    if (!measured) {
        const Point origin = getTransformationMatrix(targetSpace).transformPoint(0, 0);
        result = {origin.x, origin.y, 0, 0};
    }
    if (_clipRect)
        result = result.intersection(getTransformationMatrix(targetSpace).transformRect(*_clipRect));
    return result;
}

// Walks the parents below the target, leaving out the target's own place, which does not affect
// bounds inside it. Under P under Q, bounds in Q depend on P's stamp but not on Q's; for a null
// target both count. Running out of parents before the target means it is no longer an ancestor,
// and the bounds are dropped.
bool DisplayObjectContainer::stillHolds(const KeptBounds& kept, const DisplayObject* targetSpace) const
{
    if (kept.measuredAt == 0 || kept.targetSpace != targetSpace || _subtreeStamp > kept.measuredAt)
        return false;
    if (targetSpace == this)
        return true;
    // This container's own place is in its subtree stamp; those above it count up to the space.
    for (const DisplayObject* o = parent(); o != targetSpace; o = o->parent())
        if (!o || o->_placeStamp > kept.measuredAt)
            return false;
    return true;
}

bool DisplayObjectContainer::reachesUpTo(const DisplayObject* targetSpace) const
{
    for (const DisplayObject* o = this; o; o = o->parent())
        if (o == targetSpace)
            return true;
    return targetSpace == nullptr;
}

Rectangle DisplayObjectContainer::getBoundsWithout(const DisplayObject& child, const DisplayObject* targetSpace) const
{
    // A child already left out by an outer call is skipped by getBounds anyway. Setting up a
    // second guard would clear its flag while the outer call still needs it.
    if (child.parent() != this || child._leftOutOfBounds)
        return getBounds(targetSpace);
    // The destructor undoes the flag and the count even when getBounds throws; otherwise the child
    // would stay out of later unions and the container would stop keeping bounds.
    struct LeaveOut {
        const DisplayObjectContainer& container;
        const DisplayObject& child;
        ~LeaveOut()
        {
            child._leftOutOfBounds = false;
            --container._childrenLeftOut;
        }
    } leaveOut{*this, child};
    child._leftOutOfBounds = true;
    ++_childrenLeftOut;
    return getBounds(targetSpace);
}

DisplayObject* DisplayObjectContainer::hitTest(const Point& localPoint, bool forTouch)
{
    if (forTouch && (!visible() || !touchable()))
        return nullptr;
    if (_clipRect && !_clipRect->contains(localPoint))
        return nullptr;
    // Goes from last to first because later children are drawn on top.
    for (int i = static_cast<int>(_children.size()) - 1; i >= 0; --i) {
        // A child's hitTest may have shortened the list, so the index is checked again before use.
        if (i >= static_cast<int>(_children.size()))
            continue;
        const std::shared_ptr<DisplayObject> child = _children[static_cast<std::size_t>(i)];
        // The child's matrix leads from its space to this one, so the inverse is needed: for a
        // child moved by 30, x 50 here is 20 there.
        const Point inChild = child->transformationMatrix().inverted().transformPoint(localPoint);
        if (DisplayObject* hit = child->hitTest(inChild, forTouch))
            return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(RenderSupport& support, double parentAlpha)
{
    const double alpha = parentAlpha * this->alpha();
    if (_clipRect) {
        // The clip's corners on the stage: a rotated container clips to the turned rectangle,
        // not to the box around it.
        const Matrix& m = support.modelViewMatrix();
        const Rectangle& r = *_clipRect;
        const Point corners[4] = {m.transformPoint(r.x, r.y), m.transformPoint(r.x + r.width, r.y),
                                  m.transformPoint(r.x, r.y + r.height),
                                  m.transformPoint(r.x + r.width, r.y + r.height)};
        // Returns before anything is pushed, so the pop at the end always matches a push.
        if (Rectangle::around(corners, 4).isEmpty())
            return;
        support.pushClipQuad(corners);
    }
    if (_flattened) {
        if (!_flattenedContents)
            _flattenedContents = std::make_unique<std::vector<std::shared_ptr<QuadBatch>>>();
        if (_flattenRequested) {
            QuadBatch::compile(*this, *_flattenedContents);
            _flattenRequested = false;
        }
        for (const auto& batch : *_flattenedContents)
            support.batchQuadBatch(*batch, alpha);
    } else {
        // The shared pointer holds the child while it draws, even if the list changes meanwhile.
        for (std::size_t i = 0; i < _children.size(); ++i) {
            const std::shared_ptr<DisplayObject> child = _children[i];
            if (child->hasVisibleArea())
                support.renderObject(*child, alpha);
        }
    }
    if (_clipRect)
        support.popClipRect();
}

void DisplayObjectContainer::dispose()
{
    // Children first, last one first; then let go of them.
    for (std::size_t i = _children.size(); i-- > 0;)
        if (i < _children.size())
            _children[i]->dispose();
    // The list is emptied before the children are let go. They are released when the local goes
    // out of scope, after their parent pointers are cleared and the base class has been disposed.
    auto children = std::move(_children);
    _children.clear();
    for (const auto& child : children)
        if (child->parent() == this)
            child->setParent(nullptr);
    boundsChanged();
    if (_flattenedContents)
        _flattenedContents->clear();
    _flattened = _flattenRequested = false;
    DisplayObject::dispose();
}

bool DisplayObjectContainer::collectListeners(const std::string& type,
                                              std::vector<std::shared_ptr<DisplayObject>>* out)
{
    // With a null `out` this is a yes or no question and stops at the first listener found. With a
    // list it visits the whole subtree, which is why the call stands before `|| found`: the other
    // way round, the first hit would skip the rest.
    bool found = DisplayObject::collectListeners(type, out);
    for (std::size_t i = 0; i < _children.size() && !(found && !out); ++i)
        found = _children[i]->collectListeners(type, out) || found;
    return found;
}

} // namespace platform::display
