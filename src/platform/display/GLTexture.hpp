#pragma once
#include <functional>
#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/GLContext.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureSmoothing.hpp"

namespace platform::display {

/// How a texture stores its pixels on the GPU.
enum class TextureFormat {
    Bgra,          ///< 8 bits per channel
    BgraPacked4444 ///< 4 bits per channel: half the memory, for text and flat art
};

/// The order of the bytes of a pixel handed to a texture.
enum class PixelOrder {
    Rgba,
    Bgra ///< as cairo keeps its pixels on a little-endian machine
};

struct GLTextureOptions {
    /// Pixels per point: a 64-pixel bitmap at scale 2 is a 32-point texture.
    double scale = 1;
    bool mipMapping = false;
    TextureFormat format = TextureFormat::Bgra;
    bool repeat = false;
};

/// A texture held by the GPU: its pixels live in a GL texture of a GLContext, stored with
/// premultiplied alpha (8-bit ones in BGRA order where the context allows it). A texture made
/// from a bitmap keeps that bitmap (shared) as its restore action so that it can be uploaded
/// again after a lost context; the owner may replace the action (the asset manager reloads from
/// the file instead) or clear it. Made with std::make_shared; the context only observes it.
class GLTexture : public Texture {
public:
    using RestoreAction = std::function<void(GLTexture&)>;

    /// An empty texture of that many pixels; its contents are undefined until uploaded.
    GLTexture(GLContext& context, int pixelWidth, int pixelHeight, GLTextureOptions options = {});
    ~GLTexture() override;
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;

    /// A texture of the bitmap's size holding its pixels, restored from the same bitmap.
    static std::shared_ptr<GLTexture> fromBitmap(GLContext& context, std::shared_ptr<const BitmapData> bitmap,
                                                 GLTextureOptions options = {});
    static std::shared_ptr<GLTexture> fromBitmap(GLContext& context, const BitmapData& bitmap,
                                                 GLTextureOptions options = {});

    double width() const override { return _pixelWidth / _options.scale; }
    double height() const override { return _pixelHeight / _options.scale; }
    double scale() const override { return _options.scale; }
    bool mipMapping() const override { return _options.mipMapping && _mipMapsUsable; }
    bool repeat() const override { return Texture::repeat() && _repeatUsable; }
    void setRepeat(bool value) override;
    TextureFormat format() const { return _options.format; }
    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }

    /// Replaces the pixels with the bitmap's, which must have the texture's pixel size
    /// (throws runtime::Error "Bitmap size does not match the texture" otherwise). Colours are
    /// premultiplied on the way; mipmaps are made again when the texture has them.
    void uploadBitmap(const BitmapData& bitmap);
    /// Replaces a rectangle of the pixels (inside the texture) with rows of premultiplied
    /// bytes in that order, width * 4 bytes each; mipmaps are made again when the texture has
    /// them. For an 8-bit texture only (throws runtime::Error "Pixels do not fit the texture"
    /// otherwise, or for a rectangle outside it).
    void uploadPixels(int x, int y, int width, int height, const std::uint8_t* premultiplied,
                      PixelOrder order = PixelOrder::Rgba);

    void setRestoreAction(RestoreAction action) { _restoreAction = std::move(action); }
    const RestoreAction& restoreAction() const { return _restoreAction; }

    /// Deletes the GL texture; the texture keeps answering its size and draws nothing.
    void dispose() override;
    bool disposed() const { return _disposed; }

    /// The GL texture name, 0 when disposed or not restored.
    unsigned glName() const { return _name; }
    /// Binds the texture to the current unit with the filter the smoothing asks for.
    void bind(TextureSmoothing smoothing) const;

    // Called by the GLContext.
    void contextLost();
    /// New GL storage after a lost context, filled by the restore action when asked.
    void restore(bool runRestoreAction = true);
    void contextDestroyed();

private:
    void createName();
    void applyWrap() const;

    std::shared_ptr<GLContext::TextureRegistry> _registry; // outlives the context if need be
    int _pixelWidth;
    int _pixelHeight;
    GLTextureOptions _options;
    bool _mipMapsUsable = true;
    bool _repeatUsable = true;
    bool _bgra = false; // the GL texture keeps BGRA pixels
    unsigned _name = 0;
    mutable int _filter = -1; // the GL min filter last set, to skip redundant calls
    mutable bool _wrapSet = false;
    bool _disposed = false;
    RestoreAction _restoreAction;
};

} // namespace platform::display
