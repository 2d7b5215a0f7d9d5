#pragma once
#include <cstdint>
#include <optional>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Matrix.hpp"
#include "tindrel/animation/puppet/AnimationFrame.hpp"

namespace tindrel::animation::puppet {

/// A part of a puppet: a display object that takes its keyframe for each frame. Visibility,
/// pivot and size are the display object's own.
class IComponent {
public:
    virtual ~IComponent() = default;

    /// The part's track in the current animation, -1 for none.
    virtual int index() const = 0;
    virtual void setIndex(int index) = 0;
    /// None for kinds whose transform is not a part's own to read.
    virtual std::optional<platform::display::Matrix> transformMatrix() const = 0;
    virtual void setTransformMatrix(const platform::display::Matrix& matrix) = 0;
    virtual std::uint32_t color() const = 0;
    virtual void setColor(std::uint32_t color) = 0;
    virtual std::uint32_t colorOffset() const = 0;
    virtual void setColorOffset(std::uint32_t offset) = 0;
    virtual int layer() const = 0;
    virtual void setLayer(int layer) = 0;
    /// Takes the keyframe; none, or a hidden one, only hides the part (its layer stays).
    virtual void applyFrame(const AnimationFrame* frame) = 0;

    virtual platform::display::DisplayObject& displayObject() = 0;
};

} // namespace tindrel::animation::puppet
