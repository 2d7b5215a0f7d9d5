#include "tindrel/ui/widget/QuadSprite.hpp"

#include <cmath>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;

QuadSprite::QuadSprite() : _quad(std::make_shared<platform::display::Quad>(100, 100, 0xFFFFFF))
{
    addChild(_quad);
}

void QuadSprite::setWidth(double value)
{
    _quad->setWidth(value);
    SpriteBase::setWidth(value);
}

void QuadSprite::setHeight(double value)
{
    _quad->setHeight(value);
    SpriteBase::setHeight(value);
}

void QuadSprite::setColor(std::uint32_t color)
{
    _quad->setColor(color);
}

void QuadSprite::setupFromLayout(const Value& item)
{
    SpriteBase::setupFromLayout(item);
    setWidth(std::floor(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_WIDTH, _quad->width())));
    setHeight(std::floor(LayoutUtil::getNumberValue(item, LayoutUtil::PROP_HEIGHT, _quad->height())));
    if (item.has(LayoutUtil::PROP_COLOR))
        setColor(
            static_cast<std::uint32_t>(LayoutUtil::toInt32(LayoutUtil::getColorValue(item, LayoutUtil::PROP_COLOR))));
}

void QuadSprite::invalid(const std::string& function)
{
    throw platform::runtime::Error("Function [" + function + "] is invalid for use on QuadSprite");
}

bool QuadSprite::hFlip() const
{
    invalid("get hFlip");
}

void QuadSprite::setHFlip(bool)
{
    invalid("set hFlip");
}

bool QuadSprite::vFlip() const
{
    invalid("get vFlip");
}

void QuadSprite::setVFlip(bool)
{
    invalid("set vFlip");
}

std::shared_ptr<platform::display::Image> QuadSprite::image() const
{
    invalid("get image");
}

void QuadSprite::setImage(const std::string&)
{
    invalid("setImage");
}

void QuadSprite::setTextureCoords(const Rectangle&)
{
    invalid("setTextureCoords");
}

void QuadSprite::setTextureRepeat(bool)
{
    invalid("setTextureRepeat");
}

void QuadSprite::tileUV(double, double)
{
    invalid("tileUV");
}

} // namespace tindrel::ui::widget
