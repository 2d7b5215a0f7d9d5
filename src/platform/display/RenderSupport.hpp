#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/BlendMode.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/ColorVertex.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Point.hpp"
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

    /// The stage area (0, 0, stageWidth, stageHeight) and where it is shown on the drawing
    /// surface (pixels, y down). The framework sets both before every frame; they take effect
    /// at the next nextFrame.
    void setProjection(double stageWidth, double stageHeight, const Rectangle& viewPort);
    double stageWidth() const { return _stageWidth; }
    double stageHeight() const { return _stageHeight; }
    const Rectangle& viewPort() const { return _viewPort; }

    /// Starts a frame: empties the stacks and the pending batch, zeroes the counts.
    virtual void nextFrame();
    /// Fills the picture with a colour (0xRRGGBB) and alpha.
    virtual void clear(std::uint32_t rgb, double alpha) {}
    /// Draws what is pending without showing it (the frame can then be read back).
    virtual void finishFrame() { finishQuadBatch(); }
    /// Ends the frame: draws what is pending and shows the picture.
    virtual void present() { finishFrame(); }

    /// Draws `object` with its transformation, blend mode and colours applied on top of the
    /// current ones; `parentAlpha` is the product of its ancestors' alphas.
    void renderObject(DisplayObject& object, double parentAlpha);

    const Matrix& modelViewMatrix() const { return _modelView; }
    void pushMatrix() { _matrixStack.push_back(_modelView); }
    void popMatrix();
    void resetMatrix() { _modelView = {}; }
    /// Prepends an object's transformation: what follows is drawn in that object's space.
    void transformMatrix(const DisplayObject& object);
    /// Prepends a transformation.
    void transformMatrix(const Matrix& matrix) { _modelView.prepend(matrix); }

    BlendMode blendMode() const { return _blendMode; }
    /// Auto keeps the current mode.
    void setBlendMode(BlendMode mode);

    const ColorTransform& colorTransform() const { return _color; }
    void pushColorTransform(const ColorTransform& inner);
    void popColorTransform();

    /// Limits drawing to a rectangle in stage coordinates (cut by the one in force).
    void pushClipRect(const Rectangle& stageRect);
    /// Limits drawing to the quad with these corners in stage coordinates (top left, top
    /// right, bottom left, bottom right of the clipped area, as transformed), inside the clip
    /// in force: a clip rectangle of a rotated or skewed container. An axis-aligned quad is the
    /// same as pushClipRect of its box; any other cuts clipRect() to its box and is kept in
    /// clipQuads() (the GPU renderer masks it with the stencil buffer).
    void pushClipQuad(const Point (&corners)[4]);
    /// Lifts the clip pushed last, rectangle or quad.
    void popClipRect();
    /// The axis-aligned limit in force (the box of the quads among the clips).
    const std::optional<Rectangle>& clipRect() const { return _clip; }
    /// Whether four corners (in the order of pushClipQuad) make an axis-aligned rectangle.
    static bool isAxisAligned(const Point (&corners)[4]);
    /// The rotated clips in force, outermost first.
    const std::vector<std::array<Point, 4>>& clipQuads() const { return _clipQuads; }

    /// Adds a quad (or an image, with its texture) to the pending batch, drawing the pending
    /// batch first when the quad's render state differs from it.
    void batchQuad(const Quad& quad, double parentAlpha, const std::shared_ptr<Texture>& texture = nullptr,
                   TextureSmoothing smoothing = TextureSmoothing::Bilinear);
    /// Adds a whole quad batch the same way.
    virtual void batchQuadBatch(const QuadBatch& batch, double parentAlpha);
    /// Draws the pending batch, if it holds anything.
    void finishQuadBatch();
    /// Draws the pending batch and then `quads` by one draw call of their own, with their blend
    /// factors and the current model-view matrix; counted as one batch. Nothing when empty.
    void drawBlendedQuads(const BlendedQuads& quads);

    /// Batches drawn since nextFrame.
    int drawCount() const { return _drawCount; }
    /// Quads in the batches drawn since nextFrame.
    int quadCount() const { return _quadCount; }
    /// Draw calls and quads of the frame as the renderer counts them (for the statistics
    /// display): batches by default; the GPU renderer counts its GL draw calls.
    virtual int frameDrawCalls() const { return _drawCount; }
    virtual int frameQuads() const { return _quadCount; }

protected:
    /// Draws one finished batch: vertices in stage coordinates, clipRect() and clipQuads() in
    /// force.
    virtual void drawBatch(const QuadBatch& batch) = 0;
    /// Draws quads with blend factors of their own; vertices in the object's space, to be
    /// taken through modelViewMatrix(). The pending batch has been drawn first.
    virtual void drawBlended(const BlendedQuads& quads) {}
    /// The clip rectangle to draw the next batches under changed (the pending batch has been
    /// drawn first): clipRect(), or with cutsClippedQuads() the one in force before the clips
    /// whose quads are cut to them, appliedClipRect().
    virtual void applyClipRect() {}
    /// Whether quads drawn under a clip rectangle are cut to it rather than drawn under it:
    /// then an axis-aligned clip draws nothing of its own (the GPU renderer's clips cost a draw
    /// call each otherwise). Anything that cannot be cut (a rotated quad, blended quads, a rotated
    /// clip inside) is drawn under the clip as usual.
    virtual bool cutsClippedQuads() const { return false; }
    /// The clip rectangle the renderer draws under, within which clipRect() lies.
    const std::optional<Rectangle>& appliedClipRect() const { return _appliedClip; }
    /// A rotated clip was added to the back of clipQuads(), or its last one is about to be
    /// taken away (the pending batch has been drawn first).
    virtual void clipQuadPushed(const std::array<Point, 4>& corners) {}
    virtual void clipQuadPopping(const std::array<Point, 4>& corners) {}

private:
    QuadBatch& currentBatch();

    Matrix _modelView;
    std::vector<Matrix> _matrixStack;
    BlendMode _blendMode = BlendMode::Normal;
    ColorTransform _color;
    std::vector<ColorTransform> _colorStack;
    std::optional<Rectangle> _clip;
    /// Draws the pending batch and puts the renderer under clipRect(), unless it is there.
    void applyClipInForce();
    /// Cuts the quads of the pending batch from `first` on to clipRect(), or when they cannot be
    /// cut takes them away, draws the rest under the clip as it stood and puts the renderer under
    /// clipRect(): false then, and the quads are to be added again.
    bool cutToClip(int first);

    std::optional<Rectangle> _appliedClip; // the renderer's clip (clipRect() unless cut)
    struct SavedClip {
        std::optional<Rectangle> rect; // the limit in force before the push
        bool quad = false;             // the push added to _clipQuads
        std::optional<Rectangle> applied; // the renderer's clip before the push
    };
    std::vector<SavedClip> _clipStack;
    std::vector<std::array<Point, 4>> _clipQuads;
    double _stageWidth = 0;
    double _stageHeight = 0;
    Rectangle _viewPort;
    std::vector<std::unique_ptr<QuadBatch>> _batches; // reused from frame to frame
    std::size_t _currentBatch = 0;
    int _drawCount = 0;
    int _quadCount = 0;
};

} // namespace platform::display
