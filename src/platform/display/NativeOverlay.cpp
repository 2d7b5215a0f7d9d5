#include "platform/display/NativeOverlay.hpp"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "platform/display/Event.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/TouchProcessor.hpp"

namespace platform::display {

namespace {

std::shared_ptr<NativeDisplayObject> shared(NativeDisplayObject* node)
{
    return std::static_pointer_cast<NativeDisplayObject>(node->weak_from_this().lock());
}

} // namespace

NativeOverlay::NativeOverlay(TouchProcessor* touches) : _touches(touches) {}

NativeOverlay::~NativeOverlay() = default;

void NativeOverlay::setBlocksTouches(bool value)
{
    _blocksTouches = value;
    if (_touches)
        _touches->setBlocked(value);
}

bool NativeOverlay::mouseDown(double stageX, double stageY)
{
    NativeDisplayObject* hit = hitTest(transformationMatrix().inverted().transformPoint(stageX, stageY));
    NativeDisplayObject* target = hit ? hit->clickTarget() : nullptr;
    _pressed = target ? target->weak_from_this() : std::weak_ptr<runtime::Object>{};
    return hit != nullptr;
}

bool NativeOverlay::mouseUp(double stageX, double stageY)
{
    NativeDisplayObject* hit = hitTest(transformationMatrix().inverted().transformPoint(stageX, stageY));
    NativeDisplayObject* target = hit ? hit->clickTarget() : nullptr;
    const auto pressed = _pressed.lock();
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
    return visible() && alpha() > 0 && (numChildren() > 0 || !graphics().shapes().empty());
}

BitmapData NativeOverlay::paint(int pixelWidth, int pixelHeight, double stageWidth, double stageHeight) const
{
    BitmapData picture(pixelWidth, pixelHeight);
    if (pixelWidth < 1 || pixelHeight < 1 || !(stageWidth > 0) || !(stageHeight > 0))
        return picture;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixelWidth / stageWidth, pixelHeight / stageHeight);
    drawInto(cr, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixelHeight; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = picture.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) * 4;
        for (int x = 0; x < pixelWidth; ++x, out += 4) {
            const std::uint32_t p = in[x], a = p >> 24;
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

void NativeOverlay::render(RenderSupport& support, GLContext* context)
{
    if (!context || !hasVisibleContent())
        return;
    const Rectangle& viewPort = support.viewPort();
    const int pw = static_cast<int>(std::lround(viewPort.width));
    const int ph = static_cast<int>(std::lround(viewPort.height));
    const double sw = support.stageWidth(), sh = support.stageHeight();
    if (pw < 1 || ph < 1 || !(sw > 0) || !(sh > 0))
        return;
    if (!_texture || _texture->pixelWidth() != pw || _texture->pixelHeight() != ph) {
        _texture = std::make_shared<GLTexture>(*context, pw, ph);
        _textureStale = true;
        _image.reset();
    }
    // A lost context leaves the texture empty: paint the picture again.
    if (context->generation() != _contextGeneration)
        _textureStale = true;
    _contextGeneration = context->generation();
    if (_textureStale || _paintedChanges != changeCount()) {
        _texture->uploadBitmap(paint(pw, ph, sw, sh));
        _paintedChanges = changeCount();
        _textureStale = false;
        ++_paintCount;
    }
    if (!_image) {
        _image = std::make_shared<Image>(_texture);
        _image->setSmoothing(TextureSmoothing::None);
    }
    _image->setScaleX(sw / pw);
    _image->setScaleY(sh / ph);
    support.finishQuadBatch();
    support.pushMatrix();
    support.resetMatrix();
    support.renderObject(*_image, 1);
    support.finishQuadBatch();
    support.popMatrix();
}

} // namespace platform::display
