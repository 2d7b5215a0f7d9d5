/*
 * Keeps a tiled image and the coloured quad behind it at one common fill size. Loading reads the
 * settings, builds both children and hands over to the base setup, whose init reaches the private
 * update(). A setter's new value goes through the same update(), which derives a zero size from
 * the repeat count, recomputes the counts from the size and resizes both children.
 */
#include "tindrel/ui/widget/TiledSprite.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;

namespace {

std::int32_t tilesIn(std::int32_t fill, double tile)
{
    // Rounding up counts a partly covered tile: fill 100 over tile 32 is 3.125, so 4. A tile of
    // size 0 gives 0 and avoids the division.
    return tile > 0 ? static_cast<std::int32_t>(std::ceil(fill / tile)) : 0;
}

} // namespace

void TiledSprite::setRepeatX(std::int32_t value)
{
    _repeatX = value;
    // The fill has to change too, because update() derives the count from it: 3 tiles of width 32
    // give 96, which leads back to 3.
    _fillWidth = _tiledImage ? static_cast<std::int32_t>(value * _tiledImage->texture()->width()) : 0;
    update();
}

void TiledSprite::setRepeatY(std::int32_t value)
{
    _repeatY = value;
    _fillHeight = _tiledImage ? static_cast<std::int32_t>(value * _tiledImage->texture()->height()) : 0;
    update();
}

void TiledSprite::setFillWidth(std::int32_t value)
{
    if (value == _fillWidth)
        return;
    _fillWidth = value;
    update();
}

void TiledSprite::setFillHeight(std::int32_t value)
{
    if (value == _fillHeight)
        return;
    _fillHeight = value;
    update();
}

void TiledSprite::setupFromLayout(const Value& item)
{
    const std::string asset = LayoutUtil::getStringValue(item, LayoutUtil::PROP_ASSET).value_or("");
    _fillWidth = LayoutUtil::getIntValue(item, "fillWidth", 0);
    _fillHeight = LayoutUtil::getIntValue(item, "fillHeight", 0);
    _repeatX = LayoutUtil::getIntValue(item, "repeatX", 1);
    _repeatY = LayoutUtil::getIntValue(item, "repeatY", 1);
    _bgColor = static_cast<std::uint32_t>(LayoutUtil::toInt32(LayoutUtil::getColorValue(item, "bgColor", 0)));

    IAssetLookup* assets = IAssetLookup::current();
    auto texture = assets && !asset.empty() ? assets->getTexture(asset) : nullptr;
    if (!texture)
        throw platform::runtime::Error(nullTextureMessage(asset));

    _tiledImage = std::make_shared<platform::ui::TiledImage>(std::move(texture));
    _bgQuad = std::make_shared<platform::display::Quad>(10, 10, _bgColor & 0xFFFFFF);
    // The top byte is the alpha: 0x80 gives 128 / 255, about 0.5.
    _bgQuad->setAlpha(static_cast<double>(_bgColor >> 24) / 255);
    addChildAt(_tiledImage, 0);
    // Inserted second at index 0, the quad pushes the image up to 1 and so lies beneath it.
    addChildAt(_bgQuad, 0);

    // The texture is drawn by the tiled image: the base must not make an image of it too.
    SpriteBase::setupFromLayout(withoutBaseImage(item));
}

void TiledSprite::init()
{
    update();
    SpriteBase::init();
}

void TiledSprite::update()
{
    if (!_tiledImage)
        return;
    const double tw = _tiledImage->texture()->width();
    const double th = _tiledImage->texture()->height();
    // A non-zero fill wins over the count, which is then overwritten below.
    if (_fillWidth == 0)
        _fillWidth = static_cast<std::int32_t>(_repeatX * tw);
    if (_fillHeight == 0)
        _fillHeight = static_cast<std::int32_t>(_repeatY * th);
    _repeatX = tilesIn(_fillWidth, tw);
    _repeatY = tilesIn(_fillHeight, th);
    _tiledImage->setWidth(_fillWidth);
    _tiledImage->setHeight(_fillHeight);
    _bgQuad->setWidth(_fillWidth);
    _bgQuad->setHeight(_fillHeight);
}

void TiledSprite::dispose()
{
    if (_tiledImage) {
        _tiledImage->removeFromParent(true);
        // With the pointer cleared, a later update() returns early.
        _tiledImage.reset();
    }
    SpriteBase::dispose();
}

} // namespace tindrel::ui::widget
