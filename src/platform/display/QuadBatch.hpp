#pragma once
#include <memory>
#include <vector>

#include "platform/display/ColorTransform.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureSmoothing.hpp"

namespace platform::display {

class Quad;

/// Many quads that share one render state (texture, smoothing, tint, blend mode, colour
/// multiplier and offset) and so draw in one call. Solid quads carry no texture and fit a
/// batch of any: they are drawn as if their texel were opaque white, so solid quads and the
/// images of one atlas interleave in one batch. The renderer fills batches while it walks
/// the tree; flattened containers keep compiled ones; a batch can also sit in the tree itself.
/// A batch shares the texture its quads use.
class QuadBatch : public DisplayObject {
public:
    /// Vertex positions in the batch's own space, straight (not premultiplied) colours, and
    /// whether the vertex's quad samples the batch's texture.
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        bool textured;
    };
    /// The most quads one batch takes (16-bit vertex indices).
    static constexpr int MAX_NUM_QUADS = 16383;

    QuadBatch();

    int numQuads() const { return _numQuads; }
    /// Four vertices per quad, in the vertex order of Quad.
    const std::vector<Vertex>& vertices() const { return _vertices; }
    /// The texture of the batch's images (none while it holds solid quads only).
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    TextureSmoothing smoothing() const { return _smoothing; }
    /// Whether some quads are drawn without the texture (solid quads).
    bool hasUntexturedQuads() const { return _untexturedQuads > 0; }
    /// Whether the quads need the colour path (vertex colours or alpha below 1).
    bool tinted() const { return _tinted; }
    /// The colour multiplier and offset every quad of the batch is drawn with.
    const ColorTransform& batchColor() const { return _batchColor; }

    /// Empties the batch; the render state is taken again from the next quad.
    void reset();
    /// Cuts the quads from index `first` on to `stageRect`, as a clip to it would draw them: a
    /// quad's corners move onto the rectangle and its texture coordinates and colours go with
    /// them; a quad wholly outside it goes. Only axis-aligned quads can be cut so: when one of
    /// them is not, nothing changes and the answer is false.
    bool cropQuadsFrom(int first, const Rectangle& stageRect);
    /// Takes away the quads from index `count` on.
    void truncate(int count);

    /// Adds a quad: its corners through `modelViewMatrix` (the quad's own matrix when null),
    /// its alpha times `parentAlpha`, drawn with `texture` and `smoothing`. The first quad sets
    /// the batch's state: `blendMode` (Auto: the quad's) and `color` (null: the quad's own);
    /// the first quad with a texture sets the texture and smoothing.
    void addQuad(const Quad& quad, double parentAlpha = 1, const std::shared_ptr<Texture>& texture = nullptr,
                 TextureSmoothing smoothing = TextureSmoothing::Bilinear, const Matrix* modelViewMatrix = nullptr,
                 BlendMode blendMode = BlendMode::Auto, const ColorTransform* color = nullptr);
    /// Adds every quad of another batch, the same way.
    void addQuadBatch(const QuadBatch& batch, double parentAlpha = 1, const Matrix* modelViewMatrix = nullptr,
                      BlendMode blendMode = BlendMode::Auto, const ColorTransform* color = nullptr);

    /// Whether adding `numQuads` quads with that state needs another batch: an empty batch
    /// takes anything; otherwise a full batch, another tint, blend mode or colour transform
    /// does, and between two textures another root, repeat flag or smoothing (no texture, on
    /// either side, fits any).
    bool isStateChange(bool tinted, double alpha, const Texture* texture, TextureSmoothing smoothing,
                       BlendMode blendMode, const ColorTransform& color, int numQuads = 1) const;

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(RenderSupport& support, double parentAlpha) override;

    /// Bakes the visible content under `object` (its own transformation, alpha and colours
    /// not included) into batches, in drawing order, replacing what `batches` held.
    static void compile(DisplayObject& object, std::vector<std::shared_ptr<QuadBatch>>& batches);

private:
    void takeState(bool tinted, const std::shared_ptr<Texture>& texture, TextureSmoothing smoothing,
                   BlendMode blendMode, const ColorTransform& color);

    std::vector<Vertex> _vertices;
    int _numQuads = 0;
    std::shared_ptr<Texture> _texture;
    TextureSmoothing _smoothing = TextureSmoothing::Bilinear;
    int _untexturedQuads = 0;
    bool _tinted = false;
    ColorTransform _batchColor;
};

} // namespace platform::display
