#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

/// What a run of quads must share to be drawn by one draw call. Quads without a texture join
/// a run of any texture (they are drawn as if their texel were opaque white), so a run is
/// cut by another texture, smoothing, blend mode or colour offset.
struct GLRenderState {
    /// The root texture, or none when no quad samples one.
    const GLTexture* texture = nullptr;
    TextureSmoothing smoothing = TextureSmoothing::Bilinear;
    BlendMode blendMode = BlendMode::Normal;
    /// The additive colour offset of every quad, red, green, blue and alpha, as the display
    /// tree gives it: not premultiplied, and above 1 where the offsets of nested objects add
    /// up. The shader scales red, green and blue by each vertex's alpha and the whole offset
    /// by the texel's alpha.
    std::array<float, 4> offset{};
    /// Whether some of the quads do not sample `texture` (their vertices' `textured` is 0).
    bool partlyTextured = false;

    bool tinted() const { return offset[0] != 0 || offset[1] != 0 || offset[2] != 0 || offset[3] != 0; }
    bool operator==(const GLRenderState&) const = default;
};

/// The GL core of the display framework: draws quads given in stage coordinates with an
/// orthographic projection of the stage onto a viewport, collecting consecutive quads of one
/// state into one draw call (up to MAX_QUADS_PER_BATCH). The quads of a frame are gathered in
/// memory and sent into one vertex buffer of the largest batch's size, made once per context,
/// so drawing allocates nothing. The first renderer of the process has the heap keep freed
/// memory (glibc's trim and mmap thresholds raised), so that the driver's per-frame memory is
/// reused rather than taken afresh from the system. Clips by scissor when the clip quad is
/// axis-aligned and by a stencil buffer otherwise. The window's surface has no stencil buffer
/// (Mesa's software rasteriser draws rectangles much faster without one): a frame that needs
/// one is drawn on from where it is into a framebuffer of the renderer's own that has one, and
/// copied to the window when it ends. Counts draw calls and quads per frame. It
/// draws into the context it was made for and must not outlive it; it rebuilds its programs
/// and buffers itself when the context is lost.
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
    /// bottom right), every field of them. Valid until the next call into the renderer.
    QuadVertex* addQuad(const GLRenderState& state) { return addQuads(state, 1).data(); }
    /// Adds up to `count` quads (at least one, fewer when the draw call fills up) and returns
    /// their corners to fill, four per quad; the caller adds the rest with another call.
    std::span<QuadVertex> addQuads(const GLRenderState& state, int count);
    /// Draws the collected quads now.
    void flush();
    /// GL blend factors (source, destination) that replace those of the blend mode in the
    /// draw calls made until they are lifted (none); the collected quads are drawn first.
    void setBlendFactors(const std::optional<std::array<std::uint32_t, 2>>& factors);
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
    /// Whether the frame is being drawn into the renderer's own framebuffer with a stencil
    /// buffer (since a turned clip of this frame needed one).
    bool drawsOffscreen() const { return _offscreen.active; }

private:
    struct Clip {
        bool stencil = false;
        Point corners[4];
        int scissor[4] = {0, 0, 0, 0}; // x, y (GL, from the bottom), width, height in force
        bool hasScissor = false;
    };
    /// A program and the places of its uniforms.
    struct Program {
        std::unique_ptr<GLProgram> program;
        int projection = -1;
        int offset = -1;
    };

    void createResources();
    void releaseResources(bool contextAlive);
    /// Whether a quad of `state` can join the collected ones.
    bool joins(const GLRenderState& state) const;
    const Program& programFor(const GLRenderState& state) const;
    void useProgram(const Program& program, const std::array<float, 4>& offset);
    void applyState(const GLRenderState& state);
    void applyScissor();
    /// Stage rectangle to a GL scissor box (x, y from the bottom, width, height).
    void toScissor(double minX, double minY, double maxX, double maxY, int (&out)[4]) const;
    void drawStencilQuad(const Point (&corners)[4], bool increment);
    /// Copies vertices into the vertex buffer and points the attributes at them.
    void upload(const QuadVertex* vertices, int quads);
    /// Goes on drawing the frame in the framebuffer with a stencil buffer, from what the
    /// window shows so far; nothing when the window has a stencil buffer or it already does.
    void needStencil();
    /// Copies the frame drawn offscreen to the window and draws there again.
    void finishOffscreen();

    GLContext& _context;
    int _rebuildHandler = 0;
    // By variant: 1 textured, 2 with colour offset, 4 partly textured (textured only).
    std::array<Program, 8> _programs;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    // Where the next upload goes in the vertex buffer: draws of a frame take consecutive
    // parts, so no draw overwrites vertices that an earlier draw may still be reading.
    std::size_t _uploadOffset = 0;
    std::vector<QuadVertex> _vertices;
    GLRenderState _state;
    std::optional<std::array<std::uint32_t, 2>> _blendFactors;
    int _quads = 0; // collected, not drawn yet
    int _drawCount = 0;
    int _quadCount = 0;
    float _projection[4] = {1, 1, 0, 0};
    Rectangle _viewPort;
    double _stageWidth = 1, _stageHeight = 1;
    int _surfaceHeight = 0;
    std::vector<Clip> _clips;
    /// The framebuffer with a stencil buffer, made when a frame first needs one.
    struct Offscreen {
        unsigned framebuffer = 0;
        unsigned color = 0;   // texture
        unsigned stencil = 0; // renderbuffer
        int width = 0;
        int height = 0;
        bool active = false; // this frame draws into it
    };
    Offscreen _offscreen;
    bool _windowHasStencil = false;
    bool _hasBaseScissor = false;
    int _baseScissor[4] = {0, 0, 0, 0};
    int _stencilDepth = 0;
};

} // namespace platform::display
