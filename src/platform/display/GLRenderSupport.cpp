/*
 * Turns the finished batches of the tree walk into vertices of the renderer's current run. Each
 * draw method describes its GL state, asks the renderer for room and fills the span it gets; the
 * renderer decides when a draw call is issued. Clip changes are passed straight on, and finishing
 * a frame hands over the last batch before the renderer closes the frame.
 */
#include "platform/display/GLRenderSupport.hpp"

#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/QuadBatch.hpp"

namespace platform::display {

GLRenderSupport::GLRenderSupport(GLContext& context) : _renderer(context)
{
    setProjection(context.drawableWidth(), context.drawableHeight(),
                  {0, 0, static_cast<double>(context.drawableWidth()), static_cast<double>(context.drawableHeight())});
}

void GLRenderSupport::nextFrame()
{
    RenderSupport::nextFrame();
    _renderer.beginFrame(stageWidth(), stageHeight(), viewPort());
}

void GLRenderSupport::clear(std::uint32_t rgb, double alpha)
{
    _renderer.clear(rgb, alpha);
}

void GLRenderSupport::finishFrame()
{
    // The last batch has to reach the renderer first: endFrame() flushes once and then undoes the
    // clips, so quads added after it would miss the frame.
    finishQuadBatch();
    _renderer.endFrame();
}

void GLRenderSupport::present()
{
    finishFrame();
    _renderer.context().present();
}

void GLRenderSupport::applyClipRect()
{
    _renderer.setClipRect(appliedClipRect());
}

void GLRenderSupport::clipQuadPushed(const std::array<Point, 4>& corners)
{
    const Point c[4] = {corners[0], corners[1], corners[2], corners[3]};
    _renderer.pushClip(c);
}

void GLRenderSupport::clipQuadPopping(const std::array<Point, 4>&)
{
    _renderer.popClip();
}

void GLRenderSupport::drawBatch(const QuadBatch& batch)
{
    const ColorTransform& c = batch.batchColor();
    GLRenderState state;
    if (batch.texture())
        state.texture = dynamic_cast<const GLTexture*>(&batch.texture()->root());
    state.smoothing = batch.smoothing();
    state.blendMode = batch.blendMode();
    state.offset = {static_cast<float>(c.redOffset), static_cast<float>(c.greenOffset),
                    static_cast<float>(c.blueOffset), static_cast<float>(c.alphaOffset)};
    // Makes the shader read the per-vertex flag; without a texture there is nothing to mix.
    state.partlyTextured = state.texture && batch.hasUntexturedQuads();

    const auto rm = static_cast<float>(c.redMultiplier), gm = static_cast<float>(c.greenMultiplier),
               bm = static_cast<float>(c.blueMultiplier), am = static_cast<float>(c.alphaMultiplier);
    const QuadBatch::Vertex* in = batch.vertices().data();
    // The renderer may grant less than asked when its run is nearly full. With 10 quads left and
    // room for 4, the span holds 16 vertices and 6 quads go into the next round.
    for (int left = batch.numQuads(); left > 0;) {
        const std::span<QuadVertex> out = _renderer.addQuads(state, left);
        left -= static_cast<int>(out.size() / 4);
        for (QuadVertex& o : out) {
            const QuadBatch::Vertex& v = *in++;
            // Premultiplied: the colour times the drawn alpha. The shader scales the offset by
            // the same alpha.
            const float a = v.a * am;
            o.x = v.x;
            o.y = v.y;
            o.u = v.u;
            o.v = v.v;
            // For v.a = 0.5 and am = 0.5, a is 0.25, so full red with rm = 1 is stored as 0.25.
            o.setMultiplier(v.r * rm * a, v.g * gm * a, v.b * bm * a, a);
            o.textured = v.textured ? 0xFF : 0;
        }
    }
}

void GLRenderSupport::drawBlended(const BlendedQuads& quads)
{
    GLRenderState state;
    if (quads.texture)
        state.texture = dynamic_cast<const GLTexture*>(&quads.texture->root());
    const Matrix& m = modelViewMatrix();
    const float* k = quads.colorConstant;
    const ColorVertex* in = quads.vertices;
    // Setting the factors flushes, so quads collected earlier are still drawn with their own
    // blending.
    _renderer.setBlendFactors(std::array<std::uint32_t, 2>{quads.sourceFactor, quads.destinationFactor});
    for (int left = quads.numQuads; left > 0;) {
        const std::span<QuadVertex> out = _renderer.addQuads(state, left);
        left -= static_cast<int>(out.size() / 4);
        for (QuadVertex& o : out) {
            const ColorVertex& v = *in++;
            // These vertices are moved by the model-view matrix here, whereas drawBatch() takes
            // positions as they stand.
            const Point p = m.transformPoint(v.x, v.y);
            o.x = static_cast<float>(p.x);
            o.y = static_cast<float>(p.y);
            o.u = v.u;
            o.v = v.v;
            // Bytes become fractions, then take the constant: 128 with a constant of 0.5 gives
            // about 0.251. Colour is not multiplied by alpha here, unlike in drawBatch().
            o.setMultiplier(v.color[0] / 255.0f * k[0], v.color[1] / 255.0f * k[1], v.color[2] / 255.0f * k[2],
                            v.color[3] / 255.0f * k[3]);
            o.textured = state.texture ? 0xFF : 0;
        }
    }
    // Flushes the blended quads while the explicit factors still hold, then returns to blend
    // modes.
    _renderer.setBlendFactors(std::nullopt);
}

} // namespace platform::display
