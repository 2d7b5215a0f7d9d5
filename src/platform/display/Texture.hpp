#pragma once
#include <optional>

#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/Object.hpp"

namespace platform::display {

/// An image that quads are drawn with, measured in points (pixels divided by its scale).
/// The GPU renderer's textures and the sub-textures of atlases implement it; display objects
/// share textures through std::shared_ptr and never own their pixels.
class Texture : public runtime::Object {
public:
    ~Texture() override = default;

    virtual double width() const = 0;
    virtual double height() const = 0;
    /// Pixels per point.
    virtual double scale() const { return 1; }
    double nativeWidth() const { return width() * scale(); }
    double nativeHeight() const { return height() * scale(); }

    /// For a trimmed texture, where it sits in the untrimmed image: x and y are minus the
    /// trimmed left and top margins, width and height the untrimmed size. None when untrimmed.
    virtual std::optional<Rectangle> frame() const { return std::nullopt; }

    /// The texture that holds the pixels (the atlas of a sub-texture). Quads whose textures
    /// share a root can be drawn in one batch.
    virtual const Texture& root() const { return *this; }
    /// Maps a texture coordinate of this texture (0..1 across it) to one of its root.
    virtual Point rootTexCoords(const Point& uv) const { return uv; }

    /// Whether coordinates outside 0..1 repeat the texture (tiling) instead of clamping.
    virtual bool repeat() const { return _repeat; }
    virtual void setRepeat(bool value) { _repeat = value; }
    /// Whether smaller copies of the pixels exist, which "trilinear" smoothing needs.
    virtual bool mipMapping() const { return false; }
    /// Whether the colours are stored multiplied by their alpha.
    virtual bool premultipliedAlpha() const { return true; }

    /// Releases the pixels; the texture still answers its size afterwards.
    virtual void dispose() {}

private:
    bool _repeat = false;
};

} // namespace platform::display
