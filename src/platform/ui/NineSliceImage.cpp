/*
 * Lays an image out as a grid of three by three cells cut by a centre rectangle. The constructor
 * checks the rectangle against the texture's native pixels; layoutPieces() turns it into cap
 * sizes, lets edges() place the cuts and pairs the cells with texture coordinates.
 */
#include "platform/ui/NineSliceImage.hpp"

#include <fmt/format.h>

#include "platform/runtime/Error.hpp"

namespace platform::ui {

namespace {

const display::Rectangle& insideTexture(const display::Rectangle& c, const display::Texture* texture)
{
    const double w = texture ? texture->nativeWidth() : 0, h = texture ? texture->nativeHeight() : 0;
    // Written so that a NaN side fails too.
    if (!(c.x >= 0 && c.y >= 0 && c.width >= 0 && c.height >= 0 && c.x + c.width <= w && c.y + c.height <= h))
        throw runtime::Error(fmt::format("The centre rectangle ({}, {}, {}, {}) does not lie inside the texture of "
                                         "{} x {} pixels",
                                         c.x, c.y, c.width, c.height, w, h));
    return c;
}

} // namespace

// The base is built first and rejects a null texture before the centre is checked.
NineSliceImage::NineSliceImage(std::shared_ptr<display::Texture> texture, const display::Rectangle& centre)
    : SlicedImage(texture, texture ? texture->width() : 0, texture ? texture->height() : 0),
      _centre(insideTexture(centre, texture.get()))
{
}

void NineSliceImage::layoutPieces(double width, double height, std::vector<Piece>& out) const
{
    const display::Texture& t = *texture();
    const double scale = t.scale();
    const double tw = t.width(), th = t.height();
    // Pixels become points here: at scale 2, a texture 50 points wide with a centre at x 20, 60
    // wide, has caps of 10 and 50 - 80 / 2 = 10.
    const double left = _centre.x / scale, top = _centre.y / scale;
    const double right = tw - (_centre.x + _centre.width) / scale;
    const double bottom = th - (_centre.y + _centre.height) / scale;
    const auto xs = edges(left, right, width);
    const auto ys = edges(top, bottom, height);
    // The texture cuts use the full caps even when edges() shrinks them, so a small image shows
    // whole corners scaled down.
    const double us[4] = {0, tw > 0 ? left / tw : 0, tw > 0 ? (tw - right) / tw : 0, 1};
    const double vs[4] = {0, th > 0 ? top / th : 0, th > 0 ? (th - bottom) / th : 0, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out.push_back({{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                           {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}});
}

} // namespace platform::ui
