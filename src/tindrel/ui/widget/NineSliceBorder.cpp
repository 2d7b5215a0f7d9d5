/*
 * Lays out a frame of changing size, either as one nine-slice image or as eight pieces around a
 * centre image. setupFromLayout() chooses the form; in the image form the size setters pass the
 * value to the nine-slice image and positionBorder() does nothing. In the piece form a new size
 * goes into _maxWidth or _maxHeight, positionBorder() places the pieces and works out
 * _innerBounds, and tileImage() fits the centre image to that rectangle. During set-up _settingUp
 * holds this back, so that the border is laid out in init() rather than at each size.
 */
#include "tindrel/ui/widget/NineSliceBorder.hpp"

#include <array>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::runtime::Error;

namespace {

// setupFromLayout() assigns the pieces by index, so this order and its assignments must change
// together: index 1 is the top edge, index 6 the bottom edge.
const std::array<const char*, 8> PIECE_IDS = {"borderTopLeft", "borderTop",        "borderTopRight",
                                              "borderLeft",    "borderRight",      "borderBottomLeft",
                                              "borderBottom",  "borderBottomRight"};

} // namespace

void NineSliceBorder::setWidth(double value)
{
    if (_scaleNineImage) {
        _scaleNineImage->setWidth(value);
        return;
    }
    // Without a centre image the base would scale the whole border, pieces and all.
    if (image())
        SpriteBase::setWidth(value);
    // Noted even when the base has sized the centre image, because positionBorder() works from the
    // full size and then fits the centre again.
    _maxWidth = value;
    if (!_settingUp)
        positionBorder();
}

void NineSliceBorder::setHeight(double value)
{
    if (_scaleNineImage) {
        _scaleNineImage->setHeight(value);
        return;
    }
    if (image())
        SpriteBase::setHeight(value);
    _maxHeight = value;
    if (!_settingUp)
        positionBorder();
}

void NineSliceBorder::dispose()
{
    // The list holds the addresses of the members so that each can be nulled. They are raw
    // pointers, and a piece may be gone once it leaves its parent.
    for (SpriteBase** piece : {&_borderTopLeft, &_borderTop, &_borderTopRight, &_borderLeft, &_borderRight,
                               &_borderBottomLeft, &_borderBottom, &_borderBottomRight}) {
        if (*piece)
            (*piece)->removeFromParent(true);
        *piece = nullptr;
    }
    if (_scaleNineImage) {
        _scaleNineImage->removeFromParent(true);
        _scaleNineImage.reset();
    }
    SpriteBase::dispose();
}

void NineSliceBorder::init()
{
    // The base goes first: while _settingUp is true, positionBorder() returns unless initialized()
    // is true.
    SpriteBase::init();
    if (!_scaleNineImage)
        positionBorder();
}

void NineSliceBorder::setImage(const std::string& imageName)
{
    SpriteBase::setImage(imageName);
    // A new image has to be fitted to the inner rectangle again. Before the first layout there is
    // no rectangle and this does nothing.
    tileImage();
}

void NineSliceBorder::setupFromLayout(const Value& item)
{
    // 1. The pieces, which the layout builder has built already: all eight or none.
    std::array<SpriteBase*, 8> pieces{};
    std::string missing;
    int found = 0;
    for (std::size_t i = 0; i < PIECE_IDS.size(); ++i) {
        pieces[i] = getLayoutItem<SpriteBase>(PIECE_IDS[i]).get();
        if (pieces[i])
            ++found;
        else
            missing += std::string(missing.empty() ? "" : ", ") + PIECE_IDS[i];
    }
    // No pieces at all is allowed, and the centre then takes the full size. With only the first
    // two absent, the message ends in "borderTopLeft, borderTop".
    if (found > 0 && found < 8)
        throw Error("NineSliceBorder " + item.get(LayoutUtil::PROP_ID).toString() +
                    " needs all eight border pieces; missing: " + missing);
    if (found == 8) {
        _borderTopLeft = pieces[0];
        _borderTop = pieces[1];
        _borderTopRight = pieces[2];
        _borderLeft = pieces[3];
        _borderRight = pieces[4];
        _borderBottomLeft = pieces[5];
        _borderBottom = pieces[6];
        _borderBottomRight = pieces[7];
    }

    // 2. The full size and the centre image's offset.
    _maxWidth = LayoutUtil::getNumberValue(item, LayoutUtil::PROP_WIDTH, 0);
    _maxHeight = LayoutUtil::getNumberValue(item, LayoutUtil::PROP_HEIGHT, 0);
    _overdraw = LayoutUtil::getRectValue(item, "overdraw").value_or(Rectangle{0, 0, 0, 0});

    // 3. The image form.
    const std::string sliceAsset = LayoutUtil::getStringValue(item, "sliceAsset", "").value_or("");
    if (!sliceAsset.empty()) {
        IAssetLookup* assets = IAssetLookup::current();
        auto texture = assets ? assets->getTexture(sliceAsset) : nullptr;
        if (!texture)
            throw Error(nullTextureMessage(sliceAsset));
        // Read before the texture is moved into the image below, as the local pointer is empty
        // after that.
        const double tw = texture->width();
        const double th = texture->height();
        const Rectangle slices = LayoutUtil::getRectValue(item, "slices").value_or(Rectangle{0, 0, tw, th});
        _scaleNineImage = std::make_shared<platform::ui::NineSliceImage>(std::move(texture), slices);
        addChildAt(_scaleNineImage, 0);
        // _scaleNineImage is set by now, so both setters go to it. The texture's own size is the
        // fallback, and fractions are cut: 100.7 gives 100.
        setWidth(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_WIDTH, tw)));
        setHeight(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_HEIGHT, th)));
        SpriteBase::setupFromLayout(withoutBaseImage(item));
        return;
    }

    // 4. The piece form: the base sizes the centre image through the setters above; the
    // border is laid out once, in init.
    _settingUp = true;
    // The flag must be cleared on a throw too, or later size changes would be noted but not laid
    // out.
    try {
        SpriteBase::setupFromLayout(item);
    } catch (...) {
        _settingUp = false;
        throw;
    }
    _settingUp = false;
}

void NineSliceBorder::positionBorder()
{
    if (_scaleNineImage)
        return;
    if (_settingUp && !initialized())
        return;
    const double W = _maxWidth;
    const double H = _maxHeight;
    if (hasPieces()) {
        // The top left corner's size stands for all four. With a size of 200 by 100 and corners of
        // 16 by 16, the edges are 168 and 68 long, the right column is at x 184, the bottom row at
        // y 84, and the inner rectangle is (16, 16, 168, 68).
        const double cw = _borderTopLeft->width();
        const double ch = _borderTopLeft->height();
        // Rounding down can leave the frame less than one unit short: a width of 100.5 with
        // corners of 16 gives an edge of 68 and a frame of 100.
        const double tw = std::floor(W - 2 * cw);
        const double lh = std::floor(H - 2 * ch);
        _borderTopLeft->setPosition({0, 0});
        _borderTop->setPosition({cw, 0});
        _borderTop->setWidth(tw);
        _borderTopRight->setPosition({cw + tw, 0});
        _borderLeft->setPosition({0, ch});
        _borderLeft->setHeight(lh);
        _borderRight->setPosition({cw + tw, ch});
        _borderRight->setHeight(lh);
        _borderBottomLeft->setPosition({0, ch + lh});
        _borderBottom->setPosition({cw, ch + lh});
        _borderBottom->setWidth(tw);
        _borderBottomRight->setPosition({cw + tw, ch + lh});
        _innerBounds = Rectangle{cw, ch, tw, lh};
    } else {
        _innerBounds = Rectangle{0, 0, W, H};
    }
    tileImage();
}

void NineSliceBorder::tileImage()
{
    const auto centre = image();
    if (!centre || !_innerBounds)
        return;
    // The overdraw is added to the inner rectangle part by part. With (16, 16, 168, 68) and an
    // overdraw of (-2, -2, 4, 4) the centre is at (14, 14) and 172 by 72, so it reaches 2 units
    // under the pieces on each side.
    centre->setX(_innerBounds->x + _overdraw.x);
    centre->setY(_innerBounds->y + _overdraw.y);
    centre->setWidth(_innerBounds->width + _overdraw.width);
    centre->setHeight(_innerBounds->height + _overdraw.height);
    // Needs the size set above: the texture repeats as often as it fits, so a centre 172 wide with
    // a texture 43 wide gives 4 across.
    if (tileUVs)
        tileUV(centre->width() / centre->texture()->width(), centre->height() / centre->texture()->height());
}

} // namespace tindrel::ui::widget
