#include "platform/display/NullRenderer.hpp"

#include "platform/display/QuadBatch.hpp"

namespace platform::display {

bool NullRenderer::Draw::sameStateAs(const Draw& o) const
{
    return texture == o.texture && repeat == o.repeat && smoothing == o.smoothing && tinted == o.tinted &&
           blendMode == o.blendMode && color == o.color && clipRect == o.clipRect && clipQuads == o.clipQuads;
}

void NullRenderer::nextFrame()
{
    RenderSupport::nextFrame();
    _draws.clear();
    _last.reset();
    _quads = 0;
    _stateChanges = 0;
    _batchCount = 0;
    ++_frames;
}

void NullRenderer::drawBatch(const QuadBatch& batch)
{
    Draw draw;
    draw.numQuads = batch.numQuads();
    draw.texture = batch.texture() ? &batch.texture()->root() : nullptr;
    draw.repeat = batch.texture() && batch.texture()->repeat();
    draw.smoothing = batch.smoothing();
    draw.tinted = batch.tinted();
    draw.blendMode = batch.blendMode();
    draw.color = batch.batchColor();
    draw.clipRect = clipRect();
    draw.clipQuads = clipQuads();
    if (!_last || !_last->sameStateAs(draw))
        ++_stateChanges;
    _quads += draw.numQuads;
    ++_batchCount;
    if (_recordDraws) {
        draw.bounds = batch.getBounds(&batch);
        _draws.push_back(draw);
    }
    _last = draw;
}

} // namespace platform::display
