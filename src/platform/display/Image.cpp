/*
 * Keeps a textured quad whose stored corners span the texture's whole frame, while the corners
 * handed out for drawing are pulled in to the trimmed pixels. The constructor and setTexture()
 * reject a null texture, so the other methods use _texture unchecked. Swapping the texture leaves
 * the corners alone until readjustSize() is called.
 */
#include "platform/display/Image.hpp"

#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

// Hands back the reference it was given, so the check can sit inside the constructor's initialiser
// list.
const std::shared_ptr<Texture>& required(const std::shared_ptr<Texture>& texture)
{
    if (!texture)
        throw runtime::Error("An image needs a texture");
    return texture;
}

} // namespace

Image::Image(std::shared_ptr<Texture> texture) : Quad(0, 0), _texture(required(texture))
{
    readjustSize();
}

void Image::setTexture(std::shared_ptr<Texture> texture)
{
    _texture = required(texture);
}

void Image::readjustSize()
{
    if (const auto frame = _texture->frame())
        setCorners(0, 0, frame->width, frame->height);
    else
        setCorners(0, 0, _texture->width(), _texture->height());
}

const std::array<Quad::Vertex, 4>& Image::drawnVertices() const
{
    const auto frame = _texture->frame();
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return vertices();
    if (!_drawn)
        _drawn = std::make_unique<std::array<Vertex, 4>>();
    // The buffer is refilled from vertices() on each call, so a resize or a new texture needs no
    // invalidation, but the next call overwrites what an earlier one returned.
    std::array<Vertex, 4>& out = *_drawn;
    out = vertices();
    // The box spans the frame; move its edges in by the trimmed margins, scaled with the box.
    const double sx = (out[1].x - out[0].x) / frame->width;
    const double sy = (out[2].y - out[0].y) / frame->height;
    // With a frame of x -2 and width 10, a texture 5 wide and sx 2, left is 4 and right is (10 - 2
    // - 5) * 2 = 6, which leaves 10 of the 20 units drawn.
    const double left = -frame->x * sx, top = -frame->y * sy;
    const double right = (frame->width + frame->x - _texture->width()) * sx;
    const double bottom = (frame->height + frame->y - _texture->height()) * sy;
    out[0].x += left;
    out[2].x += left;
    out[1].x -= right;
    out[3].x -= right;
    out[0].y += top;
    out[1].y += top;
    out[2].y -= bottom;
    out[3].y -= bottom;
    return out;
}

void Image::setSmoothing(std::string_view name)
{
    _smoothing = textureSmoothingFromName(name);
}

Point Image::texCoords(int vertexId) const
{
    const auto& v = vertex(vertexId);
    return {v.u, v.v};
}

void Image::setTexCoords(int vertexId, const Point& coords)
{
    auto& v = vertex(vertexId);
    v.u = coords.x;
    v.v = coords.y;
}

void Image::render(RenderSupport& support, double parentAlpha)
{
    if (!isDisposed())
        support.batchQuad(*this, parentAlpha, _texture, _smoothing);
}

} // namespace platform::display
