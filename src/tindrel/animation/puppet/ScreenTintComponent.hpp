#pragma once
#include <memory>
#include <optional>

#include "platform/display/Quad.hpp"
#include "tindrel/animation/puppet/IComponent.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::animation::puppet {

/// A puppet part that colours the whole screen, wherever the puppet stands and however it is
/// scaled or mirrored: one quad, placed at each keyframe to cover the screen and coloured by
/// the keyframe's multiplier plus its offset, channel by channel. It owns its quad.
class ScreenTintComponent : public ui::SpriteBase, public IComponent {
public:
    /// The quad is as large as the screen when the part is made.
    ScreenTintComponent();

    const std::shared_ptr<platform::display::Quad>& tint() const { return _tint; }

    int index() const override { return _index; }
    void setIndex(int index) override { _index = index; }
    /// Reads a new identity; writing does nothing.
    std::optional<platform::display::Matrix> transformMatrix() const override { return platform::display::Matrix{}; }
    void setTransformMatrix(const platform::display::Matrix&) override {}
    /// The stored multiplier; writing recolours.
    std::uint32_t color() const override { return _multiplier; }
    void setColor(std::uint32_t color) override;
    /// The stored offset; writing recolours.
    std::uint32_t colorOffset() const override { return _offset; }
    void setColorOffset(std::uint32_t offset) override;
    int layer() const override { return _layer; }
    void setLayer(int layer) override { _layer = layer; }
    void applyFrame(const AnimationFrame* frame) override;
    platform::display::DisplayObject& displayObject() override { return *this; }

private:
    void placeTint();
    void recolor();

    int _index = 0;
    std::uint32_t _offset = 0;
    std::uint32_t _multiplier = 0;
    std::shared_ptr<platform::display::Quad> _tint;
    int _layer = 0;
    double _screenWidth = 0;
    double _screenHeight = 0;
};

} // namespace tindrel::animation::puppet
