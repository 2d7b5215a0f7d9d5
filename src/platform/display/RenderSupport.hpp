#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/BlendMode.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/TextureSmoothing.hpp"

namespace platform::display {

class DisplayObject;
class Quad;
class QuadBatch;
class Texture;

/// What the display tree draws into. It keeps the model-view matrix, blend mode, colour
/// transform and clip rectangle of the object being drawn, and gathers quads into batches
/// while their render state stays the same; each finished batch goes to drawBatch(). The GPU
/// renderer and the NullRenderer implement drawBatch; the walk itself is the same for both.
class RenderSupport {
public:
    RenderSupport();
    virtual ~RenderSupport();
    RenderSupport(const RenderSupport&) = delete;
    RenderSupport& operator=(const RenderSupport&) = delete;

    /// Starts a frame: empties the stacks and the pending batch, zeroes the draw count.
    virtual void nextFrame();
    /// Fills the picture with a colour (0xRRGGBB) and alpha.
    virtual void clear(std::uint32_t rgb, double alpha) {}
    /// Ends the frame: draws the pending batch and shows the picture.
    virtual void present() { finishQuadBatch(); }

    /// Draws `object` with its transformation, blend mode and colours applied on top of the
    /// current ones; `parentAlpha` is the product of its ancestors' alphas.
    void renderObject(DisplayObject& object, double parentAlpha);

    const Matrix& modelViewMatrix() const { return _modelView; }
    void pushMatrix() { _matrixStack.push_back(_modelView); }
    void popMatrix();
    void resetMatrix() { _modelView = {}; }
    /// Prepends an object's transformation: what follows is drawn in that object's space.
    void transformMatrix(const DisplayObject& object);

    BlendMode blendMode() const { return _blendMode; }
    /// Auto keeps the current mode.
    void setBlendMode(BlendMode mode);

    const ColorTransform& colorTransform() const { return _color; }
    void pushColorTransform(const ColorTransform& inner);
    void popColorTransform();

    /// Limits drawing to a rectangle in stage coordinates (cut by the one in force).
    void pushClipRect(const Rectangle& stageRect);
    void popClipRect();
    const std::optional<Rectangle>& clipRect() const { return _clip; }

    /// Adds a quad (or an image, with its texture) to the pending batch, drawing the pending
    /// batch first when the quad's render state differs from it.
    void batchQuad(const Quad& quad, double parentAlpha, const std::shared_ptr<Texture>& texture = nullptr,
                   TextureSmoothing smoothing = TextureSmoothing::Bilinear);
    /// Adds a whole quad batch the same way.
    virtual void batchQuadBatch(const QuadBatch& batch, double parentAlpha);
    /// Draws the pending batch, if it holds anything.
    void finishQuadBatch();

    /// Batches drawn since nextFrame.
    int drawCount() const { return _drawCount; }

protected:
    /// Draws one finished batch: vertices in stage coordinates, clipRect() in force.
    virtual void drawBatch(const QuadBatch& batch) = 0;
    /// The clip rectangle in force changed (the pending batch has been drawn first).
    virtual void applyClipRect() {}

private:
    QuadBatch& currentBatch();

    Matrix _modelView;
    std::vector<Matrix> _matrixStack;
    BlendMode _blendMode = BlendMode::Normal;
    ColorTransform _color;
    std::vector<ColorTransform> _colorStack;
    std::optional<Rectangle> _clip;
    std::vector<std::optional<Rectangle>> _clipStack;
    std::vector<std::unique_ptr<QuadBatch>> _batches; // reused from frame to frame
    std::size_t _currentBatch = 0;
    int _drawCount = 0;
};

} // namespace platform::display
