#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

typedef struct _cairo cairo_t;

namespace platform::display {

class NativeDisplayObject;

/// The vector drawing of a native sprite: filled rectangles and rounded rectangles, kept as a
/// list of shapes and drawn in order, each in the fill that was begun last before it. A shape
/// drawn before any fill is begun draws nothing. Owned by its sprite.
class NativeGraphics {
public:
    /// `owner` (optional) is the node that shows the shapes, whose area a change marks.
    explicit NativeGraphics(const NativeDisplayObject* owner = nullptr) : _owner(owner) {}
    /// Starts filling the shapes that follow with a colour (0xRRGGBB) at an alpha (0 to 1).
    void beginFill(std::uint32_t color, double alpha = 1);
    /// Ends the fill: shapes that follow draw nothing until the next beginFill.
    void endFill();
    void drawRect(double x, double y, double width, double height);
    /// A rectangle whose corners are quarters of an ellipse of ellipseWidth by ellipseHeight
    /// (no height given: a circle of ellipseWidth), each at most the rectangle's own size.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    /// Forgets every shape and the fill.
    void clear();

    struct Shape {
        Rectangle rect;
        double ellipseWidth = 0; // 0 for a plain rectangle
        double ellipseHeight = 0;
        std::uint32_t color = 0;
        double alpha = 1;
    };
    const std::vector<Shape>& shapes() const { return _shapes; }

    /// The box around the shapes (empty at the origin without any).
    Rectangle bounds() const;
    /// Whether the point lies on a shape (rounded corners included).
    bool hits(const Point& p) const;
    /// Draws the shapes with every alpha multiplied by `alpha`.
    void draw(cairo_t* cr, double alpha) const;

private:
    void add(Shape shape);
    /// Marks the owner's area, before and after a change of the shapes.
    void changing() const;

    const NativeDisplayObject* _owner;

    std::vector<Shape> _shapes;
    struct Fill {
        std::uint32_t color;
        double alpha;
    };
    std::optional<Fill> _fill;
};

} // namespace platform::display
