/*
 * Converts a region's texture coordinates to its parent's and hands them on, so nested
 * sub-textures resolve up to the root.
 */
#include "platform/display/SubTexture.hpp"

#include "platform/runtime/Error.hpp"

namespace platform::display {

SubTexture::SubTexture(std::shared_ptr<Texture> parent, const Rectangle& region, std::optional<Rectangle> frame)
    : _parent(std::move(parent)), _region(region), _frame(frame)
{
    if (!_parent)
        throw runtime::Error("A sub-texture needs a parent texture");
}

Point SubTexture::rootTexCoords(const Point& uv) const
{
    const double pw = _parent->width();
    const double ph = _parent->height();
    // Region x 32, width 64, parent width 256: u 0.5 gives (32 + 32) / 256 = 0.25.
    const Point inParent{pw > 0 ? (_region.x + uv.x * _region.width) / pw : 0,
                         ph > 0 ? (_region.y + uv.y * _region.height) / ph : 0};
    return _parent->rootTexCoords(inParent);
}

} // namespace platform::display
