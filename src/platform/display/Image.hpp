#pragma once
#include <memory>
#include <string_view>

#include "platform/display/Quad.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureSmoothing.hpp"

namespace platform::display {

/// A quad drawn with a texture, tinted by its vertex colours. It shares its texture (textures
/// are owned by whoever loaded them) and starts at the texture's size. For a trimmed texture
/// that is the size of its frame, the untrimmed image: the image measures, aligns, mirrors
/// and is hit as the whole picture, and draws the trimmed pixels where the frame puts them
/// (scaled with the image when it is resized), so that the frames of an animation keep
/// their place.
class Image : public Quad {
public:
    /// Throws runtime::Error for a null texture.
    explicit Image(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    /// Replaces the texture and keeps the image's size and texture coordinates; throws for null.
    void setTexture(std::shared_ptr<Texture> texture);
    /// Sizes the image to its texture again (to the frame of a trimmed one).
    void readjustSize();

    TextureSmoothing smoothing() const { return _smoothing; }
    void setSmoothing(TextureSmoothing smoothing) { _smoothing = smoothing; }
    /// Takes "none", "bilinear" or "trilinear"; throws runtime::Error for anything else.
    void setSmoothing(std::string_view name);

    /// The texture coordinates of a vertex (0 top left, 1 top right, 2 bottom left, 3 bottom right).
    Point texCoords(int vertexId) const;
    void setTexCoords(int vertexId, const Point& coords);

    const std::array<Vertex, 4>& drawnVertices() const override;
    void render(RenderSupport& support, double parentAlpha) override;

private:
    std::shared_ptr<Texture> _texture;
    TextureSmoothing _smoothing = TextureSmoothing::Bilinear;
    // The trimmed corners, made when asked; only images of trimmed textures have them.
    mutable std::unique_ptr<std::array<Vertex, 4>> _drawn;
};

} // namespace platform::display
