#pragma once
#include <optional>

#include "tindrel/animation/puppet/IComponent.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::animation::puppet {

/// An empty puppet part: it takes its keyframe's transform and opacity and shows nothing. It
/// stands in for a part whose texture is missing and for a part taken off a robot.
class ContainerComponent : public ui::SpriteBase, public IComponent {
public:
    ContainerComponent() = default;

    int index() const override { return _index; }
    void setIndex(int index) override { _index = index; }
    std::optional<platform::display::Matrix> transformMatrix() const override { return transformationMatrix(); }
    void setTransformMatrix(const platform::display::Matrix& matrix) override { setTransformationMatrix(matrix); }
    /// Reads 1; writing does nothing.
    std::uint32_t color() const override { return 1; }
    void setColor(std::uint32_t) override {}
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
};

} // namespace tindrel::animation::puppet
