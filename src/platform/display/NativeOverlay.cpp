/*
 * Paints the classic display list with Cairo on the CPU and composes it with GPU-drawn videos over
 * the stage. In each frame render walks the list into a plan of layers and videos, decides whether
 * to paint everything, the damaged rectangle or nothing, and then draws layers and videos in turn,
 * bottom to top. Damage gathers in takeDamage between frames and is used up by render. Presses and
 * releases go through the same hit test, and the weakly held pressed node links the two into a
 * click. paint is a separate route that draws the whole list into a bitmap.
 */
#include "platform/display/NativeOverlay.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/NativeVideo.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/TouchProcessor.hpp"

namespace platform::display {

namespace {

std::shared_ptr<NativeDisplayObject> shared(NativeDisplayObject* node)
{
    // The result is null for a node that no shared_ptr owns, so callers must check it.
    return std::static_pointer_cast<NativeDisplayObject>(node->weak_from_this().lock());
}

} // namespace

NativeOverlay::NativeOverlay(TouchProcessor* touches) : _touches(touches) {}

NativeOverlay::~NativeOverlay() = default;

void NativeOverlay::setBlocksTouches(bool value)
{
    _blocksTouches = value;
    // The flag is kept even without a touch processor, so blocksTouches still answers correctly.
    if (_touches)
        _touches->setBlocked(value);
}

bool NativeOverlay::mouseDown(double stageX, double stageY)
{
    // hitTest expects a point in the overlay's own coordinates, so the stage point goes back
    // through the overlay's transformation.
    NativeDisplayObject* hit = hitTest(transformationMatrix().inverted().transformPoint(stageX, stageY));
    NativeDisplayObject* target = hit ? hit->clickTarget() : nullptr;
    // Held weakly, so a node freed before the release gives no click. A press on nothing also
    // clears the previous press.
    _pressed = target ? target->weak_from_this() : std::weak_ptr<runtime::Object>{};
    return hit != nullptr;
}

bool NativeOverlay::mouseUp(double stageX, double stageY)
{
    NativeDisplayObject* hit = hitTest(transformationMatrix().inverted().transformPoint(stageX, stageY));
    NativeDisplayObject* target = hit ? hit->clickTarget() : nullptr;
    const auto pressed = _pressed.lock();
    // Forgotten before listeners run and whatever the release hits, so one press leads to one
    // click at most. The local `pressed` keeps the target alive during the dispatch.
    _pressed.reset();
    if (target && pressed.get() == target) {
        // The chain stays alive while listeners run, whatever they take off the list.
        std::vector<std::shared_ptr<NativeDisplayObject>> chain;
        for (NativeDisplayObject* o = target; o; o = o->parent())
            if (auto node = shared(o))
                chain.push_back(std::move(node));
        target->dispatchEventWith(CLICK, true,
                                  runtime::Value::map({{"stageX", stageX}, {"stageY", stageY}}));
    }
    return hit != nullptr;
}

bool NativeOverlay::hasVisibleContent() const
{
    // A cheap test that counts children even when they are hidden, so true does not promise that a
    // pixel gets painted.
    return visible() && alpha() > 0 && (numChildren() > 0 || !graphics().shapes().empty());
}

BitmapData NativeOverlay::paint(int pixelWidth, int pixelHeight, double stageWidth, double stageHeight) const
{
    BitmapData picture(pixelWidth, pixelHeight);
    // The negated comparisons also turn away NaN sizes, which would otherwise reach the scale
    // below.
    if (pixelWidth < 1 || pixelHeight < 1 || !(stageWidth > 0) || !(stageHeight > 0))
        return picture;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixelWidth / stageWidth, pixelHeight / stageHeight);
    drawInto(cr, 1);
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the surface must be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixelHeight; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = picture.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) * 4;
        for (int x = 0; x < pixelWidth; ++x, out += 4) {
            const std::uint32_t p = in[x], a = p >> 24;
            // Cairo stores colours multiplied by alpha, and this divides them out again with
            // rounding: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 gives 0 instead
            // of a division by zero.
            const auto straight = [a](std::uint32_t c) { return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
            out[0] = static_cast<std::uint8_t>(straight((p >> 16) & 0xFF));
            out[1] = static_cast<std::uint8_t>(straight((p >> 8) & 0xFF));
            out[2] = static_cast<std::uint8_t>(straight(p & 0xFF));
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

// The surface stays null in a layer that never had content, as render creates it on first use.
NativeOverlay::Layer::~Layer()
{
    if (surface)
        cairo_surface_destroy(surface);
}

void NativeOverlay::takeDamage(const Rectangle& stageArea)
{
    // One rectangle holds all damage, so two changes far apart also cause what lies between them
    // to be painted again.
    _damage = _damage ? _damage->unite(stageArea) : stageArea;
}

// Goes depth first in drawing order. Each video closes the current layer and opens the next, so
// layerHasContent has one entry more than gpuNodes: a text, a video and a text give {true, true}
// around one video, while a video alone gives {false, false}.
void NativeOverlay::walk(NativeDisplayObject& node, const Matrix& parentToStage, double parentAlpha, Plan& plan)
{
    // The same nodes as drawInto draws.
    const double alpha = parentAlpha * node.alpha();
    if (!node.visible() || alpha <= 0 || node.scaleX() == 0 || node.scaleY() == 0)
        return;
    Matrix toStage = node.transformationMatrix();
    // The parent's matrix is applied after the node's own, so toStage leads from the node's
    // coordinates straight to the stage.
    toStage.concat(parentToStage);
    if (node.drawnOnGpu()) {
        if (auto* video = dynamic_cast<NativeVideo*>(&node)) {
            plan.gpuNodes.push_back({video, toStage, alpha});
            plan.layerHasContent.push_back(false);
        }
        return;
    }
    if (auto* sprite = dynamic_cast<NativeSprite*>(&node)) {
        if (!sprite->graphics().shapes().empty())
            plan.layerHasContent.back() = true;
        for (int i = 0; i < sprite->numChildren(); ++i)
            walk(*sprite->getChildAt(i), toStage, alpha, plan);
        return;
    }
    // Other nodes count as content without being asked whether they draw anything.
    plan.layerHasContent.back() = true;
}

void NativeOverlay::paintLayer(std::size_t index, int x0, int y0, int x1, int y1, double scaleX, double scaleY)
{
    Layer& layer = *_layers[index];
    cairo_t* cr = cairo_create(layer.surface);
    // The clip is set before the scale because the rectangle is in pixels. Outside it the surface
    // keeps its earlier painting.
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    // Old pixels are cleared first, or half-transparent shapes would grow denser with each
    // repaint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scaleX, scaleY);
    LayerPass pass{static_cast<int>(index), 0};
    // Set only while drawInto runs, to name the layer being painted. paint calls the same drawInto
    // with no pass set.
    s_layer = &pass;
    drawInto(cr, 1);
    s_layer = nullptr;
    cairo_destroy(cr);
    cairo_surface_flush(layer.surface);

    // Cairo's premultiplied pixels go up as they are, row by row.
    const unsigned char* data = cairo_image_surface_get_data(layer.surface);
    const int stride = cairo_image_surface_get_stride(layer.surface);
    const auto rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
    // The upload takes tightly packed rows, while surface rows are a full stride apart. For x0 =
    // 10 and x1 = 110 each packed row has 400 bytes.
    _uploadPixels.resize(rowBytes * static_cast<std::size_t>(y1 - y0));
    for (int y = y0; y < y1; ++y)
        std::memcpy(_uploadPixels.data() + static_cast<std::size_t>(y - y0) * rowBytes,
                    data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x0) * 4, rowBytes);
    // An ARGB32 pixel is a native 32-bit word, which lies in memory as B, G, R, A on a
    // little-endian machine.
    layer.texture->uploadPixels(x0, y0, x1 - x0, y1 - y0, _uploadPixels.data(), PixelOrder::Bgra);
}

void NativeOverlay::drawVideo(RenderSupport& support, GLContext& context, const GpuNode& node, std::size_t index)
{
    const auto texture = node.video->frameTexture(context);
    if (!texture)
        return;
    if (_videoImages.size() <= index)
        _videoImages.resize(index + 1);
    auto& image = _videoImages[index];
    // The image is kept from frame to frame and replaced only when the video hands out another
    // texture.
    if (!image || image->texture() != texture)
        image = std::make_shared<Image>(texture);
    image->setSmoothing(node.video->smoothing() ? TextureSmoothing::Bilinear : TextureSmoothing::None);
    // Stretches the frame to the video's surface: a texture 640 wide on a surface 320 wide gets
    // 0.5.
    image->setScaleX(node.video->surfaceWidth() / texture->width());
    image->setScaleY(node.video->surfaceHeight() / texture->height());
    support.pushMatrix();
    support.transformMatrix(node.toStage);
    support.renderObject(*image, node.alpha);
    support.popMatrix();
}

void NativeOverlay::render(RenderSupport& support, GLContext* context)
{
    // Damage is not reset on this path, so changes made while nothing is drawn are still there for
    // the next painting.
    if (!context || !hasVisibleContent())
        return;
    const Rectangle& viewPort = support.viewPort();
    const int pw = static_cast<int>(std::lround(viewPort.width));
    const int ph = static_cast<int>(std::lround(viewPort.height));
    const double sw = support.stageWidth(), sh = support.stageHeight();
    if (pw < 1 || ph < 1 || !(sw > 0) || !(sh > 0))
        return;

    Plan plan;
    walk(*this, Matrix{}, 1, plan);
    // These pointers are only compared with those of the last painting, never followed, so the
    // kept list may outlast its videos.
    std::vector<const NativeDisplayObject*> breaks;
    for (const GpuNode& node : plan.gpuNodes)
        breaks.push_back(node.video);

    // Everything is painted again for a new picture size or context, a change whose area is
    // not known, or another order of pictures and videos.
    const bool fresh = pw != _pixelWidth || ph != _pixelHeight || context != _context ||
                       context->generation() != _contextGeneration;
    const bool whole = fresh || _paintedChanges != changeCount() || breaks != _paintedBreaks ||
                       plan.layerHasContent != _paintedContent;
    // Surfaces and textures of the old size or context cannot be used again, so empty layers
    // replace them below.
    if (fresh)
        _layers.clear();
    if (whole) {
        _pixelWidth = pw;
        _pixelHeight = ph;
        _context = context;
        _contextGeneration = context->generation();
        _paintedChanges = changeCount();
        _paintedBreaks = breaks;
        _paintedContent = plan.layerHasContent;
    }
    // Growing goes through make_unique because resize alone would add null pointers. The resize
    // afterwards only drops surplus layers.
    while (_layers.size() < plan.layerHasContent.size())
        _layers.push_back(std::make_unique<Layer>());
    _layers.resize(plan.layerHasContent.size());

    int x0 = 0, y0 = 0, x1 = pw, y1 = ph;
    if (!whole) {
        if (!_damage) {
            // An empty rectangle skips the painting, and the textures of earlier frames are drawn
            // again as they are.
            x1 = y1 = 0;
        } else {
            // Out to whole pixels, with a point and a pixel to spare for the smoothed edges of
            // shapes and the whole-point pictures of text.
            const double kx = pw / sw, ky = ph / sh;
            // With 1600 pixels for 800 points, damage from 10 to 20 becomes (10 - 1) * 2 - 1 = 17
            // to (20 + 1) * 2 + 1 = 43.
            x0 = std::clamp(static_cast<int>(std::floor((_damage->left() - 1) * kx)) - 1, 0, pw);
            y0 = std::clamp(static_cast<int>(std::floor((_damage->top() - 1) * ky)) - 1, 0, ph);
            x1 = std::clamp(static_cast<int>(std::ceil((_damage->right() + 1) * kx)) + 1, 0, pw);
            y1 = std::clamp(static_cast<int>(std::ceil((_damage->bottom() + 1) * ky)) + 1, 0, ph);
        }
    }
    _damage.reset();
    if (x1 > x0 && y1 > y0) {
        bool painted = false;
        for (std::size_t i = 0; i < _layers.size(); ++i) {
            if (!plan.layerHasContent[i])
                continue;
            Layer& layer = *_layers[i];
            // A surface is first made during a whole painting, since new content in a layer
            // changes layerHasContent, so no part of it stays unpainted.
            if (!layer.surface) {
                layer.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
                layer.texture = std::make_shared<GLTexture>(*context, pw, ph);
                layer.image = std::make_shared<Image>(layer.texture);
                layer.image->setSmoothing(TextureSmoothing::None);
            }
            paintLayer(i, x0, y0, x1, y1, pw / sw, ph / sh);
            painted = true;
        }
        if (painted) {
            // Counts frames that painted, not layers: two layers painted in one frame add one.
            ++_paintCount;
            _lastPaintedArea = {static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1 - x0),
                                static_cast<double>(y1 - y0)};
        }
    }

    support.finishQuadBatch();
    support.pushMatrix();
    support.resetMatrix();
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        if (plan.layerHasContent[i] && _layers[i]->image) {
            // The image is as large as the picture in pixels and must cover the stage in points:
            // 800 points over 1600 pixels give 0.5.
            _layers[i]->image->setScaleX(sw / pw);
            _layers[i]->image->setScaleY(sh / ph);
            support.renderObject(*_layers[i]->image, 1);
        }
        // Video i lies directly above layer i, and the last layer has no video above it.
        if (i < plan.gpuNodes.size())
            drawVideo(support, *context, plan.gpuNodes[i], i);
    }
    support.finishQuadBatch();
    support.popMatrix();
}

} // namespace platform::display
