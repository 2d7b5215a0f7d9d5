#include "platform/display/Image.hpp"

#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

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
    const auto frame = _texture->frame();
    setCorners(frame ? -frame->x : 0, frame ? -frame->y : 0, _texture->width(), _texture->height());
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
