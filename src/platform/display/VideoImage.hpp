#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Quad.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureSmoothing.hpp"

namespace platform::runtime::video {
class IVideoBackend;
}

namespace platform::display {

class BitmapData;

/// A display object that shows the current picture of a video backend, stretched over its own
/// width and height. It draws nothing until the backend has shown a picture, and keeps showing
/// the last one after the backend closes its file or goes away. Each new picture is copied into
/// one texture of the picture's size when the object is drawn: a GL texture on the GL renderer
/// (refilled from the last picture after a lost context), a NullTexture on the null renderer;
/// the texture is made on the first picture and again only when the size changes.
///
/// It observes the backend (the video's player owns it) and owns its texture and the copy of
/// the last picture.
class VideoImage : public Quad {
public:
    VideoImage(std::weak_ptr<const runtime::video::IVideoBackend> backend, double width, double height);

    /// The texture showing the last picture copied; null before the first.
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    TextureSmoothing smoothing() const { return _smoothing; }
    void setSmoothing(TextureSmoothing smoothing) { _smoothing = smoothing; }

    void render(RenderSupport& support, double parentAlpha) override;
    /// Releases the texture and the picture and stops observing the backend.
    void dispose() override;

private:
    void copyPicture(RenderSupport& support);

    std::weak_ptr<const runtime::video::IVideoBackend> _backend;
    std::shared_ptr<Texture> _texture;
    std::shared_ptr<BitmapData> _pixels; // the last picture, also what a lost texture is refilled from
    std::uint64_t _copiedSerial = 0;
    TextureSmoothing _smoothing = TextureSmoothing::Bilinear;
};

} // namespace platform::display
