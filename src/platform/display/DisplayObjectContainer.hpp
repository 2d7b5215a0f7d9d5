#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace platform::display {

class QuadBatch;

/// A display object that holds others. It owns its children (std::shared_ptr) and draws them
/// in order, each on top of the previous one; a clip rectangle in its own space limits both
/// what it draws and where it can be hit. Flattening bakes the subtree into quad batches that
/// are drawn instead of the children until unflatten.
///
/// The child operations are virtual so that containers which keep their content elsewhere can
/// redirect them. Every walk over the children goes by index with the count read afresh, so
/// listeners may add or remove children while one runs.
///
/// A container keeps the bounds it last measured in its parent's space and in one other space
/// (its own, an ancestor's or the stage's), as long as its children all measured themselves
/// from what the tree stamps; they are measured afresh once anything they took in changes.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    /// Appends the child (taking it out of a previous parent first).
    virtual std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    /// Inserts the child at `index` (0 to numChildren). Sends "added" (bubbling) from the child,
    /// then "addedToStage" to the child's subtree when this container is on the stage.
    /// Throws runtime::Error for an index out of range and for adding an object to itself or
    /// to one of its own descendants.
    virtual std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    /// Removes the child when it is one of this container's; null otherwise.
    virtual std::shared_ptr<DisplayObject> removeChild(DisplayObject* child, bool dispose = false);
    /// Sends "removed" (bubbling) from the child and "removedFromStage" to its subtree when on
    /// the stage, then takes it out and disposes it when asked. Throws for a bad index.
    virtual std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    /// Removes the children from `beginIndex` to `endIndex` inclusive (-1: the last one).
    virtual void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false);
    /// Throws runtime::Error for an index out of range.
    virtual std::shared_ptr<DisplayObject> getChildAt(int index) const;
    /// The first direct child of that name, or null.
    virtual std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    /// The child's index, or -1 when it is not a direct child.
    virtual int getChildIndex(const DisplayObject* child) const;
    /// Moves a child to another index; throws for a stranger or a bad index.
    virtual void setChildIndex(DisplayObject* child, int index);
    virtual int numChildren() const { return static_cast<int>(_children.size()); }
    /// Makes room for `count` children in all, so that adding that many allocates once.
    void reserveChildren(std::size_t count) { _children.reserve(count); }
    /// Whether `object` is this container or lies anywhere under it.
    bool contains(const DisplayObject* object) const;

    /// Reorders the children by `less`, keeping the order of equal ones; sends no notices.
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);

    /// The clip rectangle in this container's own space, or none.
    std::optional<Rectangle> clipRect() const
    {
        return _clipRect ? std::optional<Rectangle>(*_clipRect) : std::nullopt;
    }
    void setClipRect(std::optional<Rectangle> rect);

    /// Sends "flatten" to the subtree and draws it, from the next frame on, from quad batches
    /// compiled at that frame; later changes show only after another flatten.
    void flatten();
    void unflatten();
    bool isFlattened() const { return _flattened; }

    /// Bounds of the children (united), cut by the clip rectangle; an empty container measures
    /// as its origin.
    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    /// The bounds this container would measure without `child` in it, taken without taking the
    /// child out (so no notices are sent and nothing moves): the child is left out of the union
    /// while getBounds runs. A stranger is not left out of anything.
    Rectangle getBoundsWithout(const DisplayObject& child, const DisplayObject* targetSpace) const;
    /// The topmost child hit at the point, within the clip rectangle; the container itself is
    /// never the answer.
    DisplayObject* hitTest(const Point& localPoint, bool forTouch = false) override;
    /// Draws the children whose hasVisibleArea holds (or the flattened batches).
    void render(RenderSupport& support, double parentAlpha) override;
    /// Disposes the children and releases them.
    void dispose() override;

protected:
    bool collectListeners(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>* out) override;
    /// The children as stored, for subclasses that walk them directly.
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }

private:
    struct KeptBounds {
        const DisplayObject* targetSpace = nullptr;
        std::uint64_t measuredAt = 0; // 0: nothing kept
        Rectangle bounds;
    };
    KeptBounds& keptBoundsFor(const DisplayObject* targetSpace) const
    {
        if (targetSpace == parent())
            return _boundsInParent;
        if (!_boundsElsewhere)
            _boundsElsewhere = std::make_unique<KeptBounds>();
        return *_boundsElsewhere;
    }
    /// Whether nothing the kept bounds took in has changed since they were measured.
    bool stillHolds(const KeptBounds& kept, const DisplayObject* targetSpace) const;
    /// Whether bounds in that space depend only on this subtree and the places on the way up
    /// to it: this container, one of its ancestors or the stage.
    bool reachesUpTo(const DisplayObject* targetSpace) const;
    Rectangle measure(const DisplayObject* targetSpace, bool& fromTree) const;

    // First, next to the stamps the base class ends with.
    mutable KeptBounds _boundsInParent;
    // Bounds in any other space are asked for of few containers: made when first asked for.
    mutable std::unique_ptr<KeptBounds> _boundsElsewhere;
    // How many children are left out of the bounds at the moment (getBoundsWithout).
    mutable int _childrenLeftOut = 0;
    std::vector<std::shared_ptr<DisplayObject>> _children;
    // Few containers clip or are flattened: what that takes is made when first needed.
    std::unique_ptr<Rectangle> _clipRect;
    bool _flattened = false;
    bool _flattenRequested = false;
    std::unique_ptr<std::vector<std::shared_ptr<QuadBatch>>> _flattenedContents;
};

} // namespace platform::display
