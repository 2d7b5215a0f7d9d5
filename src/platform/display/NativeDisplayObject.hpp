#pragma once
#include <cstdint>
#include <string>

#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

typedef struct _cairo cairo_t;

namespace platform::display {

class NativeSprite;

/// A node of the native overlay's display list (the runtime's classic vector list, drawn on
/// the CPU above the GPU stage): its place (position, scale, rotation in degrees, as that list
/// measures it), alpha and visibility, and its part in mouse clicks. Each kind of node draws
/// its own content in its own space; new kinds (a text field) derive from this class and
/// implement drawContent and localBounds.
///
/// Nodes are shared (std::make_shared); a sprite holds its children strongly and each child
/// points back to its parent with a plain pointer that the parent sets and clears. "click"
/// bubbles from the node hit up through its parents.
class NativeDisplayObject : public EventDispatcher {
public:
    /// Sent (bubbling) when the mouse button went down and up again over the same node.
    static inline const std::string CLICK = "click";

    ~NativeDisplayObject() override;
    NativeDisplayObject(const NativeDisplayObject&) = delete;
    NativeDisplayObject& operator=(const NativeDisplayObject&) = delete;

    double x() const { return _x; }
    void setX(double value);
    double y() const { return _y; }
    void setY(double value);
    double scaleX() const { return _scaleX; }
    void setScaleX(double value);
    double scaleY() const { return _scaleY; }
    void setScaleY(double value);
    /// Degrees, clockwise on screen.
    double rotation() const { return _rotation; }
    void setRotation(double degrees);
    /// Between 0 and 1.
    double alpha() const { return _alpha; }
    void setAlpha(double value);
    bool visible() const { return _visible; }
    void setVisible(bool value);
    /// Whether clicks may target this node when it takes clicks at all (the node still draws
    /// either way); a click on a node that does not goes to its nearest ancestor that does.
    bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool value) { _mouseEnabled = value; }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    /// The width and height of the bounds in the parent's space.
    double width() const;
    double height() const;
    /// The box around the content in the node's own space.
    virtual Rectangle localBounds() const = 0;
    /// The box around the content in the parent's space.
    Rectangle bounds() const;

    NativeSprite* parent() const { return _parent; }
    /// Takes the node out of its parent, if it has one.
    void removeFromParent();

    /// The transformation from this node's space to its parent's.
    Matrix transformationMatrix() const;
    /// The transformation from this node's space to the space of its topmost ancestor.
    Matrix concatenatedMatrix() const;

    /// The topmost node under a point of this node's space, or null. Invisible nodes are never
    /// hit.
    virtual NativeDisplayObject* hitTest(const Point& localPoint);
    /// Whether this kind of node takes clicks (sprites do; bitmaps and video surfaces pass
    /// them to their parent).
    virtual bool isInteractive() const { return false; }
    /// The node a click at this node goes to: this node or its nearest ancestor that is
    /// interactive and mouse-enabled; null when there is none.
    NativeDisplayObject* clickTarget();

    /// Draws the node (its transformation, alpha and content) into a cairo context whose
    /// matrix maps the parent's space; `parentAlpha` is the product of the ancestors' alphas.
    void drawInto(cairo_t* cr, double parentAlpha) const;

    /// Counts the visible changes that an overlay cannot place (a pixel buffer that any number
    /// of bitmaps may show): each one has every overlay paint its whole pictures again. A change
    /// of a node's place, alpha, visibility, children, shapes, bitmap or text instead marks the
    /// area it touches on the node's overlay (see damage()).
    static std::uint64_t changeCount() { return s_changes; }

protected:
    NativeDisplayObject() = default;
    /// Draws the content in the node's own space with that alpha.
    virtual void drawContent(cairo_t* cr, double alpha) const = 0;
    /// Whether a point of the node's own space lies on its content.
    virtual bool hitsContent(const Point& localPoint) const { return localBounds().contains(localPoint); }
    /// Records a visible change whose area is not known.
    static void changed() { ++s_changes; }
    /// Marks the area the node covers now on the overlay it is shown on, if any: called before
    /// and after a change, so that both where it was and where it is are painted again.
    void damage() const;
    /// For the root of a tree: takes an area of the stage that changed (see damage()).
    virtual bool takesDamage() const { return false; }
    virtual void takeDamage(const Rectangle&) {}
    /// Whether the overlay draws this node on the GPU in its place rather than in its painted
    /// pictures (a video surface showing a frame): the pictures below and above it are apart.
    virtual bool drawnOnGpu() const { return false; }
    /// Whether the node's own content is drawn in the painting that is under way: always,
    /// except while the overlay paints the picture of one layer between GPU-drawn nodes.
    static bool paintsOwnContent() { return !s_layer || s_layer->passed == s_layer->target; }
    EventDispatcher* bubbleParent() const override;

private:
    friend class NativeSprite;
    // Shapes and pixels change what the overlay shows too.
    friend class NativeGraphics;
    friend class NativeBitmapData;
    friend class NativeOverlay;
    static inline std::uint64_t s_changes = 0;
    /// The layer being painted (see paintsOwnContent): the index of the picture between
    /// GPU-drawn nodes and how many of those the painting has passed; null outside it.
    struct LayerPass {
        int target = 0;
        int passed = 0;
    };
    static inline LayerPass* s_layer = nullptr;

    double _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true;
    bool _mouseEnabled = true;
    std::string _name;
    NativeSprite* _parent = nullptr; // the sprite holding this node, which clears it
};

} // namespace platform::display
