/*
 * Gathers the quads of the display tree into batches and hands each finished batch to the
 * renderer's drawBatch. renderObject saves the drawing state, applies the object's own and lets
 * the object draw through batchQuad or batchQuadBatch, which finish the pending batch first when
 * the render state differs. The clip is kept twice: _clip is the limit in force, _appliedClip the
 * one the renderer was last given, and they differ only while quads are cut to the clip instead.
 * Before the renderer's clip changes, the pending batch must be drawn, since its quads belong
 * under the old one.
 */
#include "platform/display/RenderSupport.hpp"

#include <cmath>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/Texture.hpp"

namespace platform::display {

RenderSupport::RenderSupport()
{
    // There is always at least one batch, so currentBatch() can index without a check;
    // finishQuadBatch keeps this up by appending one when the index reaches the end.
    _batches.push_back(std::make_unique<QuadBatch>());
}

RenderSupport::~RenderSupport() = default;

void RenderSupport::setProjection(double stageWidth, double stageHeight, const Rectangle& viewPort)
{
    _stageWidth = stageWidth;
    _stageHeight = stageHeight;
    _viewPort = viewPort;
}

void RenderSupport::nextFrame()
{
    _modelView = {};
    _matrixStack.clear();
    _blendMode = BlendMode::Normal;
    _color = {};
    _colorStack.clear();
    _clip.reset();
    _appliedClip.reset();
    _clipStack.clear();
    _clipQuads.clear();
    // Let go of last frame's textures as well as its vertices.
    for (std::size_t i = 0; i <= _currentBatch && i < _batches.size(); ++i)
        _batches[i]->reset();
    // Reset only after the loop, which uses it as the bound of the batches touched last frame.
    _currentBatch = 0;
    _drawCount = 0;
    _quadCount = 0;
}

void RenderSupport::renderObject(DisplayObject& object, double parentAlpha)
{
    pushMatrix();
    transformMatrix(object);
    // The blend mode has no stack of its own: this local holds it across the recursion. An object
    // set to Auto draws in the mode of its parent.
    const BlendMode previousBlend = _blendMode;
    setBlendMode(object.blendMode());
    const bool colored = object.hasColorTransform();
    if (colored)
        pushColorTransform(object.colorTransform());
    object.render(*this, parentAlpha);
    if (colored)
        popColorTransform();
    _blendMode = previousBlend;
    popMatrix();
}

void RenderSupport::popMatrix()
{
    if (_matrixStack.empty())
        return;
    _modelView = _matrixStack.back();
    _matrixStack.pop_back();
}

void RenderSupport::transformMatrix(const DisplayObject& object)
{
    _modelView.prepend(object.transformationMatrix());
}

void RenderSupport::setBlendMode(BlendMode mode)
{
    if (mode != BlendMode::Auto)
        _blendMode = mode;
}

void RenderSupport::pushColorTransform(const ColorTransform& inner)
{
    _colorStack.push_back(_color);
    // The enclosing transform goes on top of the object's own, so nested containers accumulate
    // from the inside out.
    _color = _color.appliedAfter(inner);
}

void RenderSupport::popColorTransform()
{
    if (_colorStack.empty())
        return;
    _color = _colorStack.back();
    _colorStack.pop_back();
}

void RenderSupport::pushClipRect(const Rectangle& stageRect)
{
    // Cut quads need no clip of the renderer's; inside a rotated clip they are drawn under it.
    const bool cut = cutsClippedQuads() && _clipQuads.empty();
    if (!cut)
        finishQuadBatch();
    _clipStack.push_back({_clip, false, _appliedClip});
    // An example: under a clip of (0, 0, 100, 100), pushing (50, 50, 100, 100) leaves (50, 50, 50,
    // 50). Clips that do not meet leave an empty rectangle rather than no value, which would mean
    // unlimited drawing.
    _clip = _clip ? _clip->intersection(stageRect) : stageRect;
    if (cut)
        return;
    _appliedClip = _clip;
    applyClipRect();
}

void RenderSupport::pushClipQuad(const Point (&corners)[4])
{
    const Rectangle box = Rectangle::around(corners, 4);
    if (isAxisAligned(corners)) {
        pushClipRect(box);
        return;
    }
    finishQuadBatch();
    _clipStack.push_back({_clip, true, _appliedClip});
    _clip = _clip ? _clip->intersection(box) : box;
    _appliedClip = _clip;
    applyClipRect();
    // Added before the hook runs, so that clipQuads() already includes the new quad there;
    // popClipRect mirrors this by calling its hook before removing it.
    _clipQuads.push_back({corners[0], corners[1], corners[2], corners[3]});
    clipQuadPushed(_clipQuads.back());
}

void RenderSupport::popClipRect()
{
    if (_clipStack.empty())
        return;
    const SavedClip saved = _clipStack.back();
    _clipStack.pop_back();
    // Popping a clip that was only cut to leaves the renderer's clip alone, so the batch stays
    // open and quads from neighbouring clips can share it. If something inside called
    // applyClipInForce, _appliedClip no longer equals the saved one and has to be put back.
    const bool renderersClipChanges = !cutsClippedQuads() || saved.quad || _appliedClip != saved.applied;
    if (renderersClipChanges)
        finishQuadBatch();
    if (saved.quad && !_clipQuads.empty()) {
        clipQuadPopping(_clipQuads.back());
        _clipQuads.pop_back();
    }
    _clip = saved.rect;
    if (!renderersClipChanges)
        return;
    _appliedClip = saved.applied;
    applyClipRect();
}

void RenderSupport::applyClipInForce()
{
    if (_appliedClip == _clip)
        return;
    finishQuadBatch();
    _appliedClip = _clip;
    applyClipRect();
}

bool RenderSupport::cutToClip(int first)
{
    // The order matters: cropping is tried only when a clip is set that the renderer is not
    // already drawing under.
    if (!_clip || _appliedClip == _clip || currentBatch().cropQuadsFrom(first, *_clip))
        return true;
    // The new quads come off first, so that applyClipInForce draws just the earlier ones under the
    // old clip. Afterwards both clips are equal, and the caller's second add needs no cutting.
    currentBatch().truncate(first);
    applyClipInForce();
    return false;
}

bool RenderSupport::isAxisAligned(const Point (&c)[4])
{
    // Corners that differ by less than this are taken as lined up (rotations by right angles
    // leave rounding residue in the matrix).
    constexpr double eps = 1e-6;
    auto same = [](double a, double b) { return std::abs(a - b) < eps; };
    // The first case has the top edge horizontal, the second vertical, as after a quarter turn:
    // (10, 0), (10, 20), (0, 0), (0, 20) fails the first and passes the second.
    return (same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[2].x) && same(c[1].x, c[3].x)) ||
           (same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[0].y, c[2].y) && same(c[1].y, c[3].y));
}

QuadBatch& RenderSupport::currentBatch()
{
    return *_batches[_currentBatch];
}

void RenderSupport::batchQuad(const Quad& quad, double parentAlpha, const std::shared_ptr<Texture>& texture,
                              TextureSmoothing smoothing)
{
    if (currentBatch().isStateChange(quad.tinted(), parentAlpha * quad.alpha(), texture.get(), smoothing, _blendMode,
                                     _color))
        finishQuadBatch();
    // Quads before this index were cut when they were added; cutToClip works only on those from
    // here on.
    const int first = currentBatch().numQuads();
    currentBatch().addQuad(quad, parentAlpha, texture, smoothing, &_modelView, _blendMode, &_color);
    if (!cutToClip(first))
        currentBatch().addQuad(quad, parentAlpha, texture, smoothing, &_modelView, _blendMode, &_color);
}

void RenderSupport::batchQuadBatch(const QuadBatch& batch, double parentAlpha)
{
    if (batch.numQuads() == 0)
        return;
    // A batch set to Auto takes the current mode, resolved here so that the state comparison and
    // the added quads use the same one.
    const BlendMode blend = batch.blendMode() == BlendMode::Auto ? _blendMode : batch.blendMode();
    const ColorTransform color = _color.appliedAfter(batch.batchColor());
    if (currentBatch().isStateChange(batch.tinted(), parentAlpha * batch.alpha(), batch.texture().get(),
                                     batch.smoothing(), blend, color, batch.numQuads()))
        finishQuadBatch();
    const int first = currentBatch().numQuads();
    currentBatch().addQuadBatch(batch, parentAlpha, &_modelView, blend, &color);
    if (!cutToClip(first))
        currentBatch().addQuadBatch(batch, parentAlpha, &_modelView, blend, &color);
}

void RenderSupport::finishQuadBatch()
{
    if (currentBatch().numQuads() == 0)
        return;
    drawBatch(currentBatch());
    ++_drawCount;
    _quadCount += currentBatch().numQuads();
    // The drawn batch keeps its contents until nextFrame; filling goes on in the next one of the
    // pool.
    ++_currentBatch;
    if (_currentBatch == _batches.size())
        _batches.push_back(std::make_unique<QuadBatch>());
    currentBatch().reset();
}

void RenderSupport::drawBlendedQuads(const BlendedQuads& quads)
{
    if (quads.numQuads <= 0 || !quads.vertices)
        return;
    // Blended quads are not cut, so the renderer itself must be under the full clip. If that
    // already drew the pending batch, the next call does nothing.
    applyClipInForce();
    finishQuadBatch();
    drawBlended(quads);
    ++_drawCount;
    _quadCount += quads.numQuads;
}

} // namespace platform::display
