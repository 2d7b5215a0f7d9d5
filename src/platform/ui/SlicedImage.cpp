/*
 * Holds the size and texture of a sliced image and draws it from a cached list of pieces. A new
 * size just marks the list stale; pieces() rebuilds it on the next request through the subclass's
 * layoutPieces(), and render() batches the pieces through one reused quad.
 */
#include "platform/ui/SlicedImage.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "platform/ui/ComponentSet.hpp"

namespace platform::ui {

namespace {

double sizeValue(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

const std::shared_ptr<display::Texture>& required(const std::shared_ptr<display::Texture>& texture)
{
    if (!texture)
        throw runtime::Error("A component image needs a texture");
    return texture;
}

} // namespace

void SlicedImage::PieceQuad::fill(const Piece& p)
{
    setCorners(p.bounds.x, p.bounds.y, p.bounds.width, p.bounds.height);
    // The vertices run top left, top right, bottom left, bottom right.
    const double u0 = p.texCoords.x, v0 = p.texCoords.y;
    const double u1 = u0 + p.texCoords.width, v1 = v0 + p.texCoords.height;
    vertex(0).u = u0;
    vertex(0).v = v0;
    vertex(1).u = u1;
    vertex(1).v = v0;
    vertex(2).u = u0;
    vertex(2).v = v1;
    vertex(3).u = u1;
    vertex(3).v = v1;
}

SlicedImage::SlicedImage(std::shared_ptr<display::Texture> texture, double width, double height)
    : _texture(required(texture)), _width(sizeValue(width)), _height(sizeValue(height))
{
}

void SlicedImage::setWidth(double value)
{
    _width = sizeValue(value);
    _stale = true;
}

void SlicedImage::setHeight(double value)
{
    _height = sizeValue(value);
    _stale = true;
}

double SlicedImage::snap(double value)
{
    const double scale = ComponentSet::globalScaleFactor();
    // A zero, negative, infinite or NaN scale leaves the value unrounded. At scale 1.5, 10.3
    // becomes 15.45, rounds to 15 and returns as 10.
    if (!(scale > 0) || !std::isfinite(scale))
        return value;
    return std::round(value * scale) / scale;
}

std::array<double, 4> SlicedImage::edges(double first, double last, double length)
{
    // Caps of 30 and 10 in a length of 20 are halved to 15 and 5; at scale 1 both cuts then fall
    // on 15 and the middle is empty.
    if (first + last > length && first + last > 0) {
        const double shrink = length / (first + last);
        first *= shrink;
        last *= shrink;
    }
    // Rounding can pass the end: 10.6 in a length of 10.6 snaps to 11 at scale 1 and is clamped
    // back. The first cut is the lower bound of the second, so the middle is not negative.
    const double a = std::clamp(snap(first), 0.0, length);
    const double b = std::clamp(snap(length - last), a, length);
    return {0, a, b, length};
}

const std::vector<SlicedImage::Piece>& SlicedImage::pieces() const
{
    if (_stale) {
        _pieces.clear();
        layoutPieces(_width, _height, _pieces);
        std::erase_if(_pieces, [](const Piece& p) { return p.bounds.width <= 0 || p.bounds.height <= 0; });
        // Cleared last, so a layout that throws is tried again on the next call.
        _stale = false;
    }
    return _pieces;
}

display::Rectangle SlicedImage::getBounds(const display::DisplayObject* targetSpace) const
{
    if (targetSpace == this)
        return {0, 0, _width, _height};
    const display::Matrix m = getTransformationMatrix(targetSpace);
    // All four corners are needed, since under rotation any of them can be the outermost.
    const display::Point corners[4] = {m.transformPoint(0, 0), m.transformPoint(_width, 0),
                                       m.transformPoint(0, _height), m.transformPoint(_width, _height)};
    return display::Rectangle::around(corners, 4);
}

void SlicedImage::render(display::RenderSupport& support, double parentAlpha)
{
    if (isDisposed())
        return;
    const double alpha = parentAlpha * this->alpha();
    for (const Piece& piece : pieces()) {
        _quad.fill(piece);
        support.batchQuad(_quad, alpha, _texture, _smoothing);
    }
}

} // namespace platform::ui
