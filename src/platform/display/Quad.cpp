#include "platform/display/Quad.hpp"

#include <algorithm>
#include <string>

#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

Quad::Quad(double width, double height, std::uint32_t color)
{
    setCorners(0, 0, width, height);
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
    vertex(vertexId).alpha = std::clamp(alpha, 0.0, 1.0);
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
    Point corners[4];
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = m.transformPoint(_vertices[i].x, _vertices[i].y);
    measuredFromTree(); // the corners change only through setCorners
    return Rectangle::around(corners, 4);
}

void Quad::render(RenderSupport& support, double parentAlpha)
{
    if (!isDisposed())
        support.batchQuad(*this, parentAlpha);
}

} // namespace platform::display
