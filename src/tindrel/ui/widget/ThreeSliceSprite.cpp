/*
 * Lays out a bar whose ends keep their length while the middle stretches. setupFromLayout picks
 * the form: a sliceAsset builds a slice image that does its own drawing, otherwise init finds two
 * cap children and positionSections places them around the centre. The size setters follow the
 * same split, resizing the image or storing the new size and laying out again. In the piece form
 * _maxWidth and _maxHeight are the source for every layout pass.
 */
#include "tindrel/ui/widget/ThreeSliceSprite.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;
using platform::runtime::Error;
using platform::ui::ThreeSliceImage;

void ThreeSliceSprite::init()
{
    // These are plain pointers to children, which own the caps; dispose clears them.
    _borderLeft = getLayoutItem<SpriteBase>("borderLeft").get();
    _borderRight = getLayoutItem<SpriteBase>("borderRight").get();
    // True when exactly one of the two is missing.
    if ((_borderLeft == nullptr) != (_borderRight == nullptr)) {
        const std::string missing = _borderLeft ? "borderRight" : "borderLeft";
        // Both are cleared before the throw because hasCaps tests only the left one; a lone left
        // cap would let positionSections use a null right cap.
        _borderLeft = _borderRight = nullptr;
        throw Error("ThreeSliceSprite " + name() + " needs both caps; missing: " + missing);
    }
    if (!_scaleThreeImage)
        positionSections();
    SpriteBase::init();
}

void ThreeSliceSprite::dispose()
{
    // Each cap is removed and its pointer cleared before the base's dispose, so hasCaps is false
    // from then on.
    for (SpriteBase** cap : {&_borderLeft, &_borderRight}) {
        if (*cap)
            (*cap)->removeFromParent(true);
        *cap = nullptr;
    }
    if (_scaleThreeImage) {
        _scaleThreeImage->removeFromParent(true);
        _scaleThreeImage.reset();
    }
    SpriteBase::dispose();
}

void ThreeSliceSprite::setWidth(double value)
{
    if (_scaleThreeImage) {
        // The lower limit applies along the image's own axis only: with a texture 30 wide, a
        // horizontal bar asked for 10 becomes 30, while a vertical one takes 10.
        _scaleThreeImage->setWidth(_scaleThreeImage->direction() == ThreeSliceImage::Direction::Horizontal
                                       ? std::max(value, _minWidth)
                                       : value);
        // Writing the percentage back makes the pivot follow the new width.
        setPivotXPercent(pivotXPercent());
        return;
    }
    // Without a centre image the base would scale the caps along with the sprite.
    if (image())
        SpriteBase::setWidth(value);
    _maxWidth = value;
    positionSections();
}

void ThreeSliceSprite::setHeight(double value)
{
    if (_scaleThreeImage) {
        _scaleThreeImage->setHeight(
            _scaleThreeImage->direction() == ThreeSliceImage::Direction::Vertical ? std::max(value, _minHeight) : value);
        setPivotYPercent(pivotYPercent());
        return;
    }
    if (image())
        SpriteBase::setHeight(value);
    _maxHeight = value;
    positionSections();
}

void ThreeSliceSprite::setupFromLayout(const Value& item)
{
    // Stored before the base's set-up, whose closing init lays out the pieces from these two
    // values.
    _maxWidth = LayoutUtil::getNumberValue(item, LayoutUtil::PROP_WIDTH, 0);
    _maxHeight = LayoutUtil::getNumberValue(item, LayoutUtil::PROP_HEIGHT, 0);
    _orientation = LayoutUtil::getStringValue(item, "orientation", HORIZONTAL).value_or(HORIZONTAL);
    const std::string sliceAsset = LayoutUtil::getStringValue(item, "sliceAsset", "").value_or("");
    if (sliceAsset.empty()) {
        SpriteBase::setupFromLayout(item);
        return;
    }
    IAssetLookup* assets = IAssetLookup::current();
    auto texture = assets ? assets->getTexture(sliceAsset) : nullptr;
    // A missing asset lookup ends here too, as it leaves the texture null.
    if (!texture)
        throw Error(nullTextureMessage(sliceAsset));
    // The size is read now because the texture is moved into the image below.
    const double tw = texture->width();
    const double th = texture->height();
    // setWidth and setHeight below clamp against these minimums, so they have to be set first.
    _minWidth = tw;
    _minHeight = th;
    const double sliceStart = LayoutUtil::getIntValue(item, "sliceStart", 0);
    // The default end is measured across the texture's width in both orientations.
    const double sliceEnd = LayoutUtil::getIntValue(item, "sliceEnd", static_cast<std::int32_t>(tw - sliceStart));
    _scaleThreeImage = std::make_shared<ThreeSliceImage>(
        std::move(texture), sliceStart, sliceEnd - sliceStart,
        _orientation == HORIZONTAL ? ThreeSliceImage::Direction::Horizontal : ThreeSliceImage::Direction::Vertical);
    // Index 0 puts the image behind the other children.
    addChildAt(_scaleThreeImage, 0);
    // The image must exist by now, or the setters would take the piece route. Without a layout
    // size the texture's own is used.
    setWidth(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_WIDTH, tw)));
    setHeight(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_HEIGHT, th)));
    SpriteBase::setupFromLayout(withoutBaseImage(item));
}

void ThreeSliceSprite::positionSections()
{
    const double W = _maxWidth;
    const double H = _maxHeight;
    // Without caps the whole sprite counts as the inner area.
    if (!hasCaps()) {
        _innerBounds = Rectangle{0, 0, W, H};
        return;
    }
    if (_orientation == HORIZONTAL) {
        const double lw = _borderLeft->width();
        const double rw = _borderRight->width();
        _borderLeft->setPosition({0, 0});
        _borderLeft->setHeight(H);
        // With W 100 and caps of 20 and 30 the middle is 50, the right cap sits at 70 and the
        // inner area starts at 19 and is 52 wide. With W 40 the middle is held at 0 and the right
        // cap follows the left at 20, so the caps reach past W.
        const double m = std::max(W - lw - rw, 0.0);
        _borderRight->setPosition({std::floor(lw + m), 0});
        _borderRight->setHeight(H);
        // One pixel into each cap, so that no seam shows between cap and centre.
        _innerBounds = Rectangle{lw - 1, 0, m + 2, H};
    } else {
        const double th = _borderLeft->height();
        const double bh = _borderRight->height();
        _borderLeft->setPosition({0, 0});
        _borderLeft->setWidth(W);
        // Here the centre does not reach into the caps: H 100 with caps of 20 and 30 gives an
        // inner area from 20 with a height of 50.
        const double m = std::max(H - th - bh, 0.0);
        _borderRight->setPosition({0, std::floor(th + m)});
        _borderRight->setWidth(W);
        _innerBounds = Rectangle{0, th, W, m};
    }
    const auto centre = image();
    if (!centre)
        return;
    centre->setX(std::floor(_innerBounds->x));
    centre->setY(std::floor(_innerBounds->y));
    centre->setWidth(_innerBounds->width);
    centre->setHeight(_innerBounds->height);
    // Only whole repeats are used: a centre 52 wide with a texture 16 wide repeats 3 times.
    if (tileUVs)
        tileUV(std::floor(_innerBounds->width / centre->texture()->width()),
               std::floor(_innerBounds->height / centre->texture()->height()));
}

} // namespace tindrel::ui::widget
