#pragma once
#include <optional>

#include "platform/display/Quad.hpp"
#include "tindrel/animation/puppet/IComponent.hpp"

namespace tindrel::animation::puppet {

/// A puppet part that is a solid square of one colour, 1 / scale on a side, centred on its
/// keyframe's translation; its opacity comes from each keyframe.
class PixelComponent : public platform::display::Quad, public IComponent {
public:
    /// `color` is ARGB; its red, green and blue colour the square.
    PixelComponent(double scale, std::uint32_t color, bool premultipliedAlpha = false);

    double originX() const { return _originX; }
    double originY() const { return _originY; }
    bool premultipliedAlpha() const { return _premultipliedAlpha; }

    int index() const override { return _index; }
    void setIndex(int index) override { _index = index; }
    /// Reads none; writing does nothing.
    std::optional<platform::display::Matrix> transformMatrix() const override { return std::nullopt; }
    void setTransformMatrix(const platform::display::Matrix&) override {}
    std::uint32_t color() const override { return Quad::color(); }
    void setColor(std::uint32_t color) override { Quad::setColor(color); }
    /// Reads 0; writing does nothing.
    std::uint32_t colorOffset() const override { return 0; }
    void setColorOffset(std::uint32_t) override {}
    int layer() const override { return _layer; }
    void setLayer(int layer) override { _layer = layer; }
    void applyFrame(const AnimationFrame* frame) override;
    platform::display::DisplayObject& displayObject() override { return *this; }

private:
    int _layer = 0;
    int _index = 0;
    double _originX = 0;
    double _originY = 0;
    bool _premultipliedAlpha = false;
};

} // namespace tindrel::animation::puppet
