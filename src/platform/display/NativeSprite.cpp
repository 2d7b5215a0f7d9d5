/*
 * Keeps a sprite's children in drawing order and maintains the link from each child back to its
 * parent. Additions go through addChildAt and removals through removeChildAt, so the list, the
 * parent pointer and the damage marks change together. Drawing runs from the first child to the
 * last, hit testing the other way, so the node drawn on top is hit first.
 */
#include "platform/display/NativeSprite.hpp"

#include <algorithm>
#include <string>

#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

runtime::Error badIndex(int index)
{
    return runtime::Error("Invalid child index [" + std::to_string(index) + "]");
}

} // namespace

NativeSprite::NativeSprite() : _graphics(this) {}

NativeSprite::~NativeSprite()
{
    // Children are shared and may outlive the sprite, so their plain parent pointers must not be
    // left dangling.
    for (const auto& child : _children)
        child->_parent = nullptr;
}

std::shared_ptr<NativeDisplayObject> NativeSprite::addChild(std::shared_ptr<NativeDisplayObject> child)
{
    // A child that is already here is taken out before it is inserted, so with 3 children its last
    // valid index is 2.
    const int index = child && child->_parent == this ? numChildren() - 1 : numChildren();
    return addChildAt(std::move(child), index);
}

std::shared_ptr<NativeDisplayObject> NativeSprite::addChildAt(std::shared_ptr<NativeDisplayObject> child, int index)
{
    if (!child)
        return nullptr;
    // Climbs from this sprite through its parents. A cycle would make such climbs endless and keep
    // the nodes alive forever.
    if (auto* sprite = dynamic_cast<NativeSprite*>(child.get()); sprite && sprite->contains(this))
        throw runtime::Error("A node cannot be added to itself or to one of its own children");
    const int limit = child->_parent == this ? numChildren() - 1 : numChildren();
    if (index < 0 || index > limit)
        throw badIndex(index);
    // Done after all checks, so a throw leaves the child with its old parent.
    if (child->_parent)
        child->_parent->removeChild(child.get());
    child->_parent = this;
    _children.insert(_children.begin() + index, child);
    child->damage();
    return child;
}

std::shared_ptr<NativeDisplayObject> NativeSprite::removeChild(NativeDisplayObject* child)
{
    const int index = getChildIndex(child);
    return index < 0 ? nullptr : removeChildAt(index);
}

std::shared_ptr<NativeDisplayObject> NativeSprite::removeChildAt(int index)
{
    if (index < 0 || index >= numChildren())
        throw badIndex(index);
    auto child = _children[static_cast<std::size_t>(index)];
    // Marks the area while the child still has its parent. addChildAt marks it once the new parent
    // is set.
    child->damage();
    _children.erase(_children.begin() + index);
    child->_parent = nullptr;
    return child;
}

void NativeSprite::removeChildren()
{
    while (!_children.empty())
        removeChildAt(numChildren() - 1);
}

std::shared_ptr<NativeDisplayObject> NativeSprite::getChildAt(int index) const
{
    if (index < 0 || index >= numChildren())
        throw badIndex(index);
    return _children[static_cast<std::size_t>(index)];
}

int NativeSprite::getChildIndex(const NativeDisplayObject* child) const
{
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

bool NativeSprite::contains(const NativeDisplayObject* node) const
{
    for (; node; node = node->parent())
        if (node == this)
            return true;
    return false;
}

Rectangle NativeSprite::localBounds() const
{
    // Keeps the empty box at the origin out of the union: without shapes, a child at 50,50 sized
    // 10 by 10 gives just that box, not one from 0,0 to 60,60.
    bool any = !_graphics.shapes().empty();
    Rectangle box = _graphics.bounds();
    for (const auto& child : _children) {
        const Rectangle b = child->bounds();
        if (!any) {
            box = b;
            any = true;
            continue;
        }
        // The right and bottom edges are taken before x and y move, as the old width counts from
        // the old x.
        const double r = std::max(box.x + box.width, b.x + b.width), d = std::max(box.y + box.height, b.y + b.height);
        box.x = std::min(box.x, b.x);
        box.y = std::min(box.y, b.y);
        box.width = r - box.x;
        box.height = d - box.y;
    }
    return box;
}

NativeDisplayObject* NativeSprite::hitTest(const Point& localPoint)
{
    if (!visible())
        return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        NativeDisplayObject& child = *_children[static_cast<std::size_t>(i)];
        const Point p = child.transformationMatrix().inverted().transformPoint(localPoint);
        if (NativeDisplayObject* hit = child.hitTest(p))
            return hit;
    }
    return hitsContent(localPoint) ? this : nullptr;
}

void NativeSprite::drawContent(cairo_t* cr, double alpha) const
{
    if (paintsOwnContent())
        _graphics.draw(cr, alpha);
    for (const auto& child : _children)
        child->drawInto(cr, alpha);
}

} // namespace platform::display
