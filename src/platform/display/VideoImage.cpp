/*
 * Draws a video backend's current picture as a textured quad, fetching it at draw time rather than
 * being told of it. Each render first lets copyPicture bring a new picture into the pixel copy and
 * from there into a texture suited to the renderer, then batches the quad with the texture it
 * holds. The backend's frame serial decides whether there is anything to copy, so redrawing an
 * unchanged picture costs no upload.
 */
#include "platform/display/VideoImage.hpp"

#include <cstring>

#include "platform/display/BitmapData.hpp"
#include "platform/display/GLRenderSupport.hpp"
#include "platform/display/GLTexture.hpp"
#include "platform/display/NullTexture.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/video/IVideoBackend.hpp"

namespace platform::display {

VideoImage::VideoImage(std::weak_ptr<const runtime::video::IVideoBackend> backend, double width, double height)
    : Quad(width, height), _backend(std::move(backend))
{
}

void VideoImage::render(RenderSupport& support, double parentAlpha)
{
    if (isDisposed())
        return;
    copyPicture(support);
    if (_texture)
        support.batchQuad(*this, parentAlpha, _texture, _smoothing);
}

void VideoImage::copyPicture(RenderSupport& support)
{
    const auto backend = _backend.lock();
    if (!backend)
        return;
    const runtime::video::VideoFrame* picture = backend->currentFrame();
    if (!picture || backend->frameSerial() == _copiedSerial)
        return;
    const int w = picture->width, h = picture->height;
    // The byte count must match before the memcpy below relies on it: 640 by 360 needs 921600
    // bytes. A picture that fails is skipped without noting its serial, so the previous one stays
    // on screen.
    if (w <= 0 || h <= 0 || picture->rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return;
    _copiedSerial = backend->frameSerial();

    if (!_pixels || _pixels->width() != w || _pixels->height() != h)
        _pixels = std::make_shared<BitmapData>(w, h);
    std::memcpy(_pixels->data(), picture->rgba.data(), picture->rgba.size());

    auto* gl = dynamic_cast<GLRenderSupport*>(&support);
    if (!gl) {
        if (!_texture || _texture->width() != w || _texture->height() != h ||
            !dynamic_cast<NullTexture*>(_texture.get()))
            _texture = std::make_shared<NullTexture>(w, h);
        return;
    }
    auto* texture = dynamic_cast<GLTexture*>(_texture.get());
    if (!texture || texture->disposed() || texture->pixelWidth() != w || texture->pixelHeight() != h) {
        auto made = std::make_shared<GLTexture>(gl->renderer().context(), w, h);
        // The weak reference keeps the texture from holding the pixels alive. While the size stays
        // the same the pixel object is reused, so the action finds the latest picture and not the
        // one the texture was made with.
        made->setRestoreAction([pixels = std::weak_ptr<const BitmapData>(_pixels)](GLTexture& lost) {
            if (const auto last = pixels.lock(); last && last->width() == lost.pixelWidth() &&
                                                 last->height() == lost.pixelHeight())
                lost.uploadBitmap(*last);
        });
        texture = made.get();
        // Disposed explicitly because texture() hands out shared pointers, and another holder
        // could otherwise keep the old texture's resources.
        if (_texture)
            _texture->dispose();
        _texture = std::move(made);
    }
    texture->uploadBitmap(*_pixels);
}

void VideoImage::dispose()
{
    if (_texture)
        _texture->dispose();
    _texture.reset();
    _pixels.reset();
    _backend.reset();
    Quad::dispose();
}

} // namespace platform::display
