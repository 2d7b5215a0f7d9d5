#pragma once
#include <cstdint>

#include "platform/display/GLRenderer.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderSupport.hpp"

namespace platform::display {

class Framework;
class GLContext;

/// Draws the display tree with OpenGL ES 2: the tree walk of RenderSupport hands it finished
/// quad batches, which it passes to a GLRenderer. Consecutive batches that need the same GL
/// state (texture, smoothing, blend mode, with or without colour offset) share one draw call,
/// since their colours travel in the vertices. Draws into the context it was made for and must
/// not outlive it.
class GLRenderSupport : public RenderSupport {
public:
    explicit GLRenderSupport(GLContext& context);

    GLRenderer& renderer() { return _renderer; }
    const GLRenderer& renderer() const { return _renderer; }

    /// The stage area (0, 0, stageWidth, stageHeight) and where it is shown on the surface
    /// (pixels, y down). Takes effect at the next frame.
    void setProjection(double stageWidth, double stageHeight, const Rectangle& viewPort);
    /// From then on every frame takes the stage size and viewport of that framework, which owns
    /// this renderer (so the framework outlives the link).
    void attachTo(const Framework& framework) { _framework = &framework; }

    void nextFrame() override;
    void clear(std::uint32_t rgb, double alpha) override;
    /// Draws what is pending and shows the frame.
    void present() override;
    /// Draws what is pending without showing it (for reading the frame back).
    void finishFrame();

    /// GL draw calls and quads of the frame so far (of the last frame after present).
    int glDrawCount() const { return _renderer.drawCount(); }
    int quadCount() const { return _renderer.quadCount(); }

protected:
    void drawBatch(const QuadBatch& batch) override;
    void applyClipRect() override;

private:
    GLRenderer _renderer;
    double _stageWidth;
    double _stageHeight;
    Rectangle _viewPort;
    const Framework* _framework = nullptr; // observer: the framework owning this renderer
};

} // namespace platform::display
