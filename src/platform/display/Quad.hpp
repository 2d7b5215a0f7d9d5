#pragma once
#include <array>
#include <cstdint>

#include "platform/display/DisplayObject.hpp"

namespace platform::display {

/// A rectangle of solid colour, with a colour and an alpha per corner. Vertex 0 is the top
/// left corner, 1 the top right, 2 the bottom left and 3 the bottom right.
class Quad : public DisplayObject {
public:
    struct Vertex {
        double x = 0, y = 0; // position in the quad's own space
        double u = 0, v = 0; // texture coordinates (used by images)
        std::uint32_t color = 0xFFFFFF;
        // Single precision beside the colour, as the renderer draws it: a quad takes less memory.
        float alpha = 1;
    };

    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    /// The colour of vertex 0; setting it colours every vertex.
    std::uint32_t color() const { return _vertices[0].color; }
    void setColor(std::uint32_t rgb);
    /// Throw runtime::Error for a vertex id outside 0..3.
    std::uint32_t vertexColor(int vertexId) const;
    void setVertexColor(int vertexId, std::uint32_t rgb);
    double vertexAlpha(int vertexId) const;
    void setVertexAlpha(int vertexId, double alpha);
    /// Whether any vertex is not opaque white (such quads need the colour path of the renderer).
    bool tinted() const;

    /// The corners that make the quad's bounds (what it measures and where it is hit).
    const std::array<Vertex, 4>& vertices() const { return _vertices; }
    /// The corners as they are drawn; the same as vertices() except for images whose texture
    /// is trimmed, which draw only the part of their box that holds pixels.
    /// Valid until the quad changes.
    virtual const std::array<Vertex, 4>& drawnVertices() const { return _vertices; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(RenderSupport& support, double parentAlpha) override;

protected:
    Vertex& vertex(int vertexId);
    const Vertex& vertex(int vertexId) const;
    /// Puts the corners at (x, y) and (x + width, y + height).
    void setCorners(double x, double y, double width, double height);

private:
    std::array<Vertex, 4> _vertices;
};

} // namespace platform::display
