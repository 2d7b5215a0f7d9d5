/*
 * Lays copies of the texture row by row from the top-left corner, trimming those that would cross
 * the far edges.
 */
#include "platform/ui/TiledImage.hpp"

#include <algorithm>

namespace platform::ui {

TiledImage::TiledImage(std::shared_ptr<display::Texture> texture)
    : SlicedImage(texture, texture ? texture->width() : 0, texture ? texture->height() : 0)
{
}

void TiledImage::layoutPieces(double width, double height, std::vector<Piece>& out) const
{
    const double tw = texture()->width(), th = texture()->height();
    // A zero step would keep the loops below from ever ending.
    if (!(tw > 0) || !(th > 0))
        return;
    for (double y = 0; y < height; y += th) {
        const double h = std::min(th, height - y);
        for (double x = 0; x < width; x += tw) {
            const double w = std::min(tw, width - x);
            // Width 80 with a 32-point texture leaves 16 for the third copy, which shows half the
            // texture.
            out.push_back({{x, y, w, h}, {0, 0, w / tw, h / th}});
        }
    }
}

} // namespace platform::ui
