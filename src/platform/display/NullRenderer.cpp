/*
 * Stands in for a drawing renderer by counting the work of a frame rather than drawing it.
 * drawBatch and drawBlended each describe their call as a Draw and pass it to record, which
 * updates the totals and compares it with the previous one. nextFrame clears these figures, so
 * they must be read before it is called.
 */
#include "platform/display/NullRenderer.hpp"

#include "platform/display/QuadBatch.hpp"

#include <vector>

namespace platform::display {

// Quad count and bounds are left out, since they differ between draws without needing a change of
// render state.
bool NullRenderer::Draw::sameStateAs(const Draw& o) const
{
    return texture == o.texture && repeat == o.repeat && smoothing == o.smoothing && tinted == o.tinted &&
           blendMode == o.blendMode && color == o.color && clipRect == o.clipRect && clipQuads == o.clipQuads &&
           blendFactors == o.blendFactors;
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
    // Textures are compared by their root, so two that share one do not count as a state change.
    draw.texture = batch.texture() ? &batch.texture()->root() : nullptr;
    draw.repeat = batch.texture() && batch.texture()->repeat();
    draw.smoothing = batch.smoothing();
    draw.tinted = batch.tinted();
    draw.blendMode = batch.blendMode();
    draw.color = batch.batchColor();
    draw.clipRect = clipRect();
    draw.clipQuads = clipQuads();
    if (_recordDraws)
        draw.bounds = batch.getBounds(&batch);
    record(draw);
}

void NullRenderer::drawBlended(const BlendedQuads& quads)
{
    Draw draw;
    draw.numQuads = quads.numQuads;
    draw.texture = quads.texture ? &quads.texture->root() : nullptr;
    draw.tinted = true;
    // Set here and left at its default by drawBatch, which keeps the two kinds of draw apart in
    // sameStateAs.
    draw.blendFactors = std::array<std::uint32_t, 2>{quads.sourceFactor, quads.destinationFactor};
    draw.clipRect = clipRect();
    draw.clipQuads = clipQuads();
    if (_recordDraws) {
        // Four corners per quad, each taken through the current model-view matrix before the box
        // around them is measured; done just when draws are recorded, as the totals do not need
        // it.
        const int count = quads.numQuads * 4;
        std::vector<Point> points;
        points.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            points.push_back(modelViewMatrix().transformPoint(quads.vertices[i].x, quads.vertices[i].y));
        draw.bounds = Rectangle::around(points.data(), count);
    }
    record(draw);
}

void NullRenderer::record(Draw& draw)
{
    // The first draw of a frame has no predecessor and counts as a change. Textures A, A, B, A
    // with otherwise equal state make four batches and three state changes.
    if (!_last || !_last->sameStateAs(draw))
        ++_stateChanges;
    _quads += draw.numQuads;
    ++_batchCount;
    if (_recordDraws)
        _draws.push_back(draw);
    _last = draw;
}

} // namespace platform::display
