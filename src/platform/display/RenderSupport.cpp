#include "platform/display/RenderSupport.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/QuadBatch.hpp"
#include "platform/display/Texture.hpp"

namespace platform::display {

RenderSupport::RenderSupport()
{
    _batches.push_back(std::make_unique<QuadBatch>());
}

RenderSupport::~RenderSupport() = default;

void RenderSupport::nextFrame()
{
    _modelView = {};
    _matrixStack.clear();
    _blendMode = BlendMode::Normal;
    _color = {};
    _colorStack.clear();
    _clip.reset();
    _clipStack.clear();
    // Let go of last frame's textures as well as its vertices.
    for (std::size_t i = 0; i <= _currentBatch && i < _batches.size(); ++i)
        _batches[i]->reset();
    _currentBatch = 0;
    _drawCount = 0;
}

void RenderSupport::renderObject(DisplayObject& object, double parentAlpha)
{
    pushMatrix();
    transformMatrix(object);
    const BlendMode previousBlend = _blendMode;
    setBlendMode(object.blendMode());
    const bool colored = !object.colorTransform().isIdentity();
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
    finishQuadBatch();
    _clipStack.push_back(_clip);
    _clip = _clip ? _clip->intersection(stageRect) : stageRect;
    applyClipRect();
}

void RenderSupport::popClipRect()
{
    if (_clipStack.empty())
        return;
    finishQuadBatch();
    _clip = _clipStack.back();
    _clipStack.pop_back();
    applyClipRect();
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
    currentBatch().addQuad(quad, parentAlpha, texture, smoothing, &_modelView, _blendMode, &_color);
}

void RenderSupport::batchQuadBatch(const QuadBatch& batch, double parentAlpha)
{
    if (batch.numQuads() == 0)
        return;
    const BlendMode blend = batch.blendMode() == BlendMode::Auto ? _blendMode : batch.blendMode();
    const ColorTransform color = _color.appliedAfter(batch.batchColor());
    if (currentBatch().isStateChange(batch.tinted(), parentAlpha * batch.alpha(), batch.texture().get(),
                                     batch.smoothing(), blend, color, batch.numQuads()))
        finishQuadBatch();
    currentBatch().addQuadBatch(batch, parentAlpha, &_modelView, blend, &color);
}

void RenderSupport::finishQuadBatch()
{
    if (currentBatch().numQuads() == 0)
        return;
    drawBatch(currentBatch());
    ++_drawCount;
    ++_currentBatch;
    if (_currentBatch == _batches.size())
        _batches.push_back(std::make_unique<QuadBatch>());
    currentBatch().reset();
}

} // namespace platform::display
