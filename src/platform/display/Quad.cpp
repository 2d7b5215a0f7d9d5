/*
 * Keeps a rectangle's four corners with their colours, measures them and passes them on to be
 * drawn. Positions are set through setCorners, which reports the change with boundsChanged; the
 * colour setters report nothing, since they leave the bounds alone. Access by vertex id passes one
 * range check, and rendering hands the whole quad to RenderSupport.
 */
#include "platform/display/Quad.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

Quad::Quad(double width, double height, std::uint32_t color)
{
    setCorners(0, 0, width, height);
    // Positions and texture coordinates are set apart, so setCorners can move the corners later
    // without touching u and v.
    _vertices[1].u = 1;
    _vertices[2].v = 1;
    _vertices[3].u = 1;
    _vertices[3].v = 1;
    setColor(color);
}

void Quad::setCorners(double x, double y, double width, double height)
{
    _vertices[0].x = x;
    _vertices[0].y = y;
    _vertices[1].x = x + width;
    _vertices[1].y = y;
    _vertices[2].x = x;
    _vertices[2].y = y + height;
    _vertices[3].x = x + width;
    _vertices[3].y = y + height;
    boundsChanged();
}

Quad::Vertex& Quad::vertex(int vertexId)
{
    if (vertexId < 0 || vertexId > 3)
        throw runtime::Error("Invalid vertex id [" + std::to_string(vertexId) + "]");
    return _vertices[static_cast<std::size_t>(vertexId)];
}

const Quad::Vertex& Quad::vertex(int vertexId) const
{
    return const_cast<Quad*>(this)->vertex(vertexId);
}

void Quad::setColor(std::uint32_t rgb)
{
    // The mask drops the bits above the colour, 0xFF112233 becoming 0x112233; with them kept,
    // tinted would take 0xFFFFFFFF for a colour other than white.
    for (auto& v : _vertices)
        v.color = rgb & 0xFFFFFF;
}

std::uint32_t Quad::vertexColor(int vertexId) const
{
    return vertex(vertexId).color;
}

void Quad::setVertexColor(int vertexId, std::uint32_t rgb)
{
    vertex(vertexId).color = rgb & 0xFFFFFF;
}

double Quad::vertexAlpha(int vertexId) const
{
    return vertex(vertexId).alpha;
}

void Quad::setVertexAlpha(int vertexId, double alpha)
{
    // 0 and 1 are exact in single precision, so an alpha clamped to 1 passes the exact comparison
    // in tinted.
    vertex(vertexId).alpha = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
}

bool Quad::tinted() const
{
    for (const auto& v : _vertices)
        if (v.color != 0xFFFFFF || v.alpha != 1)
            return true;
    return false;
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace) const
{
    if (targetSpace == this) {
        const Point corners[4] = {{_vertices[0].x, _vertices[0].y},
                                  {_vertices[1].x, _vertices[1].y},
                                  {_vertices[2].x, _vertices[2].y},
                                  {_vertices[3].x, _vertices[3].y}};
        measuredFromTree();
        return Rectangle::around(corners, 4);
    }
    const Matrix m = getTransformationMatrix(targetSpace);
    measuredFromTree(); // the corners change only through setCorners
    if (m.b == 0 && m.c == 0) {
        // Moved and scaled, not turned: a corner's x depends on its own x alone, and rounding
        // keeps the order of the numbers, so the box is that of the extremes, transformed.
        double left = _vertices[0].x, right = left, top = _vertices[0].y, bottom = top;
        for (std::size_t i = 1; i < 4; ++i) {
            left = std::min(left, _vertices[i].x);
            right = std::max(right, _vertices[i].x);
            top = std::min(top, _vertices[i].y);
            bottom = std::max(bottom, _vertices[i].y);
        }
        double x0 = m.a * left + m.tx, x1 = m.a * right + m.tx;
        double y0 = m.d * top + m.ty, y1 = m.d * bottom + m.ty;
        // A negative scale swaps the sides: with m.a = -2, m.tx = 10 and x from 0 to 3, x0 is 10
        // and x1 is 4, so the box starts at 4 and is 6 wide.
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Once turned or skewed, any corner may be an extreme, so all four are transformed before the
    // box is taken.
    Point corners[4];
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = m.transformPoint(_vertices[i].x, _vertices[i].y);
    return Rectangle::around(corners, 4);
}

void Quad::render(RenderSupport& support, double parentAlpha)
{
    if (!isDisposed())
        support.batchQuad(*this, parentAlpha);
}

} // namespace platform::display
