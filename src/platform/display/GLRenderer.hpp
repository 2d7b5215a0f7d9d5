#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/BlendMode.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/QuadVertex.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/TextureSmoothing.hpp"

namespace platform::display {

class GLContext;
class GLProgram;
class GLTexture;

/// What a run of quads must share to be drawn by one draw call.
struct GLRenderState {
    /// The root texture, or none for plain coloured quads.
    const GLTexture* texture = nullptr;
    TextureSmoothing smoothing = TextureSmoothing::Bilinear;
    BlendMode blendMode = BlendMode::Normal;
    /// Whether the quads carry a colour offset (drawn by the shader with the offset stage).
    bool tinted = false;
    bool operator==(const GLRenderState&) const = default;
};

/// The GL core of the display framework: draws quads given in stage coordinates with an
/// orthographic projection of the stage onto a viewport, collecting consecutive quads of the
/// same state into one draw call (up to MAX_QUADS_PER_BATCH). Clips by scissor when the clip
/// quad is axis-aligned and by the stencil buffer otherwise. Counts draw calls and quads per
/// frame. It draws into the context it was made for and must not outlive it; it rebuilds its
/// programs and buffers itself when the context is lost.
class GLRenderer {
public:
    static constexpr int MAX_QUADS_PER_BATCH = 16383;

    explicit GLRenderer(GLContext& context);
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    GLContext& context() const { return _context; }

    /// Starts a frame: the stage area (0, 0, stageWidth, stageHeight) is shown in `viewPort`
    /// (pixels of the drawing surface, y down). Resets the counts and the clips.
    void beginFrame(double stageWidth, double stageHeight, const Rectangle& viewPort);
    /// Fills the whole surface with the colour 0xRRGGBB and the alpha.
    void clear(std::uint32_t color, double alpha = 1);
    /// Adds a quad and returns its four corners to fill (top left, top right, bottom left,
    /// bottom right). Valid until the next call into the renderer.
    QuadVertex* addQuad(const GLRenderState& state);
    /// Draws the collected quads now.
    void flush();
    /// Limits drawing to the quad given by its four corners in stage coordinates (in the
    /// order of addQuad), inside any clip already in force.
    void pushClip(const Point (&corners)[4]);
    void popClip();
    /// An axis-aligned limit in stage coordinates that applies on top of the pushed clips
    /// (the display tree's clip rectangle in force); none lifts it.
    void setClipRect(const std::optional<Rectangle>& stageRect);
    std::size_t clipDepth() const { return _clips.size(); }
    /// Draws what is left; the counts then describe the finished frame.
    void endFrame();

    /// Draw calls and quads drawn since beginFrame (including those still collected).
    int drawCount() const { return _drawCount + (_quads > 0 ? 1 : 0); }
    int quadCount() const { return _quadCount + _quads; }

private:
    struct Clip {
        bool stencil = false;
        Point corners[4];
        int scissor[4] = {0, 0, 0, 0}; // x, y (GL, from the bottom), width, height in force
        bool hasScissor = false;
    };

    void createResources();
    void releaseResources(bool contextAlive);
    void applyState(const GLRenderState& state);
    void applyScissor();
    /// Stage rectangle to a GL scissor box (x, y from the bottom, width, height).
    void toScissor(double minX, double minY, double maxX, double maxY, int (&out)[4]) const;
    void drawStencilQuad(const Point (&corners)[4], bool increment);
    void bindVertices(const QuadVertex* vertices, int quads);

    GLContext& _context;
    int _rebuildHandler = 0;
    std::unique_ptr<GLProgram> _colorProgram;
    std::unique_ptr<GLProgram> _textureProgram;
    std::unique_ptr<GLProgram> _tintedProgram;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::vector<QuadVertex> _vertices;
    GLRenderState _state;
    int _quads = 0; // collected, not drawn yet
    int _drawCount = 0;
    int _quadCount = 0;
    float _projection[4] = {1, 1, 0, 0};
    Rectangle _viewPort;
    double _stageWidth = 1, _stageHeight = 1;
    int _surfaceHeight = 0;
    std::vector<Clip> _clips;
    bool _hasBaseScissor = false;
    int _baseScissor[4] = {0, 0, 0, 0};
    int _stencilDepth = 0;
};

} // namespace platform::display
