/*
 * Turns a cap length and a middle length, given in texture pixels, into three pieces that
 * SlicedImage can draw. The constructor checks the lengths once; layoutPieces then converts them
 * to points and pairs each stretch of the image with its share of the texture.
 */
#include "platform/ui/ThreeSliceImage.hpp"

#include <fmt/format.h>

#include "platform/runtime/Error.hpp"

namespace platform::ui {

namespace {

// Passes `first` through so that the check of both lengths can run inside the initializer list.
double checkedFirst(double first, double second, const display::Texture* texture,
                    ThreeSliceImage::Direction direction)
{
    double pixels = 0;
    if (texture)
        pixels = direction == ThreeSliceImage::Direction::Horizontal ? texture->nativeWidth() : texture->nativeHeight();
    // Written as a negated condition so that NaN is refused too.
    if (!(first >= 0 && second >= 0 && first + second <= pixels))
        throw runtime::Error(
            fmt::format("The slices {} and {} do not fit into the texture's {} pixels", first, second, pixels));
    return first;
}

} // namespace

// The base's arguments are evaluated before its constructor runs, hence the null tests on the
// texture here.
ThreeSliceImage::ThreeSliceImage(std::shared_ptr<display::Texture> texture, double first, double second,
                                 Direction direction)
    : SlicedImage(texture, texture ? texture->width() : 0, texture ? texture->height() : 0),
      _first(checkedFirst(first, second, texture.get(), direction)), _second(second), _direction(direction)
{
}

void ThreeSliceImage::layoutPieces(double width, double height, std::vector<Piece>& out) const
{
    const display::Texture& t = *texture();
    const bool horizontal = _direction == Direction::Horizontal;
    const double extent = horizontal ? t.width() : t.height();
    const double first = _first / t.scale();
    // With 100 pixels at scale 2, first 20 and second 60, the extent is 50 points and each cap is
    // 10.
    const double last = extent - (_first + _second) / t.scale();
    const auto cuts = edges(first, last, horizontal ? width : height);
    // Texture cuts as fractions, here 0, 0.2, 0.8 and 1; an empty extent gives 0 instead of a
    // division by zero.
    const double tex[4] = {0, extent > 0 ? first / extent : 0, extent > 0 ? (extent - last) / extent : 0, 1};
    for (int i = 0; i < 3; ++i) {
        const double a = cuts[i], len = cuts[i + 1] - cuts[i];
        const double ta = tex[i], tlen = tex[i + 1] - tex[i];
        if (horizontal)
            out.push_back({{a, 0, len, height}, {ta, 0, tlen, 1}});
        else
            out.push_back({{0, a, width, len}, {0, ta, 1, tlen}});
    }
}

} // namespace platform::ui
