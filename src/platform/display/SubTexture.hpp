#pragma once
#include <memory>
#include <optional>

#include "platform/display/Texture.hpp"

namespace platform::display {

/// A rectangular region of another texture (an atlas entry). It shares its parent, which
/// holds the pixels; disposing a sub-texture does not dispose the parent.
class SubTexture : public Texture {
public:
    /// `region` in the parent's points; `frame` as Texture::frame() describes it.
    SubTexture(std::shared_ptr<Texture> parent, const Rectangle& region,
               std::optional<Rectangle> frame = std::nullopt);

    double width() const override { return _region.width; }
    double height() const override { return _region.height; }
    double scale() const override { return _parent->scale(); }
    std::optional<Rectangle> frame() const override { return _frame; }
    const Texture& root() const override { return _parent->root(); }
    Point rootTexCoords(const Point& uv) const override;
    bool mipMapping() const override { return _parent->mipMapping(); }
    bool premultipliedAlpha() const override { return _parent->premultipliedAlpha(); }

    const std::shared_ptr<Texture>& parent() const { return _parent; }
    const Rectangle& region() const { return _region; }

private:
    std::shared_ptr<Texture> _parent;
    Rectangle _region;
    std::optional<Rectangle> _frame;
};

} // namespace platform::display
