/*
 * Draws a sprite's subtree from a stored list of merged quad batches. The refresh method walks the
 * tree and hands each visible leaf to place, which adds it to a fitting batch or opens a new one;
 * render then only goes through the list. The list order is the drawing order, so merging is
 * allowed only where it cannot put an object beneath something it overlaps.
 */
#include "tindrel/ui/BatchOrganizer.hpp"

#include <deque>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderSupport.hpp"
#include "tindrel/ui/SpriteBase.hpp"

namespace tindrel::ui {

using platform::display::BlendMode;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Image;
using platform::display::Matrix;
using platform::display::Quad;
using platform::display::QuadBatch;
using platform::display::RenderSupport;
using platform::display::Texture;
using platform::display::TextureSmoothing;

BatchOrganizerBatch::BatchOrganizerBatch(const BatchOrganizer& owner)
    : _batchOrganizer(&owner)
{
}

void BatchOrganizerBatch::addQuad(const Quad& quad, double parentAlpha, const std::shared_ptr<Texture>& texture,
                                  TextureSmoothing smoothing, const Matrix& matrix, BlendMode blendMode,
                                  std::shared_ptr<DisplayObject> object)
{
    QuadBatch::addQuad(quad, parentAlpha, texture, smoothing, &matrix, blendMode);
    _batchedList.push_back(std::move(object));
}

void BatchOrganizerBatch::addQuadBatch(const QuadBatch& batch, double parentAlpha, const Matrix& matrix,
                                       BlendMode blendMode, std::shared_ptr<DisplayObject> object)
{
    QuadBatch::addQuadBatch(batch, parentAlpha, &matrix, blendMode);
    _batchedList.push_back(std::move(object));
}

bool BatchOrganizerBatch::collides(const DisplayObject& object) const
{
    const DisplayObject* space = &_batchOrganizer->sprite();
    const auto bounds = object.getBounds(space);
    // Each object is tested by itself, not against one box around them all: objects spanning x 0
    // to 10 and 90 to 100 do not block one at 40 to 50, though a joint box of 0 to 100 would.
    for (const auto& batched : _batchedList)
        if (batched->getBounds(space).intersects(bounds))
            return true;
    return false;
}

std::shared_ptr<BatchOrganizer> BatchOrganizer::create(SpriteBase& sprite)
{
    auto organizer = std::make_shared<BatchOrganizer>(sprite);
    // The constructor has already filled the batches, so they are ready once the sprite draws
    // through them. The organizer points back to the sprite with a raw pointer, so the sprite's
    // ownership of it forms no cycle.
    sprite.setBatchOrganizer(organizer);
    return organizer;
}

BatchOrganizer::BatchOrganizer(SpriteBase& sprite)
    : _sprite(&sprite)
{
    refresh();
}

void BatchOrganizer::refresh()
{
    _batches.clear();
    // Breadth first: every quad of one level is placed before any quad of the next.
    std::deque<std::shared_ptr<DisplayObject>> open;
    const auto openChildren = [&](DisplayObjectContainer& container) {
        for (int i = 0; i < container.numChildren(); ++i)
            if (auto child = container.getChildAt(i))
                open.push_back(std::move(child));
    };
    // Only descendants are queued; the sprite itself is neither tested for visibility nor placed.
    openChildren(*_sprite);
    while (!open.empty()) {
        auto object = std::move(open.front());
        open.pop_front();
        // A hidden object takes its subtree with it; batching it would draw it.
        if (!object->hasVisibleArea())
            continue;
        // With children A (a container holding a1) and B, the queue runs A, B, a1: B is placed
        // first, and a1 is drawn above it where they overlap.
        if (auto* container = dynamic_cast<DisplayObjectContainer*>(object.get()))
            openChildren(*container);
        else
            place(object);
    }
}

void BatchOrganizer::place(const std::shared_ptr<DisplayObject>& object)
{
    std::shared_ptr<Texture> texture;
    TextureSmoothing smoothing = TextureSmoothing::Bilinear;
    bool tinted = false;
    int count = 1;
    const QuadBatch* quadBatch = nullptr;
    const Quad* quad = nullptr;
    // Image must be tested before Quad: an Image is also a Quad, and the second branch would take
    // it without its texture and smoothing.
    if (auto* image = dynamic_cast<const Image*>(object.get())) {
        quad = image;
        texture = image->texture();
        smoothing = image->smoothing();
        tinted = image->tinted();
    } else if (auto* solid = dynamic_cast<const Quad*>(object.get())) {
        quad = solid;
        tinted = solid->tinted();
    } else if (auto* batch = dynamic_cast<const QuadBatch*>(object.get())) {
        // An empty batch draws nothing, so it must not open a batch of its own.
        if (batch->numQuads() == 0)
            return;
        quadBatch = batch;
        texture = batch->texture();
        smoothing = batch->smoothing();
        tinted = batch->tinted();
        count = batch->numQuads();
    } else {
        return; // neither a container nor a quad: not drawn while organized
    }

    const auto color = quadBatch ? object->colorTransform().appliedAfter(quadBatch->batchColor())
                                 : object->colorTransform();
    int found = -1;
    // The search runs from the newest batch back, which leaves the fewest later batches to check
    // for overlap. With batches 0 to 3 and a fit at 1, batches 2 and 3 are checked; a hit in
    // either opens batch 4. No earlier fit is tried then, since the blocking batch lies above
    // those too.
    for (int i = static_cast<int>(_batches.size()) - 1; i >= 0; --i) {
        if (!_batches[i]->isStateChange(tinted, object->alpha(), texture.get(), smoothing, object->blendMode(), color,
                                        count)) {
            found = i;
            break;
        }
    }
    // A later batch is drawn above the found one: joining it would put this quad under
    // something it overlaps.
    for (std::size_t i = found + 1; found >= 0 && i < _batches.size(); ++i) {
        if (_batches[i]->collides(*object)) {
            found = -1;
            break;
        }
    }
    if (found < 0) {
        _batches.push_back(std::make_shared<BatchOrganizerBatch>(*this));
        found = static_cast<int>(_batches.size()) - 1;
    }
    const Matrix matrix = object->getTransformationMatrix(_sprite);
    auto& target = *_batches[found];
    // A parent alpha of 1 keeps the sprite's own alpha out of the stored quads. It is multiplied
    // in by render, so fading the sprite needs no refresh.
    if (quadBatch)
        target.addQuadBatch(*quadBatch, 1, matrix, object->blendMode(), object);
    else
        target.addQuad(*quad, 1, texture, smoothing, matrix, object->blendMode(), object);
}

void BatchOrganizer::render(RenderSupport& support, double parentAlpha)
{
    // A parent alpha of 0.5 and a sprite alpha of 0.8 give 0.4 for every batch.
    const double alpha = parentAlpha * _sprite->alpha();
    const BlendMode previous = support.blendMode();
    support.setBlendMode(BlendMode::Normal);
    for (const auto& batch : _batches) {
        // Finishing before and after keeps quads already pending, and those of the next batch, out
        // of this batch's draw call.
        support.finishQuadBatch();
        support.batchQuadBatch(*batch, alpha);
        support.finishQuadBatch();
    }
    support.setBlendMode(previous);
}

void BatchOrganizer::dispose()
{
    _batches.clear();
    DisplayObject::dispose();
}

} // namespace tindrel::ui
