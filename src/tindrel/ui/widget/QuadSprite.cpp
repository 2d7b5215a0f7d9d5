#include "tindrel/ui/widget/QuadSprite.hpp"

#include <cmath>
#include <typeinfo>

#include "platform/runtime/Error.hpp"
#include "tindrel/ui/layout/LayoutUtil.hpp"

namespace tindrel::ui::widget {

using layout::LayoutUtil;

namespace {

/// The quad of a quad sprite. Sizing it moves its corners instead of scaling it: a scaled quad
/// measures an ulp off many sizes (100 scaled to 7 measures 7.000000000000001), and the sprite
/// around it would then scale itself by the difference.
class SizedQuad : public platform::display::Quad {
  public:
    using Quad::Quad;

    // It stands for the framework's quad wherever classes are named (registry, tools).
    std::string qualifiedClassName() const override { return platform::runtime::demangle(typeid(Quad).name()); }

    void setWidth(double value) override
    {
        const auto& corners = vertices();
        setCorners(corners[0].x, corners[0].y, value, corners[3].y - corners[0].y);
    }
    void setHeight(double value) override
    {
        const auto& corners = vertices();
        setCorners(corners[0].x, corners[0].y, corners[3].x - corners[0].x, value);
    }
};

} // namespace

QuadSprite::QuadSprite() : _quad(std::make_shared<SizedQuad>(100, 100, 0xFFFFFF))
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
    setWidth(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_WIDTH, _quad->width())));
    setHeight(std::floor(LayoutUtil::getSizeValue(item, LayoutUtil::PROP_HEIGHT, _quad->height())));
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
