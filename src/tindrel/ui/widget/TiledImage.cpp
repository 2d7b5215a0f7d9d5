/*
 * Covers a rectangle with repeated copies of a texture by moving the corners and texture
 * coordinates together; both size setters store their value and go through applySize.
 */
#include "tindrel/ui/widget/TiledImage.hpp"

namespace tindrel::ui::widget {

TiledImage::TiledImage(std::shared_ptr<platform::display::Texture> texture) : Image(std::move(texture))
{
    this->texture()->setRepeat(true);
    _width = this->texture()->width();
    _height = this->texture()->height();
}

void TiledImage::setWidth(double value)
{
    _width = value;
    applySize();
}

void TiledImage::setHeight(double value)
{
    _height = value;
    applySize();
}

void TiledImage::applySize()
{
    setCorners(0, 0, _width, _height);
    const double tw = texture()->width();
    const double th = texture()->height();
    // A width of 160 over a texture 64 wide gives 2.5, so two and a half copies show. A texture
    // without size gives 0 instead of a division by zero.
    const double u = tw > 0 ? _width / tw : 0;
    const double v = th > 0 ? _height / th : 0;
    setTexCoords(0, {0, 0});
    setTexCoords(1, {u, 0});
    setTexCoords(2, {0, v});
    setTexCoords(3, {u, v});
}

} // namespace tindrel::ui::widget
