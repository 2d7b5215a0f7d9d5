#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BlendMode.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

namespace platform::display {

class DisplayObjectContainer;
class RenderSupport;
class Stage;

/// Anything in the display tree: its place (position, scale, pivot, rotation in radians), its
/// look (alpha, visibility, blend mode, colour multiplier and offset) and its part in touch
/// handling. Display objects are shared (std::make_shared); a container holds its children
/// strongly and each child points back to its parent with a plain pointer that the parent
/// sets and clears. Bubbling events travel up through the parents.
///
/// Containers keep the bounds they measured until something they took in changes; every
/// change of a place, a parent, a child list, a clip rectangle or a quad's corners is stamped
/// on the object and its ancestors for that (see boundsChanged and measuredFromTree).
class DisplayObject : public EventDispatcher {
public:
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double x() const { return _x; }
    virtual void setX(double value);
    double y() const { return _y; }
    virtual void setY(double value);
    double pivotX() const { return _pivotX; }
    void setPivotX(double value);
    double pivotY() const { return _pivotY; }
    void setPivotY(double value);
    double scaleX() const { return _scaleX; }
    void setScaleX(double value);
    double scaleY() const { return _scaleY; }
    void setScaleY(double value);
    /// Radians, kept between -pi and pi.
    double rotation() const { return _rotation; }
    void setRotation(double radians);
    /// Between 0 and 1.
    double alpha() const { return _alpha; }
    void setAlpha(double value);
    bool visible() const { return _visible; }
    /// Virtual for objects that show something outside the display tree as well.
    virtual void setVisible(bool value) { _visible = value; }
    bool touchable() const { return _touchable; }
    void setTouchable(bool value) { _touchable = value; }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    BlendMode blendMode() const { return _blendMode; }
    void setBlendMode(BlendMode mode) { _blendMode = mode; }
    /// Whether a mouse pointer over this object (or a child) shows the hand cursor.
    bool useHandCursor() const { return _useHandCursor; }
    void setUseHandCursor(bool value) { _useHandCursor = value; }

    /// Unsigned 32-bit ARGB; 0xFFFFFFFF leaves colours as they are.
    std::uint32_t colorMultiplier() const { return _colorMultiplier; }
    void setColorMultiplier(std::uint32_t argb);
    /// Unsigned 32-bit ARGB added after the multiplier; 0 leaves colours as they are.
    std::uint32_t colorOffset() const { return _colorOffset; }
    void setColorOffset(std::uint32_t argb);
    /// Both colour values as one transform.
    ColorTransform colorTransform() const
    {
        return hasColorTransform() ? ColorTransform::fromArgb(_colorMultiplier, _colorOffset) : ColorTransform{};
    }
    /// Whether the colour values change colours at all (the transform is not the identity).
    bool hasColorTransform() const { return _colorMultiplier != 0xFFFFFFFF || _colorOffset != 0; }

    /// The width and height of the bounds in the parent's space.
    virtual double width() const;
    virtual double height() const;
    /// Scale the object so its bounds in the parent's space get that size. An axis that
    /// measures 0 keeps its scale; the sign of the scale (a mirrored object) is kept.
    virtual void setWidth(double value);
    virtual void setHeight(double value);

    DisplayObjectContainer* parent() const { return _parent; }
    /// The topmost ancestor (this object when it has no parent).
    DisplayObject* base();
    const DisplayObject* base() const;
    /// The stage this object is on, or null.
    Stage* stage() const;

    /// The transformation from this object's space to its parent's.
    const Matrix& transformationMatrix() const;
    /// Sets the whole transformation, skew included, with the pivot at the origin. Position,
    /// scale and rotation then read as its decomposition, and the next change of any of them
    /// builds the transformation from them again (without the skew).
    void setTransformationMatrix(const Matrix& matrix);
    /// The transformation from this object's space to `targetSpace`; null means the space of
    /// the topmost ancestor's parent (the stage's space for an object on the stage). Throws
    /// runtime::Error when the two are not in one tree.
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    /// The axis-aligned box around this object's content in `targetSpace` (null: the stage).
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
    Rectangle bounds() const;
    Point localToGlobal(const Point& localPoint) const;
    Point globalToLocal(const Point& globalPoint) const;

    /// The object under a point of this object's space, or null. A touch test (`forTouch`)
    /// finds nothing in invisible or untouchable objects.
    virtual DisplayObject* hitTest(const Point& localPoint, bool forTouch = false);
    /// Whether drawing this object would show anything; containers draw only children for
    /// which this holds.
    virtual bool hasVisibleArea() const;
    /// Draws the object into the render support, whose model-view matrix is already this
    /// object's; `parentAlpha` is the product of the ancestors' alphas.
    virtual void render(RenderSupport& support, double parentAlpha);

    /// Takes the object out of its parent (disposing it when asked).
    void removeFromParent(bool dispose = false);
    /// Drops listeners and what the object owns, and marks it disposed. A disposed object
    /// still answers its getters and draws nothing; disposing twice is harmless.
    virtual void dispose();
    bool isDisposed() const { return _disposed; }

    /// Dispatches a plain, non-bubbling record to this object and every descendant that
    /// listens for that name (a fresh record each, so one receiver cannot stop the others).
    /// Receivers are collected before the first is called.
    void broadcastEventWith(const std::string& type, const runtime::Value& data = {});

    /// This object as a std::shared_ptr (a non-owning one when nothing shares it).
    std::shared_ptr<DisplayObject> self();

protected:
    DisplayObject();
    EventDispatcher* bubbleParent() const override;
    /// Tells the tree that what this object measures has changed (its content, not its place):
    /// bounds kept by it or by its ancestors are measured afresh. A class that measures itself
    /// from state of its own calls it whenever that state changes.
    void boundsChanged();
    /// Said at the end of a getBounds that measured only what the tree stamps (places, parents,
    /// child lists, clip rectangles, quad corners), so that a parent may keep bounds that took
    /// this object in. An override that measures anything else does not say it; one that
    /// adjusts what its base measured (which says it) calls boundsChanged whenever what it adds
    /// changes.
    void measuredFromTree() const { s_lastMeasuredFromTree = this; }
    /// Appends this object and its descendants that listen for `type`, parents first, and
    /// answers whether there was any. Without a list it only answers, stopping at the first.
    virtual bool collectListeners(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>* out);

private:
    friend class DisplayObjectContainer;
    void setParent(DisplayObjectContainer* parent)
    {
        _parent = parent;
        placeChanged();
    }
    void invalidateMatrix()
    {
        _matrixDirty = true;
        placeChanged();
    }
    /// The object's transform or parent has changed.
    void placeChanged()
    {
        _placeStamp = s_boundsClock;
        boundsChanged();
    }
    /// Whether this object or an ancestor listens for `type`: who would hear it bubble from here.
    bool bubblingChainListens(const std::string& type) const;

    double _x = 0, _y = 0, _pivotX = 0, _pivotY = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true;
    bool _touchable = true;
    bool _useHandCursor = false;
    bool _disposed = false;
    BlendMode _blendMode = BlendMode::Auto;
    std::uint32_t _colorMultiplier = 0xFFFFFFFF;
    std::uint32_t _colorOffset = 0;
    std::string _name;
    mutable Matrix _matrix;
    mutable bool _matrixDirty = false;
    // From here on what a parent reads of each child to check the bounds it kept, together at
    // the end, beside what a container keeps.
    // Set while the parent measures itself as if this object were not in it.
    mutable bool _leftOutOfBounds = false;
    DisplayObjectContainer* _parent = nullptr; // the container holding this object, which clears it

    // Stamps are readings of s_boundsClock, which moves on whenever bounds are measured to be
    // kept: bounds kept at reading T stay good while every stamp they depend on is at most T.
    static inline std::uint64_t s_boundsClock = 1;
    static inline const DisplayObject* s_lastMeasuredFromTree = nullptr;
    // The last change of this object's transform or parent.
    std::uint64_t _placeStamp = 0;
    // The last change of anything in this object's subtree, its own place included.
    std::uint64_t _subtreeStamp = 0;
};

} // namespace platform::display
