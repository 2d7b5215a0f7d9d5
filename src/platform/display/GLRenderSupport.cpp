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
    _renderer.setClipRect(clipRect());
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
    state.tinted = c.redOffset != 0 || c.greenOffset != 0 || c.blueOffset != 0 || c.alphaOffset != 0;

    const auto rm = static_cast<float>(c.redMultiplier), gm = static_cast<float>(c.greenMultiplier),
               bm = static_cast<float>(c.blueMultiplier), am = static_cast<float>(c.alphaMultiplier);
    const auto ro = static_cast<float>(c.redOffset), go = static_cast<float>(c.greenOffset),
               bo = static_cast<float>(c.blueOffset), ao = static_cast<float>(c.alphaOffset);
    const std::vector<QuadBatch::Vertex>& vertices = batch.vertices();
    const int quads = batch.numQuads();
    for (int q = 0; q < quads; ++q) {
        QuadVertex* out = _renderer.addQuad(state);
        const QuadBatch::Vertex* in = &vertices[static_cast<std::size_t>(q) * 4];
        for (int k = 0; k < 4; ++k) {
            const QuadBatch::Vertex& v = in[k];
            QuadVertex& o = out[k];
            const float a = v.a * am;
            o.x = v.x;
            o.y = v.y;
            o.u = v.u;
            o.v = v.v;
            // Premultiplied: the colour times the drawn alpha; the offset too, since the
            // shader scales it by the texel's alpha only.
            o.multiplier[0] = v.r * rm * a;
            o.multiplier[1] = v.g * gm * a;
            o.multiplier[2] = v.b * bm * a;
            o.multiplier[3] = a;
            o.offset[0] = ro * a;
            o.offset[1] = go * a;
            o.offset[2] = bo * a;
            o.offset[3] = ao;
        }
    }
}

} // namespace platform::display
