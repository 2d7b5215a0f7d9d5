#pragma once
#include <memory>
#include <vector>

#include "platform/display/NativeDisplayObject.hpp"
#include "platform/display/NativeGraphics.hpp"

namespace platform::display {

/// A node of the native overlay that has vector graphics of its own, drawn first, and children
/// drawn over them in order. It owns its graphics and its children (std::shared_ptr); walks
/// over the children go by index, so a click listener may add or remove children.
class NativeSprite : public NativeDisplayObject {
public:
    NativeSprite();
    ~NativeSprite() override;

    NativeGraphics& graphics() { return _graphics; }
    const NativeGraphics& graphics() const { return _graphics; }

    /// Appends the child (taking it out of a previous parent first).
    std::shared_ptr<NativeDisplayObject> addChild(std::shared_ptr<NativeDisplayObject> child);
    /// Inserts the child at `index` (0 to numChildren). Throws runtime::Error "Invalid child
    /// index [n]" for an index out of range and "A node cannot be added to itself or to one of
    /// its own children" for such an attempt.
    std::shared_ptr<NativeDisplayObject> addChildAt(std::shared_ptr<NativeDisplayObject> child, int index);
    /// Removes the child when it is one of this sprite's; null otherwise.
    std::shared_ptr<NativeDisplayObject> removeChild(NativeDisplayObject* child);
    /// Throws runtime::Error "Invalid child index [n]" for a bad index.
    std::shared_ptr<NativeDisplayObject> removeChildAt(int index);
    void removeChildren();
    /// Throws runtime::Error "Invalid child index [n]" for a bad index.
    std::shared_ptr<NativeDisplayObject> getChildAt(int index) const;
    /// The child's index, or -1.
    int getChildIndex(const NativeDisplayObject* child) const;
    int numChildren() const { return static_cast<int>(_children.size()); }
    /// Whether `node` is this sprite or lies anywhere under it.
    bool contains(const NativeDisplayObject* node) const;

    /// The graphics and the children's bounds, united.
    Rectangle localBounds() const override;
    /// The topmost child hit, else this sprite when its graphics are hit.
    NativeDisplayObject* hitTest(const Point& localPoint) override;
    bool isInteractive() const override { return true; }

protected:
    void drawContent(cairo_t* cr, double alpha) const override;
    bool hitsContent(const Point& localPoint) const override { return _graphics.hits(localPoint); }

private:
    NativeGraphics _graphics;
    std::vector<std::shared_ptr<NativeDisplayObject>> _children;
};

} // namespace platform::display
