#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Image.hpp"
#include "tindrel/animation/puppet/IComponent.hpp"

namespace tindrel::animation::puppet {

/// A puppet part that shows a texture, turned and scaled by its keyframes about its origin:
/// the offset (a fraction of the texture's size) that sits at the keyframe's translation. It
/// shares the texture with whoever loaded it.
class SpriteComponent : public platform::display::Image, public IComponent {
public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.ui.puppeteer.components";

    explicit SpriteComponent(std::shared_ptr<platform::display::Texture> texture,
                             platform::display::Point offset = {0, 0}, std::optional<std::string> tag = std::nullopt);

    std::string qualifiedClassName() const override { return PACKAGE + "::SpriteComponent"; }

    double originX() const { return _originX; }
    double originY() const { return _originY; }
    const std::optional<std::string>& tag() const { return _tag; }

    int index() const override { return _index; }
    void setIndex(int index) override { _index = index; }
    std::optional<platform::display::Matrix> transformMatrix() const override { return transformationMatrix(); }
    void setTransformMatrix(const platform::display::Matrix& matrix) override { setTransformationMatrix(matrix); }
    std::uint32_t color() const override { return Image::color(); }
    void setColor(std::uint32_t color) override { Image::setColor(color); }
    /// A stored value only: the offset drawn is the one the keyframe gives.
    std::uint32_t colorOffset() const override { return _storedColorOffset; }
    void setColorOffset(std::uint32_t offset) override { _storedColorOffset = offset; }
    int layer() const override { return _layer; }
    void setLayer(int layer) override { _layer = layer; }
    void applyFrame(const AnimationFrame* frame) override;
    platform::display::DisplayObject& displayObject() override { return *this; }

private:
    int _layer = 0;
    int _index = 0;
    std::uint32_t _storedColorOffset = 0;
    double _originX = 0;
    double _originY = 0;
    std::optional<std::string> _tag;
};

/// The keyframe's matrix with its translation moved back by the origin carried through it, so
/// that the origin point lands on the keyframe's translation.
platform::display::Matrix matrixAboutOrigin(platform::display::Matrix matrix, double originX, double originY);

} // namespace tindrel::animation::puppet
