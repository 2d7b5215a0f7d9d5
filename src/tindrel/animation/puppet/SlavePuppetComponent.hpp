#pragma once
#include "tindrel/animation/puppet/IComponent.hpp"
#include "tindrel/animation/puppet/Puppet.hpp"

namespace tindrel::animation::puppet {

/// A puppet shown as a part of another puppet: it never advances by time, and each keyframe of
/// its parent picks the frame of its own current animation (the keyframe's user data) that it
/// shows.
class SlavePuppetComponent : public Puppet, public IComponent {
public:
    explicit SlavePuppetComponent(std::shared_ptr<PuppetData> data) : Puppet(std::move(data)) {}

    int index() const override { return _index; }
    void setIndex(int index) override { _index = index; }
    std::optional<platform::display::Matrix> transformMatrix() const override { return transformationMatrix(); }
    void setTransformMatrix(const platform::display::Matrix& matrix) override { setTransformationMatrix(matrix); }
    std::uint32_t color() const override { return _color; }
    void setColor(std::uint32_t color) override { _color = color; }
    std::uint32_t colorOffset() const override { return _colorOffset; }
    void setColorOffset(std::uint32_t offset) override { _colorOffset = offset; }
    int layer() const override { return _layer; }
    void setLayer(int layer) override { _layer = layer; }
    void applyFrame(const AnimationFrame* frame) override;
    platform::display::DisplayObject& displayObject() override { return *this; }

protected:
    void updateAnimationForTime(double) override {}

private:
    int _index = 0;
    int _layer = 0;
    std::uint32_t _color = 0;
    std::uint32_t _colorOffset = 0;
};

} // namespace tindrel::animation::puppet
