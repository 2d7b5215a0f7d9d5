#pragma once
#include <cstdint>

#include "platform/display/GLRenderer.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderSupport.hpp"

namespace platform::display {

class GLContext;

/// Draws the display tree with OpenGL ES 2: the tree walk of RenderSupport hands it finished
/// quad batches, which it passes to a GLRenderer. Consecutive batches that need the same GL
/// state (texture, smoothing, blend mode and colour offset; a batch without a texture fits
/// any) share one draw call, since their colour multipliers travel in the vertices; rotated
/// clips are masked with the stencil buffer. Starts with the projection of the whole drawing surface; the framework that owns
/// it sets its stage size and viewport before every frame. Draws into the context it was made
/// for and must not outlive it.
class GLRenderSupport : public RenderSupport {
public:
    explicit GLRenderSupport(GLContext& context);

    GLRenderer& renderer() { return _renderer; }
    const GLRenderer& renderer() const { return _renderer; }

    void nextFrame() override;
    void clear(std::uint32_t rgb, double alpha) override;
    /// Draws what is pending and shows the frame.
    void present() override;
    /// Draws what is pending without showing it (for reading the frame back).
    void finishFrame() override;

    /// GL draw calls and quads of the frame so far (of the last frame after present).
    int glDrawCount() const { return _renderer.drawCount(); }
    int glQuadCount() const { return _renderer.quadCount(); }
    int frameDrawCalls() const override { return glDrawCount(); }
    int frameQuads() const override { return glQuadCount(); }

protected:
    void drawBatch(const QuadBatch& batch) override;
    /// One GL draw call: the collected quads are drawn first, these after them, and nothing
    /// else joins them.
    void drawBlended(const BlendedQuads& quads) override;
    void applyClipRect() override;
    bool cutsClippedQuads() const override { return true; }
    void clipQuadPushed(const std::array<Point, 4>& corners) override;
    void clipQuadPopping(const std::array<Point, 4>& corners) override;

private:
    GLRenderer _renderer;
};

} // namespace platform::display
